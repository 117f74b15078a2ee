// DOS error texts and file helpers: each helper leaves its outcome in LastErrorCode and reports
// success as a Boolean; the caller builds its message from lastErrorText.
#pragma once

#include <cstdint>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

namespace file_helpers {

String255 errorText(uint8_t code);
String255 lastErrorText();
uint8_t lastErrorCode();
// True on FAILURE: reads ioResult (which clears it) into LastErrorCode.
bool ioFailed();
bool anyMatch(const String255& spec);
bool openTextForWriting(dos::TextChannel& channel, const String255& name);
bool openBytesForReading(dos::ByteFile& file, const String255& name, uint16_t recordSize);
ShortString<67> directoryPart(const String255& spec);
void initFileHelpers();

}  // namespace file_helpers
