// UTF-8 in listed text: which byte sequences stand for one printable character, and how wide
// that character is on a terminal. Everything else is shown byte by byte in code page 437, so
// that no listed text can send a control to the terminal or reorder what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 {

struct Decoded {
  enum class Kind : uint8_t {
    Character,   // `length` bytes are one printable character, `width` cells wide (1 or 2)
    Incomplete,  // every byte given may begin a character, but more are needed to know
    Byte,        // the first byte is shown as itself (ASCII or code page 437)
  };
  Kind kind = Kind::Byte;
  uint8_t length = 1;
  uint8_t width = 1;
  char32_t codePoint = 0;
};

// The longest a sequence is: a caller that keeps an incomplete one across writes needs no more.
constexpr std::size_t MaxLength = 4;

// Whether a character must take cells of its own. On a terminal (and on a page drawn as one) it
// must, one or two as terminals on Linux count them; in a name that nothing lays out in cells (a
// PDF's title, the "?" of a pattern) any printable character counts.
enum class Cells : uint8_t { Terminal, Ignored };

// Looks at the sequence that starts at `bytes` (`count` of them, at least one). A character is a
// well-formed sequence of two to four bytes (no overlong form, no surrogate, at most U+10FFFF)
// for a code point outside the categories Cc, Cf, Cs, Cn, Zl and Zp, on a terminal one or two
// cells wide (where cells are ignored, its width is given as 1). A first byte below 128 is
// always a Byte.
Decoded decode(const uint8_t* bytes, std::size_t count, Cells cells = Cells::Terminal);

// The cells a printable code point takes on a terminal (0, 1 or 2); -1 for one that terminals
// do not know.
int width(char32_t codePoint);

// Writes the UTF-8 form of `codePoint` (at most U+10FFFF, no surrogate) to `out`; returns its
// length, 1 to 4.
std::size_t encode(char32_t codePoint, char* out);

// Bytes such as a file name where no terminal shows them, as valid UTF-8: each printable
// character as itself, every other byte as its code page 437 character.
std::string shown(std::string_view bytes);

}  // namespace utf8
