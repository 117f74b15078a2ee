// The lexical rules of Free Pascal sources: nested brace and parenthesis-star comments, line
// comments, strings that end at a line end, words that may begin with "_", "&" escapes and
// numbers read whole. The state is the one after a byte; `step` moves it over the next byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/output_device.h"
#include "engine/block_bits.h"
#include "engine/byte_classes.h"

namespace free_pascal {

enum class Mode : uint8_t { Code, Brace, Paren, Line, Quoted };

// In code: what the latest byte leaves open for the bytes after it.
enum class Mark : uint8_t {
  None,
  Word,         // the byte began or continued a word
  EscapedWord,  // the same, for a word written right after "&": never reserved
  OpenParen,    // "(": a "*" next opens a comment
  Slash,        // "/": a "/" next opens a line comment
  Ampersand,    // "&": a letter next is an escaped word, an octal digit a number
  Hex,          // "$" or a hexadecimal digit after it
  Binary,       // "%" or a binary digit after it
  Octal,        // an octal digit after "&"
  Decimal,      // a digit of a decimal number's integer part
  Dot,          // a period after the integer part: a digit next makes a fraction
  Fraction,     // a digit of the fraction
  Exponent,     // "e" or "E" after the digits: an exponent when a digit, or a sign and a digit,
                // follow; otherwise the first letter of a word
  ExponentSign,
  ExponentDigits,
};

struct State {
  Mode mode = Mode::Code;
  Mark mark = Mark::None;
  // In a parenthesis-star comment, what the latest bytes may be the start of: 1 "*" (a ")"
  // closes), 3 "(", 4 "(*" (a level opened unless a ")" follows, which closes one instead).
  uint8_t found = 0;
  uint64_t depth = 0;  // comment levels open
};

namespace detail {
enum CodeClass : uint8_t {
  Other,
  WordStart,
  Digit,
  Dollar,
  Percent,
  Amp,
  Paren,
  Slash,
  Brace,
  Quote
};
constexpr std::array<uint8_t, 256> CodeClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if ((byte_classes::Classes[b] & byte_classes::StartsWord) || b == '_') classes[b] = WordStart;
    if (b >= '0' && b <= '9') classes[b] = Digit;
  }
  classes['$'] = Dollar;
  classes['%'] = Percent;
  classes['&'] = Amp;
  classes['('] = Paren;
  classes['/'] = Slash;
  classes['{'] = Brace;
  classes['\''] = Quote;
  return classes;
}();

inline bool isDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}
inline bool isHexDigit(uint8_t b) {
  return isDigit(b) || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}
inline bool isLineEnd(uint8_t b) {
  return b == '\r' || b == '\n';
}

// A byte of code read afresh, with nothing open before it.
[[gnu::always_inline]] inline void codeByte(State& state, uint8_t b) {
  Mark mark = Mark::None;
  switch (CodeClasses[b]) {
    case WordStart:
      mark = Mark::Word;
      break;
    case Digit:
      mark = Mark::Decimal;
      break;
    case Dollar:
      mark = Mark::Hex;
      break;
    case Percent:
      mark = Mark::Binary;
      break;
    case Amp:
      mark = Mark::Ampersand;
      break;
    case Paren:
      mark = Mark::OpenParen;
      break;
    case Slash:
      mark = Mark::Slash;
      break;
    case Brace:
      state.mode = Mode::Brace;
      state.depth = 1;
      break;
    case Quote:
      state.mode = Mode::Quoted;
      break;
    default:
      break;
  }
  state.mark = mark;
}

// A byte of code after the latest one: first what that one left open.
[[gnu::always_inline]] inline void codeStep(State& state, uint8_t b) {
  switch (state.mark) {
    case Mark::Word:
    case Mark::EscapedWord:
      if (byte_classes::continuesWord(b)) return;
      break;
    case Mark::OpenParen:
      if (b == '*') {
        state.mode = Mode::Paren;
        state.depth = 1;
        state.found = 0;
        state.mark = Mark::None;
        return;
      }
      break;
    case Mark::Slash:
      if (b == '/') {
        state.mode = Mode::Line;
        state.mark = Mark::None;
        return;
      }
      break;
    case Mark::Ampersand:
      if (CodeClasses[b] == WordStart) {
        state.mark = Mark::EscapedWord;
        return;
      }
      if (b >= '0' && b <= '7') {
        state.mark = Mark::Octal;
        return;
      }
      break;
    case Mark::Hex:
      if (isHexDigit(b)) return;
      break;
    case Mark::Binary:
      if (b == '0' || b == '1') return;
      break;
    case Mark::Octal:
      if (b >= '0' && b <= '7') return;
      break;
    case Mark::Decimal:
    case Mark::Fraction:
      if (isDigit(b)) return;
      if (b == '.' && state.mark == Mark::Decimal) {
        state.mark = Mark::Dot;
        return;
      }
      if (b == 'e' || b == 'E') {
        state.mark = Mark::Exponent;
        return;
      }
      break;
    case Mark::Dot:
      if (isDigit(b)) {
        state.mark = Mark::Fraction;
        return;
      }
      break;
    case Mark::Exponent:
      if (isDigit(b)) {
        state.mark = Mark::ExponentDigits;
        return;
      }
      if (b == '+' || b == '-') {
        state.mark = Mark::ExponentSign;
        return;
      }
      if (byte_classes::continuesWord(b)) {
        state.mark = Mark::Word;  // the word began at the "e"
        return;
      }
      break;
    case Mark::ExponentSign:
    case Mark::ExponentDigits:
      if (isDigit(b)) {
        state.mark = Mark::ExponentDigits;
        return;
      }
      break;
    case Mark::None:
      break;
  }
  codeByte(state, b);
}

[[gnu::always_inline]] inline void parenStep(State& state, uint8_t b) {
  // The compiler's own rule: "(*" inside opens a level only once the byte after it is known,
  // so that in "(*)" the ")" closes one instead; the opening "(*" leaves nothing found.
  uint8_t found = state.found;
  if (found == 4 && b != ')') ++state.depth;
  switch (b) {
    case '*':
      state.found = found == 3 ? 4 : 1;
      break;
    case '(':
      state.found = 3;
      break;
    case ')':
      state.found = 0;
      if ((found == 1 || found == 4) && --state.depth == 0) {
        state.mode = Mode::Code;
        state.mark = Mark::None;
      }
      break;
    default:
      state.found = 0;
      break;
  }
}
}  // namespace detail

namespace detail {
// The state after byte b, given the state after the byte before it; inlined where every
// byte's step counts.
[[gnu::always_inline]] inline void stepInline(State& state, uint8_t b) {
  switch (state.mode) {
    case Mode::Code:
      detail::codeStep(state, b);
      return;
    case Mode::Brace:
      if (b == '{') {
        ++state.depth;
      } else if (b == '}' && --state.depth == 0) {
        state.mode = Mode::Code;
        state.mark = Mark::None;
      }
      return;
    case Mode::Paren:
      detail::parenStep(state, b);
      return;
    case Mode::Line:
      // The line end is not part of the comment: a byte of code that opens nothing.
      if (detail::isLineEnd(b)) {
        state.mode = Mode::Code;
        state.mark = Mark::None;
      }
      return;
    case Mode::Quoted:
      if (b == '\'' || detail::isLineEnd(b)) {
        state.mode = Mode::Code;
        state.mark = Mark::None;
      }
      return;
  }
}

}  // namespace detail

// The same, left to the compiler to inline or call.
inline void step(State& state, uint8_t b) {
  detail::stepInline(state, b);
}

inline bool inComment(const State& state) {
  return state.mode == Mode::Brace || state.mode == Mode::Paren || state.mode == Mode::Line;
}

// Gathers the tokens of block[start .. last - 1], from the current byte block[start] (the
// state after it in `state`), as the scanner would hand them on one by one: a stretch of
// tokens, with the reserved words among them as `count` spans from start (`spans` has room for
// one entry more than there may be words of two bytes and a byte after them). It stops before
// a word that may go on past `last` or is longer than 255 bytes. Returns the index of the byte
// the next token begins with, `state` the state after it; start when it gathered nothing. With
// `spans` null the words are not looked up: the same stretch, no spans. The block's word bits
// must be built.
std::size_t gather(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                   std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count);
// The same without the bit instructions that gather uses where the processor has them.
std::size_t gatherNarrow(const uint8_t* block, const block_bits::BlockBits& bits, std::size_t start,
                         std::size_t last, State& state, EmphasisedSpan* spans, std::size_t& count);

}  // namespace free_pascal
