// quorlix-render on bad input and faults: a clear message naming the file, status 1 and no
// partial PDF; a cut or foreign stream rendered with one line on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;

namespace {

ProcessResult render(const TempDir& dir, const std::vector<std::string>& args,
                     const std::string& input = "") {
  ProcessOptions options;
  options.directory = dir.path();
  options.input = input;
  return runProgram(QUORLIX_RENDER_BINARY, args, options);
}

// The names in the directory, its own temporary files among them.
std::vector<std::string> namesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool isPdf(const std::string& bytes) {
  return bytes.rfind("%PDF-", 0) == 0;
}

}  // namespace

TEST(RenderErrors, FilesThatCannotBeReadOrWrittenAreNamed) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"missing input",
       {"missing.prn"},
       "quorlix-render: cannot open missing.prn: No such file or directory\n"},
      {"a directory as input", {"sub"}, "quorlix-render: cannot read sub: Is a directory\n"},
      {"output in a missing directory",
       {"in.prn", "nowhere/out.pdf"},
       "quorlix-render: cannot write nowhere/out.pdf: No such file or directory\n"},
      {"output over its input",
       {"in.pdf"},
       "quorlix-render: cannot write in.pdf: it is the input in.pdf\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("in.prn", "text\n");
    dir.write("in.pdf", "not a PDF");
    dir.makeDirectory("sub");
    std::vector<std::string> before = namesIn(dir);
    ProcessResult r = render(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, c.message);
    EXPECT_EQ(namesIn(dir), before);  // nothing left behind
    EXPECT_EQ(readFile(dir.join("in.pdf")), "not a PDF");
  }
}

TEST(RenderErrors, AFailedWriteLeavesTheOldFileAndNoPartialPdf) {
  TempDir dir;
  dir.write("in.prn", "text\n");
  ProcessOptions options;
  options.directory = dir.path();
  options.standardOutputPath = "/dev/full";
  ProcessResult full = runProgram(QUORLIX_RENDER_BINARY, {"in.prn", "-"}, options);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.errors, "quorlix-render: cannot write -: No space left on device\n");
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"in.prn"});
}

TEST(RenderErrors, CutAndUnknownCommandsAreRenderedAndReported) {
  TempDir dir;
  dir.write("cut.prn",
            "before\x1b"
            "3");
  ProcessResult cut = render(dir, {"cut.prn"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.errors,
            "quorlix-render: cut.prn: the stream ends inside the command at byte 6; everything "
            "before it is rendered\n");
  EXPECT_TRUE(isPdf(readFile(dir.join("cut.pdf"))));

  dir.write("odd.prn",
            "a\x1b~b\x1b\xff"
            "c\x1b~");
  ProcessResult odd = render(dir, {"odd.prn", "odd out.pdf"});
  EXPECT_EQ(odd.status, 0);
  EXPECT_EQ(odd.errors, "quorlix-render: odd.prn: 3 unknown commands skipped\n");
  EXPECT_TRUE(isPdf(readFile(dir.join("odd out.pdf"))));
}

TEST(RenderErrors, StandardInputToStandardOutput) {
  TempDir dir;
  ProcessResult r = render(dir, {"-"}, "hello\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(isPdf(r.output));
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{});
}

TEST(RenderErrors, CommandLine) {
  TempDir dir;
  ProcessResult help = render(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: quorlix-render [OPTION]... INPUT [OUTPUT]\n", 0), 0u);
  ProcessResult version = render(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("quorlix-render ", 0), 0u);
  ProcessResult bad = render(dir, {"--printer=laser", "x.prn"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors,
            "quorlix-render: unknown printer 'laser' (epson or 3812)\n"
            "Try 'quorlix-render --help' for more information.\n");
}
