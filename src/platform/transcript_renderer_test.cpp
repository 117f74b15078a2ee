#include "platform/transcript_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/memory_host.h"
#include "platform/runtime.h"

namespace {

// A 12 x 4 screen: rows scroll off (a blank one among them), the window is cleared, box
// characters and the PC's symbols are drawn, and the run ends with rows left on the screen.
void scriptedScreen() {
  console::consoleWrite("first   \r\n");  // trailing blanks are dropped
  console::consoleEndLine();              // a blank row, written when it scrolls off
  console::consoleWrite(
      "\xd6\xc4\xc4\xb7 \x9c"
      "5\r\n");
  console::setTextAttribute(0x0F);  // attributes do not show
  console::consoleWrite("\xba\x01\x7f\xba\r\nwrapping past the edge\r\n");
  console::consoleWrite(std::string_view("\0\0x\0\0\r\n", 7));  // byte 0 is a blank
  console::clearWindow();
  console::consoleWrite("after clear\r\n\r\n\xff\r\n\r\n");  // 255 is a no-break space
  console::moveCursor(3, 4);
  console::consoleWrite("end");
}

TEST(TranscriptRenderer, ScriptedScreenByteForByte) {
  platform::MemoryHost host;
  host.setup.columns = 12;
  host.setup.rows = 4;
  host.captureTranscript = true;
  EXPECT_EQ(platform::runInProcess(host, {}, scriptedScreen), 0);
  EXPECT_EQ(host.standardOutput,
            "first\n"
            "\n"
            "\u2553\u2500\u2500\u2556 \u00a35\n"
            "\u2551\u263a\u2302\u2551\n"
            // the clear: the screen down to its last row that is not blank
            "wrapping pas\n"
            "t the edge\n"
            "  x\n"
            // scrolled off after the clear
            "after clear\n"
            "\n"
            // what is left at the end
            "\u00a0\n"
            "\n"
            "  end\n");
}

TEST(TranscriptRenderer, ABlankScreenAtTheEndWritesNothing) {
  platform::MemoryHost host;
  host.captureTranscript = true;
  EXPECT_EQ(platform::runInProcess(host, {}, [] { console::consoleWrite("   \r\n"); }), 0);
  EXPECT_EQ(host.standardOutput, "");
}

TEST(TranscriptRenderer, TheRuntimeReportFollowsTheRowsWrittenAtTheEnd) {
  platform::MemoryHost host;
  host.setup.columns = 20;
  host.setup.rows = 3;
  host.captureTranscript = true;
  int status = platform::runInProcess(host, {}, [] {
    console::consoleWrite("one\r\ntwo\r\nthree\r\nfour");
    runtime::failIoCheck(101, runtime::CheckPlace::ChannelWrite);
  });
  EXPECT_EQ(status, 101);
  EXPECT_EQ(host.standardOutput, "one\ntwo\nthree\nfour\nRuntime error 101 at 0002:0031.\r\n");
}

TEST(TranscriptRenderer, AListingLargerThanTheBufferArrivesWhole) {
  platform::MemoryHost host;
  host.captureTranscript = true;
  EXPECT_EQ(
      platform::runInProcess(host, {},
                             [] {
                               for (int i = 0; i < 20000; ++i) {
                                 console::consoleWrite("line " + std::to_string(i) + " \xc4\r\n");
                               }
                             }),
      0);
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "line " + std::to_string(i) + " \u2500\n";
  EXPECT_EQ(host.standardOutput, expected);
}

TEST(TranscriptRenderer, AFailedWriteWhenTheBufferFillsEndsTheRunWithItsCode) {
  platform::MemoryHost host;
  host.captureTranscript = true;
  host.standardOutputFailure = 160;
  static int linesWritten;
  linesWritten = 0;
  int status = platform::runInProcess(host, {}, [] {
    for (int i = 0; i < 100000; ++i) {
      console::consoleWrite("some text of a listing\r\n");
      ++linesWritten;
    }
  });
  EXPECT_EQ(status, 160);
  EXPECT_LT(linesWritten, 100000);
  EXPECT_EQ(host.standardOutput, "");
}

}  // namespace
