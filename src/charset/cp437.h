// The PC character set (code page 437) as UTF-8: how each of the 256 bytes looks on a Linux
// terminal or in a text file. Byte 0 is a blank, 1 to 31 and 127 are the PC's graphic symbols,
// 255 is a no-break space.
#pragma once

#include <cstdint>
#include <string_view>

namespace cp437 {

struct Utf8 {
  uint8_t length;  // 1 to 3
  char bytes[3];
};

extern const Utf8 utf8Table[256];

inline std::string_view utf8(uint8_t byte) {
  return std::string_view(utf8Table[byte].bytes, utf8Table[byte].length);
}

// The Unicode code point shown for `byte`.
char32_t codePoint(uint8_t byte);

}  // namespace cp437
