// A stretch of a text to be written emphasised: its first byte's offset and its length. The
// scanner finds them, the devices and the console draw them.
#pragma once

#include <cstdint>

struct EmphasisedSpan {
  uint16_t offset;
  uint16_t length;
};
