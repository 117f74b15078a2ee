/*
 * Checks the device_layer calls with the display as the chosen device, by reading back the
 * console's attribute, cursor and cells. Each test sets up console and printer through
 * startDisplay, then calls openOutput, which sets the normal colours that the emphasis calls start
 * from. The printer must stay closed throughout.
 */
#include "devices/device_layer.h"

#include <gtest/gtest.h>

#include "devices/printer.h"
#include "platform/console.h"

namespace {

struct DisplayState {
  uint8_t attribute;
  uint8_t column;
  uint8_t row;
  console::Cell corner;
};

DisplayState displayState() {
  return {console::textAttribute(), console::cursorColumn(), console::cursorRow(),
          console::cellAt({0, 0})};
}

// The kind has to be Display before any device_layer call, since each of them branches on it.
void startDisplay(uint8_t videoMode) {
  console::Setup setup;
  setup.videoMode = videoMode;
  console::initConsole(setup, nullptr);
  printer::initPrinter();
  printer::setDeviceKind(DeviceKind::Display);
}

}  // namespace

TEST(DisplayOutput, OpenColoursAndClearsTheWindow) {
  struct Case {
    uint8_t videoMode;
    uint8_t normalAttribute;
  };
  for (Case c : {Case{2, 7}, Case{0, 7}, Case{7, 7}, Case{3, 15}, Case{1, 15}}) {
    SCOPED_TRACE(c.videoMode);
    startDisplay(c.videoMode);
    // An odd colour and some text give the open something to undo; on a fresh console the checks
    // could pass without it.
    console::setTextAttribute(0x1E);
    console::consoleWrite("left over");
    device_layer::openOutput();
    DisplayState state = displayState();
    EXPECT_EQ(state.attribute, c.normalAttribute);
    EXPECT_EQ(state.column, 1);
    EXPECT_EQ(state.row, 1);
    EXPECT_EQ(state.corner.character, ' ');
    EXPECT_EQ(state.corner.attribute, c.normalAttribute);
    EXPECT_FALSE(printer::printerIsOpen());
  }
}

TEST(DisplayOutput, EmphasisIsIntensityOutsideTheColourModes) {
  startDisplay(2);
  device_layer::openOutput();
  device_layer::emphasisOn();
  EXPECT_EQ(console::textAttribute(), 15);
  device_layer::emphasisOff();
  EXPECT_EQ(console::textAttribute(), 7);

  // In mode 3 the normal attribute is already 15, so switching emphasis on or off changes nothing.
  startDisplay(3);
  device_layer::openOutput();
  device_layer::emphasisOn();
  EXPECT_EQ(console::textAttribute(), 15);
  device_layer::emphasisOff();
  EXPECT_EQ(console::textAttribute(), 15);
}

TEST(DisplayOutput, PageEjectDoesNothingAndFinishEndsTheEmphasis) {
  startDisplay(2);
  device_layer::openOutput();
  console::consoleWrite("program");
  device_layer::emphasisOn();
  DisplayState before = displayState();
  device_layer::pageEject();
  DisplayState after = displayState();
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(after.column, before.column);
  EXPECT_EQ(after.row, before.row);
  // Cells count from 0 and the seven letters fill 0 to 6, so a character sent by the eject would
  // show in cell 7.
  EXPECT_EQ(console::cellAt({7, 0}).character, ' ');

  device_layer::finishOutput();
  EXPECT_EQ(console::textAttribute(), 7);
  EXPECT_EQ(console::cursorColumn(), before.column);
  EXPECT_FALSE(printer::printerIsOpen());
}
