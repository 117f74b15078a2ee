#include "engine/free_pascal_rules.h"

#include <array>

#include "engine/reserved_words.h"
#include "platform/short_string.h"

namespace free_pascal {
namespace {

// For each mode, the bytes that may change a settled state (nothing left open by the byte
// before): any other byte is a token of its own that changes nothing.
constexpr std::array<std::array<bool, 256>, 5> Stops = [] {
  std::array<std::array<bool, 256>, 5> stops{};
  for (int b = 0; b < 256; ++b)
    stops[static_cast<int>(Mode::Code)][b] = detail::CodeClasses[b] != detail::Other;
  for (uint8_t b : {'{', '}'}) stops[static_cast<int>(Mode::Brace)][b] = true;
  for (uint8_t b : {'(', '*', ')'}) stops[static_cast<int>(Mode::Paren)][b] = true;
  for (uint8_t b : {'\r', '\n'}) stops[static_cast<int>(Mode::Line)][b] = true;
  for (uint8_t b : {'\r', '\n', '\''}) stops[static_cast<int>(Mode::Quoted)][b] = true;
  return stops;
}();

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
      const std::array<bool, 256>& stops = Stops[static_cast<int>(state.mode)];
      while (at < last && !stops[block[at + 1]]) ++at;
      if (at == last) break;
    }
    if (state.mode == Mode::Code) {
      std::size_t wordStart = at;
      bool word = state.mark == Mark::Word || state.mark == Mark::EscapedWord;
      if (state.mark == Mark::Exponent) {
        // The "e" after a number's digits begins a word only when a letter or "_" follows.
        State after = state;
        step(after, block[at + 1]);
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
        state.mark = Mark::Word;
        step(state, block[end]);
        at = end;
        continue;
      }
    }
    step(state, block[at + 1]);
    ++at;
  }
  return at;
}

}  // namespace free_pascal
