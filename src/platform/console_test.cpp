/*
 * Runs the console against an in-memory host and checks what is left on the screen: characters,
 * attributes, cursor and host events. A table holds the short scenarios, and one loop starts the
 * platform for each row, runs its action, compares the outcome and shuts down again. Separate
 * tests cover window coordinates, long scrolling, wrapping and Ctrl-C. The last test compares the
 * console with a small model that applies the control-byte rules one byte at a time. The console
 * calls take no screen argument, so a host must be set up and passed to the platform before
 * anything is written or read.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory_host.h"
#include "platform/runtime.h"

namespace {

using console::Cell;
using console::Point;

// The characters of one screen row, as a string.
std::string rowText(uint8_t row) {
  // A cell holding 0 is appended like any other character, so the string is as long as the row and
  // the expected rows must spell out their trailing blanks.
  std::string text;
  for (uint8_t c = 0; c < console::screenColumns(); ++c)
    text += static_cast<char>(console::cellAt(Point{c, row}).character);
  return text;
}

// One scenario: the screen to start from, the action, and the state expected once the action
// returns.
struct ConsoleCase {
  const char* name;
  console::Setup setup;
  std::function<void()> act;
  Point cursor;                                       // 0-based screen position afterwards
  std::vector<std::string> rows;                      // every row's characters afterwards
  // Only the cells listed here are compared; an empty list leaves attributes unchecked for that
  // case.
  std::vector<std::pair<Point, uint8_t>> attributes;  // selected cells' attributes
  uint8_t textAttribute;
  // Compared as a whole with the host's events, so an empty list also asserts that no bell
  // sounded.
  std::vector<std::string> events;
};

// The cursor given here is 0-based, as in Point, unlike the 1-based arguments of moveCursor.
console::Setup screen(uint8_t columns, uint8_t rows, Point cursor = {0, 0}, uint8_t attribute = 7) {
  console::Setup s;
  s.columns = columns;
  s.rows = rows;
  s.cursor = cursor;
  s.startupAttribute = attribute;
  return s;
}

// To trace the first case: on 6 columns from column 4, "a" and "b" fill columns 4 and 5, the
// cursor moves to row 1 as soon as "b" is drawn, and "c" lands at its left edge, leaving the
// cursor at {1, 1}.
const ConsoleCase cases[] = {
    {"drawing wraps after the right edge",
     screen(6, 3, {4, 0}),
     [] { console::consoleWrite("abc"); },
     {1, 1},
     {"    ab", "c     ", "      "},
     {{{4, 0}, 7}},
     7,
     {}},
    {"filling the last column moves to the next row at once",
     screen(6, 3, {4, 0}),
     [] { console::consoleWrite("ab"); },
     {0, 1},
     {"    ab", "      ", "      "},
     {},
     7,
     {}},
    {"a line feed on the last row scrolls, the new row blank in the current attribute",
     screen(6, 3),
     [] {
       // Fills all three rows in attribute 7, so that the line feed below must scroll. "one"
       // leaves at the top, and only the row that comes in at the bottom takes 0x1E.
       console::consoleWrite("one\r\ntwo\r\nthree");
       console::setTextAttribute(0x1E);
       console::consoleWrite(std::string_view("\n"));
     },
     {0, 2},
     {"two   ", "three ", "      "},
     {{{0, 2}, 0x1E}, {{5, 2}, 0x1E}, {{0, 1}, 7}},
     0x1E,
     {}},
    {"wrapping on the last row scrolls too",
     screen(6, 2, {3, 1}),
     [] { console::consoleWrite("xyzw"); },
     {1, 1},
     {"   xyz", "w     "},
     {},
     7,
     {}},
    {"backspace stops at the left edge and erases nothing",
     screen(6, 2, {2, 0}),
     [] { console::consoleWrite("\b\b\b\bQ\x08\x08"); },
     {0, 0},
     {"Q     ", "      "},
     {},
     7,
     {}},
    {"carriage return goes to the left edge, line feed to the next row's left edge",
     screen(6, 3, {3, 0}),
     [] { console::consoleWrite("ab\rc\nd"); },
     {1, 1},
     {"c  ab ", "d     ", "      "},
     {},
     7,
     {}},
    {"the bell sounds and draws nothing; 0 and 255 are drawn",
     screen(6, 2),
     [] { console::consoleWrite(std::string_view("a\a\0\xff", 4)); },
     {3, 0},
     {std::string("a\0\xff   ", 6), "      "},
     {},
     7,
     {"bell"}},
    {"end of line is CR then LF",
     screen(6, 2, {3, 1}),
     [] { console::consoleEndLine(); },
     {0, 1},
     {"      ", "      "},
     {},
     7,
     {}},
    {"moves outside the window are ignored",
     screen(6, 3),
     [] {
       // Positions are 1-based, so this is cell {2, 1}, where the "k" must still land after the
       // five moves that follow. Those try column 0, row 0, one past each far edge, and a point
       // far outside.
       console::moveCursor(3, 2);
       console::moveCursor(0, 1);
       console::moveCursor(1, 0);
       console::moveCursor(7, 1);
       console::moveCursor(1, 4);
       console::moveCursor(200, 200);
       console::consoleWrite("k");
       // The bottom right corner of a 6 x 3 window is still inside it, giving {5, 2}.
       console::moveCursor(6, 3);
     },
     {5, 2},
     {"      ", "  k   ", "      "},
     {},
     7,
     {}},
    {"clearing fills with the current attribute and homes the cursor",
     screen(4, 2, {1, 1}),
     [] {
       console::consoleWrite("zz");
       console::setTextAttribute(0x30);
       console::clearWindow();
     },
     {0, 0},
     {"    ", "    "},
     {{{0, 0}, 0x30}, {{3, 1}, 0x30}},
     0x30,
     {}},
    {"every byte drawn takes textAttribute",
     screen(4, 1),
     [] {
       console::consoleWrite("a");
       console::setTextAttribute(0x8F);
       console::consoleWrite(std::string_view("b"));
       console::consoleWrite(uint8_t{'c'});
     },
     {3, 0},
     {"abc "},
     {{{0, 0}, 7}, {{1, 0}, 0x8F}, {{2, 0}, 0x8F}, {{3, 0}, 7}},
     0x8F,
     {}},
    {"setForeground keeps the background; above 15 it sets blink",
     screen(4, 1, {0, 0}, 0x70),
     [] {
       // Bit 7 starts out set, to show that a colour up to 15 clears it: 0xF7 keeps background 7,
       // takes foreground 3 and becomes 0x73.
       console::setTextAttribute(0xF7);
       console::setForeground(3);
     },
     {0, 0},
     {"    "},
     {},
     0x73,
     {}},
    {"setForeground of 28 puts 12 and bit 7",
     screen(4, 1),
     [] {
       // 28 is 0x1C: the low four bits give foreground 12, being above 15 sets bit 7, and
       // background 1 stays, so 0x10 + 0x0C + 0x80 = 0x9C.
       console::setTextAttribute(0x17);
       console::setForeground(28);
     },
     {0, 0},
     {"    "},
     {},
     0x9C,
     {}},
    {"setBackground keeps foreground and blink, takes three bits",
     screen(4, 1),
     [] {
       // 13 cut to three bits is 5, so 0x50 joins the kept 0x8F and gives 0xDF.
       console::setTextAttribute(0x8F);
       console::setBackground(13);
     },
     {0, 0},
     {"    "},
     {},
     0xDF,
     {}},
    {"restoreStartupAttribute",
     screen(4, 1, {0, 0}, 0x9E),  // bit 7 of the start-up cell dropped
     [] {
       // A value different from the start-up one, so that a restore that did nothing would show as
       // 0x42.
       console::setTextAttribute(0x42);
       console::restoreStartupAttribute();
     },
     {0, 0},
     {"    "},
     {{{0, 0}, 0x1E}},
     0x1E,
     {}},
};

TEST(Console, Cases) {
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryHost host;
    // Must come before startUp, which brings the console up on this host's screen.
    host.setup = c.setup;
    platform::startUp(host);
    c.act();
    EXPECT_EQ(console::cursor(), c.cursor);
    // The unary plus turns the uint8_t into an int, so that a failure prints a row number and not
    // a character.
    for (uint8_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(rowText(r), c.rows[r]) << "row " << +r;
    for (auto [where, attribute] : c.attributes)
      EXPECT_EQ(console::cellAt(where).attribute, attribute)
          << "cell " << +where.column << "," << +where.row;
    EXPECT_EQ(console::textAttribute(), c.textAttribute);
    EXPECT_EQ(host.events, c.events);
    platform::shutDown();
  }
}

TEST(Console, WindowRelativePositionsAndWindowCorners) {
  platform::MemoryHost host;
  platform::startUp(host);
  EXPECT_EQ(console::windowMin(), (Point{0, 0}));
  EXPECT_EQ(console::windowMax(), (Point{79, 24}));
  // The far corner is 80, 25 here but {79, 24} in windowMax: moves and cursorColumn/cursorRow
  // count from 1, window corners from 0.
  console::moveCursor(80, 25);
  EXPECT_EQ(console::cursorColumn(), 80);
  EXPECT_EQ(console::cursorRow(), 25);
  EXPECT_EQ(console::videoMode(), 2);
  EXPECT_EQ(console::startupAttribute(), 7);
}

TEST(Console, ScrollingManyTimesKeepsTheRowsInOrder) {
  platform::MemoryHost host;
  host.setup = screen(8, 5);
  platform::startUp(host);
  for (int i = 0; i < 1003; ++i) {
    console::consoleWrite(std::to_string(i));
    console::consoleEndLine();
  }
  // The last end of line scrolls as well, so the bottom row is blank and the four above it hold
  // 999 to 1002.
  EXPECT_EQ(rowText(0), "999     ");
  EXPECT_EQ(rowText(3), "1002    ");
  EXPECT_EQ(rowText(4), "        ");
  EXPECT_EQ(console::cursor(), (Point{0, 4}));
  // A clear after all that starts from a plain screen again.
  console::clearWindow();
  console::consoleWrite("top");
  EXPECT_EQ(rowText(0), "top     ");
}

TEST(Console, ALongTextWrapsOverSeveralRows) {
  platform::MemoryHost host;
  host.setup = screen(4, 3);
  platform::startUp(host);
  // Fourteen characters on 4 x 3: the twelfth fills the last row and scrolls "abcd" away at once,
  // leaving "mn" on the new bottom row.
  console::consoleWrite("abcdefghijklmn");
  EXPECT_EQ(rowText(0), "efgh");
  EXPECT_EQ(rowText(1), "ijkl");
  EXPECT_EQ(rowText(2), "mn  ");
  EXPECT_EQ(console::cursor(), (Point{2, 2}));
}

TEST(Console, CtrlCShowsCaretCAndEndsWith255BeforeTheText) {
  platform::MemoryHost host;
  host.setup = screen(10, 3, {0, 1});
  int status = platform::runInProcess(host, {}, [] {
    console::consoleWrite("before");
    // The lambda captures nothing, so it reaches the host through the platform; the cast holds
    // because runInProcess was given a MemoryHost.
    static_cast<platform::MemoryHost&>(platform::host()).pressCtrlC();
    console::consoleWrite("after");
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(rowText(1), "before^C  ");
  EXPECT_EQ(rowText(2), "          ");
  EXPECT_EQ(console::cursor(), (Point{0, 2}));
}

}  // namespace

namespace {

// Every byte the console acts on, and the bytes beside them (drawn), at every place in a long
// text: the model against the plain byte-by-byte rules. Plain text is copied in blocks, so the
// places inside a block and at the right edge are where a fault would hide: on the narrow screen
// the edge cuts every run, on the wide one runs are copied sixteen bytes at a time.
TEST(Console, ControlBytesAnywhereInALongText) {
  for (int width : {13, 80})
    for (char control : {'\a', '\b', '\t', '\n', '\r', '\x06', '\x0b', '\x0c', '\x0e'}) {
      // The text is 45 bytes long, so each position is replaced once, including the tab at index
      // 36.
      for (std::size_t at = 0; at < 45; ++at) {
        std::string text = "abcdefghijklmnopqrstuvwxyz0123456789\tABCDEFGH";
        text[at] = control;
        // The rules, one byte at a time, on a `width` x 4 screen.
        std::vector<std::string> expected(4, std::string(width, ' '));
        // Starting on the last row makes each line feed or wrap scroll, so the model tests
        // scrolling at every place too.
        int column = 2, row = 3;
        for (char b : text) {
          if (b == '\a') continue;
          if (b == '\b') {
            if (column > 0) --column;
            continue;
          }
          if (b == '\r') {
            column = 0;
            continue;
          }
          bool feed = b == '\n';
          if (feed) column = 0;
          // A tab is blanks up to the next stop (every eighth column) or the right edge.
          int count = b == '\t' ? std::min((column / 8 + 1) * 8, width) - column : 1;
          for (int i = 0; i < count && !feed; ++i) {
            expected[row][column] = b == '\t' ? ' ' : b;
            // Reaching the right edge feeds at once, without waiting for another byte. A tab at
            // column 10 of 13 has its stop at 16 cut to 13, so it draws three blanks and then
            // feeds.
            feed = ++column == width;
            if (feed) column = 0;
          }
          if (feed) {
            if (row == 3) {
              expected.erase(expected.begin());
              expected.push_back(std::string(width, ' '));
            } else {
              ++row;
            }
          }
        }
        platform::MemoryHost host;
        // Same starting cursor as the model's column 2, row 3; the two must be changed together.
        host.setup = screen(uint8_t(width), 4, {2, 3});
        platform::startUp(host);
        console::consoleWrite(text);
        SCOPED_TRACE(std::to_string(int(control)) + " at " + std::to_string(at) + " on " +
                     std::to_string(width));
        for (uint8_t r = 0; r < 4; ++r) EXPECT_EQ(rowText(r), expected[r]) << "row " << +r;
        EXPECT_EQ(console::cursor(), (Point{uint8_t(column), uint8_t(row)}));
        platform::shutDown();
      }
    }
}

}  // namespace
