// The console model under arbitrary sequences of its operations, on screens from 1 x 1 to
// 255 x 255, with text drawn byte by byte or decoded from UTF-8. After every operation the cursor
// stands inside the window and the text attribute is what the operation makes it; every cell the
// renderer is told about lies inside the window; at the end every cell of the model equals a plain
// reference screen, and so does the picture the renderer was given (what the terminal shows). The
// transcript (what a pipe or a file receives) is every line the reference screen gives at each
// scroll, each clear and the end.
//
// Input: six bytes of set-up (columns, rows, the cursor's column and row, the start-up attribute
// whose top bit picks the renderers, the video mode whose top bit has the transcript show bold
// runs), then the operations.
#include <utf8proc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "charset/cp437.h"
#include "charset/utf8.h"
#include "platform/console.h"
#include "platform/screen_output.h"
#include "platform/terminal_renderer.h"
#include "platform/transcript_renderer.h"
#include "support/byte_reader.h"
#include "support/check.h"
#include "support/terminal_screen.h"

namespace {

using console::Cell;
using console::Point;
using console::WideTail;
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

// The well-formed UTF-8 sequences, as Unicode tabulates them: the range of each byte.
struct ByteRange {
  uint8_t low, high;
};
const std::vector<std::vector<ByteRange>> WellFormed = {
    {{0xC2, 0xDF}, {0x80, 0xBF}},
    {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
    {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
    {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
};

// The length of the well-formed sequence that `bytes` begin, or 0 when none does.
std::size_t sequenceLength(const std::string& bytes) {
  for (const auto& form : WellFormed) {
    if (bytes.size() > form.size()) continue;
    bool matches = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto b = static_cast<uint8_t>(bytes[i]);
      matches = matches && b >= form[i].low && b <= form[i].high;
    }
    if (matches) return form.size();
  }
  return 0;
}

char32_t codePointOf(const std::string& bytes) {
  char32_t c = static_cast<uint8_t>(bytes[0]) & (0xFF >> (bytes.size() + 1));
  for (std::size_t i = 1; i < bytes.size(); ++i) c = (c << 6) | (bytes[i] & 0x3F);
  return c;
}

// Cells for a printable character: 1 or 2; 0 for any other.
int cellsFor(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return 0;
    default:
      break;
  }
  int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  return width == 1 || width == 2 ? width : 0;
}

std::string utf8Of(char32_t c) {
  char bytes[4];
  return std::string(bytes, utf8::encode(c, bytes));
}

// The console as its operations are defined, written as plainly as possible.
struct Reference {
  Screen screen;
  int column = 0;  // 0-based
  int row = 0;
  uint8_t attribute = 7;
  uint8_t startup = 7;
  bool emphasis = false;  // the transcript shows bold runs
  std::string transcript;
  std::string pending;  // the start of a UTF-8 sequence that a decoded write left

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
    bool bold = false;
    for (int c = 0; c < length; ++c) {
      Cell cell = screen.at(c, r);
      if (emphasis && bool(cell.attribute & 0x08) != bold) {
        bold = !bold;
        text += bold ? "\x1b[1m" : "\x1b[22m";
      }
      if (cell.decoded == WideTail) continue;
      text += cell.decoded ? utf8Of(cell.decoded) : std::string(cp437::utf8(cell.character));
    }
    if (bold) text += "\x1b[22m";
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
  // A cell drawn: when it was half of a wide character, the other half becomes a blank.
  void set(int c, Cell cell) {
    if (screen.at(c, row).decoded == WideTail && c > 0) {
      screen.at(c - 1, row).character = Blank;
      screen.at(c - 1, row).decoded = 0;
    }
    if (c + 1 < screen.columns && screen.at(c + 1, row).decoded == WideTail) {
      screen.at(c + 1, row).character = Blank;
      screen.at(c + 1, row).decoded = 0;
    }
    screen.at(c, row) = cell;
  }
  void draw(uint8_t byte) {
    set(column, Cell{byte, attribute});
    if (++column == screen.columns) {
      column = 0;
      lineFeed();
    }
  }
  void drawCharacter(char32_t c, int width, uint8_t lead) {
    if (column + width > screen.columns) {
      column = 0;
      lineFeed();
    }
    set(column, Cell{lead, attribute, c});
    if (width == 2) set(column + 1, Cell{lead, attribute, WideTail});
    column += width;
    if (column == screen.columns) {
      column = 0;
      lineFeed();
    }
  }
  // The bytes of a sequence left incomplete, each drawn as itself.
  void settle() {
    std::string held;
    held.swap(pending);
    for (char b : held) draw(static_cast<uint8_t>(b));
  }
  void act(uint8_t byte) {
    switch (byte) {
      case 7:
        return;
      case 8:
        if (column > 0) --column;
        return;
      case 9: {
        int count = std::min((column / 8 + 1) * 8, screen.columns) - column;
        for (int i = 0; i < count; ++i) draw(Blank);
        return;
      }
      case 10:
        column = 0;
        lineFeed();
        return;
      case 13:
        column = 0;
        return;
      default:
        draw(byte);
    }
  }
  void write(uint8_t byte) {
    settle();
    act(byte);
  }
  void writeDecoding(uint8_t byte) {
    if (!pending.empty()) {
      std::string candidate = pending + static_cast<char>(byte);
      std::size_t length = sequenceLength(candidate);
      if (length == candidate.size()) {
        pending.clear();
        char32_t c = codePointOf(candidate);
        int width = cellsFor(c);
        if (width > 0 && width <= screen.columns) {
          drawCharacter(c, width, static_cast<uint8_t>(candidate[0]));
        } else {
          for (char b : candidate) draw(static_cast<uint8_t>(b));
        }
        return;
      }
      if (length > 0) {
        pending = candidate;
        return;
      }
      settle();  // cut by this byte, which starts afresh
    }
    if (byte < 128)
      act(byte);
    else if (sequenceLength(std::string(1, static_cast<char>(byte))) > 0)
      pending = std::string(1, static_cast<char>(byte));
    else
      draw(byte);
  }
  void clear() {
    settle();
    writeScreen();
    screen.fill(Cell{Blank, attribute});
    column = row = 0;
  }
  void move(uint8_t c, uint8_t r) {
    settle();
    if (c >= 1 && c <= screen.columns && r >= 1 && r <= screen.rows) {
      column = c - 1;
      row = r - 1;
    }
  }
  void foreground(uint8_t colour) {
    settle();
    attribute =
        static_cast<uint8_t>((attribute & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
  }
  void background(uint8_t colour) {
    settle();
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
  // The first byte of the sequence is not told; the cells keep what was there.
  void characterDrawn(Point where, char32_t character, uint8_t width, uint8_t attribute) override {
    require(where.row < screen.rows && where.column + width <= screen.columns,
            "the renderer was told of a character outside the window");
    require(width == cellsFor(character), "the renderer was told a character's wrong width");
    for (int i = 0; i < width; ++i) {
      Cell& cell = screen.at(where.column + i, where.row);
      cell = Cell{cell.character, attribute, i == 0 ? character : WideTail};
    }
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
  void characterDrawn(Point where, char32_t character, uint8_t width, uint8_t attribute) override {
    for (auto* r : renderers_) r->characterDrawn(where, character, width, attribute);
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
  uint8_t mode = input.next();
  setup.videoMode = Modes[(mode & 0x7F) % sizeof Modes];
  reference.emphasis = (mode & 0x80) != 0;

  reference.screen.columns = shadow.screen.columns = setup.columns;
  reference.screen.rows = shadow.screen.rows = setup.rows;
  reference.screen.fill(Cell{Blank, setup.startupAttribute});
  shadow.screen.fill(Cell{Blank, setup.startupAttribute});
  shadow.scrolling = shadow.clearing = false;
  reference.column = setup.cursor.column;
  reference.row = setup.cursor.row;
  reference.attribute = reference.startup = setup.startupAttribute;
  reference.transcript.clear();
  reference.pending.clear();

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
  transcript->showEmphasis(reference.emphasis);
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
      // A renderer that shows no attributes has the listed text drawn without them.
      if (!console::keepsAttributes()) cell.attribute = expected.attribute;
      require(cell == expected, "a cell of the model differs from the reference screen");
      if (!shadowShown) continue;
      Cell shown = shadow.screen.at(c, r);
      require(shown.decoded == expected.decoded && shown.attribute == expected.attribute &&
                  (expected.decoded != 0 || shown.character == expected.character),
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
        char32_t character = expected.decoded == WideTail ? fuzzing::WideRightHalf
                             : expected.decoded != 0      ? expected.decoded
                                                          : cp437::codePoint(expected.character);
        require(shown.character == character,
                "the terminal shows another character than the model's");
        require(shown.attribute == expected.attribute,
                "the terminal shows a character in another attribute");
      }
    }
  }
  require(screen.cursorColumn() == reference.column && screen.cursorRow() == reference.row,
          "the terminal's cursor is not where the model's is");
}

// Narrow and wide characters of two to four bytes, the controls and format characters that
// must stay bytes, malformed sequences, and the bytes the console acts on.
constexpr std::string_view Pieces[] = {
    "a",
    "Z ",
    "\t",
    "\n",
    "\r",
    "\b",
    "\a",
    "\xc3\xb6",
    "\xc3\x9f",
    "\xe2\x82\xac",
    "\xe2\x94\x80",
    "\xe6\xbc\xa2",
    "\xef\xbc\xa1",
    "\xf0\x9f\x98\x80",
    "\xf0\x90\x8d\x88",
    "\xc2\x85",
    "\xe2\x80\xae",
    "\xe2\x81\xa6",
    "\xe2\x80\x8b",
    "\xef\xbb\xbf",
    "\xcc\x81",
    "\xc0\xaf",
    "\xe0\x80\xaf",
    "\xed\xa0\x80",
    "\xf4\x90\x80\x80",
    "\x80",
    "\xff",
    "\xf4\x8f\xbf\xbd",
    "\xe3\x80\x80",
    "\xd7\x90",
};

void runOperation(fuzzing::ByteReader& input) {
  uint8_t operation = input.next();
  switch (operation % 16) {
    case 0:
    case 1:
    case 2: {  // the common case: one byte, weighted towards the ones the console acts on
      static constexpr uint8_t Controls[] = {7, 8, 9, 10, 13};
      uint8_t byte = input.next();
      if (operation & 0x80) byte = Controls[byte % sizeof Controls];
      console::consoleWrite(byte);
      reference.write(byte);
      break;
    }
    case 3: {
      std::string_view text = input.take(input.next() + (operation & 0x80 ? 256 : 0));
      console::consoleWrite(text);
      reference.settle();  // even an empty write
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
      reference.settle();
      reference.attribute = reference.startup;
      break;
    case 10: {
      uint8_t attribute = input.next();
      console::setTextAttribute(attribute);
      reference.settle();
      reference.attribute = attribute;
      break;
    }
    case 11: {  // a ShortString, as the screens write them
      String255 text(input.take(input.next()));
      console::consoleWrite(text);
      reference.settle();
      for (char byte : text.view()) reference.write(static_cast<uint8_t>(byte));
      break;
    }
    case 12: {  // text from a file, decoded
      std::string_view text = input.take(input.next() + (operation & 0x80 ? 256 : 0));
      console::consoleWriteUtf8(text);
      for (char byte : text) reference.writeDecoding(static_cast<uint8_t>(byte));
      break;
    }
    case 13: {  // text from a file made of pieces that UTF-8 is made of, decoded
      std::string text;
      for (uint8_t n = input.next() % 32; n > 0 && !input.empty(); --n) {
        std::string_view piece = Pieces[input.next() % (sizeof Pieces / sizeof Pieces[0])];
        // Now and then a piece cut short, so that sequences break and span writes.
        if (operation & 0x80) piece = piece.substr(0, 1 + input.next() % piece.size());
        text += piece;
      }
      console::consoleWriteUtf8(text);
      for (char byte : text) reference.writeDecoding(static_cast<uint8_t>(byte));
      break;
    }
    case 14:  // the end of a file
      console::drawPendingBytes();
      reference.settle();
      break;
    case 15: {  // listed text with emphasised words, drawn in one call
      std::string text;
      std::vector<EmphasisedSpan> spans;
      for (uint8_t n = input.next() % 32; n > 0 && !input.empty(); --n) {
        if (input.next() % 4 == 0) {
          // A word, then a byte that ends it.
          const std::size_t offset = text.size();
          for (uint8_t letters = 1 + input.next() % 12; letters > 0; --letters)
            text += static_cast<char>('a' + input.next() % 26);
          spans.push_back(
              {static_cast<uint16_t>(offset), static_cast<uint16_t>(text.size() - offset)});
          text += ' ';
          continue;
        }
        std::string_view piece = Pieces[input.next() % (sizeof Pieces / sizeof Pieces[0])];
        if (operation & 0x80) piece = piece.substr(0, 1 + input.next() % piece.size());
        text += piece;
      }
      const uint8_t emphasised = input.next(), plain = input.next();
      // The listing hands over text that may be read 32 bytes beyond its end.
      std::string padded = text + std::string(32, '\n');
      console::consoleWriteUtf8Marked(std::string_view(padded.data(), text.size()), spans.data(),
                                      spans.size(), emphasised, plain);
      std::size_t at = 0;
      for (const EmphasisedSpan& span : spans) {
        for (; at < span.offset; ++at) reference.writeDecoding(static_cast<uint8_t>(text[at]));
        reference.settle();
        reference.attribute = emphasised;
        for (; at < span.offset + span.length; ++at)
          reference.writeDecoding(static_cast<uint8_t>(text[at]));
        reference.settle();
        reference.attribute = plain;
      }
      for (; at < text.size(); ++at) reference.writeDecoding(static_cast<uint8_t>(text[at]));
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
  console::drawPendingBytes();  // the end of the run
  reference.settle();
  checkState();
  checkCells();
  uint8_t code = 0;
  require(transcript->finish(code), "the transcript could not be written");
  reference.writeScreen();
  require(output->written == reference.transcript,
          "the transcript is not the reference screen's lines");
  if (shadowShown) checkTerminal();
  return 0;
}
