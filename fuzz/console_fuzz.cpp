// The console model under arbitrary sequences of its operations, on screens from 1 x 1 to
// 255 x 255. After every operation the cursor stands inside the window and the text attribute is
// what the operation makes it; every cell the renderer is told about lies inside the window; at
// the end every cell of the model equals a plain reference screen, and so does the picture the
// renderer was given (what the terminal shows). The transcript (what a pipe or a file receives)
// is every line the reference screen gives at each scroll, each clear and the end.
//
// Input: six bytes of set-up (columns, rows, the cursor's column and row, the start-up attribute
// whose top bit picks the renderers, the video mode), then the operations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"
#include "charset/cp437.h"
#include "platform/screen_output.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript_renderer.h"
#include "support/byte_reader.h"
#include "support/check.h"
#include "support/terminal_screen.h"

namespace {

using console::Cell;
using console::Point;
using fuzzing::require;

constexpr int MaxSide = 255;
constexpr uint8_t Blank = 32;

// A screen of cells, indexed by 0-based column and row. Its rows are a ring, so that a scroll
// costs one row, not the whole screen.
struct Screen {
  int columns = 0;
  int rows = 0;
  int top = 0;
  std::array<Cell, MaxSide * MaxSide> cells;

  Cell& at(int column, int row) {
    int ring = row + top;
    if (ring >= rows) ring -= rows;
    return cells[ring * MaxSide + column];
  }
  void fill(Cell cell) {
    top = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) at(c, r) = cell;
  }
  void scrollUp(uint8_t attribute) {
    top = (top + 1) % rows;
    for (int c = 0; c < columns; ++c) at(c, rows - 1) = Cell{Blank, attribute};
  }
};

// The console as its operations are defined, written as plainly as possible.
struct Reference {
  Screen screen;
  int column = 0;  // 0-based
  int row = 0;
  uint8_t attribute = 7;
  uint8_t startup = 7;
  std::string transcript;

  // A row as a text line: its characters in UTF-8, the blanks at its end dropped (byte 0 shows
  // as a blank too).
  int lineLength(int r) {
    int length = screen.columns;
    while (length > 0 &&
           (screen.at(length - 1, r).character == Blank || screen.at(length - 1, r).character == 0))
      --length;
    return length;
  }
  std::string line(int r) {
    int length = lineLength(r);
    std::string text;
    for (int c = 0; c < length; ++c) text.append(cp437::utf8(screen.at(c, r).character));
    return text + "\n";
  }
  // The rows from the top down to the last that is not blank.
  void writeScreen() {
    int last = screen.rows - 1;
    while (last >= 0 && lineLength(last) == 0) --last;
    for (int r = 0; r <= last; ++r) transcript += line(r);
  }

  void lineFeed() {
    if (row == screen.rows - 1) {
      transcript += line(0);
      screen.scrollUp(attribute);
    } else {
      ++row;
    }
  }
  void write(uint8_t byte) {
    switch (byte) {
      case 7:
        return;
      case 8:
        if (column > 0) --column;
        return;
      case 10:
        lineFeed();
        return;
      case 13:
        column = 0;
        return;
      default:
        screen.at(column, row) = Cell{byte, attribute};
        if (++column == screen.columns) {
          column = 0;
          lineFeed();
        }
    }
  }
  void clear() {
    writeScreen();
    screen.fill(Cell{Blank, attribute});
    column = row = 0;
  }
  void move(uint8_t c, uint8_t r) {
    if (c >= 1 && c <= screen.columns && r >= 1 && r <= screen.rows) {
      column = c - 1;
      row = r - 1;
    }
  }
  void foreground(uint8_t colour) {
    attribute =
        static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
  }
  void background(uint8_t colour) {
    attribute = static_cast<uint8_t>((attribute & 0x8F) | ((colour & 0x07) << 4));
  }
};

// What a renderer is shown, kept as a screen of its own.
class ShadowRenderer : public console::Renderer {
 public:
  Screen screen;
  bool scrolling = false;
  bool clearing = false;

  void textDrawn(Point where, const uint8_t* bytes, std::size_t count, uint8_t attribute) override {
    require(where.row < screen.rows && where.column + count <= std::size_t(screen.columns),
            "the renderer was told of cells outside the window");
    for (std::size_t i = 0; i < count; ++i)
      screen.at(where.column + static_cast<int>(i), where.row) = Cell{bytes[i], attribute};
  }
  void windowScrolling() override {
    require(!scrolling, "a scroll began inside another");
    scrolling = true;
  }
  void windowScrolled(uint8_t attribute) override {
    require(scrolling, "a scroll ended that never began");
    scrolling = false;
    screen.scrollUp(attribute);
  }
  void windowClearing() override {
    require(!clearing, "a clear began inside another");
    clearing = true;
  }
  void windowCleared(uint8_t attribute) override {
    require(clearing, "a clear ended that never began");
    clearing = false;
    screen.fill(Cell{Blank, attribute});
  }
  void bell() override {}
};

// Standard output as a string.
class StringOutput : public platform::ScreenOutput {
 public:
  std::string written;

 protected:
  bool writeOut(const char* bytes, std::size_t count, uint8_t&) override {
    written.append(bytes, count);
    return true;
  }
};

// The shadow, the transcript and the terminal together, like a live renderer that wants every
// drawn text; the transcript alone lets the console take its short path for rows it only reads.
class AllRenderers : public console::Renderer {
 public:
  explicit AllRenderers(std::initializer_list<console::Renderer*> renderers)
      : renderers_(renderers) {}
  void textDrawn(Point where, const uint8_t* bytes, std::size_t count, uint8_t attribute) override {
    for (auto* r : renderers_) r->textDrawn(where, bytes, count, attribute);
  }
  void windowScrolling() override {
    for (auto* r : renderers_) r->windowScrolling();
  }
  void windowScrolled(uint8_t attribute) override {
    for (auto* r : renderers_) r->windowScrolled(attribute);
  }
  void windowClearing() override {
    for (auto* r : renderers_) r->windowClearing();
  }
  void windowCleared(uint8_t attribute) override {
    for (auto* r : renderers_) r->windowCleared(attribute);
  }
  void bell() override {
    for (auto* r : renderers_) r->bell();
  }

 private:
  std::vector<console::Renderer*> renderers_;
};

Reference reference;
ShadowRenderer shadow;
StringOutput* output;
platform::TranscriptRenderer* transcript;
StringOutput* terminalOutput;
platform::TerminalRenderer* terminal;
AllRenderers* all;
bool shadowShown = false;
Point startCursor;

// Mostly small screens, where every edge is reached quickly; now and then the sizes that
// terminals have, up to the largest the console keeps.
uint8_t side(uint8_t choice, uint8_t small) {
  static constexpr uint8_t Sizes[] = {1, 2, 3, 24, 25, 26, 39, 40, 41, 79, 80, 81, 132, 254, 255};
  if (choice & 0x80) return Sizes[choice % sizeof Sizes];
  return static_cast<uint8_t>(1 + choice % small);
}

void startConsole(fuzzing::ByteReader& input) {
  static constexpr uint8_t Modes[] = {0, 1, 2, 3, 7};
  console::Setup setup;
  setup.columns = side(input.next(), 48);
  setup.rows = side(input.next(), 16);
  setup.cursor = Point{static_cast<uint8_t>(input.next() % setup.columns),
                       static_cast<uint8_t>(input.next() % setup.rows)};
  uint8_t attribute = input.next();
  setup.startupAttribute = attribute & 0x7F;
  shadowShown = (attribute & 0x80) != 0;
  setup.videoMode = Modes[input.next() % sizeof Modes];

  reference.screen.columns = shadow.screen.columns = setup.columns;
  reference.screen.rows = shadow.screen.rows = setup.rows;
  reference.screen.fill(Cell{Blank, setup.startupAttribute});
  shadow.screen.fill(Cell{Blank, setup.startupAttribute});
  shadow.scrolling = shadow.clearing = false;
  reference.column = setup.cursor.column;
  reference.row = setup.cursor.row;
  reference.attribute = reference.startup = setup.startupAttribute;
  reference.transcript.clear();

  if (!output) {
    output = new StringOutput;
    transcript = new platform::TranscriptRenderer(*output);
    terminalOutput = new StringOutput;
    terminal = new platform::TerminalRenderer(*terminalOutput);
    all = new AllRenderers({&shadow, transcript, terminal});
  }
  for (StringOutput* o : {output, terminalOutput}) {
    o->reset();
    o->written.clear();
  }
  startCursor = setup.cursor;
  console::initConsole(setup, shadowShown ? static_cast<console::Renderer*>(all) : transcript);
  terminal->start(true, false);
  require(console::screenColumns() == setup.columns && console::screenRows() == setup.rows,
          "the screen is not the size it was set up with");
  require(console::videoMode() == setup.videoMode, "the video mode is not the start-up one");
  require(console::startupAttribute() == setup.startupAttribute,
          "the start-up attribute is not the one set up");
}

void checkState() {
  Point low = console::windowMin();
  Point high = console::windowMax();
  require(low.column == 0 && low.row == 0 && high.column == reference.screen.columns - 1 &&
              high.row == reference.screen.rows - 1,
          "the window is not the whole screen");
  int column = console::cursorColumn();
  int row = console::cursorRow();
  require(column >= 1 && column <= high.column - low.column + 1 && row >= 1 &&
              row <= high.row - low.row + 1,
          "the cursor left the window");
  require(column == reference.column + 1 && row == reference.row + 1,
          "the cursor is not where the operations put it");
  require(console::textAttribute() == reference.attribute,
          "the text attribute is not what the operations made it");
  require(!shadow.scrolling && !shadow.clearing, "a scroll or clear was left unfinished");
}

void checkCells() {
  for (int r = 0; r < reference.screen.rows; ++r) {
    for (int c = 0; c < reference.screen.columns; ++c) {
      Cell expected = reference.screen.at(c, r);
      Cell cell = console::cellAt(Point{static_cast<uint8_t>(c), static_cast<uint8_t>(r)});
      require(cell.character == expected.character && cell.attribute == expected.attribute,
              "a cell of the model differs from the reference screen");
      if (!shadowShown) continue;
      Cell shown = shadow.screen.at(c, r);
      require(shown.character == expected.character && shown.attribute == expected.attribute,
              "the renderer was shown a different screen from the model's");
    }
  }
}

// What the live renderer's output shows on a terminal: every cell it drew is the model's
// character in the model's attribute, every cell it blanked shows the model's background, and
// the cursor stands where the model's does. Cells it never touched are the terminal's own.
void checkTerminal() {
  uint8_t code = 0;
  require(terminal->finish(code), "the terminal output could not be written");
  fuzzing::TerminalScreen screen(reference.screen.columns, reference.screen.rows,
                                 startCursor.column, startCursor.row);
  require(screen.feed(terminalOutput->written), "the terminal output holds an unknown sequence");
  for (int r = 0; r < reference.screen.rows; ++r) {
    for (int c = 0; c < reference.screen.columns; ++c) {
      const fuzzing::TerminalCell& shown = screen.at(c, r);
      Cell expected = reference.screen.at(c, r);
      if (shown.character == 0) continue;
      if (shown.erased) {
        require(expected.character == Blank || expected.character == 0,
                "the terminal shows a blank where the model has a character");
        require(((shown.attribute ^ expected.attribute) & 0x70) == 0,
                "the terminal shows a blank in another background");
      } else {
        require(shown.character == cp437::codePoint(expected.character),
                "the terminal shows another character than the model's");
        require(shown.attribute == expected.attribute,
                "the terminal shows a character in another attribute");
      }
    }
  }
  require(screen.cursorColumn() == reference.column && screen.cursorRow() == reference.row,
          "the terminal's cursor is not where the model's is");
}

void runOperation(fuzzing::ByteReader& input) {
  uint8_t operation = input.next();
  switch (operation % 12) {
    case 0:
    case 1:
    case 2: {  // the common case: one byte, weighted towards the ones the console acts on
      static constexpr uint8_t Controls[] = {7, 8, 10, 13};
      uint8_t byte = input.next();
      if (operation & 0x80) byte = Controls[byte % 4];
      console::consoleWrite(byte);
      reference.write(byte);
      break;
    }
    case 3: {
      std::string_view text = input.take(input.next() + (operation & 0x80 ? 256 : 0));
      console::consoleWrite(text);
      for (char byte : text) reference.write(static_cast<uint8_t>(byte));
      break;
    }
    case 4:
      console::consoleEndLine();
      reference.write(13);
      reference.write(10);
      break;
    case 5:
      console::clearWindow();
      reference.clear();
      break;
    case 6: {
      uint8_t column = input.next();
      uint8_t row = input.next();
      console::moveCursor(column, row);
      reference.move(column, row);
      break;
    }
    case 7: {
      uint8_t colour = input.next();
      console::setForeground(colour);
      reference.foreground(colour);
      break;
    }
    case 8: {
      uint8_t colour = input.next();
      console::setBackground(colour);
      reference.background(colour);
      break;
    }
    case 9:
      console::restoreStartupAttribute();
      reference.attribute = reference.startup;
      break;
    case 10: {
      uint8_t attribute = input.next();
      console::setTextAttribute(attribute);
      reference.attribute = attribute;
      break;
    }
    case 11: {  // a ShortString, as the screens write them
      String255 text(input.take(input.next()));
      console::consoleWrite(text);
      for (char byte : text.view()) reference.write(static_cast<uint8_t>(byte));
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::ByteReader input(data, size);
  startConsole(input);
  checkState();
  while (!input.empty()) {
    runOperation(input);
    checkState();
  }
  checkCells();
  uint8_t code = 0;
  require(transcript->finish(code), "the transcript could not be written");
  reference.writeScreen();
  require(output->written == reference.transcript,
          "the transcript is not the reference screen's lines");
  if (shadowShown) checkTerminal();
  return 0;
}
