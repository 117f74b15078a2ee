/*
 * Checks the beeper through the ordered list of tone and pause events that an in-memory host
 * records, so a missing tone-off or a stray pause fails. The settings are shared by the whole
 * process, so each test starts by resetting them.
 */
#include "support/beeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/memory_host.h"

namespace {

using Events = std::vector<std::string>;

class BeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::startUp(host);
    beeper::initBeeper();
    // Drops whatever start-up recorded, leaving only the events that the test causes.
    host.events.clear();
  }
  platform::MemoryHost host;
};

TEST_F(BeeperTest, DefaultBeepIsOneToneOf900HertzFor300Milliseconds) {
  beeper::beep();
  EXPECT_EQ(host.events, (Events{"on 900", "pause 300", "off"}));
}

TEST_F(BeeperTest, ChangedSettingsLastForOneBeep) {
  beeper::beepSettings().count = 3;
  beeper::beepSettings().frequency = 440;
  beeper::beepSettings().gap = 5;
  beeper::beep();
  // Gaps fall between tones only: three tones give two pauses of 5 * 10 = 50 ms.
  EXPECT_EQ(host.events, (Events{"on 440", "pause 300", "off", "pause 50", "on 440", "pause 300",
                                 "off", "pause 50", "on 440", "pause 300", "off"}));
  host.events.clear();
  beeper::beep();
  EXPECT_EQ(host.events, (Events{"on 900", "pause 300", "off"}));

  beeper::beepSettings().count = 0;
  beeper::beepSettings().toneLength = 7000;  // 70000 ms taken in 16 bits
  host.events.clear();
  beeper::beep();
  // A count of 0 sounds nothing, yet beep() still resets the settings, so the length of 7000 must
  // be set again below.
  EXPECT_EQ(host.events, Events{});
  EXPECT_EQ(beeper::beepSettings().count, 1);
  EXPECT_EQ(beeper::beepSettings().toneLength, 30);

  beeper::beepSettings().toneLength = 7000;
  beeper::beep();
  EXPECT_EQ(host.events, (Events{"on 900", "pause " + std::to_string(70000 % 65536), "off"}));
}

}  // namespace
