// The message for a DOS or run-time result code.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace error_texts {

// "File not found" for 2 and so on; "Unknown error code #" and the number for a code without a
// text of its own.
String255 errorText(uint8_t code);

}  // namespace error_texts
