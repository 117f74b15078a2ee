// Two bits for every byte of a source block, so that the scanner finds the end of a word and the
// next byte that begins something in a few steps instead of one byte at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace block_bits {

constexpr std::size_t MaxBlock = 2048;
constexpr std::size_t Words = MaxBlock / 64 + 1;  // one more, past the end of a full block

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
    uint64_t bits = ~wordBits_[w] & (~uint64_t{0} << (from % 64));
    while (bits == 0) bits = ~wordBits_[++w];
    return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // The first index in [from, limit) whose byte is special in code (a letter, "{" or the quote);
  // limit when there is none. limit is at most the block's count.
  std::size_t firstSpecial(std::size_t from, std::size_t limit) const {
    if (from >= limit) return limit;
    std::size_t w = from / 64;
    uint64_t bits = specialBits_[w] & (~uint64_t{0} << (from % 64));
    while (bits == 0) {
      if (++w * 64 >= limit) return limit;
      bits = specialBits_[w];
    }
    std::size_t found = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    return found < limit ? found : limit;
  }

  // Bit i of word i / 64 stands for byte i. Bytes past the block's end continue no word.
  const uint64_t* wordBits() const { return wordBits_; }
  const uint64_t* specialBits() const { return specialBits_; }

 private:
  void buildNarrowWords(const uint8_t* block, std::size_t count, std::size_t words);
  void clearAfter(std::size_t count, std::size_t words);

  uint64_t wordBits_[Words] = {};
  uint64_t specialBits_[Words] = {};
};

}  // namespace block_bits
