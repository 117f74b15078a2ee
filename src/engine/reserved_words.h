// The reserved words of each dialect and their exact look-up: a word is compared only with the
// few entries of its length and first letter, each as two 64-bit loads.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/byte_classes.h"
#include "engine/dialect.h"

namespace reserved_words {

constexpr std::size_t LongestWord = 14;

namespace detail {
constexpr std::size_t MostWords = 72;
// Each word's bytes packed into two little-endian words, zero beyond its length.
struct PackedWord {
  uint64_t low, high;
};

static_assert(std::endian::native == std::endian::little, "words are packed little-endian");

// A dialect's table grouped by length and first letter: the group of (length, letter) is
// words[first[length][letter] .. first[length][letter + 1] - 1].
struct WordSet {
  uint8_t first[LongestWord + 1][27]{};
  PackedWord words[MostWords]{};
};

extern const WordSet Sets[2];
// Clearing bit 5 makes a-z capital and leaves the other bytes of a word (digits, "_") outside
// A-Z, so a masked word equals a packed entry exactly when its upper-case form is that entry.
constexpr uint64_t CapitalMask = 0xDFDF'DFDF'DFDF'DFDFull;

}  // namespace detail

// True when the upper-case form of bytes[0 .. length - 1] is a reserved word of the dialect.
// `bytes` must have 16 readable bytes.
inline bool isReserved(Dialect dialect, const uint8_t* bytes, std::size_t length) {
  if (length < 2 || length > LongestWord) return false;
  uint8_t initial = byte_classes::UpperForm[bytes[0]];
  if (initial < 'A' || initial > 'Z') return false;
  const detail::WordSet& set = detail::Sets[dialect == Dialect::FreePascal];
  int letter = initial - 'A';
  int first = set.first[length][letter], end = set.first[length][letter + 1];
  if (first == end) return false;
  uint64_t low, high;
  std::memcpy(&low, bytes, 8);
  std::memcpy(&high, bytes + 8, 8);
  low &= detail::CapitalMask & (length >= 8 ? ~0ull : (1ull << (8 * length)) - 1);
  high &= detail::CapitalMask & (length <= 8 ? 0ull : (1ull << (8 * (length - 8))) - 1);
  for (int m = first; m < end; ++m) {
    const detail::PackedWord& word = set.words[m];
    if (word.low == low && word.high == high) return true;
  }
  return false;
}

}  // namespace reserved_words
