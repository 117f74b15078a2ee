/*
 * Replays terminal output onto a grid of cells, so that the resulting screen can be read back.
 * feed splits the bytes into control sequences, which go to control, and decoded characters, which
 * go to put; both work on the same cursor, attribute and scrolling region. put and a line feed
 * byte share lineFeed for moving down or scrolling. Input that is not understood stops feed with
 * false, and what came before it stays applied.
 */
#include "support/terminal_screen.h"

#include <utf8proc.h>

#include <algorithm>
#include <string>

namespace fuzzing {

namespace {

// The terminal's colour order back to the PC's.
constexpr uint8_t AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An omitted number becomes -1, so "12;" gives 12 and -1, and empty text gives a single -1. The
// text may hold digits and semicolons only, which control checks first.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  int value = -1;
  for (char c : parameters) {
    if (c == ';') {
      values.push_back(value);
      value = -1;
    } else {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
  }
  values.push_back(value);
  return values;
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows, int cursorColumn, int cursorRow)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows)),
      column_(cursorColumn),
      row_(cursorRow),
      bottom_(rows - 1) {}

// Only the region's bottom row scrolls. Below the region the cursor still moves down, but stops at
// the last row of the screen. The column is kept.
void TerminalScreen::lineFeed() {
  if (row_ != bottom_) {
    if (row_ < rows_ - 1) ++row_;
    return;
  }
  for (int r = top_; r < bottom_; ++r)
    std::copy_n(cells_.begin() + (r + 1) * columns_, columns_, cells_.begin() + r * columns_);
  for (int c = 0; c < columns_; ++c)
    cells_[bottom_ * columns_ + c] = TerminalCell{U' ', attribute_, true};
}

// A cell about to be written: when it is half of a wide character, the other half is blanked.
void TerminalScreen::overwrite(int column) {
  TerminalCell* row = &cells_[row_ * columns_];
  if (row[column].character == WideRightHalf && column > 0) {
    row[column - 1] = TerminalCell{U' ', row[column - 1].attribute, false};
  } else if (column + 1 < columns_ && row[column + 1].character == WideRightHalf) {
    row[column + 1] = TerminalCell{U' ', row[column + 1].attribute, false};
  }
}

void TerminalScreen::put(char32_t character) {
  // Filling the last column leaves the cursor there, and the next character makes the move. A full
  // row followed by CR LF therefore advances one row, not two.
  if (pendingWrap_) {
    column_ = 0;
    lineFeed();
    pendingWrap_ = false;
  }
  int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(character)) == 2 ? 2 : 1;
  if (width > columns_) width = 1;
  if (column_ + width > columns_) {  // a wide character in the last column goes to the next row
    column_ = 0;
    lineFeed();
  }
  for (int half = 0; half < width; ++half) {
    // Each half is cleared just before it is written. The first pass has already blanked an old
    // right half in the second cell, so the second pass cannot mistake the new left half for its
    // partner.
    overwrite(column_ + half);
    cells_[row_ * columns_ + column_ + half] =
        TerminalCell{half == 0 ? character : WideRightHalf, attribute_, false};
  }
  if (column_ + width >= columns_) {
    column_ = columns_ - 1;
    pendingWrap_ = true;
  } else {
    column_ += width;
  }
}

bool TerminalScreen::control(char final, std::string_view parameters) {
  // These forms are accepted without effect. They must be handled before the digit check below,
  // which would refuse the question mark and the space.
  if (!parameters.empty() && parameters[0] == '?')
    return parameters == "?25l" || parameters == "?25h";
  if (final == 'q') return parameters == "0 ";
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return false;
  std::vector<int> values = numbers(parameters);
  switch (final) {
    case 'H': {
      int row = values.size() > 0 && values[0] > 0 ? values[0] : 1;
      int column = values.size() > 1 && values[1] > 0 ? values[1] : 1;
      // Positions count from 1 and are refused beyond the screen, not clamped; "5;10" sets row_ to
      // 4 and column_ to 9.
      if (row > rows_ || column > columns_) return false;
      row_ = row - 1;
      column_ = column - 1;
      pendingWrap_ = false;
      return true;
    }
    case 'm':
      // Values apply from left to right: "0;1;44" goes from 7 to 0x0F to 0x1F. A foreground colour
      // keeps the bold bit and a background colour the blink bit.
      for (int value : values) {
        if (value <= 0) {
          attribute_ = 7;
        } else if (value == 1) {
          attribute_ |= 0x08;
        } else if (value == 5) {
          attribute_ |= 0x80;
        } else if (value >= 30 && value <= 37) {
          attribute_ = static_cast<uint8_t>((attribute_ & 0xF8) | AnsiToPc[value - 30]);
        } else if (value >= 40 && value <= 47) {
          attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | (AnsiToPc[value - 40] << 4));
        } else {
          return false;
        }
      }
      return true;
    case 'J': {  // from the cursor to the end, or all
      if (values.size() != 1 || (values[0] > 0 && values[0] != 2)) return false;
      // Cells lie row after row, so one run from the cursor covers the rest of its row and all
      // rows below.
      std::size_t from = values[0] == 2 ? 0 : static_cast<std::size_t>(row_ * columns_ + column_);
      for (std::size_t i = from; i < cells_.size(); ++i)
        cells_[i] = TerminalCell{U' ', attribute_, true};
      return true;
    }
    case 'r':
      if (parameters.empty()) {
        top_ = 0;
        bottom_ = rows_ - 1;
      } else {
        // An omitted bound is -1 and fails these tests, as does a region of a single row.
        if (values.size() != 2 || values[0] < 1 || values[1] > rows_ || values[0] >= values[1])
          return false;
        top_ = values[0] - 1;
        bottom_ = values[1] - 1;
      }
      row_ = column_ = 0;
      pendingWrap_ = false;
      return true;
    default:
      return false;
  }
}

// Nothing is carried over between calls: a control sequence or a character cut off by the end of
// `bytes` gives false.
bool TerminalScreen::feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return false;
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
      if (end >= bytes.size()) return false;
      if (!control(bytes[end], bytes.substr(i + 2, end - i - 2))) return false;
      i = end + 1;
    } else if (byte == '\r') {
      column_ = 0;
      pendingWrap_ = false;
      ++i;
    } else if (byte == '\n') {
      lineFeed();
      ++i;
    } else if (byte == '\a') {
      ++i;
    } else if (byte < 0x20) {
      return false;
    } else {
      int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      if (length == 0 || i + length > bytes.size()) return false;
      // The mask keeps the first byte's payload and each later byte adds six bits: E2 94 80 gives
      // 2, then 0x94, then 0x2500.
      char32_t code = length == 1 ? byte : byte & (0x7F >> length);
      for (int k = 1; k < length; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
      put(code);
      i += length;
    }
  }
  return true;
}

}  // namespace fuzzing
