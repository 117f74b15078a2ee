#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp437.h"
#include "platform/console.h"

namespace {

class CapturedOutput : public platform::ScreenOutput {
 public:
  std::string bytes;

 protected:
  bool writeOut(const char* data, std::size_t count, uint8_t&) override {
    bytes.append(data, count);
    return true;
  }
};

TEST(TerminalRenderer, AttributesAsTerminalAttributes) {
  struct Case {
    uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0m"},          // the terminal's own colours
      {0x0F, "\x1b[0;1m"},        // intensity is bold
      {0x87, "\x1b[0;5m"},        // bit 7 blinks
      {0x1E, "\x1b[0;1;33;44m"},  // yellow on blue: PC 6 and 1 are ANSI 3 and 4
      {0x70, "\x1b[0;30;47m"},    // reverse video
      {0x04, "\x1b[0;31;40m"},    // PC red is ANSI red; black then shown as black
      {0x53, "\x1b[0;36;45m"},    // PC cyan on magenta
      {0xFA, "\x1b[0;1;5;32;47m"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    EXPECT_EQ(platform::sgrFor(c.attribute, buffer), c.sgr) << "attribute " << +c.attribute;
  }
}

TEST(TerminalRenderer, MovesTheCursorOnlyWhenNeeded) {
  CapturedOutput output;
  platform::TerminalRenderer renderer(output);
  console::Setup setup;
  setup.columns = 6;
  setup.rows = 3;
  setup.cursor = {0, 1};
  console::initConsole(setup, nullptr);
  renderer.start({.cursorKnown = true});  // the terminal said where its cursor is
  console::setRenderer(&renderer);

  console::consoleWrite("ab");
  console::consoleWrite("cd");  // continues where the terminal's cursor stands
  console::moveCursor(2, 1);
  console::setTextAttribute(0x0F);
  console::consoleWrite("\xc4\a");
  console::setTextAttribute(0x07);
  console::consoleWrite("\r\n\nxyzuvw");  // to the last row; wrapping there scrolls
  console::consoleWrite("k\r\n");         // a line feed on the last row scrolls too
  uint8_t code = 0;
  ASSERT_TRUE(renderer.finish(code));
  EXPECT_EQ(output.bytes,
            "\x1b[0mabcd"
            "\x1b[1;2H\x1b[0;1m\u2500\a"
            "\x1b[3;1H\x1b[0mxyzuvw"  // line ends only move the model's cursor
            "\x1b[3;1H\r\n"           // after the right edge the terminal's cursor is not known
            "k\r\n"                   // on the bottom row already: no move
            "\x1b[0m");
  console::setRenderer(nullptr);
}

// A run that starts after output which filled the row begins the next row after a new line.
TEST(TerminalRenderer, ARunThatStartsAtTheRightEdge) {
  struct Case {
    const char* name;
    console::Point cursor;  // the model's cursor
    platform::TerminalRenderer::Start found;
    const char* bytes;
  };
  const Case cases[] = {
      {"before the last column", {4, 1}, {.cursorKnown = true}, "\x1b[0mab\x1b[3;1H"},
      {"in or past it", {0, 2}, {.cursorKnown = true, .newLineFirst = true}, "\r\n\x1b[0mab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedOutput output;
    platform::TerminalRenderer renderer(output);
    console::Setup setup;
    setup.columns = 6;
    setup.rows = 3;
    setup.cursor = c.cursor;
    console::initConsole(setup, nullptr);
    renderer.start(c.found);
    console::setRenderer(&renderer);
    console::consoleWrite("ab");
    uint8_t code = 0;
    ASSERT_TRUE(renderer.flush(code));
    EXPECT_EQ(output.bytes, c.bytes);
    console::setRenderer(nullptr);
  }
}

TEST(TerminalRenderer, CursorShapeAndAnUnknownCursor) {
  CapturedOutput output;
  platform::TerminalRenderer renderer(output);
  console::Setup setup;
  setup.cursor = {0, 24};
  console::initConsole(setup, nullptr);
  renderer.start({.limitScrolling = true});  // no answer; a terminal taller than 255 rows
  console::setRenderer(&renderer);
  renderer.setCursorShape(0x20, 0);
  renderer.setCursorShape(6, 7);
  console::consoleWrite("q");
  console::moveCursor(5, 1);
  // What the signal handlers write at Ctrl-Z and when the run continues: setting or resetting
  // the scrolling region homes the cursor, so it is saved and restored around that.
  char buffer[64];
  EXPECT_EQ(renderer.resetSequence(),
            "\x1b[0m\x1b[?25h\x1b"
            "7\x1b[r\x1b"
            "8");
  EXPECT_EQ(renderer.restoreSequence(buffer),
            "\x1b[0m\x1b"
            "7\x1b[1;25r\x1b"
            "8");
  uint8_t code = 0;
  ASSERT_TRUE(renderer.flush(code));
  EXPECT_EQ(output.bytes,
            "\x1b[1;25r"
            "\x1b[?25l\x1b[?25h\x1b[0 q"
            "\x1b[25;1H\x1b[0mq"
            "\x1b[1;5H");  // a flush leaves the terminal's cursor where the model's is
  output.bytes.clear();
  ASSERT_TRUE(renderer.finish(code));
  EXPECT_EQ(output.bytes, "\x1b[r\x1b[1;5H\x1b[0m");
  console::setRenderer(nullptr);
}

TEST(TerminalRenderer, EveryByteDrawnIsItsCodePage437Character) {
  CapturedOutput output;
  platform::TerminalRenderer renderer(output);
  console::Setup setup;
  setup.columns = 255;
  console::initConsole(setup, nullptr);
  renderer.start({.cursorKnown = true});
  console::setRenderer(&renderer);
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != 7 && b != 8 && b != 9 && b != 10 && b != 13) all += static_cast<char>(b);
  console::consoleWrite(all);
  uint8_t code = 0;
  ASSERT_TRUE(renderer.flush(code));
  std::string expected = "\x1b[0m";
  for (char b : all) expected += cp437::utf8(static_cast<uint8_t>(b));
  EXPECT_EQ(output.bytes.substr(0, expected.size()), expected);
  EXPECT_EQ(cp437::utf8(0), " ");
  EXPECT_EQ(cp437::utf8(1), "\u263a");
  EXPECT_EQ(cp437::utf8(127), "\u2302");
  EXPECT_EQ(cp437::utf8(156), "\u00a3");
  EXPECT_EQ(cp437::utf8(186), "\u2551");
  EXPECT_EQ(cp437::utf8(196), "\u2500");
  EXPECT_EQ(cp437::utf8(255), "\u00a0");
  console::setRenderer(nullptr);
}

}  // namespace

namespace {

// A renderer on a fresh console of the given size, the terminal's cursor at `cursor`.
struct LiveScreen {
  CapturedOutput output;
  platform::TerminalRenderer renderer{output};
  LiveScreen(uint8_t columns, uint8_t rows, console::Point cursor, bool cursorKnown = true,
             int rowsAbove = 0) {
    console::Setup setup;
    setup.columns = columns;
    setup.rows = rows;
    setup.cursor = cursor;
    console::initConsole(setup, nullptr);
    renderer.start({.cursorKnown = cursorKnown, .rowsAbove = rowsAbove});
    console::setRenderer(&renderer);
  }
  ~LiveScreen() { console::setRenderer(nullptr); }
  std::string flushed() {
    uint8_t code = 0;
    EXPECT_TRUE(renderer.flush(code));
    std::string bytes = output.bytes;
    output.bytes.clear();
    return bytes;
  }
};

// Clearing takes the terminal's rows in use up into its scrollback with line feeds on the
// bottom row, then blanks the screen from the top: nothing is erased from the user's view.
TEST(TerminalRenderer, ClearingScrollsTheRowsInUseIntoTheScrollback) {
  {
    LiveScreen screen(10, 5, {3, 1});  // rows 0 and 1 may hold the shell's text
    console::clearWindow();
    EXPECT_EQ(screen.flushed(), "\x1b[0m\x1b[5;1H\n\n\x1b[H\x1b[J");
    console::consoleWrite("x\r\n");
    console::clearWindow();  // now only the row drawn on
    EXPECT_EQ(screen.flushed(), "x\x1b[5;1H\n\x1b[H\x1b[J");
  }
  {
    LiveScreen screen(10, 5, {0, 4}, false);  // no answer: every row may hold text
    console::clearWindow();
    EXPECT_EQ(screen.flushed(), "\x1b[0m\x1b[5;1H\n\n\n\n\n\x1b[H\x1b[J");
  }
}

// On the bottom rows of a taller terminal every row is placed below the rows above the model,
// and a clear takes those up into the scrollback too.
TEST(TerminalRenderer, AModelOnATallerTerminalsBottomRows) {
  LiveScreen screen(10, 3, {2, 2}, true, 4);
  console::consoleWrite("a\r\nb");
  console::moveCursor(1, 1);
  console::consoleWrite("c");
  EXPECT_EQ(screen.flushed(), "\x1b[0ma\r\nb\x1b[5;1Hc");
  console::clearWindow();
  console::consoleWrite("d");
  EXPECT_EQ(screen.flushed(), "\x1b[7;1H\n\n\n\n\n\n\n\x1b[H\x1b[J\x1b[5;1Hd");
}

// UTF-8 characters go out as themselves; a wide one moves the terminal's cursor two columns.
TEST(TerminalRenderer, DecodedCharactersGoOutAsThemselves) {
  LiveScreen screen(10, 3, {0, 0});
  console::consoleWriteUtf8("\xe6\xbc\xa2x\xc3\xb6\tY");
  EXPECT_EQ(screen.flushed(), "\x1b[0m\xe6\xbc\xa2x\xc3\xb6    Y");
}

// The cursor shapes set are the terminal's default cursor or a hidden one; a hidden cursor is
// shown again when the run finishes.
TEST(TerminalRenderer, CursorShapesAreTheDefaultOrHiddenAndShownAtTheEnd) {
  LiveScreen screen(10, 3, {0, 0});
  screen.renderer.setCursorShape(0x06, 0x07);
  screen.renderer.setCursorShape(0x26, 0x07);
  uint8_t code = 0;
  ASSERT_TRUE(screen.renderer.finish(code));
  EXPECT_EQ(screen.output.bytes, "\x1b[?25h\x1b[0 q\x1b[?25l\x1b[0m\x1b[?25h");
}

}  // namespace

namespace {

// After a stop, the shell's job messages stand where the run's text was: the next output first
// draws every row the run has drawn on again, from the model, and rows above the run's first
// stay the terminal's own. A scroll moves the run's first row up with the text.
TEST(TerminalRenderer, AfterAStopTheRunsRowsAreDrawnAgain) {
  {
    LiveScreen screen(4, 4, {0, 1});  // row 0 holds the shell's text
    console::setTextAttribute(0x0F);
    console::consoleWrite("ab");
    console::setTextAttribute(0x07);
    console::consoleWrite("\r\nc");
    screen.flushed();
    screen.renderer.noteResumed();
    console::consoleWrite("d");
    EXPECT_EQ(screen.flushed(),
              "\x1b[2;1H\x1b[0;1mab\x1b[0m  "
              "\x1b[3;1Hcd  "
              "\x1b[4;1H    "
              "\x1b[3;2Hd");
    screen.renderer.noteResumed();
    EXPECT_EQ(screen.flushed(), "\x1b[2;1H\x1b[0;1mab\x1b[0m  \x1b[3;1Hcd  \x1b[4;1H    \x1b[3;3H");
  }
  {
    LiveScreen screen(3, 2, {0, 1});
    console::consoleWrite("x\r\ny\r\nz");  // scrolls twice: the run's first row is now row 0
    screen.flushed();
    screen.renderer.noteResumed();
    console::consoleWrite("\r\n");  // the rows drawn again before the terminal scrolls with them
    EXPECT_EQ(screen.flushed(), "\x1b[1;1Hy  \x1b[2;1Hz  \x1b[2;1H\r\n");
  }
}

}  // namespace
