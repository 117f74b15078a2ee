#include "platform/transcript_renderer.h"

#include "platform/cp437.h"

namespace platform {

namespace {

// Byte 0 shows as a blank too, so it counts as one at the end of a line.
inline bool isBlank(uint8_t character) {
  return character == 32 || character == 0;
}

int lineLength(const console::Cell* cells, int columns) {
  while (columns > 0 && isBlank(cells[columns - 1].character)) --columns;
  return columns;
}

}  // namespace

void TranscriptRenderer::writeRow(uint8_t row) {
  const console::Cell* cells = console::screenRow(row);
  int length = lineLength(cells, console::screenColumns());
  char* out = output_.reserve(static_cast<std::size_t>(length) * 3 + 1);
  char* start = out;
  for (int c = 0; c < length; ++c) {
    const cp437::Utf8& glyph = cp437::utf8Table[cells[c].character];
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
  while (last >= 0 &&
         lineLength(console::screenRow(static_cast<uint8_t>(last)), console::screenColumns()) == 0)
    --last;
  for (int row = 0; row <= last; ++row) writeRow(static_cast<uint8_t>(row));
}

bool TranscriptRenderer::finish(uint8_t& code) {
  writeScreen();
  return output_.flush(code);
}

}  // namespace platform
