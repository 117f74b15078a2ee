// An Epson ESC/P dot-matrix printer: 10, 12 or 15 characters per inch, condensed, emphasised and
// double-strike (the bold face), italic, superscript and subscript, tab stops and positioning.
#pragma once

#include "render/printer_model.h"

namespace render {

class EpsonPrinter : public PrinterModel {
 public:
  // The em height of every Epson character: that of DejaVu Sans Mono at 10 characters per inch.
  static constexpr double CharHeight = 72.0 / 10 / 0.60205;
  // Continuous paper, the page length at power-on the paper's.
  static Carriage::Loading loading(const Paper& paper) {
    return {Carriage::Feed::Continuous, lengthOf(paper)};
  }

  EpsonPrinter(Carriage& carriage, Charset charset);

  void control(uint8_t byte) override;
  void escape(uint8_t command, const uint8_t* params, std::size_t count) override;
  // The Epson has no PMP frames: the parser never reports one.
  void frame(const uint8_t*, std::size_t, std::size_t) override { countUnknown(); }

 protected:
  CharStyle currentStyle() const override;

 private:
  void reset();
  double cellWidth() const;

  int pitch_ = 10;  // 10, 12 or 15
  bool condensed_ = false;
  bool emphasised_ = false;
  bool doubleStrike_ = false;
  bool italic_ = false;
  int8_t script_ = 0;
};

}  // namespace render
