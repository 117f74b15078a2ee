#include "engine/block_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine/byte_classes.h"

namespace {

bool isOfClass(block_bits::Class c, uint8_t b) {
  switch (c) {
    case block_bits::WordByte:
      return byte_classes::continuesWord(b);
    case block_bits::Letter:
      return byte_classes::startsWord(b);
    case block_bits::Opener:
      return b == '{' || b == '\'';
    case block_bits::BraceClose:
      return b == '}';
    case block_bits::Quote:
      return b == '\'';
    default:
      return false;
  }
}

// The bits agree with the byte tables for every start, limit, class and block length, stale
// bytes past the block's end included.
TEST(BlockBits, AgreeWithTheByteClasses) {
  static uint8_t block[block_bits::MaxBlock + 16];
  static block_bits::BlockBits bits;
  std::mt19937 random(7);
  const char common[] = "aZ_9{'} \r\n\x80";
  for (int round = 0; round < 300; ++round) {
    std::size_t count = 1 + random() % block_bits::MaxBlock;
    for (uint8_t& b : block) {
      b = random() % 2 ? static_cast<uint8_t>(random()) : common[random() % (sizeof common - 1)];
    }
    bits.build(block, count);
    for (std::size_t from = 0; from < count; ++from) {
      std::size_t end = from;
      while (end < count && byte_classes::continuesWord(block[end])) ++end;
      ASSERT_EQ(bits.firstNonWord(from), end) << count << " " << from;
      std::size_t limit = from + random() % (count - from + 1);
      for (int c = 0; c < block_bits::ClassCount; ++c) {
        auto cls = static_cast<block_bits::Class>(c);
        std::size_t found = from;
        while (found < limit && !isOfClass(cls, block[found])) ++found;
        ASSERT_EQ(bits.first(cls, from, limit), found) << count << " " << from << " class " << c;
      }
    }
  }
}

}  // namespace
