#include "engine/turbo_pascal_rules.h"

#include <bit>

#include "engine/byte_classes.h"
#include "engine/gather_builds.h"
#include "engine/reserved_words.h"

namespace turbo_pascal {
namespace {

enum Mode : uint8_t { Code, Comment, String };

// The mode after a byte, by the mode before it and the byte's kind: 0 any byte that is no mark,
// 1 "{", 2 "}", 3 the quote. A "{" in a comment and a "}" in code change nothing.
constexpr uint8_t Next[3][4] = {{Code, Comment, Code, String},
                                {Comment, Comment, Code, Comment},
                                {String, String, String, Code}};

// The kind of a mark ("{" 0x7B, "}" 0x7D, the quote 0x27), from two of its bits.
inline unsigned markKind(uint8_t mark) {
  return (mark >> 1) & 3u;
}
static_assert((('{' >> 1) & 3) == 1 && (('}' >> 1) & 3) == 2 && (('\'' >> 1) & 3) == 3);

inline unsigned byteKind(uint8_t b) {
  return b == '{' || b == '}' || b == '\'' ? markKind(b) : 0;
}

// Bit i: the XOR of bits 0 to i.
[[gnu::always_inline]] inline uint64_t prefixXor(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// The words among `starts`, bits of the 64 bytes at `bytes` (`offset` after the piece's start):
// each written down at `spans`, which moves on only past a reserved one. Returns where it is.
[[gnu::always_inline]] inline EmphasisedSpan* markWords(uint64_t starts, const uint8_t* bytes,
                                                        std::size_t offset, uint64_t nonWord,
                                                        uint64_t nextNonWord,
                                                        EmphasisedSpan* spans) {
  const reserved_hash::WordSet& reserved = reserved_words::wordSet(Dialect::TurboPascal);
  const uint64_t nextNonWord2 = nextNonWord << 1;
  while (starts != 0) {
    const unsigned at = static_cast<unsigned>(std::countr_zero(starts));
    starts &= starts - 1;
    const std::size_t length = block_bits::wordRun(nonWord, nextNonWord2, at);
    *spans = {static_cast<uint16_t>(offset + at), static_cast<uint16_t>(length)};
    spans += reserved.containsShort(bytes + at, length);
  }
  return spans;
}

// The start of the word that takes the block's last byte, in code cut from the block's start,
// from the bytes themselves (as BlockBits::lastWordStart finds it from the bits); count when
// that byte is in no word.
inline std::size_t lastWordStartOf(const uint8_t* block, std::size_t count) {
  const std::size_t last = count - 1;
  std::size_t run = last + 1;
  while (run > 0 && byte_classes::continuesWord(block[run - 1])) --run;
  for (std::size_t at = run; at <= last; ++at)
    if (byte_classes::startsWord(block[at])) return at;
  return count;
}

// The stretch alone, without a look at its words: only the marks are followed, and the word
// that takes the last byte, where it begins in code, is a stop. Only the block's structural bits
// need be built.
[[gnu::always_inline]] inline std::size_t gatherWithoutWords(const uint8_t* block,
                                                             const block_bits::BlockBits& bits,
                                                             std::size_t start, std::size_t last,
                                                             State& state, std::size_t& count) {
  const uint64_t* marks = bits.bits(block_bits::Structural);
  unsigned mode = state.comment ? Comment : state.string ? String : Code;
  const std::size_t from =
      mode == Code && byte_classes::startsWord(block[start]) ? start : start + 1;
  const std::size_t tailWord = lastWordStartOf(block, last + 1);
  count = 0;
  uint64_t range = ~uint64_t{0} << (from % 64);
  for (std::size_t w = from / 64; w * 64 < last; ++w, range = ~uint64_t{0}) {
    const std::size_t base = w * 64;
    if (last - base < 64) range &= (uint64_t{1} << (last - base)) - 1;  // the bytes before last
    // The mode after each of the marks among these 64 bytes in turn.
    auto follow = [&](uint64_t marked) {
      for (; marked != 0; marked &= marked - 1)
        mode = Next[mode][markKind(block[base + static_cast<unsigned>(std::countr_zero(marked))])];
    };
    uint64_t marked = marks[w] & range;
    if (tailWord - base < 64 && (range >> (tailWord - base) & 1)) {
      // The marks before the tail word's first letter tell whether it begins in code.
      const uint64_t before = marked & ((uint64_t{1} << (tailWord - base)) - 1);
      follow(before);
      if (mode == Code) {
        state = {};
        return tailWord;
      }
      marked &= ~before;
    }
    follow(marked);
  }
  mode = Next[mode][byteKind(block[last])];
  state = {mode == Comment, mode == String};
  return last;
}

// The stretch with its reserved words as spans.
[[gnu::always_inline]] inline std::size_t gatherWithWords(const uint8_t* block,
                                                          const block_bits::BlockBits& bits,
                                                          std::size_t start, std::size_t last,
                                                          State& state, EmphasisedSpan* spans,
                                                          std::size_t& count) {
  const uint64_t* wordBytes = bits.bits(block_bits::WordByte);
  const uint64_t* wordStarts = bits.bits(block_bits::WordStart);
  const uint64_t* marks = bits.bits(block_bits::Structural);
  unsigned mode = state.comment ? Comment : state.string ? String : Code;
  // The current byte has been fetched: the state is the one after it. Unless it begins a word,
  // it is a token of its own, and gathering goes on after it with that state.
  const std::size_t from =
      mode == Code && byte_classes::startsWord(block[start]) ? start : start + 1;
  // A word of code that takes the last byte may go on in the next block: it is nextToken's.
  const std::size_t tailWord = bits.lastWordStart(last + 1);
  EmphasisedSpan* found = spans;
  uint64_t range = ~uint64_t{0} << (from % 64);
  for (std::size_t w = from / 64; w * 64 < last; ++w, range = ~uint64_t{0}) {
    const std::size_t base = w * 64;
    if (last - base < 64) range &= (uint64_t{1} << (last - base)) - 1;  // the bytes before last
    // The word starts where code lies. Each mark that changes whether it is code flips that
    // from its own byte on; most 64 bytes hold no mark.
    uint64_t starts = wordStarts[w] & range;
    uint64_t marked = marks[w] & range;
    const uint64_t codeBefore = mode == Code ? ~uint64_t{0} : 0;
    if (marked == 0) {
      starts &= codeBefore;
    } else {
      uint64_t flips = 0;
      do {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(marked));
        marked &= marked - 1;
        const unsigned next = Next[mode][markKind(block[base + at])];
        flips |= static_cast<uint64_t>((mode == Code) != (next == Code)) << at;
        mode = next;
      } while (marked != 0);
      starts &= codeBefore ^ prefixXor(flips);
    }
    const bool atTail = tailWord - base < 64 && (starts >> (tailWord - base) & 1);
    if (atTail) starts &= ~(uint64_t{1} << (tailWord - base));
    found = markWords(starts, block + base, base - start, ~wordBytes[w], ~wordBytes[w + 1], found);
    if (atTail) {
      // A word's first letter leaves the state as it was: code.
      count = static_cast<std::size_t>(found - spans);
      state = {};
      return tailWord;
    }
  }
  // The last byte's state is the one after it, as fetching it leaves it.
  mode = Next[mode][byteKind(block[last])];
  count = static_cast<std::size_t>(found - spans);
  state = {mode == Comment, mode == String};
  return last;
}

// The gather as the shared builds take it.
struct Rules {
  template <bool FindReserved>
  [[gnu::always_inline]] static std::size_t block(const uint8_t* block,
                                                  const block_bits::BlockBits& bits,
                                                  std::size_t start, std::size_t last, State& state,
                                                  EmphasisedSpan* spans, std::size_t& count) {
    return FindReserved ? gatherWithWords(block, bits, start, last, state, spans, count)
                        : gatherWithoutWords(block, bits, start, last, state, count);
  }
};
using Builds = gather_builds::Builds<Rules, State>;

}  // namespace

std::size_t gather(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                   std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count) {
  return Builds::taken(block, bits, start, last, state, spans, count);
}

std::size_t gatherNarrow(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                         std::size_t last, State& state, EmphasisedSpan* spans,
                         std::size_t& count) {
  return Builds::narrow(block, bits, start, last, state, spans, count);
}

}  // namespace turbo_pascal
