#include "render/carriage.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr VerticalUnits SixthOfAnInch = UnitsPerInch / 6;
// Where the baseline lies in a character's cell, as a share of its em height (DejaVu's capitals
// then fill the upper part of the cell and its descenders stay inside it).
constexpr double BaselineShare = 0.8;
constexpr double Slack = 0.01;  // points: rounding of cell widths never wraps a full line

}  // namespace

VerticalUnits lengthOf(const Paper& paper) {
  return static_cast<VerticalUnits>(
      std::lround(paper.lengthPoints / PointsPerInch * static_cast<double>(UnitsPerInch)));
}

Carriage::Carriage(PageSink& sink, Paper paper, Loading loading)
    : sink_(sink),
      paper_(paper),
      feed_(loading.feed),
      powerOnLength_(loading.pageLength),
      leftEdge_((paper.widthPoints - LineWidthPoints) / 2) {
  reset();
}

void Carriage::reset() {
  spacing_ = SixthOfAnInch;
  pageLength_ = powerOnLength_;
  skip_ = 0;
  customTabs_ = false;
  tabCount_ = 0;
  skipChanged();
}

void Carriage::setLineSpacing(VerticalUnits spacing) {
  spacing_ = spacing;
}

void Carriage::setPageLengthLines(int lines) {
  VerticalUnits length = spacing_ * lines;
  if (length <= 0) return;
  pageLength_ = std::min(length, LongestPage);
  skip_ = 0;
  skipChanged();
}

void Carriage::setPageLengthInches(int inches) {
  if (inches <= 0) return;
  pageLength_ = std::min<VerticalUnits>(inches * UnitsPerInch, LongestPage);
  skip_ = 0;
  skipChanged();
}

void Carriage::setSkipPerforation(int lines) {
  VerticalUnits skip = spacing_ * lines;
  if (skip < 0 || skip >= pageLength_) return;
  skip_ = skip;
  skipChanged();
}

// Until something is printed or fed on the page, the head waits at the top of form, which
// follows the skip; afterwards the paper has been lined up and the change waits for the next page.
void Carriage::skipChanged() {
  if (!atTopOfForm_) return;
  topOfForm_ = feed_ == Feed::Continuous ? skip_ / 2 : 0;
  y_ = topOfForm_;
}

void Carriage::toTopOfForm() {
  atTopOfForm_ = true;
  skipChanged();
}

void Carriage::lineFeed() {
  x_ = 0;
  advance(spacing_);
}

void Carriage::advance(VerticalUnits units) {
  y_ += units;
  atTopOfForm_ = false;
  checkFoot();
}

// The printer counts a page's lines from its top of form: past the bottom margin, the skip after
// them, the paper goes on to the next page's top of form. Without a skip the head simply crosses
// the perforation.
void Carriage::checkFoot() {
  if (skip_ > 0 && y_ >= topOfForm_ + pageLength_ - skip_) {
    newPage();
    toTopOfForm();
    return;
  }
  while (y_ >= pageLength_) {
    newPage();
    y_ -= pageLength_;
    topOfForm_ = 0;
  }
}

void Carriage::formFeed() {
  newPage();
  x_ = 0;
  toTopOfForm();
}

void Carriage::backspace(double width) {
  x_ = std::max(0.0, x_ - width);
}

void Carriage::tab(double width) {
  double next = -1;
  if (customTabs_) {
    for (std::size_t i = 0; i < tabCount_; ++i)
      if (tabs_[i] > x_ + Slack) {
        next = tabs_[i];
        break;
      }
  } else if (width > 0) {
    double every = 8 * width;
    next = (std::floor((x_ + Slack) / every) + 1) * every;
  }
  if (next >= 0 && next <= LineWidthPoints + Slack) x_ = next;
}

void Carriage::setTabStops(const uint8_t* columns, std::size_t count, double width) {
  customTabs_ = true;
  tabCount_ = std::min<std::size_t>(count, 32);
  for (std::size_t i = 0; i < tabCount_; ++i) tabs_[i] = columns[i] * width;
}

void Carriage::moveTo(double x) {
  if (x >= 0 && x <= LineWidthPoints + Slack) x_ = x;
}

void Carriage::moveBy(double dx) {
  moveTo(x_ + dx);
}

void Carriage::put(char32_t codePoint, const CharStyle& style, int columns) {
  double advanceBy = style.width * columns;
  if (x_ + advanceBy > LineWidthPoints + Slack && x_ > 0) lineFeed();
  atTopOfForm_ = false;
  if (page_.glyphs.size() < MostGlyphsPerPage) {
    double top = unitsToPoints(y_);
    double height = style.height;
    double baseline = top + BaselineShare * height;
    if (style.script != 0) {
      height /= 2;
      baseline = top + BaselineShare * height + (style.script < 0 ? height : 0);
    }
    double x = leftEdge_ + (columns == 0 ? std::max(0.0, x_ - style.width) : x_);
    lowestTop_ = std::max(lowestTop_, top);
    lowestBottom_ = std::max(lowestBottom_, baseline + (1 - BaselineShare) * height);
    page_.glyphs.push_back(Glyph{codePoint, static_cast<float>(x), static_cast<float>(baseline),
                                 static_cast<float>(style.width), static_cast<float>(height),
                                 style.face, style.oblique});
  } else {
    ++leftOut_;
  }
  x_ += advanceBy;
}

void Carriage::newPage() {
  page_.widthPoints = paper_.widthPoints;
  page_.heightPoints = unitsToPoints(pageLength_);
  if (feed_ == Feed::CutSheets)
    page_.heightPoints = std::max(page_.heightPoints, paper_.lengthPoints);
  // Lines printed lower than a page length set afterwards stay on their page.
  if (lowestTop_ >= page_.heightPoints)
    page_.heightPoints = std::min(lowestBottom_, unitsToPoints(LongestPage));
  lowestTop_ = lowestBottom_ = 0;
  sink_.finishPage(page_);
  page_.glyphs.clear();
  ++pages_;
}

void Carriage::finish() {
  if (!page_.glyphs.empty() || pages_ == 0) newPage();
}

}  // namespace render
