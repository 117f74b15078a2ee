/*
 * Runs the screen kit on an in-memory host and reads the screen back cell by cell, so layout,
 * attributes, cursor position and cursor shape are checked without a terminal. A test begins with
 * start, which sets up the host and initialises the kit, then places the cursor if the call
 * depends on it. Where whole rows are compared, a stray character beside the expected text fails
 * too.
 */
#include "support/screen_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/memory_host.h"

namespace {

using console::cursorColumn;
using console::cursorRow;

constexpr char H = '\xc4', V = '\xba', TL = '\xd6', TR = '\xb7', BL = '\xd3', BR = '\xbd';

// One row of a 77-column frame: `before`, the left character, 75 times `fill`, the right one,
// `after`.
std::string frameRow(const std::string& before, char left, char fill, char right,
                     const std::string& after = "") {
  std::string row = before;
  row += left;
  row.append(75, fill);
  row += right;
  return row + after;
}

class ScreenKitTest : public ::testing::Test {
 protected:
  // The setup must be filled in before startUp, which takes the host. Looping tests call this
  // again on the same host and count on a blank screen: in the centring cases an empty text
  // follows 80 letters on the same row.
  void start(uint8_t columns = 80, uint8_t rows = 25, uint8_t videoMode = 2) {
    host.setup.columns = columns;
    host.setup.rows = rows;
    host.setup.videoMode = videoMode;
    platform::startUp(host);
    screen_kit::initScreenKit();
  }
  // The characters of one window row (1-based), trailing blanks kept.
  std::string row(uint8_t r) const {
    std::string text;
    for (uint8_t c = 0; c < console::screenColumns(); ++c)
      text += static_cast<char>(console::cellAt({c, static_cast<uint8_t>(r - 1)}).character);
    return text;
  }
  std::pair<int, int> cursorAt() const { return {cursorColumn(), cursorRow()}; }
  platform::MemoryHost host;
};

TEST_F(ScreenKitTest, IntensityAndColoursFollowTheVideoMode) {
  const struct {
    uint8_t mode;
    bool colour, mono;
    uint8_t normal;
  } modes[] = {{0, false, false, 7},
               {1, true, false, 15},
               {2, false, false, 7},
               {3, true, false, 15},
               {7, false, true, 7}};
  for (const auto& m : modes) {
    start(80, 25, m.mode);
    EXPECT_EQ(screen_kit::isColourMode(), m.colour) << int(m.mode);
    EXPECT_EQ(screen_kit::isMonoMode(), m.mono) << int(m.mode);
    // 0x17 has the intensity bit 0x08 clear. Outside colour modes highVideo sets it, giving 0x1f,
    // and lowVideo clears it again; in colour modes both leave the attribute alone.
    console::setTextAttribute(0x17);
    screen_kit::highVideo();
    EXPECT_EQ(console::textAttribute(), m.colour ? 0x17 : 0x1f) << int(m.mode);
    screen_kit::lowVideo();
    EXPECT_EQ(console::textAttribute(), 0x17) << int(m.mode);
    console::setTextAttribute(0xf8);
    screen_kit::lowVideo();
    EXPECT_EQ(console::textAttribute(), m.colour ? 0xf8 : 0xf0) << int(m.mode);
    console::setTextAttribute(0x42);
    screen_kit::normalColours();
    EXPECT_EQ(console::textAttribute(), m.normal) << int(m.mode);
  }
}

TEST_F(ScreenKitTest, StartUpSetsAnUnderlineCursor) {
  start(80, 25, 7);
  ASSERT_FALSE(host.cursorShapes.empty());
  EXPECT_EQ(host.cursorShapes.back(), std::make_pair(uint8_t{11}, uint8_t{12}));
  for (uint8_t mode : {0, 1, 2, 3}) {
    // Drops the shapes recorded by earlier starts, so the size of 1 counts this start alone.
    host.cursorShapes.clear();
    start(80, 25, mode);
    ASSERT_EQ(host.cursorShapes.size(), 1u);
    EXPECT_EQ(host.cursorShapes[0], std::make_pair(uint8_t{6}, uint8_t{7})) << int(mode);
  }
}

// The column is (width - length) / 2 + 1, rounded down: 80 and 75 give 5 / 2 + 1 = 3. The cursor's
// row is kept, its column is ignored.
TEST_F(ScreenKitTest, CentreTextStartsInTheMiddleColumn) {
  const struct {
    uint8_t width;
    std::size_t length;
    int column;
  } cases[] = {{80, 10, 36}, {80, 75, 3}, {80, 79, 1}, {80, 80, 1}, {80, 0, 41}, {40, 10, 16}};
  for (const auto& c : cases) {
    start(c.width, 25);
    console::moveCursor(5, 4);
    screen_kit::centreText(String255(std::string(c.length, 'T')));
    std::string expected(c.width, ' ');
    expected.replace(static_cast<std::size_t>(c.column - 1), c.length, c.length, 'T');
    EXPECT_EQ(row(4), expected) << int(c.width) << " " << c.length;
    // An empty text leaves no mark on the row, so the cursor alone shows the column, 80 / 2 + 1 =
    // 41.
    if (c.length == 0) {
      EXPECT_EQ(cursorAt(), std::make_pair(41, 4));
    }
  }
}

TEST_F(ScreenKitTest, TextsWiderThanTheWindowStartAtTheCursor) {
  for (std::size_t length : {81u, 82u, 83u, 150u}) {
    start();
    console::moveCursor(7, 2);
    screen_kit::centreLine(String255(std::string(length, 'W')));
    // From column 7 the row has room for 74 characters; the rest, 7 of 81 or 76 of 150, go to row
    // 3.
    EXPECT_EQ(row(2), std::string(6, ' ') + std::string(74, 'W')) << length;
    EXPECT_EQ(row(3).substr(0, length - 74), std::string(length - 74, 'W')) << length;
    EXPECT_EQ(cursorColumn(), 1) << length;  // centreLine ends the line
  }
}

TEST_F(ScreenKitTest, VerticalRunWritesOneCharacterPerRow) {
  start();
  screen_kit::verticalRun(10, 3, 4, '#');
  for (uint8_t r = 3; r <= 6; ++r) EXPECT_EQ(row(r)[9], '#') << int(r);
  EXPECT_EQ(row(7)[9], ' ');
  EXPECT_EQ(cursorAt(), std::make_pair(11, 6));
  // A length of 0 writes nothing but still moves the cursor.
  screen_kit::horizontalRun(2, 9, 0, '=');
  EXPECT_EQ(cursorAt(), std::make_pair(2, 9));
  screen_kit::horizontalRun(2, 9, 3, '=');
  EXPECT_EQ(row(9).substr(0, 5), " === ");
}

TEST_F(ScreenKitTest, BannerFrameCoversColumnsTwoTo78AndOnlyItsBorder) {
  start();
  console::moveCursor(1, 5);
  console::consoleWrite(std::string(240, 'x'));  // rows 5 to 7 full
  console::setTextAttribute(0x1e);
  console::moveCursor(1, 5);
  // With x 0 the frame starts in column 2, which is (80 - 77) / 2 + 1, and ends in column 78;
  // columns 1, 79 and 80 and the inside keep their x.
  screen_kit::drawDoubleSideFrame(0, 5, 77, 3);
  EXPECT_EQ(row(5), frameRow("x", TL, H, TR, "xx"));
  EXPECT_EQ(row(6), frameRow("x", V, 'x', V, "xx"));
  EXPECT_EQ(row(7), frameRow("x", BL, H, BR, "xx"));
  EXPECT_EQ(console::cellAt({1, 4}).attribute, 0x1e);
  EXPECT_EQ(console::cellAt({2, 5}).attribute, 7);  // inside: as it was
  EXPECT_EQ(cursorAt(), std::make_pair(79, 7));
}

TEST_F(ScreenKitTest, FrameOnTheLastRowsScrollsTheWindowUp) {
  for (uint8_t top : {uint8_t{24}, uint8_t{25}}) {
    start();
    console::moveCursor(1, 3);
    console::consoleWrite("marker");
    console::moveCursor(1, top);
    // The line ends after the top and after the sides make the room: from row 25 both scroll, from
    // row 24 only the second does.
    screen_kit::drawDoubleSideFrame(0, cursorRow(), 77, 3);
    EXPECT_EQ(row(23), frameRow(" ", TL, H, TR, "  ")) << int(top);
    EXPECT_EQ(row(24), frameRow(" ", V, ' ', V, "  ")) << int(top);
    EXPECT_EQ(row(25), frameRow(" ", BL, H, BR, "  ")) << int(top);
    EXPECT_EQ(cursorAt(), std::make_pair(79, 25)) << int(top);
    // Scrolled once from row 24, twice from row 25.
    EXPECT_EQ(row(top == 24 ? 2 : 1).substr(0, 6), "marker") << int(top);
  }
}

TEST_F(ScreenKitTest, FrameAtTheRightEdgeWritesNoExtraLineEnd) {
  start();
  console::moveCursor(1, 2);
  // Here x 4 is the column itself, so 77 characters end in column 80. Filling it already moves the
  // cursor to the next row; another line end would leave an empty row inside the frame.
  screen_kit::drawDoubleSideFrame(4, 2, 77, 3);
  EXPECT_EQ(row(2), frameRow("   ", TL, H, TR));
  EXPECT_EQ(row(3), frameRow("   ", V, ' ', V));
  EXPECT_EQ(row(4), frameRow("   ", BL, H, BR));
  EXPECT_EQ(row(5), std::string(80, ' '));
  // The bottom-right corner filled the last column: the cursor is on the next row.
  EXPECT_EQ(cursorAt(), std::make_pair(1, 5));
}

TEST_F(ScreenKitTest, FrameWiderThanTheWindowFlowsFromTheCursor) {
  start(40, 25);
  console::moveCursor(1, 3);
  screen_kit::drawDoubleSideFrame(0, 3, 77, 3);
  // Every move lies outside the window: the characters follow one another, with the line ends
  // after the top and after the sides.
  const std::string top = frameRow("", TL, H, TR);
  const std::string bottom = frameRow("", BL, H, BR);
  EXPECT_EQ(row(3), top.substr(0, 40));
  EXPECT_EQ(row(4), top.substr(40) + "   ");
  // Just two characters: with no move taking effect, the right side follows the left directly.
  EXPECT_EQ(row(5), frameRow("", V, V, V).substr(0, 2) + std::string(38, ' '));
  EXPECT_EQ(row(6), bottom.substr(0, 40));
  EXPECT_EQ(row(7), bottom.substr(40) + "   ");
  EXPECT_EQ(cursorAt(), std::make_pair(38, 7));
}

}  // namespace
