#include "render/text_decoder.h"

// The one place the renderer takes the PC character set and the UTF-8 rules from: the same as
// the terminal listing's, cells counted as a terminal counts them.
#include "charset/cp437.h"
#include "charset/utf8.h"

namespace render {

char32_t TextDecoder::cp437(uint8_t byte) {
  return cp437::codePoint(byte);
}

std::size_t TextDecoder::feed(uint8_t byte, DecodedChar* out) {
  if (charset_ == Charset::Cp437) {
    out[0] = {cp437(byte), 1};
    return 1;
  }
  std::size_t n = 0;
  if (length_ > 0) {
    bytes_[length_] = byte;
    utf8::Decoded decoded = utf8::decode(bytes_, length_ + 1);
    if (decoded.kind == utf8::Decoded::Kind::Incomplete) {
      ++length_;
      return 0;
    }
    if (decoded.kind == utf8::Decoded::Kind::Character) {
      length_ = 0;
      out[0] = {decoded.codePoint, decoded.width};
      return 1;
    }
    // Cut by this byte, or no printable character: the bytes held are themselves, and this
    // byte starts afresh.
    n = flush(out);
  }
  utf8::Decoded decoded = utf8::decode(&byte, 1);
  if (decoded.kind == utf8::Decoded::Kind::Incomplete) {
    bytes_[length_++] = byte;
    return n;
  }
  out[n] = {cp437(byte), 1};
  return n + 1;
}

std::size_t TextDecoder::flush(DecodedChar* out) {
  for (std::size_t i = 0; i < length_; ++i) out[i] = {cp437(bytes_[i]), 1};
  std::size_t n = length_;
  length_ = 0;
  return n;
}

}  // namespace render
