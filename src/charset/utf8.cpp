#include "charset/utf8.h"

#include <locale.h>
#include <utf8proc.h>
#include <wchar.h>

#include "charset/cp437.h"

namespace utf8 {

namespace {

// The sequence a first byte begins: its length and the range its second byte must lie in
// (narrower than 80..BF where that excludes overlong forms, surrogates and code points above
// U+10FFFF). A length of 0: the byte begins no sequence.
struct Lead {
  uint8_t length;
  uint8_t low;
  uint8_t high;
};

constexpr Lead leadOf(uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool printable(char32_t codePoint) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(codePoint))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      return true;
  }
}

}  // namespace

Decoded decode(const uint8_t* bytes, std::size_t count, Cells cells) {
  Decoded result;
  const Lead lead = leadOf(bytes[0]);
  if (lead.length == 0) return result;
  std::size_t have = count < lead.length ? count : lead.length;
  if (have >= 2 && (bytes[1] < lead.low || bytes[1] > lead.high)) return result;
  char32_t codePoint = bytes[0] & (0x7F >> lead.length);
  for (std::size_t i = 1; i < have; ++i) {
    if (i >= 2 && (bytes[i] & 0xC0) != 0x80) return result;
    codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
  }
  if (have < lead.length) {
    result.kind = Decoded::Kind::Incomplete;
    result.length = static_cast<uint8_t>(have);
    return result;
  }
  if (!printable(codePoint)) return result;
  const int taken = cells == Cells::Terminal ? width(codePoint) : 1;
  if (taken != 1 && taken != 2) return result;
  result.kind = Decoded::Kind::Character;
  result.length = lead.length;
  result.width = static_cast<uint8_t>(taken);
  result.codePoint = codePoint;
  return result;
}

// Terminals on Linux size characters as the C library does (tmux and screen ask it, and tmux
// drops one the library does not know; the others follow the same rules: spacing marks take a
// cell, the vowels and finals of decomposed Hangul none), so the console's cells stay where the
// terminal draws them. Unicode's own count where the library has no UTF-8 locale.
int width(char32_t codePoint) {
  static const locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8Locale == locale_t{}) return utf8proc_charwidth(static_cast<utf8proc_int32_t>(codePoint));
  const locale_t previous = uselocale(utf8Locale);
  const int cells = wcwidth(static_cast<wchar_t>(codePoint));
  uselocale(previous);
  return cells;
}

std::size_t encode(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

std::string shown(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    Decoded decoded = decode(p + at, bytes.size() - at, Cells::Ignored);
    if (decoded.kind == Decoded::Kind::Character) {
      text.append(bytes.substr(at, decoded.length));
      at += decoded.length;
    } else {
      text.append(cp437::utf8(p[at]));
      ++at;
    }
  }
  return text;
}

}  // namespace utf8
