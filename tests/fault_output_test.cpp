// Output that fails under the built program: a printer output on a full device, a disk file
// that cannot grow, standard output closed or a pipe with no reader. Each ends the run with the
// failed check's code and its report, and nothing written before the fault is lost.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "fault_child.h"
#include "platform/dos_errors.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::Child;
using fault_testing::endsWithRuntimeReport;
using fault_testing::EpsonOff;
using fault_testing::EpsonOn;
using fault_testing::EpsonOpen;
using fault_testing::runChild;
using testing_support::readFile;
using testing_support::TempDir;

const std::string SmallSource = "begin x end\r\n";
const std::string SmallListing = EpsonOpen + EpsonOff + EpsonOn + "begin" + EpsonOff + " x " +
                                 EpsonOn + "end" + EpsonOff + "\r\n";

std::string manyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "begin x" + std::to_string(i) + " := 1 end;\r\n";
  return text;
}

TEST(OutputFaults, APrinterOnAFullDeviceEndsWith159AtItsFirstWrite) {
  TempDir dir;
  dir.write("a.pas", SmallSource);
  auto run = runChild({"a.pas", "/dev/full", "/o=epson"}, {.directory = dir.path()});
  EXPECT_EQ(run.status, 159);
  // The open stream is the first write, so the report is all the console shows: no beep, no
  // error line, no usage screen.
  EXPECT_TRUE(endsWithRuntimeReport(run.output, 159)) << run.output;
  EXPECT_EQ(run.output.find("Runtime error"), 0u) << run.output;
}

TEST(OutputFaults, ADiskFileThatCannotGrowEndsWith101AndKeepsEveryByteThatFit) {
  TempDir dir;
  dir.write("a.pas", manyLines(4000));
  dir.write("b.pas", manyLines(9000));
  auto full = runChild({"*.pas", "out.lst", "/o=epson"}, {.directory = dir.path()});
  ASSERT_EQ(full.status, 0) << full.output;
  std::string everything = readFile(dir.join("out.lst"));

  // The limit falls inside the second file, in the middle of a buffer's write.
  static constexpr rlim_t limit = 200001;
  ASSERT_GT(everything.size(), limit);
  auto limited =
      runChild({"*.pas", "out.lst", "/o=epson"}, {.directory = dir.path(), .prepare = [] {
                                                    ::signal(SIGXFSZ, SIG_IGN);
                                                    rlimit size{limit, limit};
                                                    setrlimit(RLIMIT_FSIZE, &size);
                                                  }});
  EXPECT_EQ(limited.status, 101);
  EXPECT_EQ(limited.output.find("Beautifying: a.pas\nBeautifying: b.pas\nRuntime error 101 at "),
            0u)
      << limited.output;
  EXPECT_TRUE(endsWithRuntimeReport(limited.output, 101)) << limited.output;
  std::string kept = readFile(dir.join("out.lst"));
  EXPECT_EQ(kept.size(), limit);
  EXPECT_TRUE(everything.compare(0, kept.size(), kept) == 0) << "not a prefix of the full run";
}

TEST(OutputFaults, StandardOutputClosedEndsWithTheWriteFaultAfterThePrinterFileIsWhole) {
  const uint8_t code = dos::deviceWriteErrorCode(EBADF);
  TempDir dir;
  dir.write("a.pas", SmallSource);
  struct Case {
    std::vector<std::string> arguments;
  };
  for (const Case& c : {Case{{"a.pas", "out.lst", "/o=epson"}}, Case{{"a.pas"}}}) {
    SCOPED_TRACE(c.arguments.size());
    auto run = runChild(c.arguments, {.directory = dir.path(), .closeStandardOutput = true});
    EXPECT_EQ(run.status, code);
  }
  EXPECT_EQ(readFile(dir.join("out.lst")), SmallListing);
}

TEST(OutputFaults, APipeWithoutAReaderEndsWithTheWriteFaultNotWithTheSignal) {
  const uint8_t code = dos::deviceWriteErrorCode(EPIPE);
  TempDir dir;
  dir.write("a.pas", SmallSource);
  dir.write("big.pas", manyLines(200000));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::size_t readBeforeLeaving;  // 0: no reader from the start
  };
  const Case cases[] = {
      {"printer listing, no reader", {"a.pas", "out.lst", "/o=epson"}, 0},
      {"display listing, no reader", {"a.pas"}, 0},
      {"display listing, the reader leaves", {"big.pas"}, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    if (c.readBeforeLeaving == 0) close(ends[0]);
    Child child(c.arguments, {.directory = dir.path(), .standardOutput = ends[1]});
    close(ends[1]);
    if (c.readBeforeLeaving > 0) {
      std::string got;
      char buffer[4096];
      while (got.size() < c.readBeforeLeaving) {
        ssize_t n = read(ends[0], buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      close(ends[0]);
      ASSERT_GE(got.size(), c.readBeforeLeaving);
      // What came before the reader left is the listing as a whole run shows it.
      auto whole = runChild(c.arguments, {.directory = dir.path()});
      EXPECT_TRUE(whole.output.compare(0, got.size(), got) == 0) << "not the listing's start";
    }
    auto run = child.finish(60);
    EXPECT_EQ(run.status, code);
  }
  EXPECT_EQ(readFile(dir.join("out.lst")), SmallListing);
}

}  // namespace
