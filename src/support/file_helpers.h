// File helpers: each gives 0 when it succeeded, otherwise the DOS code, which the caller turns
// into its message with error_texts::errorText.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

namespace file_helpers {

// Names may run to 255 bytes; a longer one is refused whole (3), never cut into another name.
uint8_t openTextForWriting(dos::TextChannel& channel, std::string_view name);
uint8_t openBytesForReading(dos::ByteFile& file, std::string_view name, uint16_t recordSize);
// The directory part of path with its trailing separator or colon; empty when there is none.
String255 directoryPart(std::string_view path);
// Sources are opened for reading, denying write to others.
void initFileHelpers();

}  // namespace file_helpers
