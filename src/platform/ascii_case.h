// Letter case as DOS knows it: only the ASCII letters a-z and A-Z have two cases; every other
// byte, 128 and up too, is its own case. The program's one case-folding helper.
#pragma once

#include <cstdint>
#include <string_view>

namespace ascii_case {

constexpr uint8_t upperCaseLetter(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

constexpr uint8_t lowerCaseLetter(uint8_t byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<uint8_t>(byte + ('a' - 'A')) : byte;
}

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCaseLetter(static_cast<uint8_t>(a[i])) != lowerCaseLetter(static_cast<uint8_t>(b[i])))
      return false;
  }
  return true;
}

}  // namespace ascii_case
