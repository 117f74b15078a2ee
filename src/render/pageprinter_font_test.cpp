/*
 * Runs pageprinterFontStyle over a table of font names and checks the cell width, face and slant
 * each one gives, then the height of one name sized in points.
 */
#include "render/pageprinter_font.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(PageprinterFont, TheNameGivesPitchSizeAndFace) {
  struct FontCase {
    const char* name;
    double width;  // points
    Face face;
    bool oblique;
  };
  // A pitch gives a width of 72 / pitch, so 12 gives 6 points. In "17ss" the number ends at the
  // first s, and with no "pt" after it 17 is a pitch. "1211pt" exceeds the 72-point limit, so the
  // width falls back to pitch 10 while bold still holds.
  const FontCase cases[] = {
      {"Courier.10.ASCII", 7.2, Face::Regular, false},
      {"Courier.bold.5.ASCII", 14.4, Face::Bold, false},
      {"Courier.17ss.ASCII", 72.0 / 17, Face::Regular, false},
      {"Courier.italic.10.MLP", 7.2, Face::Regular, true},
      {"Prestige.12.ASCII", 6, Face::Regular, false},
      {"Gothic-text.bold.12.MLP", 6, Face::Bold, false},
      {"Gothic-text.20.MLP", 3.6, Face::Regular, false},
      {"Gothic-text.semi-condensed.15.MLP", 4.8, Face::Regular, false},
      {"Boldface.italic.PSM.MLP", 6, Face::Regular, true},  // proportional: 12 cpi
      {"Essay.bold.PSM.MLP", 6, Face::Bold, false},
      {"Gothic-text.tri-pitch.MLP", 7.2, Face::Regular, false},
      {"Sonoran-serif.bold.24pt.MLP", 24 * 0.60205, Face::Bold, false},
      {"APL.20.PC/APL", 3.6, Face::Regular, false},
      {"Sonoran-serif.72pt.MLP", 72 * 0.60205, Face::Regular, false},
      {"Sonoran-serif.bold.1211pt.MLP", 7.2, Face::Bold, false},  // no such type: the default
      {"", 7.2, Face::Regular, false},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    CharStyle s = pageprinterFontStyle(c.name);
    EXPECT_NEAR(s.width, c.width, 0.001);
    EXPECT_EQ(s.face, c.face);
    EXPECT_EQ(s.oblique, c.oblique);
  }
  // The table compares widths alone; a size in points must also come through unchanged as the em
  // height.
  EXPECT_NEAR(pageprinterFontStyle("Sonoran-serif.8pt.MLP").height, 8, 0.001);
}

}  // namespace
}  // namespace render
