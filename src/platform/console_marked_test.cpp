// Listed text with emphasised words drawn in one call, against the same text drawn stretch by
// stretch with the attribute set between them: the same cells, cursor, attribute and renderer
// calls, on screens of several sizes, for renderers that follow the drawing, for those that read
// only finished rows, for those that show no attributes (the same characters) and for those that
// also take the rows that left together (told as the same scrolls), with and without a change of
// attribute for the words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/memory_host.h"

namespace {

using console::Point;

// What a renderer asks for.
enum class Kind { Following, FinishedRows, CharactersOnly, LeftRows };
constexpr Kind AllKinds[] = {Kind::Following, Kind::FinishedRows, Kind::CharactersOnly,
                             Kind::LeftRows};

// Everything a renderer is told, as text; rows as they scroll away or are cleared.
class Log : public console::Renderer {
 public:
  explicit Log(Kind kind) : kind_(kind) {}
  bool wantsDrawnText() const override { return kind_ == Kind::Following; }
  bool wantsAttributes() const override {
    return kind_ != Kind::CharactersOnly && kind_ != Kind::LeftRows;
  }
  bool takesLeftRows() const override { return kind_ == Kind::LeftRows; }
  // Logged as the scrolls they stand for.
  void rowsLeft(const console::Row* left, std::size_t count) override {
    for (std::size_t r = 0; r < count; ++r) {
      std::string text;
      for (int c = 0; c < console::screenColumns(); ++c)
        text += c < left[r].extent ? static_cast<char>(left[r].characters[c]) : ' ';
      entries += "scrolling " + text + "\nscrolled \n";
    }
  }
  void textDrawn(Point where, const uint8_t* bytes, std::size_t count, uint8_t attribute) override {
    entries += "text " + std::to_string(where.column) + "," + std::to_string(where.row) + " " +
               std::to_string(attribute) + " " +
               std::string(reinterpret_cast<const char*>(bytes), count) + "\n";
  }
  void characterDrawn(Point where, char32_t character, uint8_t width, uint8_t) override {
    entries += "char " + std::to_string(where.column) + " " + std::to_string(character) + " " +
               std::to_string(width) + "\n";
  }
  void cellBlanked(Point where, uint8_t attribute) override {
    entries += "blanked " + std::to_string(where.column) + " " + std::to_string(attribute) + "\n";
  }
  void windowScrolling() override { entries += "scrolling " + row(0, wantsAttributes()) + "\n"; }
  void windowScrolled(uint8_t attribute) override {
    entries += "scrolled " + (wantsAttributes() ? std::to_string(attribute) : "") + "\n";
  }
  void windowClearing() override { entries += "clearing\n"; }
  void windowCleared(uint8_t) override {}
  void bell() override { entries += "bell\n"; }

  std::string entries;

 private:
  static std::string row(uint8_t r, bool withAttributes) {
    std::string text;
    for (uint8_t c = 0; c < console::screenColumns(); ++c) {
      console::Cell cell = console::cellAt(Point{c, r});
      text += static_cast<char>(cell.character);
      if (withAttributes) text += static_cast<char>(cell.attribute);
    }
    return text;
  }
  Kind kind_;
};

// The screen as it stands: every cell (its attribute only when kept), the cursor and the
// attribute.
std::string screen(bool withAttributes) {
  std::string state;
  for (uint8_t r = 0; r < console::screenRows(); ++r) {
    for (uint8_t c = 0; c < console::screenColumns(); ++c) {
      console::Cell cell = console::cellAt(Point{c, r});
      state += std::to_string(cell.character) + ":" +
               (withAttributes ? std::to_string(cell.attribute) : "") + ":" +
               std::to_string(static_cast<uint32_t>(cell.decoded)) + " ";
    }
    state += "\n";
  }
  Point at = console::cursor();
  return state + "cursor " + std::to_string(at.column) + "," + std::to_string(at.row) +
         " attribute " + std::to_string(console::textAttribute());
}

// A piece of listed text: its bytes and the words in it to be emphasised.
struct Piece {
  std::string text;
  std::vector<EmphasisedSpan> spans;
};

// Random listed text: words (some of them emphasised), blanks, tabs, line ends of both kinds,
// the other bytes the console acts on, UTF-8 of every length, cut sequences and stray bytes, and
// lines long enough to wrap.
Piece randomPiece(std::mt19937& random) {
  static const std::vector<std::string> others = {" ",
                                                  " ",
                                                  "  ",
                                                  "\t",
                                                  "\n",
                                                  "\n",
                                                  "\r\n",
                                                  "\r",
                                                  "\b",
                                                  "\a",
                                                  ";",
                                                  "(*",
                                                  "'x'",
                                                  "\x0c",
                                                  std::string(1, '\0'),
                                                  "\xc3\xa9",
                                                  "\xe4\xb8\xad",
                                                  "\xf0\x9f\x98\x80",
                                                  "\xe2\x80\x8b",
                                                  "\xc3",
                                                  "\xe4\xb8",
                                                  "\x80",
                                                  "\xff",
                                                  std::string(37, '='),
                                                  std::string(80, '-')};
  Piece piece;
  const int parts = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < parts; ++i) {
    if (random() % 3 == 0) {
      std::string word;
      const int length = 1 + static_cast<int>(random() % 12);
      for (int c = 0; c < length; ++c) word += static_cast<char>('a' + random() % 26);
      if (random() % 2 == 0) {
        piece.spans.push_back(EmphasisedSpan{static_cast<uint16_t>(piece.text.size()),
                                             static_cast<uint16_t>(word.size())});
      }
      piece.text += word;
      // A word ends before the next one begins.
      piece.text += others[random() % 3];
    } else {
      piece.text += others[random() % others.size()];
    }
  }
  return piece;
}

// The piece as the devices draw it stretch by stretch.
void drawByStretches(const Piece& piece, uint8_t emphasised, uint8_t plain, bool changes) {
  std::string_view text = piece.text;
  std::size_t at = 0;
  for (const EmphasisedSpan& span : piece.spans) {
    console::consoleWriteUtf8(text.substr(at, span.offset - at));
    if (changes) console::setTextAttribute(emphasised);
    console::consoleWriteUtf8(text.substr(span.offset, span.length));
    if (changes) console::setTextAttribute(plain);
    at = span.offset + span.length;
  }
  console::consoleWriteUtf8(text.substr(at));
}

void drawMarked(const Piece& piece, uint8_t emphasised, uint8_t plain) {
  // Sixteen bytes after the text that may be read and mean nothing.
  std::string padded = piece.text + std::string(16, '\n');
  console::consoleWriteUtf8Marked(std::string_view(padded.data(), piece.text.size()),
                                  piece.spans.data(), piece.spans.size(), emphasised, plain);
}

struct Drawn {
  std::string log;
  std::string screen;
};

Drawn drawPieces(const std::vector<Piece>& pieces, console::Setup setup, Kind kind, bool changes,
                 bool marked) {
  Log log(kind);
  platform::MemoryHost host;
  host.setup = setup;
  platform::startUp(host);
  console::setRenderer(&log);
  const uint8_t plain = 0x17, emphasised = changes ? 0x1F : plain;
  console::setTextAttribute(plain);
  for (const Piece& piece : pieces) {
    if (marked) {
      drawMarked(piece, emphasised, plain);
    } else {
      drawByStretches(piece, emphasised, plain, changes);
    }
  }
  console::drawPendingBytes();
  Drawn drawn{log.entries, screen(kind == Kind::Following || kind == Kind::FinishedRows)};
  console::setRenderer(nullptr);
  platform::shutDown();
  return drawn;
}

TEST(ConsoleMarked, DrawsAsStretchByStretch) {
  const console::Setup screens[] = {{80, 25, {0, 0}, 7, 2},
                                    {10, 3, {4, 1}, 7, 2},
                                    {1, 1, {0, 0}, 7, 2},
                                    {255, 4, {250, 3}, 7, 2},
                                    {17, 255, {0, 254}, 7, 2}};
  std::mt19937 random(1234);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Piece> pieces;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) pieces.push_back(randomPiece(random));
    const console::Setup& setup = screens[trial % std::size(screens)];
    for (Kind kind : AllKinds) {
      for (bool changes : {true, false}) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(setup.columns) +
                     " columns, renderer kind " + std::to_string(static_cast<int>(kind)) +
                     (changes ? ", emphasis changes the attribute" : ""));
        Drawn expected = drawPieces(pieces, setup, kind, changes, false);
        Drawn got = drawPieces(pieces, setup, kind, changes, true);
        ASSERT_EQ(got.screen, expected.screen);
        ASSERT_EQ(got.log, expected.log);
      }
    }
  }
}

// A line exactly as wide as the screen wraps there, and its line end then leaves an empty row;
// a tab that reaches the right edge wraps the same way; so do longer lines, a row at a time, and
// lines that end where the text does. From the top row and from the bottom one, where whole
// lines scroll as they end; among them more lines than a renderer is told together.
TEST(ConsoleMarked, LinesAsWideAsTheScreenAndWider) {
  std::string manyLines;
  for (int n = 0; n < 150; ++n)
    manyLines += std::string(n % 90, static_cast<char>('a' + n % 26)) + (n % 7 ? "\n" : "\r\n");
  for (const std::string& line :
       {std::string(80, 'x') + "\nnext", std::string(79, 'x') + "\t\ny",
        std::string(64, 'x') + "\t" + std::string(8, 'y') + "\n", std::string(81, 'x') + "\r\n\n",
        std::string(160, 'x') + "\n" + std::string(200, 'z'), std::string(79, 'x') + "\r",
        std::string(79, 'x'), manyLines, manyLines + "\a" + manyLines}) {
    Piece piece{line, {}};
    for (uint8_t row : {0, 4}) {
      for (Kind kind : AllKinds) {
        Drawn expected = drawPieces({piece}, {80, 5, {0, row}, 7, 2}, kind, true, false);
        Drawn got = drawPieces({piece}, {80, 5, {0, row}, 7, 2}, kind, true, true);
        EXPECT_EQ(got.screen, expected.screen) << line.size() << " bytes from row " << +row;
        EXPECT_EQ(got.log, expected.log) << line.size() << " bytes from row " << +row;
      }
    }
  }
}

}  // namespace
