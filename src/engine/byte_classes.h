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

enum ByteClass : uint8_t { StartsWord = 1, ContinuesWord = 2, SpecialInCode = 4 };

// A byte starts a word when its upper-case form is a letter, and continues one when that form
// is a letter, a digit or an underscore. Outside comments and strings the special bytes begin
// something other than a single-byte token: a letter a word, "{" a comment, the quote a string.
constexpr std::array<uint8_t, 256> Classes = [] {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    uint8_t u = UpperForm[b];
    if (u >= 'A' && u <= 'Z') classes[b] = StartsWord | ContinuesWord | SpecialInCode;
    if ((u >= '0' && u <= '9') || u == '_') classes[b] = ContinuesWord;
    if (b == '{' || b == '\'') classes[b] = SpecialInCode;
  }
  return classes;
}();

inline bool startsWord(uint8_t b) {
  return Classes[b] & StartsWord;
}
inline bool continuesWord(uint8_t b) {
  return Classes[b] & ContinuesWord;
}
inline bool specialInCode(uint8_t b) {
  return Classes[b] & SpecialInCode;
}

}  // namespace byte_classes
