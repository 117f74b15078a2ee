#include "engine/block_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/byte_classes.h"

namespace {

// Whether each byte of block[0 .. count - 1] begins a word, when the block is code from its
// start: a word begins at a letter and takes every word byte after it.
std::vector<bool> wordStarts(const uint8_t* block, std::size_t count) {
  std::vector<bool> starts(count);
  for (std::size_t at = 0; at < count;) {
    if (!byte_classes::startsWord(block[at])) {
      ++at;
      continue;
    }
    starts[at] = true;
    while (at < count && byte_classes::continuesWord(block[at])) ++at;
  }
  return starts;
}

bool isOfClass(block_bits::Class c, uint8_t b) {
  switch (c) {
    case block_bits::WordByte:
      return byte_classes::continuesWord(b);
    case block_bits::Structural:
      return b == '{' || b == '}' || b == '\'';
    default:
      return false;
  }
}

// The bits agree with the byte tables for every start, limit, class and block length, stale
// bytes past the block's end included.
TEST(BlockBits, AgreeWithTheByteClasses) {
  static uint8_t block[block_bits::MaxBlock + block_bits::Overrun];
  static block_bits::BlockBits bits;
  std::mt19937 random(7);
  // Runs of digits and "_" before letters, across the 64-byte words, as well as single bytes.
  const char common[] = "aZ_9{'} \r\n\x80";
  const char* runs[] = {"__________", "0123456789012345678901234567890123456789", "1e5", "a1_"};
  for (int round = 0; round < 300; ++round) {
    std::size_t count = 1 + random() % block_bits::MaxBlock;
    for (std::size_t at = 0; at < sizeof block;) {
      if (random() % 8 == 0) {
        for (const char* r = runs[random() % std::size(runs)]; *r && at < sizeof block; ++r)
          block[at++] = static_cast<uint8_t>(*r);
        continue;
      }
      block[at++] =
          random() % 2 ? static_cast<uint8_t>(random()) : common[random() % (sizeof common - 1)];
    }
    bits.build(block, count);
    std::vector<bool> starts = wordStarts(block, count);
    std::size_t tail = count - 1;
    while (tail > 0 && !starts[tail] && byte_classes::continuesWord(block[tail])) --tail;
    if (!starts[tail] || !byte_classes::continuesWord(block[count - 1])) tail = count;
    ASSERT_EQ(bits.lastWordStart(count), tail) << count;
    for (std::size_t from = 0; from < count; ++from) {
      std::size_t end = from;
      while (end < count && byte_classes::continuesWord(block[end])) ++end;
      ASSERT_EQ(bits.firstNonWord(from), end) << count << " " << from;
      const uint64_t* wordBytes = bits.bits(block_bits::WordByte);
      ASSERT_EQ(block_bits::wordRun(~wordBytes[from / 64], ~wordBytes[from / 64 + 1] << 1,
                                    static_cast<unsigned>(from % 64)),
                std::min<std::size_t>(end - from, 64))
          << count << " " << from;
      std::size_t limit = from + random() % (count - from + 1);
      for (auto cls : {block_bits::WordByte, block_bits::WordStart, block_bits::Structural}) {
        std::size_t found = from;
        while (found < limit &&
               !(cls == block_bits::WordStart ? starts[found] : isOfClass(cls, block[found])))
          ++found;
        ASSERT_EQ(bits.first(cls, from, limit), found) << count << " " << from << " class " << cls;
      }
    }
  }
}

}  // namespace
