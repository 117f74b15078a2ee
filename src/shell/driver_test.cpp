#include "shell/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/beeper.h"
#include "support/in_process.h"
#include "support/screen_kit.h"
#include "support/temp_dir.h"

namespace {

using testing_support::InProcessRun;
using testing_support::runInProcess;
using testing_support::runProgramInProcess;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// The text after "Error: " on the screen, or "" when there is no error line.
std::string errorLine(const InProcessRun& run) {
  for (const auto& row : run.rows) {
    if (row.text.rfind("Error: ", 0) == 0) return row.text.substr(7);
  }
  return "";
}

bool beeped(const InProcessRun& run) {
  for (const std::string& event : run.events)
    if (event.rfind("on ", 0) == 0) return true;
  return false;
}

// The driver acts on each outcome of the command line, on the real file system: the screen, the
// beep and the status.
TEST(RunProgram, ActsOnTheCommandLinesOutcome) {
  TempDir directory;
  directory.write("prog.pas", "begin end.\n");
  WorkingDirectory inside(directory.path());
  struct Case {
    std::vector<std::string> parameters;
    int status;
    std::string error;   // "" for none
    std::string screen;  // a text the screen shows
  };
  const Case cases[] = {
      {{}, 1, "", "Usage: quorlix source"},
      {{"/!"}, 0, "", "- GENERAL INFORMATION -"},
      {{"/c", "/!", "/x"}, 0, "", "- GENERAL INFORMATION -"},
      {{"/X", "/!"}, 1, "Invalid parameter - /X", "Usage: quorlix source"},
      {{"nofile"}, 1, "No matching files found", "Usage: quorlix source"},
      {{"prog", "out"}, 1, "Cannot specify display output", "Usage: quorlix source"},
      {{"prog"}, 0, "", "Beautifying: prog.pas"},
  };
  for (const Case& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    InProcessRun run = runProgramInProcess(c.parameters);
    EXPECT_EQ(run.status, c.status) << label;
    EXPECT_EQ(errorLine(run), c.error) << label;
    EXPECT_EQ(beeped(run), !c.error.empty()) << label;
    EXPECT_NE(run.transcript.find(c.screen), std::string::npos) << label << run.transcript;
  }
}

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
