// The console model, character and attribute of every cell, against a plain model of the same
// rules through random writes, attribute changes, cursor moves and clears: scrolled-in rows must
// be blank in the attribute current at the scroll, whatever was drawn on them before.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/memory_host.h"

namespace {

using console::Cell;
using console::Point;

// The rules of the console, one byte at a time, on a screen of plain cells.
struct PlainConsole {
  int columns, rows;
  std::vector<std::vector<Cell>> cells;
  int column = 0, row = 0;
  uint8_t attribute = 7;

  PlainConsole(int columns, int rows)
      : columns(columns), rows(rows), cells(rows, std::vector<Cell>(columns, Cell{32, 7})) {}

  void lineFeed() {
    if (row + 1 < rows) {
      ++row;
      return;
    }
    cells.erase(cells.begin());
    cells.push_back(std::vector<Cell>(columns, Cell{32, attribute}));
  }
  void draw(uint8_t byte) {
    cells[row][column] = Cell{byte, attribute};
    if (++column == columns) {
      column = 0;
      lineFeed();
    }
  }
  void write(uint8_t byte) {
    switch (byte) {
      case 7:
        return;
      case 8:
        if (column > 0) --column;
        return;
      case 9: {  // blanks up to the next stop, every eighth column, or to the right edge
        int count = std::min((column / 8 + 1) * 8, columns) - column;
        for (int i = 0; i < count; ++i) draw(32);
        return;
      }
      case 10:
        column = 0;
        lineFeed();
        return;
      case 13:
        column = 0;
        return;
    }
    draw(byte);
  }
  void clear() {
    for (auto& line : cells) line.assign(columns, Cell{32, attribute});
    column = row = 0;
  }
};

void expectSameScreen(const PlainConsole& plain, int step) {
  for (int r = 0; r < plain.rows; ++r)
    for (int c = 0; c < plain.columns; ++c) {
      Cell cell = console::cellAt(Point{uint8_t(c), uint8_t(r)});
      const Cell& want = plain.cells[r][c];
      ASSERT_TRUE(cell.character == want.character && cell.attribute == want.attribute)
          << "step " << step << ", cell " << c << "," << r << ": " << +cell.character << "/"
          << +cell.attribute << " instead of " << +want.character << "/" << +want.attribute;
    }
  ASSERT_EQ(console::cursor(), (Point{uint8_t(plain.column), uint8_t(plain.row)})) << step;
}

TEST(ConsoleCells, FollowThePlainRulesThroughScrollsAttributesAndClears) {
  std::mt19937 random(5);
  const char pieces[] = "ab cd\r\n\n\t\b\a{x}";
  for (auto [columns, rows] : {std::pair{20, 5}, std::pair{80, 25}, std::pair{255, 3}}) {
    platform::MemoryHost host;
    host.setup.columns = static_cast<uint8_t>(columns);
    host.setup.rows = static_cast<uint8_t>(rows);
    platform::startUp(host);
    PlainConsole plain(columns, rows);
    for (int step = 0; step < 3000; ++step) {
      uint32_t what = random() % 20;
      if (what == 0) {
        uint8_t attribute = static_cast<uint8_t>(random());
        console::setTextAttribute(attribute);
        plain.attribute = attribute;
      } else if (what == 1 && step % 7 == 0) {
        console::clearWindow();
        plain.clear();
      } else if (what == 2) {
        int c = 1 + random() % (columns + 1), r = 1 + random() % (rows + 1);
        console::moveCursor(uint8_t(c), uint8_t(r));  // outside the window: ignored
        if (c <= columns && r <= rows) plain.column = c - 1, plain.row = r - 1;
      } else {
        // A text of up to three rows' length, drawn in one statement.
        std::string text;
        std::size_t length = random() % (3 * columns);
        for (std::size_t i = 0; i < length; ++i)
          text += random() % 4 ? pieces[random() % (sizeof pieces - 1)]
                               : static_cast<char>(32 + random() % 95);
        console::consoleWrite(text);
        for (char b : text) plain.write(static_cast<uint8_t>(b));
      }
      expectSameScreen(plain, step);
      if (HasFatalFailure()) return;
    }
    platform::shutDown();
  }
}

}  // namespace
