#include "render/pageprinter_font.h"

namespace render {

namespace {

// DejaVu Sans Mono's advance, as a share of its em.
constexpr double MonoAdvance = 0.60205;
constexpr double ProportionalPitch = 12;
constexpr double DefaultPitch = 10;
// The largest type a name may ask for: a size beyond it is no font a page printer holds (a
// character of it would be wider than the line), so the name is read as giving no size.
constexpr double LargestPoints = 72;

CharStyle atPitch(double cpi) {
  double width = 72.0 / cpi;
  return CharStyle{width, width / MonoAdvance};
}

}  // namespace

CharStyle pageprinterDefaultStyle() {
  return atPitch(DefaultPitch);
}

CharStyle pageprinterFontStyle(std::string_view name) {
  double pitch = 0, points = 0;
  bool bold = false, italic = false, proportional = false;
  while (!name.empty()) {
    std::size_t dot = name.find('.');
    std::string_view part = name.substr(0, dot);
    name = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (part == "bold") bold = true;
    if (part == "italic") italic = true;
    if (part == "PSM") proportional = true;
    if (!part.empty() && part[0] >= '1' && part[0] <= '9' && pitch == 0 && points == 0) {
      double number = 0;
      std::size_t i = 0;
      for (; i < part.size() && part[i] >= '0' && part[i] <= '9' && number < 1000; ++i)
        number = number * 10 + (part[i] - '0');
      if (part.substr(i) == "pt")
        points = number <= LargestPoints ? number : 0;
      else
        pitch = number;
    }
  }
  CharStyle style =
      points > 0 ? CharStyle{points * MonoAdvance, points}
                 : atPitch(pitch > 0 ? pitch : (proportional ? ProportionalPitch : DefaultPitch));
  style.face = bold ? Face::Bold : Face::Regular;
  style.oblique = italic;
  return style;
}

}  // namespace render
