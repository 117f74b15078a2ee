// The page model: every character a printer put on one page, with its place, face and size, and
// the page's size. A renderer receives finished pages one at a time through a PageSink.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// Vertical positions are counted in 1/2160 inch, which holds every ESC/P line-spacing unit
// (1/216, 1/72, 1/360 inch) and half of it exactly, so that page breaks fall where the printer's
// would and the top of form can lie half a skip over the perforation below the sheet's top.
using VerticalUnits = int64_t;
constexpr VerticalUnits UnitsPerInch = 2160;
constexpr double PointsPerInch = 72.0;
inline double unitsToPoints(VerticalUnits units) {
  return static_cast<double>(units) * PointsPerInch / UnitsPerInch;
}

// The typefaces a page can use: DejaVu Sans Mono, Book and Bold.
enum class Face : uint8_t { Regular = 0, Bold = 1 };

struct Glyph {
  char32_t codePoint;
  float x;         // left edge of the character cell, points from the sheet's left edge
  float baseline;  // points from the page's top edge
  float width;     // the cell's advance in points
  float height;    // the font's em size in points (vertical)
  Face face;
  bool oblique;
};

struct Page {
  double widthPoints = 0;
  double heightPoints = 0;
  std::vector<Glyph> glyphs;  // in the order the printer put them down
};

class PageSink {
 public:
  virtual ~PageSink() = default;
  // Called once per finished page, in order; the page is reused afterwards.
  virtual void finishPage(const Page& page) = 0;
};

}  // namespace render
