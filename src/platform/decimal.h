// Decimal text of a number, the program's one formatter: at least `width` digits, leading zeros
// filling the rest. `out` must have room for 10 digits or `width`, whichever is more.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace decimal {

inline std::size_t writeDecimal(char* out, uint32_t value, std::size_t width = 1) {
  char digits[10];
  std::size_t count =
      static_cast<std::size_t>(std::to_chars(digits, digits + 10, value).ptr - digits);
  std::size_t zeros = count < width ? width - count : 0;
  std::memset(out, '0', zeros);
  std::memcpy(out + zeros, digits, count);
  return zeros + count;
}

}  // namespace decimal
