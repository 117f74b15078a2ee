// Printable bytes to characters: code page 437, as a PC printer prints bytes 128 to 255, or
// well-formed UTF-8 as its characters, by the same rules as the terminal listing (every other
// byte, a cut sequence's bytes among them, as its code page 437 character).
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

enum class Charset : uint8_t { Cp437, Utf8 };

struct DecodedChar {
  char32_t codePoint;
  int columns;  // 1, or 2 for a wide character
};

class TextDecoder {
 public:
  explicit TextDecoder(Charset charset) : charset_(charset) {}

  // Takes one printable byte; puts into `out` the characters it completes (at most 4) and returns
  // their number.
  std::size_t feed(uint8_t byte, DecodedChar* out);
  // Ends a pending sequence (a command or the stream's end cut it): its bytes, one character
  // each, into `out`; returns their number.
  std::size_t flush(DecodedChar* out);
  bool pending() const { return length_ > 0; }

  static char32_t cp437(uint8_t byte);

 private:
  Charset charset_;
  uint8_t bytes_[4] = {};
  std::size_t length_ = 0;
};

}  // namespace render
