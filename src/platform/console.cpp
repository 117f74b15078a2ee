#include "platform/console.h"

#include <cstring>

#include "platform/runtime.h"

namespace console {

namespace {

constexpr int MaxSide = 255;
constexpr uint8_t Blank = 32;

// Characters and attributes are kept apart, so that drawing a run is a copy and a fill, and a
// renderer reads a row's characters as plain text.
// Each stored row takes Stride bytes, so that a row is blanked with a fixed number of stores.
constexpr int Stride = 256;
alignas(16) uint8_t characters[MaxSide * Stride];
alignas(16) uint8_t attributes[MaxSide * Stride];
uint8_t extents[MaxSide];          // per stored row: columns at or beyond it were not drawn
uint8_t blankAttributes[MaxSide];  // per stored row: the attribute of its undrawn blanks
uint8_t columns = 80;
uint8_t rows = 25;
uint8_t ringTop = 0;  // the stored row that shows as screen row 0
Point cursorAt{0, 0};
uint8_t attribute = 7;
uint8_t startAttribute = 7;
uint8_t mode = 2;
Renderer* renderer = nullptr;
// The cursor's row, kept at hand for drawing: updated whenever the cursor changes rows or the
// ring turns.
uint8_t* cursorCharacters = characters;
uint8_t* cursorAttributes = attributes;
uint8_t* cursorExtent = extents;
bool tellDrawnText = false;  // the renderer wants textDrawn

// The bytes the console acts on instead of drawing them: 7, 8, 10 and 13.
constexpr uint32_t ControlMask = (1u << 7) | (1u << 8) | (1u << 10) | (1u << 13);
constexpr bool isControl(uint8_t byte) {
  return byte < 14 && ((ControlMask >> byte) & 1u) != 0;
}

inline int storedRow(int row) {
  int stored = ringTop + row;
  return stored >= rows ? stored - rows : stored;
}

void followCursorRow() {
  int stored = storedRow(cursorAt.row);
  cursorCharacters = characters + stored * Stride;
  cursorAttributes = attributes + stored * Stride;
  cursorExtent = extents + stored;
}

// Blanks a stored row. Beyond its extent a row still holds the blanks it was last blanked with;
// when their attribute is the one wanted only the drawn part needs blanking, unless `whole`.
void blankRow(int stored, uint8_t withAttribute, bool whole = false) {
  uint8_t* toCharacters = characters + stored * Stride;
  uint8_t* toAttributes = attributes + stored * Stride;
  if (!whole && blankAttributes[stored] == withAttribute) {
    // Beyond the extent the row holds these very blanks, so the drawn part is blanked in whole
    // stores of 16 (fixed-size, so no call), which the stride leaves room for.
    for (int column = 0; column < extents[stored]; column += 16) {
      std::memset(toCharacters + column, Blank, 16);
      std::memset(toAttributes + column, withAttribute, 16);
    }
  } else {
    std::memset(toCharacters, Blank, Stride);
    std::memset(toAttributes, withAttribute, Stride);
    blankAttributes[stored] = withAttribute;
  }
  extents[stored] = 0;
}

void scrollUp() {
  if (renderer) renderer->windowScrolling();
  ringTop = static_cast<uint8_t>(ringTop + 1 == rows ? 0 : ringTop + 1);
  blankRow(storedRow(rows - 1), attribute);
  followCursorRow();
  if (renderer) renderer->windowScrolled(attribute);
}

void lineFeed() {
  if (cursorAt.row + 1 >= rows) {
    scrollUp();
  } else {
    ++cursorAt.row;
    followCursorRow();
  }
}

void act(uint8_t byte) {
  switch (byte) {
    case 7:
      if (renderer) renderer->bell();
      break;
    case 8:
      if (cursorAt.column > 0) --cursorAt.column;
      break;
    case 10:
      lineFeed();
      break;
    case 13:
      cursorAt.column = 0;
      break;
  }
}

// The bytes the console acts on, as a table: one load per byte.
constexpr struct ControlTable {
  bool acts[256] = {};
  constexpr ControlTable() {
    for (int b = 0; b < 256; ++b) acts[b] = isControl(static_cast<uint8_t>(b));
  }
} Controls;

constexpr uint64_t Ones = 0x0101010101010101ULL;
constexpr uint64_t Highs = 0x8080808080808080ULL;

// True when none of the eight bytes is one the console acts on (7, 8, 10, 13).
inline bool noControlIn(uint64_t bytes) {
  if (((bytes - Ones * 14) & ~bytes & Highs) == 0) return true;  // no byte below 14 at all
  auto hasZero = [](uint64_t v) { return (v - Ones) & ~v & Highs; };
  return (hasZero(bytes ^ (Ones * 7)) | hasZero(bytes ^ (Ones * 8)) | hasZero(bytes ^ (Ones * 10)) |
          hasZero(bytes ^ (Ones * 13))) == 0;
}

// Draws the bytes from p on up to the first byte the console acts on, the end of the text or
// the row's right edge, whichever comes first; returns where it stopped. Plain text is copied
// eight bytes at a time.
const uint8_t* drawRun(const uint8_t* p, const uint8_t* end) {
  const int column = cursorAt.column;
  const int room = columns - column;
  const uint8_t* stop = end - p > room ? p + room : end;
  uint8_t* toCharacter = cursorCharacters + column;
  uint8_t* toAttribute = cursorAttributes + column;
  const uint8_t drawIn = attribute;
  const uint64_t drawInEight = Ones * drawIn;
  const uint8_t* start = p;
  while (stop - p >= 8) {
    uint64_t eight;
    std::memcpy(&eight, p, 8);
    if (!noControlIn(eight)) break;
    std::memcpy(toCharacter, &eight, 8);
    std::memcpy(toAttribute, &drawInEight, 8);
    p += 8;
    toCharacter += 8;
    toAttribute += 8;
  }
  while (p != stop && !Controls.acts[*p]) {
    *toCharacter++ = *p++;
    *toAttribute++ = drawIn;
  }
  const int next = column + static_cast<int>(p - start);
  if (next > *cursorExtent) *cursorExtent = static_cast<uint8_t>(next);
  if (tellDrawnText) {
    renderer->textDrawn(cursorAt, start, static_cast<std::size_t>(p - start), drawIn);
  }
  if (next == columns) {
    cursorAt.column = 0;
    lineFeed();
  } else {
    cursorAt.column = static_cast<uint8_t>(next);
  }
  return p;
}

void write(const uint8_t* p, const uint8_t* end) {
  if (runtime::breakPending()) runtime::endWithBreak();
  while (p != end) {
    if (Controls.acts[*p]) {
      act(*p++);
    } else {
      p = drawRun(p, end);
    }
  }
}

}  // namespace

void initConsole(const Setup& setup, Renderer* newRenderer) {
  columns = setup.columns ? setup.columns : 1;
  rows = setup.rows ? setup.rows : 1;
  ringTop = 0;
  cursorAt.column = setup.cursor.column < columns ? setup.cursor.column : columns - 1;
  cursorAt.row = setup.cursor.row < rows ? setup.cursor.row : rows - 1;
  startAttribute = setup.startupAttribute & 0x7F;
  attribute = startAttribute;
  mode = setup.videoMode;
  setRenderer(newRenderer);
  for (int r = 0; r < rows; ++r) blankRow(r, startAttribute, true);
  followCursorRow();
}

void setRenderer(Renderer* newRenderer) {
  renderer = newRenderer;
  tellDrawnText = renderer != nullptr && renderer->wantsDrawnText();
}

Point windowMin() {
  return {0, 0};
}
Point windowMax() {
  return {static_cast<uint8_t>(columns - 1), static_cast<uint8_t>(rows - 1)};
}
uint8_t screenColumns() {
  return columns;
}
uint8_t screenRows() {
  return rows;
}

Cell cellAt(Point where) {
  if (where.column >= columns || where.row >= rows) return Cell{Blank, startAttribute};
  int offset = storedRow(where.row) * Stride + where.column;
  return Cell{characters[offset], attributes[offset]};
}

const uint8_t* rowCharacters(uint8_t row) {
  return characters + storedRow(row < rows ? row : rows - 1) * Stride;
}
const uint8_t* rowAttributes(uint8_t row) {
  return attributes + storedRow(row < rows ? row : rows - 1) * Stride;
}
uint8_t rowExtent(uint8_t row) {
  return extents[storedRow(row < rows ? row : rows - 1)];
}

Point cursor() {
  return cursorAt;
}

uint8_t textAttribute() {
  return attribute;
}
void setTextAttribute(uint8_t value) {
  attribute = value;
}
uint8_t startupAttribute() {
  return startAttribute;
}
uint8_t videoMode() {
  return mode;
}

void consoleWrite(uint8_t byte) {
  write(&byte, &byte + 1);
}

void consoleWrite(std::string_view text) {
  auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  write(bytes, bytes + text.size());
}

void consoleEndLine() {
  static constexpr uint8_t lineEnd[] = {13, 10};
  write(lineEnd, lineEnd + 2);
}

void clearWindow() {
  if (renderer) renderer->windowClearing();
  ringTop = 0;
  for (int r = 0; r < rows; ++r) blankRow(r, attribute);
  cursorAt = Point{0, 0};
  followCursorRow();
  if (renderer) renderer->windowCleared(attribute);
}

void moveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1 || column > columns || row > rows) return;
  cursorAt = Point{static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)};
  followCursorRow();
}

uint8_t cursorColumn() {
  return static_cast<uint8_t>(cursorAt.column + 1);
}
uint8_t cursorRow() {
  return static_cast<uint8_t>(cursorAt.row + 1);
}

void setForeground(uint8_t colour) {
  attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

void setBackground(uint8_t colour) {
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
}

void restoreStartupAttribute() {
  attribute = startAttribute;
}

}  // namespace console
