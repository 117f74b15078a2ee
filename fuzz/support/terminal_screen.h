// A small terminal, as much of one as the live renderer's output needs: UTF-8 text with a
// pending wrap at the right edge, wide characters in two cells (drawing over either half blanks
// the other), CR, LF that scrolls the bottom row (the new row blank in the current background),
// cursor positioning, select graphic rendition, erase in display and the scrolling region. It keeps
// what a person would see, to be compared with the console model.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzzing {

// The second cell of a wide character.
constexpr char32_t WideRightHalf = 0x110000;

struct TerminalCell {
  char32_t character = 0;  // 0: never written since the terminal started
  uint8_t attribute = 7;   // as a PC attribute (bit 3 bold, bit 7 blink)
  bool erased = false;     // blanked by an erase or a scroll: only the background shows
};

class TerminalScreen {
 public:
  TerminalScreen(int columns, int rows, int cursorColumn, int cursorRow);
  // Interprets `bytes`; false when they hold something this terminal does not know.
  bool feed(std::string_view bytes);

  const TerminalCell& at(int column, int row) const { return cells_[row * columns_ + column]; }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }

 private:
  void put(char32_t character);
  void overwrite(int column);
  void lineFeed();
  bool control(char final, std::string_view parameters);

  int columns_;
  int rows_;
  std::vector<TerminalCell> cells_;
  int column_;
  int row_;
  bool pendingWrap_ = false;
  uint8_t attribute_ = 7;
  int top_ = 0;
  int bottom_;
};

}  // namespace fuzzing
