/*
 * Turns parsed stream events into carriage calls. Printable bytes pass through the decoder and are
 * put down in the current style; control bytes and unknown escapes first flush what the decoder
 * still holds, so that text lands before anything that follows it. The two paper functions do not
 * flush, so their callers must, and they return whether they acted, which leaves the other bytes
 * and commands to the caller.
 */
#include "render/printer_model.h"

namespace render {

namespace {

// Line spacing units: ESC 3 n is n/216 inch, ESC A n n/72, ESC + n n/360.
constexpr VerticalUnits Per216 = UnitsPerInch / 216;
constexpr VerticalUnits Per72 = UnitsPerInch / 72;
constexpr VerticalUnits Per360 = UnitsPerInch / 360;

}  // namespace

void PrinterModel::printable(uint8_t byte) {
  DecodedChar chars[4];
  std::size_t n = decoder_.feed(byte, chars);
  // The decoder may hold a byte back, as in an unfinished UTF-8 sequence.
  if (n == 0) return;
  if (!styleKnown_) {
    style_ = currentStyle();
    styleKnown_ = true;
  }
  for (std::size_t i = 0; i < n; ++i) carriage_.put(chars[i].codePoint, style_, chars[i].columns);
}

void PrinterModel::flushText() {
  // Cleared even when nothing is pending, so that the next character asks currentStyle() again
  // after a command that may have changed it.
  styleKnown_ = false;
  if (!decoder_.pending()) return;
  DecodedChar chars[4];
  std::size_t n = decoder_.flush(chars);
  CharStyle style = currentStyle();
  for (std::size_t i = 0; i < n; ++i) carriage_.put(chars[i].codePoint, style, chars[i].columns);
}

void PrinterModel::finishText() {
  flushText();
}

void PrinterModel::control(uint8_t byte) {
  flushText();
  // The result is dropped: here a control byte that paperControl does not handle has no effect and
  // is not counted.
  paperControl(byte);
}

void PrinterModel::unknownEscape(uint8_t) {
  flushText();
  countUnknown();
}

bool PrinterModel::paperControl(uint8_t byte) {
  switch (byte) {
    case '\r':
      carriage_.carriageReturn();
      return true;
    case '\n':
      carriage_.lineFeed();
      return true;
    case 0x0C:
      carriage_.formFeed();
      return true;
    case 0x08:
      carriage_.backspace(currentStyle().width);
      return true;
    case '\t':
      carriage_.tab(currentStyle().width);
      return true;
    default:
      return false;
  }
}

bool PrinterModel::paperEscape(uint8_t command, const uint8_t* params, std::size_t count) {
  switch (command) {
    case '0':
      // Per216 is 10 units, so this is 270 units or 1/8 inch; ESC 2 below gives 360, or 1/6 inch.
      carriage_.setLineSpacing(27 * Per216);
      return true;
    case '1':
      carriage_.setLineSpacing(21 * Per216);
      return true;
    case '2':
      carriage_.setLineSpacing(36 * Per216);
      return true;
    case '3':
      carriage_.setLineSpacing(params[0] * Per216);
      return true;
    case 'A':
      carriage_.setLineSpacing(params[0] * Per72);
      return true;
    case '+':
      carriage_.setLineSpacing(params[0] * Per360);
      return true;
    case 'J':
      carriage_.advance(params[0] * Per216);
      return true;
    case 'C':
      // Two parameters are the form ESC C NUL n, whose second byte is the length in inches; a
      // single one counts lines.
      if (count == 2)
        carriage_.setPageLengthInches(params[1]);
      else
        carriage_.setPageLengthLines(params[0]);
      return true;
    case 'N':
      carriage_.setSkipPerforation(params[0]);
      return true;
    case 'O':
      carriage_.setSkipPerforation(0);
      return true;
    default:
      return false;
  }
}

}  // namespace render
