// Ctrl-C (SIGINT) in the middle of a listing under the built program: on the display and on a
// printer the run ends with 255 after "^C" on the console, and what was listed stays listed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "fault_child.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::Child;
using fault_testing::EpsonOff;
using fault_testing::EpsonOpen;
using testing_support::readFile;
using testing_support::TempDir;

std::string lineOf(int i) {
  std::string number = std::to_string(i);
  std::string line = "x";
  line.append(number).append(" := ").append(number).append(";");
  return line;
}

TEST(BreakFaults, CtrlCDuringADisplayListingShowsCaretCAndKeepsEveryLineBefore) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 400000; ++i) text += lineOf(i) + "\r\n";
  dir.write("big.pas", text);

  Child child({"big.pas"}, {.directory = dir.path()});
  child.readUntil(200000, 60);
  child.signal(SIGINT);
  auto run = child.finish(60);
  EXPECT_EQ(run.status, 255);
  ASSERT_GE(run.output.size(), 3u);
  EXPECT_EQ(run.output.substr(run.output.size() - 3), "^C\n");

  // The progress line, then the source's lines in order; "^C" stands where the cursor was,
  // which may be after the first part of a line.
  std::istringstream lines(run.output);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "Beautifying: big.pas");
  int listed = 0;
  while (std::getline(lines, line)) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "^C") == 0) {
      EXPECT_EQ(lineOf(listed).compare(0, line.size() - 2, line, 0, line.size() - 2), 0) << line;
      break;
    }
    ASSERT_EQ(line, lineOf(listed));
    ++listed;
  }
  EXPECT_FALSE(std::getline(lines, line)) << "more after the break: " << line;
  EXPECT_GT(listed, 1000);
  EXPECT_LT(listed, 400000) << "the break came after the end";
}

// Ctrl-C or SIGTERM while the console is a pipe that takes no more bytes (a pager showing its
// first page, a reader that hangs): the run ends at once as the signal ends it (255 for Ctrl-C),
// without waiting for the reader, and not with the write fault of a failed write.
TEST(BreakFaults, ASignalWhileTheConsolePipeIsStalledEndsTheRunAtOnce) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 400000; ++i) text += lineOf(i) + "\r\n";
  dir.write("big.pas", text);
  for (const auto& [signal, status] : {std::pair{SIGINT, 255}, std::pair{SIGTERM, 128 + SIGTERM},
                                       std::pair{SIGHUP, 128 + SIGHUP}}) {
    SCOPED_TRACE(signal);
    Child child({"big.pas"}, {.directory = dir.path()});
    child.readUntil(100000, 60);
    // No more reading: the pipe fills and the listing waits on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child.signal(signal);
    EXPECT_TRUE(child.endsWithin(5000)) << "still waiting for the pipe";
    child.closeOutput();
    EXPECT_EQ(child.finish(60).status, status);
  }
}

// The size of the file at `path` once it holds at least `bytes` (or after a minute), reading
// the child's output every `milliseconds` meanwhile.
off_t sizeOnceGrown(Child& child, const std::string& path, off_t bytes, int milliseconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  struct stat info {};
  while ((stat(path.c_str(), &info) != 0 || info.st_size < bytes) &&
         std::chrono::steady_clock::now() < end) {
    child.readSome(milliseconds);
  }
  return info.st_size;
}

TEST(BreakFaults, CtrlCDuringAPrinterListingEndsWith255AndKeepsThePrinterFile) {
  TempDir dir;
  std::string source = dir.write("big.pas", "");
  ASSERT_EQ(truncate(source.c_str(), off_t{1} << 30), 0);
  std::string printed = dir.join("out.lst");

  Child child({"big.pas", "out.lst", "/o=epson"}, {.directory = dir.path()});
  const off_t before = 1 << 20;
  const off_t seen = sizeOnceGrown(child, printed, before, 5);
  ASSERT_GE(seen, before) << "the printer file never grew";
  child.signal(SIGINT);
  auto run = child.finish(60);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, "Beautifying: big.pas\n^C\n");

  // Every byte written before the break is in the file: the open stream, the emphasis-off
  // sequence and zeros, at least as many as had been seen on disk.
  std::string kept = readFile(printed);
  std::string head = EpsonOpen + EpsonOff;
  ASSERT_GE(kept.size(), static_cast<std::size_t>(before));
  EXPECT_EQ(kept.substr(0, head.size()), head);
  EXPECT_EQ(kept.find_first_not_of('\0', head.size()), std::string::npos);
  EXPECT_LT(kept.size(), std::size_t{1} << 30) << "the break came after the end";
}

// A break or an end signal while a full buffer is being written and the next one fills: the
// file holds every byte listed before the break, in order, and nothing else.
TEST(BreakFaults, ABreakOrAnEndSignalDuringAPrinterListingKeepsEveryByteBeforeItInOrder) {
  TempDir dir;
  std::string text;
  for (int i = 0; text.size() < (std::size_t{96} << 20); ++i) text.append(lineOf(i)).append("\r\n");
  dir.write("big.pas", text);
  const std::string listing = EpsonOpen + EpsonOff + text;
  const std::string printed = dir.join("out.lst");
  struct Case {
    int signal;
    int status;
    const char* shown;
  };
  for (const Case& c : {Case{SIGINT, 255, "Beautifying: big.pas\n^C\n"},
                        Case{SIGTERM, 128 + SIGTERM, "Beautifying: big.pas\n"}}) {
    SCOPED_TRACE(c.signal);
    unlink(printed.c_str());
    Child child({"big.pas", "out.lst", "/o=epson"}, {.directory = dir.path()});
    // Past the bytes the main thread writes itself, so that the writer is at work.
    const off_t before = off_t{16} << 20;
    const off_t seen = sizeOnceGrown(child, printed, before, 1);
    // Stopped at once, so that the listing cannot end before the signal takes effect.
    child.signal(SIGSTOP);
    ASSERT_GE(seen, before) << "the printer file never grew";
    child.signal(c.signal);
    child.signal(SIGCONT);
    auto run = child.finish(60);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.shown);
    const std::string kept = readFile(printed);
    EXPECT_GE(kept.size(), static_cast<std::size_t>(seen));
    EXPECT_LT(kept.size(), listing.size()) << "the break came after the end";
    EXPECT_TRUE(listing.compare(0, kept.size(), kept) == 0) << "not the listing's first bytes";
  }
}

}  // namespace
