#include "platform/transcript_renderer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/cp437.h"
#include "charset/utf8.h"

namespace platform {

namespace {

// Byte 0 shows as a blank too, so it counts as one at the end of a line.
inline bool isBlank(uint8_t character) {
  return character == 32 || character == 0;
}

// The row's length without its trailing blanks.
int lineLength(const console::Row& row) {
  const uint8_t* characters = row.characters;
  int length = row.extent;
  if (length > 0 && !isBlank(characters[length - 1])) return length;  // most lines
  // Eight blanks at a time: a byte is 32 or 0 exactly when nothing but bit 5 may be set.
  while (length >= 8) {
    uint64_t eight;
    std::memcpy(&eight, characters + length - 8, 8);
    if ((eight & ~0x2020202020202020ULL) != 0) break;
    length -= 8;
  }
  while (length > 0 && isBlank(characters[length - 1])) --length;
  return length;
}

}  // namespace

// True when all eight bytes are printable ASCII (32 to 126), which stand for themselves.
inline bool allPlain(uint64_t bytes) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  constexpr uint64_t Highs = 0x8080808080808080ULL;
  uint64_t below32 = (bytes - Ones * 32) & ~bytes;
  uint64_t above126 = (bytes + Ones) | bytes;
  return ((below32 | above126) & Highs) == 0;
}

namespace {

constexpr uint8_t Intensity = 0x08;

bool anyBold(const uint8_t* attributes, int length) {
  for (int c = 0; c < length; ++c)
    if (attributes[c] & Intensity) return true;
  return false;
}

}  // namespace

// A row cell by cell: characters decoded from UTF-8, and bold runs when they are shown.
void TranscriptRenderer::writeCells(const console::Row& row, int length) {
  const uint8_t* characters = row.characters;
  const uint8_t* attributes = row.attributes;
  const char32_t* decoded = row.decoded;
  constexpr std::string_view BoldOn = "\x1b[1m", BoldOff = "\x1b[22m";
  // Each cell at most a change of attribute and four bytes; the last change and the line feed.
  char* out = output_.reserve(
      static_cast<std::size_t>(length) * (utf8::MaxLength + BoldOff.size()) + BoldOff.size() + 1);
  char* start = out;
  bool bold = false;
  for (int c = 0; c < length; ++c) {
    if (showEmphasis_ && ((attributes[c] & Intensity) != 0) != bold) {
      bold = !bold;
      std::string_view sgr = bold ? BoldOn : BoldOff;
      std::memcpy(out, sgr.data(), sgr.size());
      out += sgr.size();
    }
    char32_t codePoint = decoded ? decoded[c] : 0;
    if (codePoint == console::WideTail) continue;
    if (codePoint != 0) {
      out += utf8::encode(codePoint, out);
      continue;
    }
    const cp437::Utf8& glyph = cp437::utf8Table[characters[c]];
    std::memcpy(out, glyph.bytes, glyph.length);
    out += glyph.length;
  }
  if (bold) {
    std::memcpy(out, BoldOff.data(), BoldOff.size());
    out += BoldOff.size();
  }
  *out++ = '\n';
  output_.commit(static_cast<std::size_t>(out - start));
}

#if defined(__SSE2__)
// Copies the `length` characters to `out` as they stand, sixteen at a time (storing up to
// sixteen bytes beyond), and tells whether they were all printable ASCII, which stand for
// themselves. A line of sixteen or more is checked in whole loads, its last sixteen bytes
// overlapping the ones before, so that no lane needs masking.
inline bool copiedPlain(const uint8_t* characters, int length, char* out) {
  // A byte less 32 is below 95, taken unsigned, exactly when it is printable.
  const __m128i thirtyTwo = _mm_set1_epi8(32);
  const __m128i highestPlain = _mm_set1_epi8(94);  // less 32
  auto plainLanes = [&](__m128i lessThirtyTwo) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(lessThirtyTwo, highestPlain), highestPlain)));
  };
  if (length < 16) {
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), cells);
    const unsigned inLine = (1u << length) - 1;
    return (plainLanes(_mm_sub_epi8(cells, thirtyTwo)) & inLine) == inLine;
  }
  // The greatest of the bytes less 32 tells for the whole line.
  __m128i greatest = _mm_setzero_si128();
  for (int at = 0; at < length - 16; at += 16) {
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), cells);
    greatest = _mm_max_epu8(greatest, _mm_sub_epi8(cells, thirtyTwo));
  }
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + length - 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length - 16), last);
  greatest = _mm_max_epu8(greatest, _mm_sub_epi8(last, thirtyTwo));
  return plainLanes(greatest) == 0xFFFF;
}
#endif

[[gnu::always_inline]] inline void TranscriptRenderer::writeRowInline(const console::Row& cells) {
  const int length = lineLength(cells);
  if (cells.decoded || (showEmphasis_ && anyBold(cells.attributes, length))) {
    writeCells(cells, length);
    return;
  }
  // Sixteen bytes of room beyond the line's, for the last store.
  char* out = output_.reserve(static_cast<std::size_t>(length) * 3 + 17);
#if defined(__SSE2__)
  // A line of printable ASCII, the common case, is copied sixteen cells at a time with no look
  // at where it ends but the count (the model lets a row be read beyond its last column).
  if (copiedPlain(cells.characters, length, out)) {
    out[length] = '\n';
    output_.commit(static_cast<std::size_t>(length) + 1);
    return;
  }
#endif
  writeGlyphs(cells.characters, length, out);
}

// A line with characters that are not printable ASCII, each written as its glyph, into the room
// reserved at `out`.
void TranscriptRenderer::writeGlyphs(const uint8_t* characters, int length, char* out) {
  char* start = out;
  int c = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time while they are printable ASCII, reading past the line's end (the
  // model allows it); at the first that is not, the bytes before it are kept and it is written
  // as its glyph (the rest of the store is overwritten or left beyond the commit).
  while (c < length) {
    __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + c));
    __m128i shifted = _mm_add_epi8(cells, _mm_set1_epi8(static_cast<char>(0x80 - 32)));
    unsigned plain =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(-128 + 95))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), cells);
    int run = plain == 0xFFFF ? 16 : __builtin_ctz(~plain);
    if (run >= length - c) {
      out += length - c;
      break;
    }
    out += run;
    c += run;
    if (run == 16) continue;
    const cp437::Utf8& glyph = cp437::utf8Table[characters[c++]];
    out[0] = glyph.bytes[0];
    out[1] = glyph.bytes[1];
    out[2] = glyph.bytes[2];
    out += glyph.length;
  }
#else
  while (c < length) {
    uint64_t eight;
    if (length - c >= 8 && (std::memcpy(&eight, characters + c, 8), allPlain(eight))) {
      std::memcpy(out, &eight, 8);
      out += 8;
      c += 8;
      continue;
    }
    uint8_t character = characters[c++];
    if (static_cast<uint8_t>(character - 32) < 95) {
      *out++ = static_cast<char>(character);
      continue;
    }
    const cp437::Utf8& glyph = cp437::utf8Table[character];
    out[0] = glyph.bytes[0];
    out[1] = glyph.bytes[1];
    out[2] = glyph.bytes[2];
    out += glyph.length;
  }
#endif
  *out++ = '\n';
  output_.commit(static_cast<std::size_t>(out - start));
}

// Every scroll writes the top row, and rows that left together are written in turn: the writer
// is inlined into both.
void TranscriptRenderer::windowScrolling() {
  writeRowInline(console::topRow());
}

void TranscriptRenderer::rowsLeft(const console::Row* left, std::size_t count) {
  for (std::size_t r = 0; r < count; ++r) writeRowInline(left[r]);
}

void TranscriptRenderer::writeRow(const console::Row& row) {
  writeRowInline(row);
}

void TranscriptRenderer::writeScreen() {
  int last = console::screenRows() - 1;
  while (last >= 0 && lineLength(console::screenRow(static_cast<uint8_t>(last))) == 0) --last;
  for (int row = 0; row <= last; ++row) writeRow(console::screenRow(static_cast<uint8_t>(row)));
}

bool TranscriptRenderer::finish(uint8_t& code) {
  writeScreen();
  return output_.flush(code);
}

}  // namespace platform
