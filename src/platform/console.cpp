#include "platform/console.h"

#include "platform/runtime.h"

namespace console {

namespace {

constexpr int MaxSide = 255;
constexpr uint8_t Blank = 32;

Cell cells[MaxSide * MaxSide];
uint8_t columns = 80;
uint8_t rows = 25;
uint8_t ringTop = 0;  // the storage row that shows as screen row 0
Point cursorAt{0, 0};
uint8_t attribute = 7;
uint8_t startAttribute = 7;
uint8_t mode = 2;
Renderer* renderer = nullptr;

// The bytes the console acts on instead of drawing them: 7, 8, 10 and 13.
constexpr uint32_t ControlMask = (1u << 7) | (1u << 8) | (1u << 10) | (1u << 13);
inline bool isControl(uint8_t byte) {
  return byte < 14 && ((ControlMask >> byte) & 1u) != 0;
}

inline Cell* rowCells(int row) {
  int stored = ringTop + row;
  if (stored >= rows) stored -= rows;
  return cells + stored * columns;
}

void fillRow(Cell* row, uint8_t withAttribute) {
  for (int c = 0; c < columns; ++c) row[c] = Cell{Blank, withAttribute};
}

void scrollUp() {
  if (renderer) renderer->windowScrolling();
  ringTop = static_cast<uint8_t>(ringTop + 1 == rows ? 0 : ringTop + 1);
  fillRow(rowCells(rows - 1), attribute);
  if (renderer) renderer->windowScrolled(attribute);
}

void lineFeed() {
  if (cursorAt.row + 1 >= rows) {
    scrollUp();
  } else {
    ++cursorAt.row;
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

// Draws a run of bytes that holds no control byte and fits on the cursor's row.
void drawRun(const uint8_t* bytes, int count) {
  Cell* row = rowCells(cursorAt.row) + cursorAt.column;
  for (int i = 0; i < count; ++i) row[i] = Cell{bytes[i], attribute};
  if (renderer) renderer->textDrawn(cursorAt, bytes, static_cast<std::size_t>(count), attribute);
  int next = cursorAt.column + count;
  if (next >= columns) {
    cursorAt.column = 0;
    lineFeed();
  } else {
    cursorAt.column = static_cast<uint8_t>(next);
  }
}

void write(const uint8_t* p, const uint8_t* end) {
  if (runtime::breakPending()) runtime::endWithBreak();
  while (p < end) {
    if (isControl(*p)) {
      act(*p++);
      continue;
    }
    const uint8_t* limit =
        end - p > columns - cursorAt.column ? p + (columns - cursorAt.column) : end;
    const uint8_t* q = p + 1;
    while (q < limit && !isControl(*q)) ++q;
    drawRun(p, static_cast<int>(q - p));
    p = q;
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
  renderer = newRenderer;
  for (int r = 0; r < rows; ++r) fillRow(rowCells(r), startAttribute);
}

void setRenderer(Renderer* newRenderer) {
  renderer = newRenderer;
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
  return rowCells(where.row)[where.column];
}

const Cell* screenRow(uint8_t row) {
  return rowCells(row < rows ? row : rows - 1);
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
  for (int r = 0; r < rows; ++r) fillRow(rowCells(r), attribute);
  cursorAt = Point{0, 0};
  if (renderer) renderer->windowCleared(attribute);
}

void moveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1 || column > columns || row > rows) return;
  cursorAt = Point{static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1)};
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
