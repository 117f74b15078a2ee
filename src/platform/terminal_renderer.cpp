#include "platform/terminal_renderer.h"

#include "charset/cp437.h"
#include "charset/utf8.h"
#include "platform/decimal.h"

namespace platform {

namespace {

// The PC's colour order (blue 1, green 2, cyan 3, red 4, ...) to the terminal's (red 1, ...).
constexpr char PcToAnsi[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string_view sgrFor(uint8_t attribute, char (&buffer)[32]) {
  std::size_t n = 0;
  for (char c : std::string_view("\x1b[0")) buffer[n++] = c;
  if (attribute & 0x08) {
    buffer[n++] = ';';
    buffer[n++] = '1';
  }
  if (attribute & 0x80) {
    buffer[n++] = ';';
    buffer[n++] = '5';
  }
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  if (foreground != 7 || background != 0) {
    for (char c : {';', '3', PcToAnsi[foreground], ';', '4', PcToAnsi[background]}) buffer[n++] = c;
  }
  buffer[n++] = 'm';
  return std::string_view(buffer, n);
}

void TerminalRenderer::start(const Start& found) {
  rowsAbove_ = found.rowsAbove;
  cursor_ = console::cursor();
  cursorKnown_ = found.cursorKnown;
  attribute_ = -1;
  limitScrolling_ = found.limitScrolling;
  cursorHidden_ = false;
  usedRows_ = found.cursorKnown ? cursor_.row + 1 : console::screenRows();
  firstOwnRow_ = cursor_.row;
  resumed_ = 0;
  // The text goes on at the start of the next row, which the model's cursor stands on: a new line
  // takes the terminal there (out of a pending wrap too), scrolling it on the bottom row.
  if (found.newLineFirst) output_.put(std::string_view("\r\n"));
  if (found.limitScrolling) {
    char buffer[16] = "\x1b[1;";
    std::size_t n = 4;
    n += decimal::writeDecimal(buffer + n, console::screenRows());
    buffer[n++] = 'r';
    output_.put(std::string_view(buffer, n));
    cursorKnown_ = false;  // setting the region homes the cursor
  }
}

// Every cell of the rows the run has drawn on, from the model, down to the bottom row: whatever
// the terminal was given while the process was stopped is drawn over.
void TerminalRenderer::redraw() {
  resumed_ = 0;
  cursorKnown_ = false;
  const uint8_t columns = console::screenColumns();
  for (int row = firstOwnRow_; row < console::screenRows(); ++row) {
    moveTo(console::Point{0, static_cast<uint8_t>(row)});
    for (uint8_t column = 0; column < columns; ++column) {
      const console::Cell cell = console::cellAt(console::Point{column, static_cast<uint8_t>(row)});
      if (cell.decoded == console::WideTail) continue;
      useAttribute(cell.attribute);
      if (cell.decoded != 0) {
        char* out = output_.reserve(utf8::MaxLength);
        output_.commit(utf8::encode(cell.decoded, out));
      } else {
        const cp437::Utf8& glyph = cp437::utf8Table[cell.character];
        output_.put(std::string_view(glyph.bytes, glyph.length));
      }
    }
    cursorKnown_ = false;  // at the right edge
  }
  usedRows_ = console::screenRows();
}

void TerminalRenderer::moveTo(console::Point where) {
  if (cursorKnown_ && cursor_ == where) return;
  char buffer[16] = "\x1b[";
  std::size_t n = 2;
  n += decimal::writeDecimal(buffer + n, where.row + 1u + static_cast<unsigned>(rowsAbove_));
  buffer[n++] = ';';
  n += decimal::writeDecimal(buffer + n, where.column + 1u);
  buffer[n++] = 'H';
  output_.put(std::string_view(buffer, n));
  cursor_ = where;
  cursorKnown_ = true;
}

void TerminalRenderer::useAttribute(uint8_t attribute) {
  if (attribute_ == attribute) return;
  char buffer[32];
  output_.put(sgrFor(attribute, buffer));
  attribute_ = attribute;
}

void TerminalRenderer::textDrawn(console::Point where, const uint8_t* bytes, std::size_t count,
                                 uint8_t attribute) {
  catchUp();
  if (where.row < firstOwnRow_) firstOwnRow_ = where.row;
  moveTo(where);
  useAttribute(attribute);
  char* out = output_.reserve(count * 3);
  char* start = out;
  for (std::size_t i = 0; i < count; ++i) {
    const cp437::Utf8& glyph = cp437::utf8Table[bytes[i]];
    out[0] = glyph.bytes[0];
    out[1] = glyph.bytes[1];
    out[2] = glyph.bytes[2];
    out += glyph.length;
  }
  output_.commit(static_cast<std::size_t>(out - start));
  noteRow(where.row);
  unsigned next = where.column + static_cast<unsigned>(count);
  if (next >= console::screenColumns()) {
    // At the right edge terminals differ (a pending wrap); the next output places the cursor.
    cursorKnown_ = false;
  } else {
    cursor_.column = static_cast<uint8_t>(next);
  }
}

void TerminalRenderer::characterDrawn(console::Point where, char32_t character, uint8_t width,
                                      uint8_t attribute) {
  catchUp();
  if (where.row < firstOwnRow_) firstOwnRow_ = where.row;
  moveTo(where);
  useAttribute(attribute);
  char* out = output_.reserve(utf8::MaxLength);
  output_.commit(utf8::encode(character, out));
  noteRow(where.row);
  unsigned next = where.column + static_cast<unsigned>(width);
  if (next >= console::screenColumns()) {
    cursorKnown_ = false;
  } else {
    cursor_.column = static_cast<uint8_t>(next);
  }
}

void TerminalRenderer::windowScrolled(uint8_t attribute) {
  // A line feed on the bottom row scrolls the terminal; the new row takes the current colours.
  uint8_t bottom = static_cast<uint8_t>(console::screenRows() - 1);
  if (!cursorKnown_ || cursor_.row != bottom) moveTo(console::Point{0, bottom});
  useAttribute(attribute);
  output_.put(std::string_view("\r\n"));
  cursor_ = console::Point{0, bottom};
  cursorKnown_ = true;
  usedRows_ = console::screenRows();
  if (firstOwnRow_ > 0) --firstOwnRow_;
}

void TerminalRenderer::windowCleared(uint8_t attribute) {
  // The rows in use go up into the terminal's scrollback, as line feeds on its bottom row take
  // them, instead of being erased; then the screen is blanked in the new colours. What the
  // terminal was given while the process was stopped goes up with them, and so do the rows
  // above the model on a taller terminal.
  if (resumed_) {
    resumed_ = 0;
    cursorKnown_ = false;
    usedRows_ = console::screenRows();
  }
  useAttribute(attribute);
  if (usedRows_ > 0) {
    moveTo(console::Point{0, static_cast<uint8_t>(console::screenRows() - 1)});
    for (int i = 0; i < usedRows_ + rowsAbove_; ++i) output_.put('\n');
  }
  output_.put(std::string_view("\x1b[H\x1b[J"));
  cursor_ = console::Point{0, 0};
  cursorKnown_ = rowsAbove_ == 0;  // else the terminal's top row is above the model
  usedRows_ = 0;
  firstOwnRow_ = 0;
}

void TerminalRenderer::setCursorShape(uint8_t top, uint8_t) {
  cursorHidden_ = (top & 0x20) != 0;
  output_.put(std::string_view(cursorHidden_ ? "\x1b[?25l" : "\x1b[?25h\x1b[0 q"));
}

// Setting or resetting the scrolling region homes the cursor: it is saved and restored around.
std::string_view TerminalRenderer::resetSequence() const {
  return limitScrolling_ ? std::string_view(
                               "\x1b[0m\x1b[?25h\x1b"
                               "7\x1b[r\x1b"
                               "8")
                         : std::string_view("\x1b[0m\x1b[?25h");
}

std::string_view TerminalRenderer::restoreSequence(char (&buffer)[64]) const {
  std::size_t n = 0;
  auto add = [&](std::string_view part) {
    for (char c : part) buffer[n++] = c;
  };
  if (attribute_ >= 0) {
    char sgr[32];
    add(sgrFor(static_cast<uint8_t>(attribute_), sgr));
  }
  if (cursorHidden_) add("\x1b[?25l");
  if (limitScrolling_) {
    add("\x1b"
        "7\x1b[1;");
    n += decimal::writeDecimal(buffer + n, console::screenRows());
    add("r\x1b"
        "8");
  }
  return std::string_view(buffer, n);
}

bool TerminalRenderer::flush(uint8_t& code) {
  if (!output_.failed()) {
    catchUp();
    moveTo(console::cursor());
  }
  return output_.flush(code);
}

bool TerminalRenderer::finish(uint8_t& code) {
  if (!output_.failed()) {
    catchUp();
    if (limitScrolling_) {
      output_.put(std::string_view("\x1b[r"));
      cursorKnown_ = false;
      limitScrolling_ = false;
    }
    moveTo(console::cursor());
    output_.put(std::string_view("\x1b[0m"));
    attribute_ = -1;
    if (cursorHidden_) {
      output_.put(std::string_view("\x1b[?25h"));
      cursorHidden_ = false;
    }
  }
  return output_.flush(code);
}

}  // namespace platform
