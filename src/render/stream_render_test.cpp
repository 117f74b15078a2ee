// Small printer streams through the parser, the printers and the carriage, checked on the page
// model: where each character lands, in which face and at which size.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "render/carriage.h"
#include "render/epson_printer.h"
#include "render/pageprinter.h"
#include "render/stream_parser.h"

namespace render {
namespace {

// Stands where the PDF writer stands in a real run and copies each finished page, so the pages can
// be examined after the carriage is gone.
struct Collected : PageSink {
  std::vector<Page> pages;
  void finishPage(const Page& page) override { pages.push_back(page); }
};

// What one run leaves behind. `cutAt` has a meaning only when `cut` is true.
struct Rendered {
  std::vector<Page> pages;
  uint64_t unknown = 0;
  bool cut = false;
  uint64_t cutAt = 0;
  // Uses at(), so a page or glyph that is not there throws and fails the test instead of reading
  // past the end.
  const Glyph& glyph(std::size_t i, std::size_t page = 0) const {
    return pages.at(page).glyphs.at(i);
  }
};

// Wires sink, carriage, both printers and parser as renderListing does, with the model given by
// `pmp` instead of detected. `piece` must be above zero, or the feeding loop would not advance.
Rendered renderWhole(const std::string& stream, bool pmp, Charset charset, std::size_t piece) {
  Collected sink;
  Carriage carriage(sink, Letter,
                    pmp ? Pageprinter::loading(Letter) : EpsonPrinter::loading(Letter));
  EpsonPrinter epson(carriage, charset);
  Pageprinter pageprinter(carriage, charset);
  PrinterModel& printer = pmp ? static_cast<PrinterModel&>(pageprinter) : epson;
  StreamParser parser(printer, pmp);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  // The last piece may be shorter: 5 bytes in pieces of 2 are fed as 2, 2 and 1.
  for (std::size_t at = 0; at < stream.size(); at += piece)
    parser.feed(bytes + at, std::min(piece, stream.size() - at));
  // Text the printer still holds must reach the carriage before the carriage ends the last page;
  // the counts are read after both.
  printer.finishText();
  carriage.finish();
  Rendered r;
  r.pages = sink.pages;
  r.unknown = printer.unknownCommands();
  r.cut = parser.cutInsideCommand(r.cutAt);
  return r;
}

// Renders the stream in one piece and byte by byte: the two must give the same pages.
Rendered render(const std::string& stream, bool pmp = false, Charset charset = Charset::Cp437) {
  // The added 1 keeps the piece above zero for an empty stream.
  Rendered whole = renderWhole(stream, pmp, charset, stream.size() + 1);
  // Pieces of one byte put a break at each place a block could end: after ESC, inside a 16-bit
  // count, within skipped data. What the parser and printer remember must carry over all of them.
  Rendered bytewise = renderWhole(stream, pmp, charset, 1);
  EXPECT_EQ(whole.pages.size(), bytewise.pages.size());
  // Both loops stop at the shorter side, so a difference in counts is reported by the checks on
  // the sizes and does not lead to indexing past the end.
  for (std::size_t p = 0; p < whole.pages.size() && p < bytewise.pages.size(); ++p) {
    EXPECT_EQ(whole.pages[p].glyphs.size(), bytewise.pages[p].glyphs.size());
    for (std::size_t i = 0; i < whole.pages[p].glyphs.size() && i < bytewise.pages[p].glyphs.size();
         ++i) {
      EXPECT_EQ(whole.pages[p].glyphs[i].codePoint, bytewise.pages[p].glyphs[i].codePoint);
      EXPECT_EQ(whole.pages[p].glyphs[i].x, bytewise.pages[p].glyphs[i].x);
    }
  }
  EXPECT_EQ(whole.unknown, bytewise.unknown);
  return whole;
}

// Takes numbers so that a parameter can be NUL, which would end a string literal: esc({'C', 0, 5})
// gives the four bytes 1B 43 00 05.
std::string esc(std::initializer_list<int> bytes) {
  std::string s = "\x1b";
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Builds ESC "[" "C", the count low byte first, then the data: frame({0xD3, 1}) is 1B 5B 43 02 00
// D3 01. The high byte is fixed at 0, so the data may be at most 255 bytes.
std::string frame(std::initializer_list<int> data) {
  std::string s = "\x1b[C";
  s.push_back(static_cast<char>(data.size()));
  s.push_back('\0');
  for (int b : data) s.push_back(static_cast<char>(b));
  return s;
}

// Three frames: D4 and D3 with the slot, then FB with the font's name and its length. The last
// frame's count is the name plus 2, for the FB byte and the length byte: an 18-character name has
// count 20 and length 18. The slot loaded last is the one that following text is printed in.
std::string fontLoad(int slot, const std::string& name) {
  std::string s = frame({0xD4, slot}) + frame({0xD3, slot}) + "\x1b[C";
  s.push_back(static_cast<char>(name.size() + 2));
  s.push_back('\0');
  s.push_back(static_cast<char>(0xFB));
  s.push_back(static_cast<char>(name.size()));
  return s + name;
}

// Each line ends in a line feed, so after lines(n) the head is at the start of line n + 1, which
// may already be on the next page.
std::string lines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "x\n";
  return s;
}

constexpr double Left = (612.0 - 576.0) / 2;  // the 8-inch line centred on letter paper
constexpr double Pica = 7.2;                  // 10 characters per inch
constexpr double Height = EpsonPrinter::CharHeight;

// One character of a stream: the index of the glyph and what it must be.
struct CharCase {
  const char* name;
  std::string stream;
  // Counts printed characters from 0; commands, control bytes and skipped data leave no glyph and
  // are not counted.
  std::size_t index;
  char32_t codePoint;
  double x;
  // Measured down from the top edge of the page.
  double baseline;
  double width;
  double height;
  Face face;
};

TEST(EpsonStream, EachCommandPlacesAndShapesTheCharacters) {
  // A baseline lies 0.8 of the character's height below the top of its cell. For scripts of half
  // the height this gives 0.4 of the full height in the upper half, and 0.5 + 0.4 = 0.9 in the
  // lower.
  const double first = 0.8 * Height;
  // Widths are 72 points over the pitch: 6 at 12 cpi, 4.8 at 15. ESC 3 with 33 moves 33 / 216
  // inch, 11 points. In the raster cases 9 dots take 2 bytes a row, so 2 rows are 4 bytes: counter
  // 1 brings two literal bytes and 0xff repeats one byte 257 - 255 = 2 times. For the longest
  // repeats, 0xd0 and 7 make 2000 dots or 250 bytes, which 0x80 (129) and 0x88 (121) fill exactly.
  // The X after the data shows that neither too much nor too little was skipped.
  const CharCase cases[] = {
      {"plain text at 10 cpi", "AB", 1, 'B', Left + Pica, first, Pica, Height, Face::Regular},
      {"double-strike is bold", esc({'G'}) + "A", 0, 'A', Left, first, Pica, Height, Face::Bold},
      {"double-strike off", esc({'G'}) + std::string("A") + esc({'H'}) + "B", 1, 'B', Left + Pica,
       first, Pica, Height, Face::Regular},
      {"emphasised is bold", esc({'E'}) + "A", 0, 'A', Left, first, Pica, Height, Face::Bold},
      {"emphasised off", esc({'E'}) + esc({'F'}) + "A", 0, 'A', Left, first, Pica, Height,
       Face::Regular},
      {"condensed by SI",
       "\x0f"
       "AB",
       1, 'B', Left + 4.2, first, 4.2, Height, Face::Regular},
      {"condensed by ESC SI", esc({0x0f}) + "A", 0, 'A', Left, first, 4.2, Height, Face::Regular},
      {"DC2 ends condensed",
       "\x0f\x12"
       "A",
       0, 'A', Left, first, Pica, Height, Face::Regular},
      {"12 cpi", esc({'M'}) + "A", 0, 'A', Left, first, 6, Height, Face::Regular},
      {"15 cpi", esc({'g'}) + "A", 0, 'A', Left, first, 4.8, Height, Face::Regular},
      {"superscript in the upper half", esc({'S', 0}) + "A", 0, 'A', Left, 0.4 * Height, Pica,
       Height / 2, Face::Regular},
      {"subscript in the lower half", esc({'S', 1}) + "A", 0, 'A', Left, 0.9 * Height, Pica,
       Height / 2, Face::Regular},
      {"ESC T ends the script", esc({'S', 0}) + esc({'T'}) + "A", 0, 'A', Left, first, Pica, Height,
       Face::Regular},
      {"ESC @ resets the style", esc({'G'}) + std::string("\x0f") + esc({'@'}) + "A", 0, 'A', Left,
       first, Pica, Height, Face::Regular},
      {"master select: condensed, emphasised", esc({'!', 0x0c}) + "A", 0, 'A', Left, first, 4.2,
       Height, Face::Bold},
      {"LF returns to the left margin", "AB\nC", 2, 'C', Left, first + 12, Pica, Height,
       Face::Regular},
      {"CR alone", "AB\rC", 2, 'C', Left, first, Pica, Height, Face::Regular},
      {"BS", "AB\bC", 2, 'C', Left + Pica, first, Pica, Height, Face::Regular},
      {"HT every 8 characters", "A\tB", 1, 'B', Left + 8 * Pica, first, Pica, Height,
       Face::Regular},
      {"HT to stops set by ESC D", esc({'D', 3, 5, 0}) + "\tA\tB", 1, 'B', Left + 5 * Pica, first,
       Pica, Height, Face::Regular},
      {"ESC 3 n: n/216 inch", esc({'3', 33}) + "A\nB", 1, 'B', Left, first + 11, Pica, Height,
       Face::Regular},
      {"ESC 0: 1/8 inch", esc({'0'}) + "A\nB", 1, 'B', Left, first + 9, Pica, Height,
       Face::Regular},
      {"ESC 1: 7/72 inch", esc({'1'}) + "A\nB", 1, 'B', Left, first + 7, Pica, Height,
       Face::Regular},
      {"ESC 2: 1/6 inch", esc({'0'}) + esc({'2'}) + "A\nB", 1, 'B', Left, first + 12, Pica, Height,
       Face::Regular},
      {"ESC A n: n/72 inch", esc({'A', 20}) + "A\nB", 1, 'B', Left, first + 20, Pica, Height,
       Face::Regular},
      {"the 81st character starts the next line", std::string(81, 'x'), 80, 'x', Left, first + 12,
       Pica, Height, Face::Regular},
      {"code page 437 above 127", "\xc4\x9c", 1, U'£', Left + Pica, first, Pica, Height,
       Face::Regular},
      {"graphics data is not text", esc({'K', 3, 0, 'a', 'b', 'c'}) + "X", 0, 'X', Left, first,
       Pica, Height, Face::Regular},
      // ESC . c v h m nL nH: m rows of (n + 7) / 8 bytes for n dots, packed when c is 1.
      {"raster data is not text", esc({'.', 0, 10, 10, 2, 9, 0, 'a', 'b', 'c', 'd'}) + "X", 0, 'X',
       Left, first, Pica, Height, Face::Regular},
      {"raster rows as wide as nH counts",
       esc({'.', 0, 10, 10, 1, 0, 1}) + std::string(32, 'z') + "X", 0, 'X', Left, first, Pica,
       Height, Face::Regular},
      {"raster of no rows has no data", esc({'.', 0, 10, 10, 0, 8, 0}) + "X", 0, 'X', Left, first,
       Pica, Height, Face::Regular},
      {"packed raster: a literal run and a repeat",
       esc({'.', 1, 10, 10, 2, 9, 0, 1, 'a', 'b', 0xff, 'c'}) + "X", 0, 'X', Left, first, Pica,
       Height, Face::Regular},
      {"packed raster: the longest repeats",
       esc({'.', 1, 10, 10, 1, 0xd0, 7, 0x80, 'r', 0x88, 'r'}) + "X", 0, 'X', Left, first, Pica,
       Height, Face::Regular},
      {"packed raster: the longest literal run",
       esc({'.', 1, 10, 10, 1, 0, 4, 0x7f}) + std::string(128, 'l') + "X", 0, 'X', Left, first,
       Pica, Height, Face::Regular},
      {"ESC C NUL n takes both bytes", esc({'C', 0, 5}) + "X", 0, 'X', Left, first, Pica, Height,
       Face::Regular},
      {"ESC $ absolute position", esc({'$', 60, 0}) + "X", 0, 'X', Left + 72, first, Pica, Height,
       Face::Regular},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rendered r = render(c.stream);
    // ASSERT, not EXPECT: the glyph is fetched below, so its page and index must exist. A failure
    // here ends the whole test, later cases included.
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_GT(r.pages[0].glyphs.size(), c.index);
    const Glyph& g = r.glyph(c.index);
    EXPECT_EQ(g.codePoint, c.codePoint);
    EXPECT_NEAR(g.x, c.x, 0.01);
    EXPECT_NEAR(g.baseline, c.baseline, 0.01);
    EXPECT_NEAR(g.width, c.width, 0.01);
    EXPECT_NEAR(g.height, c.height, 0.01);
    EXPECT_EQ(g.face, c.face);
    // A command skipped as unknown could still leave the text in the right place, so the count is
    // checked too.
    EXPECT_EQ(r.unknown, 0u);
  }
}

TEST(EpsonStream, PagesFollowLengthSpacingAndSkip) {
  struct PageCase {
    const char* name;
    std::string stream;
    std::size_t pages;
    double height;  // points
  };
  // With lines of 12 points 792 points hold 66 lines, and a skip of 6 leaves 60. With lines of 11
  // points they hold 72, and a skip of 5 leaves 67. A length of 10 lines is 120 points; one of 2
  // inches is 144 points, or 12 lines.
  const PageCase cases[] = {
      // 11 inches at 1/6 inch: 66 lines; the 66th line feed reaches the next page.
      {"11 inch continuous paper", lines(65), 1, 792},
      {"the line feed past the foot", lines(66), 1, 792},  // the new page is empty: not kept
      {"and one line more", lines(66) + "x", 2, 792},
      // The skip of 6 lines leaves 60 lines on each page.
      {"skip over the perforation", esc({'N', 6}) + lines(60) + "x", 2, 792},
      {"ESC O cancels the skip", esc({'N', 6}) + esc({'O'}) + lines(60) + "x", 1, 792},
      {"page length in lines", esc({'C', 10}) + lines(10) + "x", 2, 120},
      {"page length in inches", esc({'C', 0, 2}) + lines(12) + "x", 2, 144},
      {"quorlix's stream: 33/216 inch, skip 5, 67 lines a page",
       esc({'@'}) + esc({'3', 33}) + esc({'N', 5}) + lines(67) + "x", 2, 792},
      {"FF ejects even an empty page", "\f\fx", 3, 792},
      {"an empty stream is one blank page", "", 1, 792},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rendered r = render(c.stream);
    EXPECT_EQ(r.pages.size(), c.pages);
    // The set length must hold on each page, the last and partly filled one included.
    for (const Page& p : r.pages) {
      EXPECT_NEAR(p.heightPoints, c.height, 0.01);
      EXPECT_NEAR(p.widthPoints, 612, 0.01);
    }
  }
  // The second page begins at its top.
  Rendered r = render(esc({'C', 10}) + lines(10) + "y");
  // Ten lines of 12 points use up the 120-point page, so the y opens the second.
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.glyph(0, 1).codePoint, U'y');
  EXPECT_NEAR(r.glyph(0, 1).baseline, 0.8 * Height, 0.01);

  // A page length set shorter than the lines already printed keeps them on their page.
  Rendered shortened = render(lines(20) + esc({'C', 0, 2}) + "x\ny");
  ASSERT_EQ(shortened.pages.size(), 2u);
  // Twenty lines put the head at 240 points, already past the new length of 144. The x is printed
  // there and the page is stretched to the foot of that line.
  EXPECT_NEAR(shortened.pages[0].heightPoints, 20 * 12 + Height, 0.01);
  EXPECT_NEAR(shortened.pages[1].heightPoints, 144, 0.01);
  // The line feed after x brings the head to 21 * 12 = 252 points below the first page's top.
  // Counted against the length of 144, that is 108 points down the second page.
  EXPECT_NEAR(shortened.glyph(0, 1).baseline, 21 * 12 - 144 + 0.8 * Height, 0.01);
}

// The top of a character's cell (its baseline less 0.8 of its height), in points from the page's
// top edge.
double cellTop(const Glyph& g) {
  return g.baseline - 0.8 * g.height;
}

// A character of a stream and where its line begins on its page.
struct TopCase {
  const char* name;
  std::string stream;
  // Both this and `index` count from 0, and `index` starts again on each page: in "a\fb" the b is
  // glyph 0 of page 1.
  std::size_t page;
  std::size_t index;
  double top;  // points
};

// Takes a count because the array arrives as a pointer. A failed ASSERT returns from this function
// alone, and the calling test goes on.
void checkTops(const TopCase* cases, std::size_t count, bool pmp) {
  for (std::size_t i = 0; i < count; ++i) {
    const TopCase& c = cases[i];
    SCOPED_TRACE(c.name);
    Rendered r = render(c.stream, pmp);
    ASSERT_GT(r.pages.size(), c.page);
    ASSERT_GT(r.pages[c.page].glyphs.size(), c.index);
    EXPECT_NEAR(cellTop(r.glyph(c.index, c.page)), c.top, 0.01);
  }
}

TEST(EpsonStream, TopOfFormLiesHalfTheSkipBelowTheSheetsTop) {
  const std::string skip6 = esc({'N', 6});  // an inch at 1/6 inch: half an inch at each side
  const TopCase cases[] = {
      {"no skip: the first line at the top", "x", 0, 0, 0},
      {"the skip's first half above the first line", skip6 + "x", 0, 0, 36},
      {"60 lines, then the other half at the foot", skip6 + lines(60), 0, 59, 36 + 59 * 12},
      {"the next page from its top of form", skip6 + lines(60) + "y", 1, 0, 36},
      {"FF to the next top of form", skip6 + "a\fb", 1, 0, 36},
      {"quorlix's stream: 2.5 lines of 33/216 inch",
       esc({'@'}) + esc({'3', 33}) + esc({'N', 5}) + "x", 0, 0, 27.5},
      {"a skip set after the first line leaves its page's top", "a\n" + skip6 + "b", 0, 1, 12},
      {"and counts that page's lines from its top", "a\n" + skip6 + lines(59) + "c", 1, 0, 36},
      {"ESC J begins the page", esc({'J', 36}) + skip6 + "x", 0, 0, 12},
      {"ESC O at the top of form", skip6 + esc({'O'}) + "x", 0, 0, 0},
      {"ESC O later: the head crosses the perforation",
       skip6 + std::string("a") + esc({'O'}) + std::string(63, '\n') + "b", 1, 0, 0},
      {"ESC C cancels the skip", skip6 + esc({'C', 10}) + "x", 0, 0, 0},
      {"ESC @ cancels the skip", skip6 + esc({'@'}) + "x", 0, 0, 0},
      {"a skip as long as the page is ignored", esc({'C', 10}) + esc({'N', 10}) + lines(10) + "x",
       1, 0, 0},
      {"and leaves the skip before it", skip6 + esc({'N', 66}) + lines(60) + "y", 1, 0, 36},
  };
  checkTops(cases, std::size(cases), false);
}

TEST(EpsonStream, UnknownAndCutCommandsAreReported) {
  // Neither 0xff nor '~' is in the parser's table. Just ESC and that byte are dropped, so all
  // three letters are still printed.
  Rendered unknown = render("a" + esc({0xff}) + std::string("b") + esc({'~'}) + "c");
  EXPECT_EQ(unknown.unknown, 2u);
  ASSERT_EQ(unknown.pages[0].glyphs.size(), 3u);
  EXPECT_EQ(unknown.glyph(2).codePoint, U'c');

  Rendered cut = render("ab" + esc({'3'}));
  EXPECT_TRUE(cut.cut);
  // The offset is that of the ESC, after the two letters, not of the place where the stream
  // stopped.
  EXPECT_EQ(cut.cutAt, 2u);
  EXPECT_EQ(cut.pages[0].glyphs.size(), 2u);

  // The count 0, 1 is low byte first, so 256 data bytes are due. The three that come are taken as
  // data and not printed.
  Rendered graphicsCut = render("a" + esc({'K', 0, 1}) + "xyz");
  EXPECT_TRUE(graphicsCut.cut);
  EXPECT_EQ(graphicsCut.pages[0].glyphs.size(), 1u);

  // ESC G has no parameters and is complete with its letter, even as the last byte of the stream.
  EXPECT_FALSE(render("a" + esc({'G'})).cut);

  // Raster graphics cut short, in its parameters, its plain data or between its packed runs.
  const std::string rasterCuts[] = {
      esc({'.', 0, 10, 10}),
      esc({'.', 0, 10, 10, 1, 16, 0, 'x'}),
      esc({'.', 1, 10, 10, 1, 16, 0, 0, 'x'}),
      esc({'.', 1, 10, 10, 1, 16, 0, 1, 'x'}),
  };
  // Sixteen dots in one row are 2 bytes. The first stream stops after three of six parameters and
  // the second after one data byte. In the third, counter 0 brings one literal byte and the next
  // counter is missing; in the fourth, counter 1 promises two bytes and one comes.
  for (const std::string& raster : rasterCuts) {
    Rendered rasterCut = render("a" + raster);
    EXPECT_TRUE(rasterCut.cut);
    EXPECT_EQ(rasterCut.cutAt, 1u);
    EXPECT_EQ(rasterCut.pages[0].glyphs.size(), 1u);
    EXPECT_EQ(rasterCut.unknown, 0u);
  }

  // Raster data in the TIFF mode (c = 2) does not say its own length: ESC . is unknown there,
  // and what follows it is read again.
  Rendered tiff = render("a" + esc({'.', 2}) + "b");
  // The mode byte 2, read again, is a control byte that the Epson passes over, so only the a and
  // the b leave glyphs.
  EXPECT_EQ(tiff.unknown, 1u);
  EXPECT_FALSE(tiff.cut);
  ASSERT_EQ(tiff.pages[0].glyphs.size(), 2u);
  EXPECT_EQ(tiff.glyph(1).codePoint, U'b');
}

TEST(Charsets, Utf8ShowsWellFormedSequencesAndCodePage437TheRest) {
  struct Utf8Case {
    const char* name;
    std::string stream;
    // Under code page 437 each byte is a character of its own, so this list is as long as the
    // stream without its commands.
    std::vector<char32_t> cp437;
    std::vector<char32_t> utf8;
  };
  // Bytes that do not form a valid sequence fall back to one character each. C0 AF would be an
  // overlong "/", ED A0 80 the surrogate D800, and C2 85 the control character 0085. An ESC
  // command between two bytes breaks their sequence, and one still open at the end is let go by
  // finishText.
  const Utf8Case cases[] = {
      {"two-byte sequence", "\xc3\xa9", {U'├', U'⌐'}, {U'é'}},
      {"cut by a command", std::string("\xc3") + esc({'G'}) + "\xa9", {U'├', U'⌐'}, {U'├', U'⌐'}},
      {"cut at the end", "\xe2\x94", {U'Γ', U'ö'}, {U'Γ', U'ö'}},
      {"overlong form", "\xc0\xaf", {U'└', U'»'}, {U'└', U'»'}},
      {"surrogate", "\xed\xa0\x80", {U'φ', U'á', U'Ç'}, {U'φ', U'á', U'Ç'}},
      {"a control character", "\xc2\x85", {U'┬', U'à'}, {U'┬', U'à'}},
      {"box drawing", "\xe2\x94\x80", {U'Γ', U'ö', U'Ç'}, {U'─'}},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Charset charset : {Charset::Cp437, Charset::Utf8}) {
      Rendered r = render(c.stream, false, charset);
      const std::vector<char32_t>& want = charset == Charset::Cp437 ? c.cp437 : c.utf8;
      std::vector<char32_t> got;
      // Page 0 can be taken unchecked, since even an empty stream gives one page.
      for (const Glyph& g : r.pages[0].glyphs) got.push_back(g.codePoint);
      EXPECT_EQ(got, want);
    }
  }
  // A wide character takes two cells.
  Rendered wide = render(
      "\xe4\xb8\xad"
      "a",
      false, Charset::Utf8);
  // The three bytes are one character, so there are two glyphs, and the a starts 14.4 points after
  // the first.
  ASSERT_EQ(wide.pages[0].glyphs.size(), 2u);
  EXPECT_NEAR(wide.glyph(1).x - wide.glyph(0).x, 2 * Pica, 0.01);
}

TEST(PageprinterStream, FontSlotsGiveFaceAndPitch) {
  // The 8 after FB is the length of "PMP.init". Slot 1 is loaded before slot 0, so the text that
  // follows starts in slot 0, the regular face.
  std::string open = frame({0xFB, 8, 'P', 'M', 'P', '.', 'i', 'n', 'i', 't'}) +
                     fontLoad(1, "Gothic-text.bold.12.MLP") + fontLoad(0, "Prestige.12.ASCII");
  Rendered r = render(
      open + std::string("ab") + frame({0xD3, 1}) + std::string("cd") + frame({0xD3, 0}) + "e",
      true);
  ASSERT_EQ(r.pages.size(), 1u);
  ASSERT_EQ(r.pages[0].glyphs.size(), 5u);
  // In the order of the letters a to e: slot 0, then slot 1 for c and d, then slot 0 again, whose
  // font must have outlived the switch.
  const Face faces[] = {Face::Regular, Face::Regular, Face::Bold, Face::Bold, Face::Regular};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.glyph(i).face, faces[i]) << i;
    EXPECT_NEAR(r.glyph(i).width, 6, 0.01);  // 12 characters per inch
    EXPECT_NEAR(r.glyph(i).x, Left + 6 * i, 0.01);
  }
  EXPECT_EQ(r.unknown, 0u);

  Rendered condensed = render(open + fontLoad(0, "Gothic-text.20.MLP") + "a", true);
  // 20 characters per inch are 72 / 20 = 3.6 points each. Loading slot 0 a second time replaces
  // the font it held.
  EXPECT_NEAR(condensed.glyph(0).width, 3.6, 0.01);
  EXPECT_LT(condensed.glyph(0).height, r.glyph(0).height);
}

TEST(PageprinterStream, PagesLongerThanTheSheetKeepTheirLength) {
  // quorlix's 3812 set-up: 78 lines of 33/216 inch, skip 5: 73 lines on a page 858 points long.
  std::string setUp = frame({0xFB, 8, 'P', 'M', 'P', '.', 'i', 'n', 'i', 't'}) + esc({'3', 33}) +
                      esc({'C', 78}) + esc({'N', 5});
  Rendered r = render(setUp + lines(73) + "x", true);
  // 78 lines of 11 points are 858 points; less the skip of 5 lines, 73 lines fit, and the x after
  // them needs a second page.
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_NEAR(r.pages[0].heightPoints, 858, 0.01);
  // A page shorter than the sheet still fills the sheet.
  Rendered shortPage = render(esc({'C', 3}) + "x", true);
  // Three lines of 12 points would be 36 points high; the page is still given the full height of
  // letter paper.
  EXPECT_NEAR(shortPage.pages[0].heightPoints, 792, 0.01);
  // Each form feed ends a page after its single letter, however much room is left on it.
  EXPECT_EQ(render(setUp + "a\fb\fc", true).pages.size(), 3u);
}

TEST(PageprinterStream, EachSheetIsPrintedFromItsTopEdge) {
  // Cut sheets have no perforation to line up: the whole skip stays at the foot.
  std::string setUp = frame({0xFB, 8, 'P', 'M', 'P', '.', 'i', 'n', 'i', 't'}) + esc({'3', 33}) +
                      esc({'C', 78}) + esc({'N', 5});
  const TopCase cases[] = {
      {"the first line at the top", setUp + "x", 0, 0, 0},
      {"the 73rd line", setUp + lines(73), 0, 72, 72 * 11},
      {"the next sheet", setUp + lines(73) + "y", 1, 0, 0},
      {"after FF", setUp + "a\fb", 1, 0, 0},
  };
  checkTops(cases, std::size(cases), true);
}

// Every control byte but ESC between two letters: the 3812 acts on CR, LF, FF, BS and HT and
// prints every other one as its code page 437 character in the slot's font; the Epson also acts
// on VT, SI and DC2 and passes over the rest.
TEST(ControlBytes, The3812PrintsAllButFiveAndTheEpsonPassesOverThoseItDoesNotActOn) {
  // Where the b after the control byte must land: its page, the left edge of its cell, and how
  // many 12-point lines it is below the first line of that page.
  struct Where {
    std::size_t page;
    double x;
    int line;
  };
  const double Elite = 6;  // the 3812's 12 characters per inch
  for (int byte = 0; byte < 0x80; ++byte) {
    // Leaves 0x00 to 0x1F and 0x7F. ESC is passed over because it would take the b as its command
    // letter.
    if ((byte >= 0x20 && byte != 0x7F) || byte == 0x1B) continue;
    SCOPED_TRACE(byte);
    // Built with a count of 1 so that a NUL byte is kept in the stream.
    const std::string stream = "a" + std::string(1, static_cast<char>(byte)) + "b";

    bool printed = false;
    Where pmpB{0, Left + Elite, 0};
    switch (byte) {
      case '\r':
      case '\b':
        // The a has moved the head one cell, so going back one cell and returning to the margin
        // end at the same place, and the b is printed over the a.
        pmpB = {0, Left, 0};
        break;
      case '\n':
        pmpB = {0, Left, 1};
        break;
      case '\f':
        pmpB = {1, Left, 0};
        break;
      case '\t':
        pmpB = {0, Left + 8 * Elite, 0};
        break;
      default:
        printed = true;
        // The control byte's own character takes the cell after the a, and the b follows in the
        // third.
        pmpB = {0, Left + 2 * Elite, 0};
    }
    // The slot holds a bold font, so the face checked below shows that a control byte's character
    // is printed in that font and not in the regular face.
    Rendered pmp = render(fontLoad(0, "Gothic-text.bold.12.MLP") + stream, true);
    ASSERT_EQ(pmp.pages.size(), pmpB.page + 1);
    // Three glyphs if the byte is printed itself; otherwise a and b, or the a alone when a form
    // feed has sent the b to page 1.
    ASSERT_EQ(pmp.pages[0].glyphs.size(), printed ? 3u : pmpB.page == 0 ? 2u : 1u);
    if (printed) {
      const Glyph& g = pmp.glyph(1);
      EXPECT_EQ(g.codePoint, TextDecoder::cp437(static_cast<uint8_t>(byte)));
      EXPECT_NEAR(g.x, Left + Elite, 0.01);
      EXPECT_NEAR(g.width, Elite, 0.01);
      EXPECT_EQ(g.face, Face::Bold);
    }
    const Glyph& pmpLast = pmp.pages[pmpB.page].glyphs.back();
    EXPECT_EQ(pmpLast.codePoint, U'b');
    EXPECT_NEAR(pmpLast.x, pmpB.x, 0.01);
    // Compared with the a's baseline, so the place of the first line drops out; after a form feed
    // the b is on the first line of its own page and the difference is 0.
    EXPECT_NEAR(pmpLast.baseline, pmp.glyph(0).baseline + 12 * pmpB.line, 0.01);
    EXPECT_EQ(pmp.unknown, 0u);

    // Holds for the bytes the Epson passes over, and for SI and DC2 too: these change the width of
    // what follows, not where the b starts. The switch therefore needs no default.
    Where epsonB{0, Left + Pica, 0};
    switch (byte) {
      case '\r':
      case '\b':
        epsonB = {0, Left, 0};
        break;
      case '\n':
      case 0x0B:  // VT: no vertical tabs are set
        epsonB = {0, Left, 1};
        break;
      case '\f':
        epsonB = {1, Left, 0};
        break;
      case '\t':
        epsonB = {0, Left + 8 * Pica, 0};
        break;
    }
    Rendered epson = render(stream);
    ASSERT_EQ(epson.pages.size(), epsonB.page + 1);
    ASSERT_EQ(epson.pages[0].glyphs.size(), epsonB.page == 0 ? 2u : 1u);
    const Glyph& epsonLast = epson.pages[epsonB.page].glyphs.back();
    EXPECT_EQ(epsonLast.codePoint, U'b');
    EXPECT_NEAR(epsonLast.x, epsonB.x, 0.01);
    EXPECT_NEAR(epsonLast.baseline, epson.glyph(0).baseline + 12 * epsonB.line, 0.01);
    EXPECT_NEAR(epsonLast.width, byte == 0x0F ? 4.2 : Pica, 0.01);  // SI: condensed
    EXPECT_EQ(epsonLast.face, Face::Regular);
  }
}

TEST(PageprinterStream, ForeignFramesAndCommandsAreSkippedAndCounted) {
  // The five: a frame with an unknown first byte, a D3 frame one byte too long, ESC G, which the
  // 3812 does not take, an FB frame whose length 9 is followed by one byte, and ESC "[" before an
  // X. Text between them is still printed, and the X is too, as the letter after a false frame
  // start is read again.
  Rendered r = render(frame({0x99, 1, 2}) + std::string("a") + frame({0xD3, 1, 0}) + esc({'G'}) +
                          std::string("b") + frame({0xFB, 9, 'x'}) + "\x1b[Xc",
                      true);
  EXPECT_EQ(r.unknown, 5u);
  std::vector<char32_t> got;
  for (const Glyph& g : r.pages[0].glyphs) got.push_back(g.codePoint);
  EXPECT_EQ(got, (std::vector<char32_t>{U'a', U'b', U'X', U'c'}));
  // The length 6 is given because the literal contains a NUL. The frame declares five data bytes
  // and one comes, so the stream ends inside it, and the offset reported is that of its ESC.
  Rendered cut = render("a" + std::string("\x1b[C\x05\x00\xfb", 6), true);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.cutAt, 1u);
}

}  // namespace
}  // namespace render
