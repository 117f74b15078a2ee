/*
 * Checks DisplayDevice by the state it leaves in the console: attribute, cursor and cells. Every
 * test needs startDisplay before open, and open before emphasis, because the video mode decides
 * the normal attribute that emphasis starts from. No printer is set up, as the device draws on the
 * console alone.
 */
#include "devices/display_device.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

struct DisplayState {
  uint8_t attribute;
  uint8_t column;
  uint8_t row;
  console::Cell corner;
};

// The state is copied out, so one taken before a call can be compared with one taken after it.
DisplayState displayState() {
  return {console::textAttribute(), console::cursorColumn(), console::cursorRow(),
          console::cellAt({0, 0})};
}

void startDisplay(uint8_t videoMode) {
  console::Setup setup;
  setup.videoMode = videoMode;
  console::initConsole(setup, nullptr);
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
    console::setTextAttribute(0x1E);
    console::consoleWrite("left over");
    DisplayDevice display;
    // An empty result means that the display opened; a Fatal would carry the reason it did not.
    EXPECT_FALSE(display.open().has_value());
    DisplayState state = displayState();
    EXPECT_EQ(state.attribute, c.normalAttribute);
    EXPECT_EQ(state.column, 1);
    EXPECT_EQ(state.row, 1);
    EXPECT_EQ(state.corner.character, ' ');
    EXPECT_EQ(state.corner.attribute, c.normalAttribute);
  }
}

TEST(DisplayOutput, EmphasisIsIntensityOutsideTheColourModes) {
  // One object serves both modes: its class declares no fields, and what it changes lives in the
  // console, which startDisplay sets up again.
  DisplayDevice display;
  startDisplay(2);
  display.open();
  display.emphasisOn();
  EXPECT_EQ(console::textAttribute(), 15);
  display.emphasisOff();
  EXPECT_EQ(console::textAttribute(), 7);

  startDisplay(3);
  display.open();
  display.emphasisOn();
  EXPECT_EQ(console::textAttribute(), 15);
  display.emphasisOff();
  EXPECT_EQ(console::textAttribute(), 15);
}

TEST(DisplayOutput, PageEjectDoesNothingAndFinishEndsTheEmphasis) {
  DisplayDevice display;
  startDisplay(2);
  display.open();
  display.write("program");
  display.emphasisOn();
  DisplayState before = displayState();
  display.pageEject();
  DisplayState after = displayState();
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(after.column, before.column);
  EXPECT_EQ(after.row, before.row);
  // "program" fills cells 0 to 6 of the top row, so cell 7, under the cursor, must still be blank.
  EXPECT_EQ(console::cellAt({7, 0}).character, ' ');

  display.finish();
  // Finishing takes the attribute from 15 back to 7 but leaves the cursor where the text ended.
  EXPECT_EQ(console::textAttribute(), 7);
  EXPECT_EQ(console::cursorColumn(), before.column);
}
