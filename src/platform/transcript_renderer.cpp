#include "platform/transcript_renderer.h"

#include <cstring>

#include "platform/cp437.h"

namespace platform {

namespace {

// Byte 0 shows as a blank too, so it counts as one at the end of a line.
inline bool isBlank(uint8_t character) {
  return character == 32 || character == 0;
}

int lineLength(uint8_t row) {
  const uint8_t* characters = console::rowCharacters(row);
  int length = console::rowExtent(row);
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

void TranscriptRenderer::writeRow(uint8_t row) {
  const uint8_t* characters = console::rowCharacters(row);
  int length = lineLength(row);
  char* out = output_.reserve(static_cast<std::size_t>(length) * 3 + 1);
  char* start = out;
  int c = 0;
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
  *out++ = '\n';
  output_.commit(static_cast<std::size_t>(out - start));
}

void TranscriptRenderer::writeScreen() {
  int last = console::screenRows() - 1;
  while (last >= 0 && lineLength(static_cast<uint8_t>(last)) == 0) --last;
  for (int row = 0; row <= last; ++row) writeRow(static_cast<uint8_t>(row));
}

bool TranscriptRenderer::finish(uint8_t& code) {
  writeScreen();
  return output_.flush(code);
}

}  // namespace platform
