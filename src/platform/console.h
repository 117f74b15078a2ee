// The console model: a text screen of cells with a window, a cursor and a current text
// attribute. Everything the program draws goes into this model; a renderer shows it. The model
// itself does no I/O, so tests can look at every cell.
//
// The window is always the whole screen. Its rows are kept as a ring, so scrolling moves no
// cells: it only blanks the row that comes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/emphasised_span.h"
#include "platform/short_string.h"

namespace console {

// A screen position, 0-based; windowMin and windowMax are the window's corners.
struct Point {
  uint8_t column;
  uint8_t row;
  friend bool operator==(Point, Point) = default;
};

// A cell shows `character` in code page 437, unless it holds a character decoded from UTF-8:
// then `decoded` is its code point and `character` the sequence's first byte. The second cell
// of a wide character holds WideTail.
constexpr char32_t WideTail = 0x110000;
struct Cell {
  uint8_t character;
  uint8_t attribute;
  char32_t decoded = 0;
  friend bool operator==(Cell, Cell) = default;
};

// One screen row as it is stored: screenColumns() characters and attributes. The characters may
// be read up to sixteen bytes beyond the last column (what is there means nothing). Only the
// cells before `extent` are stored: from there on every cell is a blank that was never drawn
// since the row was last blanked, whatever the arrays hold (cellAt tells them right). `decoded` is
// null unless the row may hold characters decoded from UTF-8: then their code points (0 for a cell
// shown in code page 437, WideTail for the second cell of a wide character).
struct Row {
  const uint8_t* characters;
  const uint8_t* attributes;
  const char32_t* decoded;
  uint8_t extent;
};

// What a renderer is told about the model's changes. Positions are 0-based screen positions.
// A renderer reads the model (cellAt, screenRow, the cursor) whenever it needs more.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // False for a renderer that reads rows only when they are finished: textDrawn is then not
  // called. Asked when the renderer is installed.
  virtual bool wantsDrawnText() const { return true; }
  // False for a renderer that never shows attributes: while it is installed listed text is
  // drawn without keeping the cells' attributes, and the spans of consoleWriteUtf8Marked draw as
  // the text around them, so the attributes of cells and of scrolled-in rows mean nothing. Asked
  // when the renderer is installed.
  virtual bool wantsAttributes() const { return true; }
  // True for a renderer that shows no attributes, reads rows only when they are finished, and
  // takes rows that left the window together: while whole lines are drawn at the window's
  // bottom, each row that scrolls off the top is then kept aside, and rowsLeft tells them,
  // oldest first, instead of windowScrolling and windowScrolled for each. They are told before
  // the drawing call returns. Asked when the renderer is installed.
  virtual bool takesLeftRows() const { return false; }
  virtual void rowsLeft(const Row* /*left*/, std::size_t /*count*/) {}
  // `count` bytes were drawn on one row from `where` on, all in `attribute`.
  virtual void textDrawn(Point where, const uint8_t* bytes, std::size_t count,
                         uint8_t attribute) = 0;
  // A character decoded from UTF-8 was drawn at `where`, `width` cells wide (1 or 2).
  virtual void characterDrawn(Point, char32_t /*character*/, uint8_t /*width*/,
                              uint8_t /*attribute*/) {}
  // The other cell of a wide character that was drawn over became a blank, in the attribute it
  // had; by default it is told as a drawn blank.
  virtual void cellBlanked(Point where, uint8_t attribute) {
    static constexpr uint8_t blank = 32;
    textDrawn(where, &blank, 1, attribute);
  }
  // The window is about to scroll up one row: its top row still holds what leaves.
  virtual void windowScrolling() = 0;
  // The window has scrolled up one row; its new last row is blank in `attribute`.
  virtual void windowScrolled(uint8_t attribute) = 0;
  // The window is about to be cleared (every cell still holds what it held).
  virtual void windowClearing() = 0;
  virtual void windowCleared(uint8_t attribute) = 0;
  virtual void bell() = 0;
};

// The state at start-up; positions are 0-based screen positions.
struct Setup {
  uint8_t columns = 80;  // at least 1
  uint8_t rows = 25;     // at least 1
  Point cursor{0, 0};
  uint8_t startupAttribute = 7;
  uint8_t videoMode = 2;
};

// The console's start-up: the window is the whole screen, the screen blank (32) in the start-up
// attribute (bit 7 cleared), textAttribute := startupAttribute. A size of 0 counts as 1; a cursor
// outside the screen is put on its nearest cell. The renderer may be null.
void initConsole(const Setup& setup, Renderer* renderer);
// Replaces the renderer (null for none); the cells stay as they are.
void setRenderer(Renderer* renderer);

Point windowMin();
Point windowMax();
uint8_t screenColumns();
uint8_t screenRows();
Cell cellAt(Point where);
Row screenRow(uint8_t row);
Row topRow();    // screenRow(0): the row that leaves when the window scrolls
Point cursor();  // 0-based screen position

// Whether the renderer may show attributes (see Renderer::wantsAttributes).
bool keepsAttributes();
uint8_t textAttribute();
void setTextAttribute(uint8_t attribute);
uint8_t startupAttribute();
uint8_t videoMode();

// Each byte in turn: 7 rings the bell, 8 moves one column left unless at the window's left edge,
// 9 writes blanks up to the next tab stop (every eighth column) or the right edge, 10 goes to
// the left edge of the next row (scrolling on the last row), 13 goes to the left edge; every
// other byte is drawn in textAttribute as its code page 437 character and the cursor advances,
// wrapping after the right edge.
// A pending Ctrl-C ends the run here instead, after "^C" and a line end.
void consoleWrite(uint8_t byte);
void consoleWrite(std::string_view text);
template <std::size_t N>
void consoleWrite(const ShortString<N>& text) {
  consoleWrite(text.view());
}
// The same for text from a file (a listed file, a file's name): a UTF-8 sequence for a printable
// character is drawn as that one character, one cell or two (a wide one wraps first when one
// column is left); every other byte as above. A sequence may continue in the next such write;
// any other console operation first draws the bytes of one left incomplete byte by byte.
void consoleWriteUtf8(std::string_view text);
template <std::size_t N>
void consoleWriteUtf8(const ShortString<N>& text) {
  consoleWriteUtf8(text.view());
}
// A listed text with emphasised spans, as consoleWriteUtf8 of each stretch in turn: the text
// before the first span in textAttribute, each span in `emphasised`, the text after a span in
// `plain` (textAttribute afterwards), each change of attribute drawing an incomplete sequence
// first, as setTextAttribute does. A pending Ctrl-C is looked for once, before the text. The
// text may be read up to sixteen bytes beyond its end.
void consoleWriteUtf8Marked(std::string_view text, const EmphasisedSpan* spans, std::size_t count,
                            uint8_t emphasised, uint8_t plain);
// Draws the bytes of an incomplete UTF-8 sequence byte by byte (the end of a file, of a run).
void drawPendingBytes();
void consoleEndLine();  // 13, then 10
void clearWindow();     // blanks in textAttribute, cursor to column 1, row 1
// Window-relative and 1-based; a position outside the window is ignored.
void moveCursor(uint8_t column, uint8_t row);
uint8_t cursorColumn();  // window-relative, 1-based
uint8_t cursorRow();
void setForeground(uint8_t colour);
void setBackground(uint8_t colour);
void restoreStartupAttribute();

}  // namespace console
