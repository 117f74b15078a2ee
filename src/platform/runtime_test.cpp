/*
 * Runs small bodies through platform::runInProcess on a MemoryHost, which records what reaches it.
 * The tests then compare the returned exit status, the bytes in standardOutput or the recorded
 * events. The bodies capture nothing: they reach the host by casting platform::host() and pass
 * values through static locals. In these tests screen text shows up in standardOutput only where
 * captureTranscript is set.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory_host.h"
#include "platform/speaker.h"

namespace {

TEST(Runtime, ReportShowsThreeDigitsAndThePlace) {
  // The report is 33 characters with its CR and LF, so 40 bytes leave room.
  char buffer[40];
  EXPECT_EQ(runtime::runtimeReport(5, runtime::CheckPlace::ConsoleWrite, buffer),
            "Runtime error 005 at 0001:0062.\r\n");
  EXPECT_EQ(runtime::runtimeReport(162, runtime::CheckPlace::EndOfFileTest, buffer),
            "Runtime error 162 at 0003:0045.\r\n");
}

TEST(Runtime, ExitStatusReachesTheTest) {
  platform::MemoryHost host;
  EXPECT_EQ(platform::runInProcess(host, {}, [] { runtime::exitProgram(1); }), 1);
  EXPECT_EQ(platform::runInProcess(host, {}, [] {}), 0);
  EXPECT_EQ(platform::runInProcess(host, {"a", "b"}, [] { runtime::exitProgram(7); }), 7);
}

TEST(Runtime, FailedCheckWritesTheReportStraightToStandardOutput) {
  platform::MemoryHost host;
  int status = platform::runInProcess(host, {}, [] {
    // captureTranscript is off here, so this text must not appear beside the report in
    // standardOutput.
    console::consoleWrite("on the screen only\r\n");
    runtime::failIoCheck(159, runtime::CheckPlace::ChannelWrite);
  });
  EXPECT_EQ(status, 159);
  EXPECT_EQ(host.standardOutput, "Runtime error 159 at 0002:0031.\r\n");
}

// Standard output gone: the end of the run still gives the failure's code, never 0, and the
// report that cannot be written does not bring the run back to the check.
TEST(Runtime, AFinalWriteThatFailsIsNeverASuccess) {
  platform::MemoryHost host;
  host.captureTranscript = true;
  host.standardOutputFailure = 160;
  EXPECT_EQ(platform::runInProcess(host, {}, [] { console::consoleWrite("text"); }), 160);
  // The first failure wins: the check's 101 is returned, although writing its report fails with
  // 160.
  EXPECT_EQ(platform::runInProcess(
                host, {}, [] { runtime::failIoCheck(101, runtime::CheckPlace::ChannelClose); }),
            101);
  EXPECT_EQ(host.standardOutput, "");
}

TEST(Runtime, BreakNoticedByAFileOperationEndsWith255) {
  platform::MemoryHost host;
  host.setup.columns = 10;
  host.setup.rows = 2;
  host.captureTranscript = true;
  static bool passed;
  // The static outlives the test, so a repeated run needs it cleared.
  passed = false;
  int status = platform::runInProcess(host, {}, [] {
    runtime::checkBreak();  // nothing pending: goes on
    // The key press only leaves a break pending; the checkBreak after it ends the run, so passed
    // stays false.
    static_cast<platform::MemoryHost&>(platform::host()).pressCtrlC();
    runtime::checkBreak();
    passed = true;
  });
  EXPECT_EQ(status, 255);
  EXPECT_FALSE(passed);
  EXPECT_EQ(host.standardOutput, "^C\n");
  // The next run starts without the break.
  EXPECT_EQ(platform::runInProcess(host, {}, [] { console::consoleWrite("x"); }), 0);
}

TEST(Runtime, TheCaretNeverOverwritesTextOnTheCursorsRow) {
  struct Case {
    const char* name;
    const char* before;  // written before the break, which the next write notices
    const char* shown;
  };
  // A CR moves the cursor back without erasing the row, so a caret written there would hide text.
  // After "one\r" it goes to the next row, while after plain "one" it follows on the same row.
  const Case cases[] = {
      {"after a whole line", "one\r\n", "one\n^C\n"},
      {"after the text of an unfinished line", "one", "one^C\n"},
      {"between the CR and the LF of a line end", "one\r", "one\n^C\n"},
      {"after a CR over leading blanks", "  one\r", "  one\n^C\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryHost host;
    host.setup.columns = 10;
    host.setup.rows = 4;
    host.captureTranscript = true;
    static const char* before;
    before = c.before;
    int status = platform::runInProcess(host, {}, [] {
      console::consoleWrite(before);
      static_cast<platform::MemoryHost&>(platform::host()).pressCtrlC();
      // The break is noticed before this line feed takes effect, or "one" would give "one\n^C\n".
      console::consoleWrite("\n");
    });
    EXPECT_EQ(status, 255);
    EXPECT_EQ(host.standardOutput, c.shown);
  }
}

TEST(Runtime, SpeakerClockAndCursorShapeAreRecorded) {
  platform::MemoryHost host;
  platform::runInProcess(host, {}, [] {
    bios::Registers cursorType;
    cursorType.ax = 0x0100;
    // The high byte is the cursor's first scan line and the low byte its last: 0x0607 is recorded
    // as 6 and 7.
    cursorType.cx = 0x0607;
    bios::biosVideo(cursorType);
    bios::Registers other;
    other.ax = 0x0200;  // not provided: nothing happens
    bios::biosVideo(other);
    speaker::toneOn(900);
    speaker::pause(300);
    speaker::toneOff();
    console::consoleWrite("\a");
  });
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"cursor 6 7", "on 900", "pause 300", "off", "bell"}));
  EXPECT_EQ(host.cursorShapes, (std::vector<std::pair<uint8_t, uint8_t>>{{6, 7}}));
}

TEST(Runtime, APauseWritesTheScreenOutFirst) {
  platform::MemoryHost host;
  host.captureTranscript = true;
  host.setup.rows = 2;
  static std::string seenAtPause;
  platform::runInProcess(host, {}, [] {
    console::consoleWrite("a\r\nb\r\nc");  // "a" has scrolled off
    speaker::pause(10);
    seenAtPause = static_cast<platform::MemoryHost&>(platform::host()).standardOutput;
  });
  // "b" and "c" still fill the two rows, so they reach standardOutput only when the run ends.
  EXPECT_EQ(seenAtPause, "a\n");
  EXPECT_EQ(host.standardOutput, "a\nb\nc\n");
}

}  // namespace
