// The byte classes of a block, wide and narrow, against a byte-by-byte reading of it.
#include "engine/block_classes.h"

#include <gtest/gtest.h>

#include <random>

namespace {

bool bit(const uint64_t* mask, int i) {
  return (mask[i >> 6] >> (i & 63)) & 1;
}

// Works out each bit from the byte alone and looks at all MaxBlock positions, so a bit left set at
// or after count fails too. A failed ASSERT returns from this helper, not from the test.
void expectClasses(const uint8_t* block, int count, const block_classes::Masks& masks) {
  for (int i = 0; i < block_classes::MaxBlock; ++i) {
    uint8_t b = block[i];
    bool inBlock = i < count;
    bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    bool wordChar = letter || (b >= '0' && b <= '9') || b == '_';
    ASSERT_EQ(bit(masks.wordChar, i), inBlock && wordChar) << i << " of " << count;
    ASSERT_EQ(bit(masks.codeSignal, i), inBlock && (letter || b == '\'' || b == '{')) << i;
    ASSERT_EQ(bit(masks.quote, i), inBlock && b == '\'') << i;
    ASSERT_EQ(bit(masks.closeBrace, i), inBlock && b == '}') << i;
  }
}

TEST(BlockClasses, MarkEveryByteOfTheBlockAndNothingAfterIt) {
  uint8_t block[block_classes::MaxBlock];
  std::mt19937 random(7);
  // No bytes at all, both sides of a mask word's edge, partial last words and a full block.
  for (int count : {0, 1, 63, 64, 65, 1000, 2047, 2048}) {
    // Every byte value, then random bytes, so that the bytes after count are not blank either.
    for (int i = 0; i < block_classes::MaxBlock; ++i)
      block[i] = static_cast<uint8_t>(i < 256 ? i : random());
    // Not initialised, so the words past the block are right only if the call clears them.
    block_classes::Masks wide, narrow;
    block_classes::computeMasks(block, count, wide);
    block_classes::computeMasksNarrow(block, count, narrow);
    expectClasses(block, count, wide);
    expectClasses(block, count, narrow);
  }
}

TEST(BlockClasses, FindTheNextSetAndClearBits) {
  block_classes::Masks masks;
  uint8_t block[block_classes::MaxBlock] = {};
  for (int i : {0, 5, 63, 64, 700, 2047}) block[i] = '}';
  for (int i = 70; i < 200; ++i) block[i] = 'a';  // a word across two mask words
  block_classes::computeMasks(block, block_classes::MaxBlock, masks);
  EXPECT_EQ(block_classes::nextSet(masks.closeBrace, 0), 0);
  EXPECT_EQ(block_classes::nextSet(masks.closeBrace, 1), 5);
  EXPECT_EQ(block_classes::nextSet(masks.closeBrace, 6), 63);
  // From bit 1 of word 1 the mark at 64 is masked off, and empty words are stepped over up to word
  // 10, bit 60.
  EXPECT_EQ(block_classes::nextSet(masks.closeBrace, 65), 700);
  EXPECT_EQ(block_classes::nextSet(masks.closeBrace, 701), 2047);
  EXPECT_EQ(block_classes::nextSet(masks.quote, 0), block_classes::MaxBlock);
  // Words 1 and 2 have no clear bit from 70 on; word 3 holds the run's last 8 bits, so the answer
  // is 3 * 64 + 8.
  EXPECT_EQ(block_classes::nextClear(masks.wordChar, 70), 200);
  EXPECT_EQ(block_classes::nextClear(masks.wordChar, 300), 300);
}

}  // namespace
