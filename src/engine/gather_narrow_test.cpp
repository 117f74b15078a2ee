// The plain builds of the block gathers (for processors without the bit instructions) give what
// the builds that this processor takes give: the same stop, state and spans, by both sets of
// rules, from every start and state, on random blocks thick with the bytes the rules look at.
// Asked for no spans, both builds stop at the same byte with the same state, by the Turbo
// Pascal rules from the structural bits alone too.
// The equivalence tests hold whichever build the processor takes to the token-by-token path.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/block_bits.h"
#include "engine/free_pascal_rules.h"
#include "engine/turbo_pascal_rules.h"

namespace {

constexpr std::size_t SpanRoom = block_bits::MaxBlock / 3 + 2;

// A block of random bytes, words, reserved words, numbers and marks, of 1 to MaxBlock bytes.
std::size_t fill(uint8_t (&block)[block_bits::MaxBlock + block_bits::Overrun],
                 std::mt19937& random) {
  static const char* const pieces[] = {"begin",
                                       "END",
                                       "x",
                                       "_end",
                                       "1e5then",
                                       "$FF",
                                       "&do",
                                       "{",
                                       "}",
                                       "'",
                                       "(*",
                                       "*)",
                                       "//",
                                       "\r\n",
                                       " ",
                                       "(",
                                       "*",
                                       "implementation",
                                       "a23456789012345678",
                                       "div",
                                       "\x80",
                                       "1.2",
                                       "3e+4",
                                       "5e-",
                                       "6"};
  const std::size_t count = 1 + random() % block_bits::MaxBlock;
  std::size_t at = 0;
  while (at < sizeof block) {
    const char* piece = pieces[random() % std::size(pieces)];
    for (; *piece && at < sizeof block; ++piece) block[at++] = static_cast<uint8_t>(*piece);
    if (random() % 16 == 0 && at < sizeof block) block[at++] = static_cast<uint8_t>(random());
    // Now and then a word too long for a short string.
    for (std::size_t n = random() % 256 == 0 ? 300 : 0; n > 0 && at < sizeof block; --n)
      block[at++] = 'w';
  }
  return count;
}

TEST(BlockGather, NarrowBuildsAgreeWithTheOnesTaken) {
  static uint8_t block[block_bits::MaxBlock + block_bits::Overrun];
  static block_bits::BlockBits bits, marksOnly;
  static EmphasisedSpan taken[SpanRoom], narrow[SpanRoom];
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const std::size_t count = fill(block, random);
    const std::size_t last = count - 1;
    const bool freePascal = round % 2 == 1;
    if (freePascal) {
      bits.buildFreePascal(block, count);
    } else {
      bits.build(block, count);
      marksOnly.buildMarks(block, count);
    }
    for (int trial = 0; trial < 40; ++trial) {
      const std::size_t start = random() % count;
      std::size_t takenCount = 0, narrowCount = 0, takenStop, narrowStop;
      if (freePascal) {
        free_pascal::State state;
        state.mode = static_cast<free_pascal::Mode>(random() % 5);
        state.depth =
            state.mode == free_pascal::Mode::Brace || state.mode == free_pascal::Mode::Paren
                ? 1 + random() % 3
                : 0;
        const free_pascal::State given = state;
        free_pascal::State other = state;
        takenStop = free_pascal::gather(block, bits, start, last, state, taken, takenCount);
        narrowStop =
            free_pascal::gatherNarrow(block, bits, start, last, other, narrow, narrowCount);
        auto expectSameState = [&](const free_pascal::State& got) {
          ASSERT_EQ(state.mode, got.mode) << round << " " << start;
          ASSERT_EQ(state.mark, got.mark) << round << " " << start;
          ASSERT_EQ(state.depth, got.depth) << round << " " << start;
          ASSERT_EQ(state.found, got.found) << round << " " << start;
        };
        expectSameState(other);
        for (auto gather : {free_pascal::gather, free_pascal::gatherNarrow}) {
          free_pascal::State wordless = given;
          std::size_t none = 1;
          ASSERT_EQ(gather(block, bits, start, last, wordless, nullptr, none), takenStop);
          ASSERT_EQ(none, 0u);
          expectSameState(wordless);
        }
      } else {
        const int mode = static_cast<int>(random() % 3);
        turbo_pascal::State state{mode == 1, mode == 2};
        const turbo_pascal::State given = state;
        turbo_pascal::State other = state;
        takenStop = turbo_pascal::gather(block, bits, start, last, state, taken, takenCount);
        narrowStop =
            turbo_pascal::gatherNarrow(block, bits, start, last, other, narrow, narrowCount);
        ASSERT_EQ(state.comment, other.comment) << round << " " << start;
        ASSERT_EQ(state.string, other.string) << round << " " << start;
        for (auto gather : {turbo_pascal::gather, turbo_pascal::gatherNarrow}) {
          for (const block_bits::BlockBits* built : {&bits, &marksOnly}) {
            turbo_pascal::State wordless = given;
            std::size_t none = 1;
            ASSERT_EQ(gather(block, *built, start, last, wordless, nullptr, none), takenStop)
                << round << " " << start;
            ASSERT_EQ(none, 0u);
            ASSERT_EQ(state.comment, wordless.comment) << round << " " << start;
            ASSERT_EQ(state.string, wordless.string) << round << " " << start;
          }
        }
      }
      ASSERT_EQ(takenStop, narrowStop) << round << " " << start;
      ASSERT_EQ(takenCount, narrowCount) << round << " " << start;
      for (std::size_t i = 0; i < takenCount; ++i) {
        ASSERT_EQ(taken[i].offset, narrow[i].offset) << round << " " << start << " " << i;
        ASSERT_EQ(taken[i].length, narrow[i].length) << round << " " << start << " " << i;
      }
    }
  }
}

}  // namespace

namespace {

// Without spans, the Free Pascal gather passes over code up to what opens a comment or a
// string, and takes up the bytes before the block's end from the latest one that leaves nothing
// open: blocks that end in the middle of a number, a pair or a word leave the state they leave
// with spans.
TEST(BlockGather, WithoutSpansFreePascalBlocksEndInTheStateTheyEndInWithSpans) {
  const std::string longWord(300, 'w');
  const std::string blocks[] = {
      "a := 1.2",   "b := 3e+4", "c := 5e-",      "d := 1.",      "x(",       "y /",
      "z := &do",   "q := $1F",  "(*)",           "a // b",       "{ } 'str", "f(*",
      "g(x) / 2.5", "h(1)(*)*)", "k." + longWord, longWord + ";", "n := 1..2"};
  static uint8_t block[block_bits::MaxBlock + block_bits::Overrun];
  static block_bits::BlockBits bits;
  static EmphasisedSpan spans[SpanRoom];
  for (const std::string& text : blocks) {
    std::memcpy(block, text.data(), text.size());
    bits.buildFreePascal(block, text.size());
    for (std::size_t start = 0; start < text.size(); ++start) {
      free_pascal::State withSpans, without;
      std::size_t count = 0, none = 0;
      const std::size_t stop =
          free_pascal::gather(block, bits, start, text.size() - 1, withSpans, spans, count);
      EXPECT_EQ(free_pascal::gather(block, bits, start, text.size() - 1, without, nullptr, none),
                stop)
          << text << " from " << start;
      EXPECT_EQ(without.mode, withSpans.mode) << text << " from " << start;
      EXPECT_EQ(without.mark, withSpans.mark) << text << " from " << start;
      EXPECT_EQ(without.depth, withSpans.depth) << text << " from " << start;
    }
  }
}

}  // namespace
