// Bits for every byte of a source block, one set per class of byte that the scanner looks for,
// so that it finds the end of a word, the next letter or the next comment or string mark in a
// few steps instead of one byte at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace block_bits {

constexpr std::size_t MaxBlock = 2048;
constexpr std::size_t Words = MaxBlock / 64 + 1;  // one more, past the end of a full block

enum Class : uint8_t {
  WordByte,    // continues a word: a letter, a digit or "_"
  Letter,      // starts a word
  Opener,      // "{" or the quote: opens a comment or a string in code
  BraceClose,  // "}"
  Quote,       // the quote
  ClassCount
};

class BlockBits {
 public:
  // Builds the bits of block[0 .. count - 1]; block must have room for a multiple of 16 bytes.
  void build(const uint8_t* block, std::size_t count);
  // The same without the wide instructions that build uses where the processor has them.
  void buildNarrow(const uint8_t* block, std::size_t count);

  // The first index from `from` on whose byte does not continue a word; count when the block's
  // bytes up to its end all do.
  std::size_t firstNonWord(std::size_t from) const {
    std::size_t w = from / 64;
    uint64_t bits = ~bits_[WordByte][w] & (~uint64_t{0} << (from % 64));
    while (bits == 0) bits = ~bits_[WordByte][++w];
    return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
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
  void clearAfter(std::size_t count, std::size_t words);

  uint64_t bits_[ClassCount][Words] = {};
};

}  // namespace block_bits
