#include "render/text_decoder.h"

#include <utf8proc.h>

// The one place the renderer takes the PC character set from.
#include "charset/cp437.h"

namespace render {

namespace {

std::size_t sequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may follow the bytes so far: no overlong form, no surrogate, nothing past
// U+10FFFF.
bool continues(const uint8_t* bytes, std::size_t length, uint8_t byte) {
  if (byte < 0x80 || byte > 0xBF) return false;
  if (length != 1) return true;
  switch (bytes[0]) {
    case 0xE0:
      return byte >= 0xA0;
    case 0xED:
      return byte <= 0x9F;
    case 0xF0:
      return byte >= 0x90;
    case 0xF4:
      return byte <= 0x8F;
    default:
      return true;
  }
}

bool printableWidth(char32_t cp, int& columns) {
  auto c = static_cast<utf8proc_int32_t>(cp);
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      break;
  }
  columns = utf8proc_charwidth(c);
  return columns == 1 || columns == 2;
}

}  // namespace

char32_t TextDecoder::cp437(uint8_t byte) {
  return cp437::codePoint(byte);
}

std::size_t TextDecoder::feed(uint8_t byte, DecodedChar* out) {
  if (charset_ == Charset::Cp437) {
    out[0] = {cp437(byte), 1};
    return 1;
  }
  std::size_t n = 0;
  if (length_ > 0 && !continues(bytes_, length_, byte)) n = flush(out);
  if (length_ == 0) {
    needed_ = sequenceLength(byte);
    if (needed_ == 0) {
      out[n] = {cp437(byte), 1};
      return n + 1;
    }
    bytes_[length_++] = byte;
    return n;
  }
  bytes_[length_++] = byte;
  if (length_ < needed_) return n;
  utf8proc_int32_t cp = 0;
  utf8proc_iterate(bytes_, static_cast<utf8proc_ssize_t>(length_), &cp);
  int columns = 1;
  if (cp >= 0 && printableWidth(static_cast<char32_t>(cp), columns)) {
    length_ = 0;
    out[n] = {static_cast<char32_t>(cp), columns};
    return n + 1;
  }
  return n + flush(out + n);
}

std::size_t TextDecoder::flush(DecodedChar* out) {
  for (std::size_t i = 0; i < length_; ++i) out[i] = {cp437(bytes_[i]), 1};
  std::size_t n = length_;
  length_ = 0;
  return n;
}

}  // namespace render
