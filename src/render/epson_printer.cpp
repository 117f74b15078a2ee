#include "render/epson_printer.h"

namespace render {

namespace {

constexpr uint8_t VT = 0x0B;
constexpr uint8_t SI = 0x0F;
constexpr uint8_t DC2 = 0x12;

}  // namespace

EpsonPrinter::EpsonPrinter(Carriage& carriage, Charset charset) : PrinterModel(carriage, charset) {
  reset();
}

void EpsonPrinter::reset() {
  pitch_ = 10;
  condensed_ = emphasised_ = doubleStrike_ = italic_ = false;
  script_ = 0;
  carriage_.reset();
}

// Condensed printing is 17.14 characters per inch from 10 and 20 from 12; at 15 it is ignored.
double EpsonPrinter::cellWidth() const {
  if (condensed_ && pitch_ == 10) return 72.0 * 7 / 120;
  if (condensed_ && pitch_ == 12) return 72.0 / 20;
  return 72.0 / pitch_;
}

CharStyle EpsonPrinter::currentStyle() const {
  return CharStyle{cellWidth(), CharHeight,
                   emphasised_ || doubleStrike_ ? Face::Bold : Face::Regular, italic_, script_};
}

void EpsonPrinter::control(uint8_t byte) {
  flushText();
  if (paperControl(byte)) return;
  if (byte == VT) carriage_.lineFeed();  // with no vertical tabs set, VT feeds one line
  if (byte == SI) condensed_ = true;
  if (byte == DC2) condensed_ = false;
}

void EpsonPrinter::escape(uint8_t command, const uint8_t* params, std::size_t count) {
  flushText();
  if (paperEscape(command, params, count)) return;
  uint8_t n = count > 0 ? params[0] : 0;
  switch (command) {
    case '@':
      reset();
      break;
    case 'E':
      emphasised_ = true;
      break;
    case 'F':
      emphasised_ = false;
      break;
    case 'G':
      doubleStrike_ = true;
      break;
    case 'H':
      doubleStrike_ = false;
      break;
    case 'S':
      script_ = (n & 1) ? -1 : 1;  // 0 or "0" superscript, 1 or "1" subscript
      break;
    case 'T':
      script_ = 0;
      break;
    case SI:
      condensed_ = true;
      break;
    case 'P':
      pitch_ = 10;
      break;
    case 'M':
      pitch_ = 12;
      break;
    case 'g':
      pitch_ = 15;
      break;
    case '4':
      italic_ = true;
      break;
    case '5':
      italic_ = false;
      break;
    case '!':  // master select: 12 cpi, condensed, emphasised, double-strike, italic
      pitch_ = (n & 0x01) ? 12 : 10;
      condensed_ = n & 0x04;
      emphasised_ = n & 0x08;
      doubleStrike_ = n & 0x10;
      italic_ = n & 0x40;
      break;
    case 'D':
      if (count == 0)
        carriage_.setTabStops(params, 0, cellWidth());
      else
        carriage_.setTabStops(params, count, cellWidth());
      break;
    case '$':  // absolute position in 1/60 inch
      carriage_.moveTo((params[0] + 256.0 * params[1]) * 72 / 60);
      break;
    case '\\': {  // relative position in 1/120 inch, signed
      int dx = static_cast<int16_t>(params[0] | (params[1] << 8));
      carriage_.moveBy(dx * 72.0 / 120);
      break;
    }
    default:
      break;  // a known ESC/P command without an effect on this page model
  }
}

}  // namespace render
