// Linux text on the console: line ends, tabs and UTF-8, as a table of byte strings and the cells
// and cursor they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "charset/utf8.h"
#include "platform/console.h"
#include "platform/memory_host.h"

namespace {

using console::Point;

// A row as it shows: each cell's character in UTF-8, the second cell of a wide character as
// nothing (so a wrong width shows as a wrong number of blanks).
std::string shown(uint8_t row) {
  std::string text;
  for (uint8_t c = 0; c < console::screenColumns(); ++c) {
    console::Cell cell = console::cellAt(Point{c, row});
    if (cell.decoded == console::WideTail) continue;
    if (cell.decoded != 0) {
      char bytes[4];
      text.append(bytes, utf8::encode(cell.decoded, bytes));
    } else {
      text.append(cp437::utf8(cell.character));
    }
  }
  return text;
}

void text(std::string_view bytes) {
  console::consoleWriteUtf8(bytes);
}

struct TextCase {
  const char* name;
  std::function<void()> act;
  std::vector<std::string> rows;  // the three rows of a 10-column screen, as they show
  Point cursor;
};

const TextCase cases[] = {
    {"a bare line feed goes to the next row's left edge",
     [] { text("ab\ncd"); },
     {"ab        ", "cd        ", "          "},
     {2, 1}},
    {"CR LF as before",
     [] { text("ab\r\ncd"); },
     {"ab        ", "cd        ", "          "},
     {2, 1}},
    {"a lone CR only returns",
     [] { text("abc\rX"); },
     {"Xbc       ", "          ", "          "},
     {1, 0}},
    {"two-byte sequences",
     [] {
       text(
           "Gr\xc3\xb6\xc3\x9f"
           "e");
     },
     {"Größe     ", "          ", "          "},
     {5, 0}},
    {"three bytes, box drawing too",
     [] { text("\xe2\x82\xac\xe2\x94\x80"); },
     {"€─        ", "          ", "          "},
     {2, 0}},
    {"four bytes, narrow and wide",
     [] { text("\xf0\x90\x8d\x88\xf0\x9f\x98\x80x"); },
     {"\xf0\x90\x8d\x88\xf0\x9f\x98\x80x      ", "          ", "          "},
     {4, 0}},
    {"wide characters take two cells",
     [] { text("\xe6\xbc\xa2\xe5\xad\x97!"); },
     {"漢字!     ", "          ", "          "},
     {5, 0}},
    {"a wide character wraps first when one column is left",
     [] {
       text("123456789");
       text("\xe6\xbc\xa2");
     },
     {"123456789 ", "漢        ", "          "},
     {2, 1}},
    {"a wide character in the last two columns fills the row",
     [] { text("12345678\xe6\xbc\xa2"); },
     {"12345678漢", "          ", "          "},
     {0, 1}},
    {"a sequence may span writes",
     [] {
       text("Gr\xc3");
       text("\xb6\xc3");
       text(
           "\x9f"
           "e");
     },
     {"Größe     ", "          ", "          "},
     {5, 0}},
    {"a four-byte sequence byte by byte",
     [] {
       for (char b : std::string("\xf0\x9f\x98\x80")) text(std::string_view(&b, 1));
     },
     {"\xf0\x9f\x98\x80        ", "          ", "          "},
     {2, 0}},
    {"a sequence cut by the end is its bytes",
     [] {
       text("ab\xe2\x82");
       console::drawPendingBytes();
     },
     {"abΓé      ", "          ", "          "},
     {4, 0}},
    {"a sequence cut by another console operation is its bytes",
     [] {
       text("\xc3");
       console::setTextAttribute(0x0F);
       text("\xb6");
     },
     {"├╢        ", "          ", "          "},
     {2, 0}},
    {"cut by a byte that cannot continue it",
     [] {
       text(
           "\xc3(\xe2\x82"
           "A");
     },
     {"├(ΓéA     ", "          ", "          "},
     {5, 0}},
    {"stray continuation bytes and bytes that begin nothing",
     [] { text("\x80\xbf\xfe\xff"); },
     {"Ç┐■\u00a0      ", "          ", "          "},
     {4, 0}},
    {"overlong forms",
     [] { text("\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf"); },
     {"└»αÇ»≡ÇÇ» ", "          ", "          "},
     {9, 0}},
    {"surrogates and code points above U+10FFFF",
     [] { text("\xed\xa0\x80\xf4\x90\x80\x80"); },
     {"φáÇ⌠ÉÇÇ   ", "          ", "          "},
     {7, 0}},
    {"C1 controls",
     [] { text("\xc2\x85\xc2\x9b"); },
     {"┬à┬¢      ", "          ", "          "},
     {4, 0}},
    {"bidirectional controls",
     [] { text("\xe2\x80\xae\xe2\x81\xa6"); },
     {"ΓÇ«Γüª    ", "          ", "          "},
     {6, 0}},
    {"zero-width characters: space, joiner, byte order mark, combining accent",
     [] { text("\xe2\x80\x8b\xe2\x80\x8d\xef\xbb\xbf"); },
     {"ΓÇïΓÇì∩╗┐ ", "          ", "          "},
     {9, 0}},
    {"a combining accent",
     [] { text("e\xcc\x81"); },
     {"e╠ü       ", "          ", "          "},
     {3, 0}},
    {"the program's own texts stay code page 437",
     [] { console::consoleWrite("\xc4\xb7\xc3\xb6"); },
     {"─╖├╢      ", "          ", "          "},
     {4, 0}},
    {"drawing over the second cell of a wide character blanks the first",
     [] {
       text("\xe6\xbc\xa2\xe5\xad\x97");
       console::moveCursor(2, 1);
       text("x");
     },
     {" x字      ", "          ", "          "},
     {2, 0}},
    {"drawing over the first cell blanks the second",
     [] {
       text("\xe6\xbc\xa2\xe5\xad\x97");
       console::moveCursor(3, 1);
       text("\xc3\xb6");
     },
     {"漢ö       ", "          ", "          "},
     {3, 0}},
    {"a wide character over two halves blanks both others",
     [] {
       text("\xe6\xbc\xa2\xe5\xad\x97");
       console::moveCursor(2, 1);
       text("\xe4\xb8\x80");
     },
     {" 一       ", "          ", "          "},
     {3, 0}},
    {"a scrolled-in row holds no decoded character",
     [] {
       text("\xe6\xbc\xa2\n\n\n");
       console::moveCursor(2, 3);
       text("b");
     },
     {"          ", "          ", " b        "},
     {2, 2}},
};

TEST(ConsoleText, Cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryHost host;
    host.setup.columns = 10;
    host.setup.rows = 3;
    platform::startUp(host);
    c.act();
    for (uint8_t r = 0; r < 3; ++r) EXPECT_EQ(shown(r), c.rows[r]) << "row " << +r;
    EXPECT_EQ(console::cursor(), c.cursor);
    platform::shutDown();
  }
}

// A tab at every column of a row: blanks in the text attribute up to the column before the next
// stop (9, 17, ... counted from 1), or to the right edge, and the next byte after them.
TEST(ConsoleText, TabsAtEveryColumn) {
  for (int columns : {20, 80}) {
    for (int at = 0; at < columns; ++at) {
      SCOPED_TRACE(std::to_string(columns) + " columns, tab at " + std::to_string(at + 1));
      platform::MemoryHost host;
      host.setup.columns = static_cast<uint8_t>(columns);
      host.setup.rows = 3;
      platform::startUp(host);
      console::moveCursor(static_cast<uint8_t>(at + 1), 1);
      console::setTextAttribute(0x1F);
      text("\tY");
      int stop = std::min((at / 8 + 1) * 8, columns);
      for (int c = at; c < stop; ++c) {
        console::Cell cell = console::cellAt(Point{uint8_t(c), 0});
        EXPECT_EQ(cell.character, ' ');
        EXPECT_EQ(cell.attribute, 0x1F) << "column " << c + 1;
      }
      Point y = stop < columns ? Point{uint8_t(stop), 0} : Point{0, 1};
      EXPECT_EQ(console::cellAt(y).character, 'Y');
      EXPECT_EQ(console::cursor(), (Point{uint8_t(y.column + 1), y.row}));
      platform::shutDown();
    }
  }
}

// A screen one column wide can hold no wide character: its bytes are drawn one by one.
TEST(ConsoleText, AWideCharacterOnAOneColumnScreenIsItsBytes) {
  platform::MemoryHost host;
  host.setup.columns = 1;
  host.setup.rows = 4;
  platform::startUp(host);
  text("\xe6\xbc\xa2");
  EXPECT_EQ(shown(0), "µ");
  EXPECT_EQ(shown(1), "╝");
  EXPECT_EQ(shown(2), "ó");
  platform::shutDown();
}

}  // namespace

// A character of two bytes and a stray byte above 127 at every place in a long line of text
// from a file, on a wide screen where plain runs are copied sixteen bytes at a time: the run
// stops at the first byte above 127 and goes on after it.
TEST(ConsoleText, BytesAbove127AnywhereInALongLine) {
  const std::string line = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  for (std::string_view other : {std::string_view("\xc3\xa9"), std::string_view("\xff")}) {
    for (std::size_t at = 0; at <= line.size(); ++at) {
      SCOPED_TRACE(std::to_string(other.size()) + " bytes at " + std::to_string(at));
      platform::MemoryHost host;
      host.setup.columns = 80;
      host.setup.rows = 2;
      platform::startUp(host);
      std::string bytes = line.substr(0, at) + std::string(other) + line.substr(at);
      text(bytes);
      // 0xFF is drawn as the PC's character for it.
      std::string expected =
          line.substr(0, at) + (other.size() == 2 ? "\xc3\xa9" : "\xc2\xa0") + line.substr(at);
      expected += std::string(80 - line.size() - 1, ' ');
      EXPECT_EQ(shown(0), expected);
      EXPECT_EQ(console::cursor(), (Point{uint8_t(line.size() + 1), 0}));
      platform::shutDown();
    }
  }
}
