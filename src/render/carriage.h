// The print position on continuous or cut-sheet paper, and the page it is filling: line spacing,
// page length, the skip over the perforation, margins, tab stops and the wrap at the right
// margin, as an ESC/P printer moves its head and paper. Finished pages go to a PageSink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/page.h"

namespace render {

struct Paper {
  double widthPoints;
  double lengthPoints;
};
constexpr Paper Letter{8.5 * 72, 11 * 72};
constexpr Paper A4{595.2756, 841.8898};

// The paper's length in vertical units, to the nearest.
VerticalUnits lengthOf(const Paper& paper);

// How a character is set: its cell's advance and em height, face, slant, and whether it is a
// half-height superscript (+1) or subscript (-1).
struct CharStyle {
  double width;
  double height;
  Face face = Face::Regular;
  bool oblique = false;
  int8_t script = 0;
};

class Carriage {
 public:
  // The printable line: 80 columns at 10 characters per inch, centred on the sheet.
  static constexpr double LineWidthPoints = 8.0 * 72;
  // Longest page a printer is set to; longer settings are held to it.
  static constexpr VerticalUnits LongestPage = 22 * UnitsPerInch;
  // More characters than this on one page (overprinting) are left out, so memory stays bounded.
  static constexpr std::size_t MostGlyphsPerPage = 400000;

  // Continuous paper: a page is as long as the printer's page length, and its top of form lies
  // half the skip over the perforation below the sheet's top, where a user lines the paper up so
  // that the perforation falls in the middle of the skip. Cut sheets: a page is never shorter
  // than the sheet, each sheet is printed from its top edge and the skip is all at its foot.
  enum class Feed : uint8_t { Continuous, CutSheets };
  // How a printer takes its paper: the feed, and its page length at power-on, until the stream
  // sets one.
  struct Loading {
    Feed feed;
    VerticalUnits pageLength;
  };

  Carriage(PageSink& sink, Paper paper, Loading loading);

  // The power-on state: 1/6 inch spacing, the power-on page length, no skip, tabs every 8
  // characters.
  void reset();

  void setLineSpacing(VerticalUnits spacing);
  VerticalUnits lineSpacing() const { return spacing_; }
  // In lines of the current spacing; cancels the skip over the perforation.
  void setPageLengthLines(int lines);
  void setPageLengthInches(int inches);
  // In lines of the current spacing; 0 cancels. A skip that would leave no line on the page is
  // ignored, as printers ignore it. Set before anything is printed or fed on a page, it moves
  // that page's top of form too.
  void setSkipPerforation(int lines);

  void carriageReturn() { x_ = 0; }
  void lineFeed();
  void formFeed();
  void advance(VerticalUnits units);  // down the paper, the head staying where it is
  void backspace(double width);
  // To the next tab stop; stops are every 8 cells of `width` unless setTabStops set others.
  void tab(double width);
  // Stops at the given columns of `width`; no columns clears them (HT then does nothing).
  void setTabStops(const uint8_t* columns, std::size_t count, double width);
  void defaultTabStops() { customTabs_ = false; }
  // Absolute position from the left margin, in points.
  void moveTo(double x);
  void moveBy(double dx);

  // Sets one character at the print position and moves past it; a character that would pass
  // the right margin goes to the start of the next line first. `columns` is 0 for a mark that
  // combines with the character before it, 2 for a wide one.
  void put(char32_t codePoint, const CharStyle& style, int columns = 1);

  // Hands over the last page if anything is on it, or a blank page if none was made at all.
  void finish();

  int pagesFinished() const { return pages_; }
  std::size_t glyphsLeftOut() const { return leftOut_; }
  VerticalUnits y() const { return y_; }  // from the sheet's top edge
  double x() const { return x_; }
  const Page& currentPage() const { return page_; }

 private:
  void newPage();
  void toTopOfForm();
  void skipChanged();
  void checkFoot();

  PageSink& sink_;
  Paper paper_;
  Feed feed_;
  VerticalUnits powerOnLength_;
  double leftEdge_;
  Page page_;
  int pages_ = 0;
  std::size_t leftOut_ = 0;
  // The lowest top and bottom of a character's cell on the page, in points.
  double lowestTop_ = 0;
  double lowestBottom_ = 0;

  double x_ = 0;         // points from the left margin
  VerticalUnits y_ = 0;  // from the sheet's top edge
  VerticalUnits topOfForm_ = 0;
  bool atTopOfForm_ = true;  // nothing printed or fed on this page yet
  VerticalUnits spacing_ = 0;
  VerticalUnits pageLength_ = 0;
  VerticalUnits skip_ = 0;
  bool customTabs_ = false;
  std::size_t tabCount_ = 0;
  double tabs_[32] = {};
};

}  // namespace render
