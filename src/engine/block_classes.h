// The bytes of one source block as bit masks of their classes, so that the scanner can step
// from one byte that matters to the next instead of looking at every byte.
#pragma once

#include <cstdint>

namespace block_classes {

constexpr int MaxBlock = 2048;
constexpr int MaskWords = MaxBlock / 64;

// Bit i of a mask stands for byte i of the block; bits at and after the block's count are clear.
struct Masks {
  uint64_t wordChar[MaskWords];    // letters, digits and "_"
  uint64_t codeSignal[MaskWords];  // letters, the quote and "{": what matters outside comments
  uint64_t quote[MaskWords];
  uint64_t closeBrace[MaskWords];
};

// `block` holds `count` bytes (at most MaxBlock) in a buffer of MaxBlock bytes.
void computeMasks(const uint8_t* block, int count, Masks& masks);
// The same without the wide instructions that computeMasks uses where the processor has them.
void computeMasksNarrow(const uint8_t* block, int count, Masks& masks);

// The first set bit at or after `from` (from < MaxBlock), or MaxBlock when there is none.
inline int nextSet(const uint64_t* mask, int from) {
  int word = from >> 6;
  uint64_t bits = mask[word] & (~uint64_t{0} << (from & 63));
  while (bits == 0) {
    if (++word == MaskWords) return MaxBlock;
    bits = mask[word];
  }
  return (word << 6) + __builtin_ctzll(bits);
}

// The first clear bit at or after `from`, or MaxBlock when there is none.
inline int nextClear(const uint64_t* mask, int from) {
  int word = from >> 6;
  uint64_t bits = ~mask[word] & (~uint64_t{0} << (from & 63));
  while (bits == 0) {
    if (++word == MaskWords) return MaxBlock;
    bits = ~mask[word];
  }
  return (word << 6) + __builtin_ctzll(bits);
}

}  // namespace block_classes
