// The narrow build (for processors without AVX2) gives the bits the wide one gives: the test of
// the block bits against the byte classes runs whichever this processor takes. The builds of
// the structural bytes alone give those of the whole build.
#include <gtest/gtest.h>

#include <random>

#include "engine/block_bits.h"

namespace {

struct Bits {
  uint64_t bits[block_bits::AllClasses][block_bits::Words];
};

// The bits as the scanner may rely on them: only those below the block's end.
Bits bitsOf(const block_bits::BlockBits& built, std::size_t count) {
  Bits bits;
  for (int c = 0; c < block_bits::AllClasses; ++c) {
    for (std::size_t w = 0; w < block_bits::Words; ++w) {
      uint64_t below = w * 64 >= count        ? 0
                       : count - w * 64 >= 64 ? ~uint64_t{0}
                                              : (uint64_t{1} << (count % 64)) - 1;
      bits.bits[c][w] = built.bits(static_cast<block_bits::Class>(c))[w] & below;
    }
  }
  return bits;
}

TEST(BlockBits, NarrowAndWideAgree) {
  static uint8_t block[block_bits::MaxBlock + block_bits::Overrun];
  static block_bits::BlockBits built;
  std::mt19937 random(3);
  for (int round = 0; round < 400; ++round) {
    std::size_t count = round < 256 ? 1 + round % 80 + (round / 80) * 640 : 1 + random() % 2048;
    for (uint8_t& b : block) b = static_cast<uint8_t>(random());
    built.build(block, count);
    Bits wide = bitsOf(built, count);
    built.buildNarrow(block, count);
    Bits narrow = bitsOf(built, count);
    for (int c = 0; c < block_bits::ClassCount; ++c)
      for (std::size_t w = 0; w < block_bits::Words; ++w)
        ASSERT_EQ(wide.bits[c][w], narrow.bits[c][w]) << count << " class " << c << " word " << w;
    static block_bits::BlockBits marks;
    marks.buildMarks(block, count);
    Bits wideMarks = bitsOf(marks, count);
    marks.buildMarksNarrow(block, count);
    Bits narrowMarks = bitsOf(marks, count);
    for (std::size_t w = 0; w < block_bits::Words; ++w) {
      ASSERT_EQ(wideMarks.bits[block_bits::Structural][w], wide.bits[block_bits::Structural][w])
          << count << " word " << w;
      ASSERT_EQ(narrowMarks.bits[block_bits::Structural][w], wide.bits[block_bits::Structural][w])
          << count << " word " << w;
    }
  }
}

}  // namespace

namespace {

// The same for the Free Pascal classes, against a byte-by-byte reading of their definitions.
TEST(BlockBits, FreePascalClassesAgreeWideNarrowAndByByte) {
  static uint8_t block[block_bits::MaxBlock + block_bits::Overrun];
  static block_bits::BlockBits built;
  const char common[] = "aZ_9{}'()*/$%&\r\n ";
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::size_t count = 1 + random() % block_bits::MaxBlock;
    for (uint8_t& b : block)
      b = random() % 2 ? static_cast<uint8_t>(random()) : common[random() % (sizeof common - 1)];
    built.buildFreePascal(block, count);
    Bits wide = bitsOf(built, count);
    built.buildFreePascalNarrow(block, count);
    Bits narrow = bitsOf(built, count);
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t b = block[i];
      const bool word = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
      const bool wordByte = word || (b >= '0' && b <= '9') || b == '_';
      const bool lineEnd = b == '\r' || b == '\n';
      const bool expected[] = {wordByte,
                               wordByte || b == '$' || b == '%' || b == '&' || b == '(' ||
                                   b == '/' || b == '{' || b == '\'',
                               b == '{' || b == '}',
                               b == '(' || b == '*' || b == ')',
                               lineEnd,
                               lineEnd || b == '\''};
      for (int c = 0; c < block_bits::AllClasses; ++c) {
        ASSERT_EQ((wide.bits[c][i / 64] >> (i % 64)) & 1, expected[c]) << count << " " << i;
        ASSERT_EQ((narrow.bits[c][i / 64] >> (i % 64)) & 1, expected[c]) << count << " " << i;
      }
    }
  }
}

}  // namespace
