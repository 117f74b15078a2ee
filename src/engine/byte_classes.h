// The classes of source bytes as the scanner sees them, one 256-entry table each.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ascii_case.h"

namespace byte_classes {

// Upper-case form of a byte: a-z become A-Z, every other byte (128 and up too) stays.
constexpr std::array<uint8_t, 256> UpperForm = [] {
  std::array<uint8_t, 256> upper{};
  for (int b = 0; b < 256; ++b) upper[b] = ascii_case::upperCaseLetter(static_cast<uint8_t>(b));
  return upper;
}();

enum ByteClass : uint8_t { StartsWord = 1, ContinuesWord = 2 };

// A byte starts a word when its upper-case form is a letter, and continues one when that form
// is a letter, a digit or an underscore.
constexpr std::array<uint8_t, 256> Classes = [] {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    uint8_t u = UpperForm[b];
    if (u >= 'A' && u <= 'Z') classes[b] = StartsWord | ContinuesWord;
    if ((u >= '0' && u <= '9') || u == '_') classes[b] = ContinuesWord;
  }
  return classes;
}();

inline bool startsWord(uint8_t b) {
  return Classes[b] & StartsWord;
}
inline bool continuesWord(uint8_t b) {
  return Classes[b] & ContinuesWord;
}

}  // namespace byte_classes
