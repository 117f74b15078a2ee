// Output that fails under the built program: a printer output on a full device, a disk file
// that cannot grow, standard output closed or a pipe with no reader. Each ends the run with the
// failed check's code and its report, and nothing written before the fault is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fault_child.h"
#include "platform/dos_errors.h"
#include "platform/io_worker.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::Child;
using fault_testing::endsWithRuntimeReport;
using fault_testing::EpsonOff;
using fault_testing::EpsonOn;
using fault_testing::EpsonOpen;
using fault_testing::runChild;
using printer_streams::PrinterSetting;
using printer_streams::printerSettings;
using testing_support::readFile;
using testing_support::TempDir;

const std::string SmallSource = "begin x end\r\n";
const std::string SmallListing = EpsonOpen + EpsonOff + EpsonOn + "begin" + EpsonOff + " x " +
                                 EpsonOn + "end" + EpsonOff + "\r\n";

// The run in `directory` with a file may grow no further than `limit` bytes; SIGXFSZ is left
// as a shell leaves it, to end the process.
fault_testing::ChildResult runWithFileSizeLimit(const std::vector<std::string>& arguments,
                                                const std::string& directory, rlim_t limit) {
  return runChild(arguments, {.directory = directory, .prepare = [limit] {
                                ::signal(SIGXFSZ, SIG_DFL);
                                rlimit size{limit, limit};
                                setrlimit(RLIMIT_FSIZE, &size);
                              }});
}

std::string largeSource() {
  std::string text;
  for (int i = 0; text.size() < 400'000; ++i)
    text += "begin x" + std::to_string(i) + " := y; end; { comment " + std::to_string(i) + " }\r\n";
  return text;
}

std::string manyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "begin x" + std::to_string(i) + " := 1 end;\r\n";
  return text;
}

// A full device fails the first write with 159 ("out of paper"): a printer's open stream, and
// standard output for a listing and for the usage screen alike.
TEST(OutputFaults, AFullDeviceEndsWith159AtItsFirstWrite) {
  TempDir dir;
  dir.write("a.pas", SmallSource);
  for (const PrinterSetting& setting : printerSettings()) {
    SCOPED_TRACE(setting.name);
    std::vector<std::string> arguments = {"a.pas", "/dev/full"};
    arguments.insert(arguments.end(), setting.switches.begin(), setting.switches.end());
    auto run = runChild(arguments, {.directory = dir.path()});
    EXPECT_EQ(run.status, 159);
    // The open stream is the first write, so the report is all the console shows: no beep, no
    // error line, no usage screen.
    EXPECT_TRUE(endsWithRuntimeReport(run.output, 159)) << run.output;
    EXPECT_EQ(run.output.find("Runtime error"), 0u) << run.output;
    EXPECT_EQ(run.output.find("Error: "), std::string::npos) << run.output;
  }
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"a"}, {}}) {
    SCOPED_TRACE(arguments.size());
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    auto run = runChild(arguments, {.directory = dir.path(), .standardOutput = full});
    close(full);
    EXPECT_EQ(run.status, 159);
  }
}

// A disk file that cannot grow (a file-size limit) ends the run with 101 at the write that
// passes the limit, or at the close when the listing stayed in the channel's buffer until then.
// The file keeps every byte that fit: the first bytes of the whole run.
TEST(OutputFaults, ADiskFileThatCannotGrowEndsWith101AndKeepsEveryByteThatFit) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sources;
    rlim_t limit;
    std::string shownBefore;  // the console before the report
  };
  const Case cases[] = {
      {"the limit inside the second file, in the middle of a buffer's write",
       {{"a.pas", manyLines(4000)}, {"b.pas", manyLines(9000)}},
       200001,
       "Beautifying: a.pas\nBeautifying: b.pas\n"},
      {"a write in mid-run", {{"a.pas", largeSource()}}, 100'000, "Beautifying: a.pas\n"},
      {"the close", {{"a.pas", "program p; begin end.\n"}}, 20, "Beautifying: a.pas\n"},
  };
  for (const Case& c : cases) {
    for (const PrinterSetting& setting : printerSettings()) {
      SCOPED_TRACE(std::string(c.name) + ", " + setting.name);
      TempDir dir;
      for (const auto& [name, text] : c.sources) dir.write(name, text);
      std::vector<std::string> arguments = {"*.pas", "out.lst"};
      arguments.insert(arguments.end(), setting.switches.begin(), setting.switches.end());
      auto whole = runChild(arguments, {.directory = dir.path()});
      ASSERT_EQ(whole.status, 0) << whole.output;
      std::string everything = readFile(dir.join("out.lst"));
      ASSERT_GT(everything.size(), c.limit);

      const rlim_t limit = c.limit;
      auto limited = runWithFileSizeLimit(arguments, dir.path(), limit);
      EXPECT_EQ(limited.status, 101);
      EXPECT_EQ(limited.output.find(c.shownBefore + "Runtime error 101 at "), 0u) << limited.output;
      EXPECT_TRUE(endsWithRuntimeReport(limited.output, 101)) << limited.output;
      std::string kept = readFile(dir.join("out.lst"));
      EXPECT_EQ(kept.size(), c.limit);
      EXPECT_TRUE(everything.compare(0, kept.size(), kept) == 0) << "not a prefix of the whole run";
    }
  }
}

// A plain text of exactly `size` bytes: lines without reserved words, so that its listing is
// the text itself.
std::string plainText(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() + 40 < size; ++i)
    text.append("x").append(std::to_string(i)).append(" := 1;\r\n");
  text.append(size - text.size(), ' ');
  return text;
}

// A display listing to a file that cannot grow past a limit: the file holds the transcript's
// first bytes up to it, and the run ends with 101 whether SIGXFSZ was ignored or left to end the
// process when it started, and whether the failing write is one of the first buffers (written
// by the main thread) or a later one (written by a thread where processors are spare).
TEST(OutputFaults, ATranscriptFileThatCannotGrowKeepsEveryByteThatFit) {
  TempDir dir;
  dir.write("a.pas", manyLines(150000));
  const std::string path = dir.join("out.txt");
  auto runTo = [&](std::function<void()> prepare) {
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    auto run = runChild(
        {"a.pas"}, {.directory = dir.path(), .standardOutput = out, .prepare = std::move(prepare)});
    close(out);
    return run;
  };
  ASSERT_EQ(runTo({}).status, 0);
  const std::string whole = readFile(path);
  for (rlim_t limit : {rlim_t{200'001}, rlim_t{3'000'017}}) {
    ASSERT_GT(whole.size(), limit + 256 * 1024);
    for (bool ignored : {true, false}) {
      SCOPED_TRACE(std::to_string(limit) + (ignored ? ", SIGXFSZ ignored" : ""));
      auto run = runTo([limit, ignored] {
        ::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
        rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
      });
      EXPECT_EQ(run.status, 101);
      EXPECT_TRUE(readFile(path) == whole.substr(0, limit));
    }
  }
}

// The write of a full buffer that fails ends the run as at the moment the buffer filled, however
// the run went on meanwhile: no later file's progress line on the console, the same report and
// status, and in the file exactly the bytes that fit.
TEST(OutputFaults, AFailedBufferWriteEndsTheRunWhereTheBufferFilled) {
  constexpr std::size_t Size = 64 * 1024;
  const std::size_t head = EpsonOpen.size() + EpsonOff.size();
  struct Case {
    const char* name;
    std::size_t firstFile;  // the size of a.pas
    rlim_t limit;
  };
  const Case cases[] = {
      {"the page eject after the first file fills the buffer whose write fails",
       2 * Size - 1 - head, Size},
      {"the first file ends soon after the buffer whose write fails", 2 * Size + 500 - head,
       Size + 1000},
      {"the first write fails, the first file ends just after it", Size + 10 - head, 0},
  };
  // The first buffers of a run are written by the main thread, the later ones by the writer.
  for (std::size_t before : {std::size_t{0}, dos::TransfersBeforeBackground * Size})
    for (Case c : cases) {
      c.firstFile += before;
      c.limit += before;
      SCOPED_TRACE(std::string(c.name) + (before ? ", by the writer" : ", by the main thread"));
      TempDir dir;
      dir.write("a.pas", plainText(c.firstFile));
      dir.write("b.pas", plainText(300));
      dir.write("c.pas", plainText(3 * Size));
      const std::vector<std::string> arguments = {"*.pas", "out.lst", "/o=epson"};
      auto whole = runChild(arguments, {.directory = dir.path()});
      ASSERT_EQ(whole.status, 0) << whole.output;
      const std::string everything = readFile(dir.join("out.lst"));
      ASSERT_EQ(everything.find('\f'), head + c.firstFile);

      const rlim_t limit = c.limit;
      auto limited = runWithFileSizeLimit(arguments, dir.path(), limit);
      EXPECT_EQ(limited.status, 101);
      EXPECT_EQ(limited.output, "Beautifying: a.pas\nRuntime error 101 at 0002:0031.\r\n");
      EXPECT_TRUE(readFile(dir.join("out.lst")) == everything.substr(0, limit));
    }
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
