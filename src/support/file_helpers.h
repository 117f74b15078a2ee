// File helpers: each gives 0 when it succeeded, otherwise the DOS code, which the caller turns
// into its message with error_texts::errorText.
#pragma once

#include <cstdint>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

namespace file_helpers {

uint8_t openTextForWriting(dos::TextChannel& channel, const String255& name);
uint8_t openBytesForReading(dos::ByteFile& file, const String255& name, uint16_t recordSize);
ShortString<67> directoryPart(const String255& path);
// Sources are opened for reading, denying write to others.
void initFileHelpers();

}  // namespace file_helpers
