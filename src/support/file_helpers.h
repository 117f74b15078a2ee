// DOS error texts and file helpers: each helper leaves its outcome in LastErrorCode and reports
// success as a Boolean; the caller builds its message from lastErrorText.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/short_string.h"

namespace file_helpers {

String255 errorText(uint8_t code);
String255 lastErrorText();
uint8_t lastErrorCode();
// True on FAILURE: reads ioResult (which clears it) into LastErrorCode.
bool ioFailed();
// Names may run to 255 bytes; a longer one is refused whole (3), never cut into another name.
// `typed` is the name as the user typed it, when the name is held in capitals: directories are
// found in that spelling first.
bool anyMatch(std::string_view spec, std::string_view typed = {});
bool openTextForWriting(dos::TextChannel& channel, std::string_view name,
                        std::string_view typed = {});
bool openBytesForReading(dos::ByteFile& file, std::string_view name, uint16_t recordSize,
                         std::string_view typed = {});
// The directory part of spec with its trailing separator or colon; empty when there is none.
String255 directoryPart(std::string_view spec);
void initFileHelpers();

}  // namespace file_helpers
