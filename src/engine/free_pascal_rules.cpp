#include "engine/free_pascal_rules.h"

#include <array>
#include <bit>

#include "engine/gather_builds.h"
#include "engine/reserved_words.h"
#include "platform/short_string.h"

namespace free_pascal {
namespace {

// For each mode, the class of the bytes that may change a settled state (nothing left open by
// the byte before): any other byte is a token of its own that changes nothing.
constexpr block_bits::Class StopClasses[] = {
    block_bits::FreePascalCode, block_bits::FreePascalBrace, block_bits::FreePascalParen,
    block_bits::FreePascalLine, block_bits::FreePascalQuoted};
static_assert(static_cast<int>(Mode::Code) == 0 && static_cast<int>(Mode::Brace) == 1 &&
              static_cast<int>(Mode::Paren) == 2 && static_cast<int>(Mode::Line) == 3 &&
              static_cast<int>(Mode::Quoted) == 4);

bool settled(const State& state) {
  switch (state.mode) {
    case Mode::Code:
      return state.mark == Mark::None;
    case Mode::Paren:
      return state.found == 0;
    default:
      return true;
  }
}

// Whether block[at], a stop in code with nothing open before it, is a "(" or a "/" that the
// next byte of the block, itself no "*" or "/" then, leaves as a single byte opening nothing.
[[gnu::always_inline]] inline bool opensNothing(const uint8_t* block, std::size_t at,
                                                std::size_t last) {
  const uint8_t b = block[at];
  return (b == '(' || b == '/') && at < last && block[at + 1] != (b == '(' ? '*' : '/');
}

// Whether a byte of code ends whatever the bytes before it left open, leaving nothing open
// itself: a byte of no class in code other than ".", "+" and "-", which may go on a number.
constexpr std::array<bool, 256> EndsAnything = [] {
  std::array<bool, 256> ends{};
  for (int b = 0; b < 256; ++b) ends[b] = detail::CodeClasses[b] == detail::Other;
  ends['.'] = ends['+'] = ends['-'] = false;
  return ends;
}();

// In code with nothing open after block[at], when words are not looked up: the first byte in
// (at, last] that opens a comment or a string, or last + 1. In code "{", the quote, "(*" and
// "//" open one whatever the bytes before them, and nothing else does, so the bytes before the
// first of them need no look: only the stops in code that are no word bytes are looked at. A
// word longer than 255 bytes is a stop, though: `longRun` is set, and the index returned, where
// 64 word bytes in a row begin a run that may be one.
[[gnu::always_inline]] inline std::size_t firstOpening(const block_bits::BlockBits& bits,
                                                       const uint8_t* block, std::size_t at,
                                                       std::size_t last, bool& longRun) {
  const uint64_t* wordBytes = bits.bits(block_bits::WordByte);
  const uint64_t* codeStops = bits.bits(block_bits::FreePascalCode);
  const std::size_t from = at + 1;
  uint64_t range = ~uint64_t{0} << (from % 64);
  for (std::size_t w = from / 64; w * 64 <= last; ++w, range = ~uint64_t{0}) {
    const std::size_t base = w * 64;
    if (last - base < 63) range &= ~uint64_t{0} >> (63 - (last - base));
    const uint64_t word = wordBytes[w];
    // "$", "%", "&", "(", "/", "{" and the quote.
    for (uint64_t marks = codeStops[w] & ~word & range; marks != 0; marks &= marks - 1) {
      const std::size_t i = base + static_cast<std::size_t>(std::countr_zero(marks));
      const uint8_t b = block[i];
      if (b == '{' || b == '\'') return i;
      if ((b == '(' || b == '/') && i < last && block[i + 1] == (b == '(' ? '*' : '/')) return i;
    }
    if (word == ~uint64_t{0}) {
      longRun = true;
      return base;
    }
  }
  return last + 1;
}

// After a comment or a string opened at block[at], without words looked up: on through a brace
// comment, a line comment or a string to the byte that closes it (the state then code with
// nothing open) or to the last byte, as the steps of the gather would go; a parenthesis-star
// comment is left to them.
[[gnu::always_inline]] inline std::size_t passOpened(const block_bits::BlockBits& bits,
                                                     const uint8_t* block, std::size_t at,
                                                     std::size_t last, State& state) {
  if (state.mode == Mode::Paren) return at;
  const block_bits::Class stops = StopClasses[static_cast<int>(state.mode)];
  for (;;) {
    const std::size_t next = bits.first(stops, at + 1, last + 1);
    if (next > last) return last;
    at = next;
    if (state.mode == Mode::Brace) {
      if (block[at] == '{') {
        ++state.depth;
        continue;
      }
      if (--state.depth != 0) continue;
    }
    state.mode = Mode::Code;
    state.mark = Mark::None;
    return at;
  }
}

// In code with nothing open after block[at], words looked up: on over the words and the bytes
// that open nothing, 64 bytes at a time by their masks, each word written down at `found` as the
// gather's steps write them. It stops before a byte that may open something ("$", "%", "&", "{",
// the quote, or a "(" or "/" unless the next byte leaves it opening nothing) or that begins a
// number: `at` is then the byte before it, and nothing is open after that byte for what it may
// open. Or it reaches `last`, `at` then last. False, `at` its first byte, at a word that may go
// on past `last` or is longer than 255 bytes.
[[gnu::always_inline]] inline bool passWords(const uint8_t* block,
                                             const block_bits::BlockBits& bits, std::size_t start,
                                             std::size_t last, std::size_t& at,
                                             EmphasisedSpan*& found) {
  const reserved_hash::WordSet& reserved = reserved_words::wordSet(Dialect::FreePascal);
  const uint64_t* wordBytes = bits.bits(block_bits::WordByte);
  const uint64_t* codeStops = bits.bits(block_bits::FreePascalCode);
  std::size_t from = at + 1;
  while (from <= last) {
    const std::size_t w = from / 64;
    const std::size_t base = w * 64;
    uint64_t range = ~uint64_t{0} << (from % 64);
    if (last - base < 63) range &= ~uint64_t{0} >> (63 - (last - base));
    const uint64_t word = wordBytes[w];
    // The byte at `from` begins a word if it is a word byte, whatever lies before it, as it
    // does for the steps; so does each run of word bytes after it.
    const uint64_t fromBit = uint64_t{1} << (from % 64);
    uint64_t starts = word & (~(word << 1) | fromBit) & range;
    uint64_t stop = 0;
    for (uint64_t marks = codeStops[w] & ~word & range; marks != 0; marks &= marks - 1) {
      if (!opensNothing(block, base + static_cast<std::size_t>(std::countr_zero(marks)), last)) {
        stop = marks & (~marks + 1);
        break;
      }
    }
    if (stop != 0) starts &= stop - 1;
    const uint64_t nonWord = ~word, nextNonWord2 = ~wordBytes[w + 1] << 1;
    std::size_t lastEnd = 0;  // the end of the latest word, the furthest
    for (; starts != 0; starts &= starts - 1) {
      const unsigned bit = static_cast<unsigned>(std::countr_zero(starts));
      const std::size_t first = base + bit;
      if (detail::isDigit(block[first])) {
        at = first - 1;
        return true;
      }
      std::size_t length = block_bits::wordRun(nonWord, nextNonWord2, bit);
      if (length >= 64) {
        // A long word: its end from the masks beyond, and no longer than the gather takes.
        length = bits.firstNonWord(first) - first;
        if (length > String255::capacity) {
          at = first;
          return false;
        }
      }
      lastEnd = first + length;
      if (lastEnd > last) {
        at = first;
        return false;
      }
      *found = {static_cast<uint16_t>(first - start), static_cast<uint16_t>(length)};
      found += reserved.containsShort(block + first, length < 64 ? length : 64);
    }
    if (stop != 0) {
      at = base + static_cast<std::size_t>(std::countr_zero(stop)) - 1;
      return true;
    }
    from = lastEnd > base + 64 ? lastEnd : base + 64;
  }
  at = last;
  return true;
}

// The latest byte in (at, before) that ends anything open, or at.
inline std::size_t latestEnd(const uint8_t* block, std::size_t at, std::size_t before) {
  while (before > at + 1)
    if (EndsAnything[block[--before]]) return before;
  return at;
}

// The gather, inlined into a plain build and one for the bit instructions. FindReserved false:
// the stretch alone, without a look at its words (spans may be null).
template <bool FindReserved>
[[gnu::always_inline]] inline std::size_t gatherBlock(const uint8_t* block,
                                                      const block_bits::BlockBits& bits,
                                                      std::size_t start, std::size_t last,
                                                      State& given, EmphasisedSpan* spans,
                                                      std::size_t& count) {
  const reserved_hash::WordSet& reserved = reserved_words::wordSet(Dialect::FreePascal);
  const uint64_t* wordBytes = bits.bits(block_bits::WordByte);
  const uint64_t* codeStops = bits.bits(block_bits::FreePascalCode);
  // Held here, apart from the spans written, so that it may stay in registers.
  State state = given;
  EmphasisedSpan* found = spans;
  std::size_t at = start;
  while (at < last) {
    if (state.mode == Mode::Code && state.mark == Mark::None) {
      if (!FindReserved) {
        // Without the words, on to what opens a comment or a string; what lies before the
        // block's end or a long run, from the latest byte that leaves nothing open, is left to
        // the steps below.
        bool longRun = false;
        const std::size_t opening = firstOpening(bits, block, at, last, longRun);
        if (!longRun && opening <= last) {
          // Its byte stepped over, and the second byte of "(*" or "//", which opens it.
          const uint8_t b = block[opening];
          detail::stepInline(state, b);
          at = opening;
          if (b == '(' || b == '/') detail::stepInline(state, block[++at]);
          at = passOpened(bits, block, at, last, state);
          continue;
        }
        at = latestEnd(block, at, longRun ? opening : last + 1);
      }
      // Code with nothing open, the commonest state: the single bytes up to the next stop, and
      // each word that stop begins, until a stop that opens something.
      for (;;) {
        // With the words looked up, whole stretches of words and bytes that open nothing go by
        // their masks; the stop after them is taken below.
        if (FindReserved && !passWords(block, bits, start, last, at, found)) {
          state.mark = Mark::Word;
          goto gathered;
        }
        const std::size_t next = bits.first(block_bits::FreePascalCode, at + 1, last + 1);
        if (next > last) {
          at = last;
          goto gathered;
        }
        if (detail::CodeClasses[block[next]] != detail::WordStart) {
          at = next;
          if (detail::isDigit(block[next])) {
            // A decimal number's digits. A byte after them that no number takes and that is
            // no stop in code opens nothing; any other is left to the steps below.
            std::size_t after = next + 1;
            while (after <= last && detail::isDigit(block[after])) ++after;
            if (after <= last && block[after] != '.' &&
                !(codeStops[after / 64] >> (after % 64) & 1)) {
              at = after;
              continue;
            }
            state.mark = Mark::Decimal;
            at = after - 1;
            break;
          }
          if (opensNothing(block, next, last)) continue;
          detail::stepInline(state, block[next]);
          break;
        }
        // A word: met here only when words are not looked up (passWords takes them otherwise).
        const std::size_t w = next / 64;
        const std::size_t run = block_bits::wordRun(~wordBytes[w], ~wordBytes[w + 1] << 1,
                                                    static_cast<unsigned>(next % 64));
        const std::size_t end = run < 64 ? next + run : bits.firstNonWord(next);
        if (end > last || end - next > String255::capacity) {
          // A word that may go on in the next block, or a long one, is the scanner's own.
          state.mark = Mark::Word;
          at = next;
          goto gathered;
        }
        at = end;
        if (codeStops[end / 64] >> (end % 64) & 1) {
          if (opensNothing(block, end, last)) continue;
          state.mark = Mark::Word;
          detail::stepInline(state, block[end]);
          break;
        }
      }
      continue;
    }
    if (settled(state)) {
      // The bytes up to the next that may change the state are tokens of their own.
      std::size_t next = bits.first(StopClasses[static_cast<int>(state.mode)], at + 1, last + 1);
      if (next > last) {
        at = last;
        break;
      }
      at = next - 1;
      if (state.mode == Mode::Code && detail::CodeClasses[block[next]] == detail::WordStart) {
        // The commonest stop in code: the first byte of a word.
        state.mark = Mark::Word;
        at = next;
      }
    }
    if (state.mode == Mode::Code) {
      std::size_t wordStart = at;
      bool word = state.mark == Mark::Word || state.mark == Mark::EscapedWord;
      if (state.mark == Mark::Exponent) {
        // The "e" after a number's digits begins a word only when a letter or "_" follows.
        State after = state;
        detail::stepInline(after, block[at + 1]);
        word = after.mark == Mark::Word;
        if (!word) {
          state = after;
          at = at + 1;
          continue;
        }
      }
      if (word) {
        const std::size_t w = (at + 1) / 64;
        const std::size_t run = block_bits::wordRun(~wordBytes[w], ~wordBytes[w + 1] << 1,
                                                    static_cast<unsigned>((at + 1) % 64));
        const std::size_t end = run < 64 ? at + 1 + run : bits.firstNonWord(at + 1);
        const std::size_t length = end - wordStart;
        // A word that may go on in the next block, or a long one, is the scanner's own.
        if (end > last || length > String255::capacity) break;
        // Every word is written down; only a reserved one keeps its entry.
        if (FindReserved) {
          *found = {static_cast<uint16_t>(wordStart - start), static_cast<uint16_t>(length)};
          found += state.mark != Mark::EscapedWord &&
                   reserved.containsShort(block + wordStart, length < 64 ? length : 64);
        }
        // A byte after it that is no stop in code begins nothing: the state is settled.
        if (codeStops[end / 64] >> (end % 64) & 1) {
          state.mark = Mark::Word;
          detail::stepInline(state, block[end]);
        } else {
          state.mark = Mark::None;
        }
        at = end;
        continue;
      }
    }
    detail::stepInline(state, block[at + 1]);
    ++at;
  }
gathered:
  given = state;
  count = static_cast<std::size_t>(found - spans);
  return at;
}

// The gather as the shared builds take it.
struct Rules {
  template <bool FindReserved>
  [[gnu::always_inline]] static std::size_t block(const uint8_t* block,
                                                  const block_bits::BlockBits& bits,
                                                  std::size_t start, std::size_t last, State& state,
                                                  EmphasisedSpan* spans, std::size_t& count) {
    return gatherBlock<FindReserved>(block, bits, start, last, state, spans, count);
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

}  // namespace free_pascal
