#include "engine/free_pascal_rules.h"

#include <array>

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

}  // namespace

std::size_t gather(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                   std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count) {
  count = 0;
  std::size_t at = start;
  while (at < last) {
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
        std::size_t end = bits.firstNonWord(at + 1);
        // A word that may go on in the next block, or a long one, is the scanner's own.
        if (end > last || end - wordStart > String255::capacity) break;
        // Every word is written down; only a reserved one keeps its entry.
        spans[count] = {static_cast<uint16_t>(wordStart - start),
                        static_cast<uint16_t>(end - wordStart)};
        count +=
            state.mark != Mark::EscapedWord &&
            reserved_words::isReserved(Dialect::FreePascal, block + wordStart, end - wordStart);
        // A byte after it that is no stop in code begins nothing: the state is settled.
        if (bits.bits(block_bits::FreePascalCode)[end / 64] >> (end % 64) & 1) {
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
  return at;
}

}  // namespace free_pascal
