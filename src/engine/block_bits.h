// Bits for every byte of a source block, one set per class of byte that the scanner looks for,
// so that it finds the start and the end of each word and the next comment or string mark in a
// few steps instead of one byte at a time.
//
// A word begins at the first letter of a run of word bytes and takes the rest of the run: the
// digits and underscores before that letter are single bytes. So a word's start is a letter
// whose run holds no letter before it; the bits of these are found for 64 bytes at once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace block_bits {

constexpr std::size_t MaxBlock = 2048;
constexpr std::size_t Words = MaxBlock / 64 + 1;  // one more, past the end of a full block
// The room a block needs after its bytes: build reads whole 64-byte words.
constexpr std::size_t Overrun = 64;

enum Class : uint8_t {
  WordByte,    // continues a word: a letter, a digit or "_"
  WordStart,   // the first letter of a word, as code is cut into tokens from the block's start
  Structural,  // "{", "}" or the quote: opens or closes a comment or a string
  ClassCount,
  // Built by buildFreePascal instead of the two above: for each mode of the Free Pascal rules,
  // the bytes that may change a settled state (free_pascal_rules.h).
  FreePascalCode = WordStart,    // a word byte or one of $ % & ( / { and the quote
  FreePascalBrace = Structural,  // "{" or "}"
  FreePascalParen = ClassCount,  // "(", "*" or ")"
  FreePascalLine,                // a line end: CR or LF
  FreePascalQuoted,              // a line end or the quote
  AllClasses
};

// How many bytes from bit `at` (below 64) of a 64-byte word on continue a word, counted up to
// 64: 64 says only that there are that many or more. `nonWord` is that word's bits of the bytes
// that do not continue a word, `nextNonWord2` the next word's shifted up by one.
[[gnu::always_inline]] inline std::size_t wordRun(uint64_t nonWord, uint64_t nextNonWord2,
                                                  unsigned at) {
  return static_cast<std::size_t>(std::countr_zero(nonWord >> at | nextNonWord2 << (at ^ 63)));
}

class BlockBits {
 public:
  // Builds the bits of block[0 .. count - 1]; block must have room for a multiple of 64 bytes.
  void build(const uint8_t* block, std::size_t count);
  // The same without the wide instructions that build uses where the processor has them.
  void buildNarrow(const uint8_t* block, std::size_t count);
  // The structural bytes alone (the other classes are left as they were): all the Turbo Pascal
  // rules need where words are not looked up.
  void buildMarks(const uint8_t* block, std::size_t count);
  void buildMarksNarrow(const uint8_t* block, std::size_t count);
  // The word bytes and the Free Pascal classes instead.
  void buildFreePascal(const uint8_t* block, std::size_t count);
  void buildFreePascalNarrow(const uint8_t* block, std::size_t count);

  // The first index from `from` on whose byte does not continue a word; count when the block's
  // bytes up to its end all do.
  std::size_t firstNonWord(std::size_t from) const {
    std::size_t w = from / 64;
    uint64_t bits = ~bits_[WordByte][w] & (~uint64_t{0} << (from % 64));
    while (bits == 0) bits = ~bits_[WordByte][++w];
    return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // The start of the word that takes the block's last byte, in code cut from the block's start;
  // count when that byte is in no word.
  std::size_t lastWordStart(std::size_t count) const {
    const std::size_t last = count - 1;
    std::size_t w = last / 64;
    uint64_t starts = bits_[WordStart][w] & (~uint64_t{0} >> (63 - last % 64));
    while (starts == 0) {
      if (w == 0) return count;
      starts = bits_[WordStart][--w];
    }
    const std::size_t latest = w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(starts));
    return firstNonWord(latest) == count ? latest : count;
  }

  // The first index in [from, limit) whose byte is of the class; limit when there is none.
  // limit is at most the block's count.
  std::size_t first(Class c, std::size_t from, std::size_t limit) const {
    if (from >= limit) return limit;
    const uint64_t* bits = bits_[c];
    std::size_t w = from / 64;
    uint64_t word = bits[w] & (~uint64_t{0} << (from % 64));
    while (word == 0) {
      if (++w * 64 >= limit) return limit;
      word = bits[w];
    }
    std::size_t found = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
    return found < limit ? found : limit;
  }

  // Bit i of word i / 64 stands for byte i. Bytes past the block's end are of no class.
  const uint64_t* bits(Class c) const { return bits_[c]; }

 private:
  void buildNarrowWords(const uint8_t* block, std::size_t count, std::size_t words);
  // The classes first to end - 1.
  void clearAfter(std::size_t count, std::size_t words, int first, int end);

  uint64_t bits_[AllClasses][Words] = {};
};

}  // namespace block_bits
