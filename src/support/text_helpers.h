// Text helpers: upper case and decimal text.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace text_helpers {

// A copy with the letters a-z made capital; every other byte unchanged.
String255 upperCase(const String255& text);
String255 numberText(uint32_t value);

}  // namespace text_helpers
