#include "engine/free_pascal_rules.h"

#include "engine/block_bits.h"
#include "engine/reserved_words.h"
#include "platform/short_string.h"

namespace free_pascal {

std::size_t gather(const uint8_t* block, std::size_t start, std::size_t last, State& state,
                   bool& reserved) {
  reserved = false;
  std::size_t at = start;
  while (at < last) {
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
        std::size_t end = block_bits::firstNonWord(at + 1);
        // A word that may go on in the next block, or a long one, is the scanner's own.
        if (end > last || end - wordStart > String255::capacity) break;
        if (state.mark != Mark::EscapedWord &&
            reserved_words::isReserved(Dialect::FreePascal, block + wordStart, end - wordStart)) {
          if (wordStart > start) break;  // the plain bytes before it come first
          reserved = true;
          state.mark = Mark::Word;
          step(state, block[end]);
          return end;
        }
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
