#include "shell/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/beeper.h"
#include "support/in_process.h"
#include "support/screen_kit.h"

namespace {

using testing_support::InProcessRun;
using testing_support::runInProcess;

InProcessRun fatalAfter(std::string alreadyOnScreen, std::string message) {
  return runInProcess({}, [=] {
    beeper::initBeeper();
    screen_kit::initScreenKit();
    console::consoleWrite(alreadyOnScreen);
    driver::reportFatal(String255(message));
  });
}

TEST(ReportFatal, BeepsThenContinuesTheUnfinishedLineAndShowsTheUsageScreen) {
  InProcessRun run = fatalAfter("  x := 1", "Disk read error: A.PAS");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.rows[0].text, "  x := 1Error: Disk read error: A.PAS");
  // The error line is in high intensity, what stood before it is not.
  EXPECT_EQ(run.rows[0].attributes[7], 7);
  for (std::size_t c = 8; c < run.rows[0].text.size(); ++c)
    EXPECT_EQ(run.rows[0].attributes[c], 15);
  // The banner's frame starts on the row below the error line.
  EXPECT_EQ(run.rows[1].text.substr(0, 2), " \xd6");

  // The whole tone, with its pause, lies between the text before and the error line.
  std::vector<std::string> untilError;
  for (const std::string& event : run.events) {
    if (event.rfind("cursor", 0) == 0) continue;
    untilError.push_back(event.rfind("draw ", 0) == 0 ? event.substr(0, 12) : event);
    if (event.rfind("draw Error", 0) == 0) break;
  }
  EXPECT_EQ(untilError, (std::vector<std::string>{"draw   x := ", "on 900", "pause 300", "off",
                                                  "draw Error: "}));
}

TEST(ReportFatal, ALongMessageIsWrittenWhole) {
  std::string message = "File not found - " + std::string(238, 'D');
  ASSERT_EQ(message.size(), 255u);
  InProcessRun run = fatalAfter("", message);
  std::string line = "Error: " + message;
  // 262 characters: three full rows of 80 and 22 on the fourth.
  std::string shown;
  for (int r = 0; r < 4; ++r) shown += run.rows[static_cast<std::size_t>(r)].text;
  EXPECT_EQ(shown, line);
  EXPECT_EQ(run.rows[3].text.size(), 22u);
}

}  // namespace
