#include "support/screen_kit.h"

#include "platform/bios.h"
#include "platform/console.h"

namespace screen_kit {
namespace {

uint8_t normalForeground = 15;
uint8_t normalBackground = 0;

constexpr uint8_t IntensityBit = 8;  // bit 3 of the text attribute

// Box characters of the PC character set.
constexpr uint8_t SingleHorizontal = 196;
constexpr uint8_t DoubleVertical = 186;
constexpr uint8_t DownSingleRightDouble = 214;  // upper left
constexpr uint8_t DownSingleLeftDouble = 183;   // upper right
constexpr uint8_t UpSingleRightDouble = 211;    // lower left
constexpr uint8_t UpSingleLeftDouble = 189;     // lower right

// Positions and run lengths handed on are the low 8 bits of the values computed.
uint8_t low8(int value) {
  return static_cast<uint8_t>(value);
}

}  // namespace

bool isColourMode() {
  uint8_t mode = console::videoMode();
  return mode == 1 || mode == 3;
}

bool isMonoMode() {
  return console::videoMode() == 7;
}

void normalColours() {
  if (isColourMode()) {
    console::setTextAttribute(0);
    console::setForeground(normalForeground);
    console::setBackground(normalBackground);
  } else {
    console::setTextAttribute(7);
  }
}

uint8_t lowVideoOf(uint8_t attribute) {
  return isColourMode() ? attribute : static_cast<uint8_t>(attribute & ~IntensityBit);
}

uint8_t highVideoOf(uint8_t attribute) {
  return isColourMode() ? attribute : static_cast<uint8_t>(attribute | IntensityBit);
}

void lowVideo() {
  if (!isColourMode()) console::setTextAttribute(lowVideoOf(console::textAttribute()));
}

void highVideo() {
  if (!isColourMode()) console::setTextAttribute(highVideoOf(console::textAttribute()));
}

void setNormalCursor() {
  // Function 01h, set cursor type: CH top scan line, CL bottom scan line (bit 5 of CH clear, so
  // the cursor shows).
  bios::Registers registers;
  registers.ax = 0x0100;
  registers.cx = isMonoMode() ? (11 << 8 | 12) : (6 << 8 | 7);
  bios::biosVideo(registers);
}

uint8_t windowWidth() {
  return low8(console::windowMax().column - console::windowMin().column + 1);
}

uint8_t windowHeight() {
  return low8(console::windowMax().row - console::windowMin().row + 1);
}

void centreText(const String255& text) {
  // The margin is taken as unsigned 16-bit: a text wider than the window gives a column of 0 or
  // above 128, which moveCursor ignores, and the text starts where the cursor stands.
  uint16_t margin = static_cast<uint16_t>(windowWidth() - text.length());
  uint8_t column = low8((margin >> 1) + 1);
  console::moveCursor(column, console::cursorRow());
  console::consoleWrite(text);
}

void centreLine(const String255& text) {
  centreText(text);
  console::consoleEndLine();
}

void horizontalRun(uint8_t column, uint8_t row, uint8_t length, uint8_t ch) {
  console::moveCursor(column, row);
  for (unsigned i = 0; i < length; ++i) console::consoleWrite(ch);
}

void verticalRun(uint8_t column, uint8_t row, uint8_t length, uint8_t ch) {
  for (unsigned i = 0; i < length; ++i) {
    console::moveCursor(column, row);
    console::consoleWrite(ch);
    if (row < windowHeight()) ++row;
  }
}

void drawFrame(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t top, uint8_t bottom,
               uint8_t left, uint8_t right, uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
               uint8_t bottomRight) {
  // x = 0 centres the frame; an odd margin leaves the extra column on the right.
  if (x == 0) x = static_cast<int16_t>((windowWidth() - width) / 2 + 1);

  console::moveCursor(low8(x), low8(y));
  console::consoleWrite(topLeft);
  horizontalRun(console::cursorColumn(), console::cursorRow(), low8(width - 2), top);
  console::consoleWrite(topRight);
  // A corner in the window's last column has already taken the cursor to the next row.
  if (console::cursorColumn() > 1) console::consoleEndLine();

  verticalRun(low8(x), console::cursorRow(), low8(height - 2), left);
  // The right side starts on the row where the left side started.
  verticalRun(low8(x + width - 1), low8(console::cursorRow() - (height - 3)), low8(height - 2),
              right);
  if (console::cursorColumn() > 1) console::consoleEndLine();

  console::moveCursor(low8(x), console::cursorRow());
  console::consoleWrite(bottomLeft);
  horizontalRun(console::cursorColumn(), console::cursorRow(), low8(width - 2), bottom);
  console::consoleWrite(bottomRight);
}

void drawDoubleSideFrame(int16_t x, int16_t y, int16_t width, int16_t height) {
  drawFrame(x, y, width, height, SingleHorizontal, SingleHorizontal, DoubleVertical, DoubleVertical,
            DownSingleRightDouble, DownSingleLeftDouble, UpSingleRightDouble, UpSingleLeftDouble);
}

void initScreenKit() {
  normalForeground = 15;
  normalBackground = 0;
  setNormalCursor();
}

}  // namespace screen_kit
