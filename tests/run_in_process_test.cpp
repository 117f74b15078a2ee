// The whole program, run inside the test process on the recording host: what reaches the
// screen, cell by cell, with its attributes, and in what order the beep and the text come.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/runtime.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::InProcessRun;
using testing_support::runProgramInProcess;
using testing_support::ScreenRow;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

constexpr uint8_t Plain = 7, Emphasised = 15;

class WholeProgram : public ::testing::Test {
 protected:
  InProcessRun run(const std::vector<std::string>& parameters,
                   std::function<void(const std::string&)> afterDraw = {}) {
    WorkingDirectory inside(directory_.path());
    testing_support::InProcessOptions options;
    options.afterDraw = std::move(afterDraw);
    return runProgramInProcess(parameters, std::move(options));
  }
  static std::vector<std::string> errorLines(const InProcessRun& run) {
    std::vector<std::string> lines;
    for (const ScreenRow& row : run.rows) {
      std::size_t at = row.text.find("Error: ");
      if (at != std::string::npos) lines.push_back(row.text.substr(at));
    }
    return lines;
  }
  static bool beeped(const InProcessRun& run) {
    for (const std::string& event : run.events) {
      if (event.rfind("on ", 0) == 0) return true;
    }
    return false;
  }
  // Every tone has ended before the error line is drawn.
  static void expectBeepBeforeErrorLine(const InProcessRun& run) {
    bool toneEnded = false;
    for (const std::string& event : run.events) {
      if (event == "off") toneEnded = true;
      if (event.rfind("on ", 0) == 0) toneEnded = false;
      if (event.find("Error: ") != std::string::npos) {
        EXPECT_TRUE(toneEnded) << "the error line came before the beep had ended";
        EXPECT_EQ(event.rfind("draw Error: ", 0), 0u)
            << "the error line shares a draw with " << event;
        return;
      }
    }
    ADD_FAILURE() << "no error line";
  }
  TempDir directory_;
};

// The attribute of each character of `word` where it stands in `row`, from column `column`.
std::vector<uint8_t> attributesOf(const ScreenRow& row, std::size_t column, std::size_t length) {
  return std::vector<uint8_t>(row.attributes.begin() + static_cast<long>(column),
                              row.attributes.begin() + static_cast<long>(column + length));
}

TEST_F(WholeProgram, ListsOneFileWithTheReservedWordsEmphasised) {
  directory_.write("hello.pas",
                   "program Hello;\r\n"
                   "BEGIN { begin } WriteLn('end'); End.\r\n");
  InProcessRun result = run({"hello"});
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(beeped(result));
  // The display listing starts on a cleared screen.
  const std::vector<ScreenRow> screen(result.rows.end() - 25, result.rows.end());
  EXPECT_EQ(screen[0].text, "Beautifying: hello.pas");
  EXPECT_EQ(attributesOf(screen[0], 0, 22), std::vector<uint8_t>(22, Emphasised));
  EXPECT_EQ(screen[1].text, "program Hello;");
  EXPECT_EQ(screen[2].text, "BEGIN { begin } WriteLn('end'); End.");
  EXPECT_EQ(screen[3].text, "");

  std::vector<uint8_t> expected1(80, Plain);
  for (int c = 0; c < 7; ++c) expected1[c] = Emphasised;  // program
  EXPECT_EQ(screen[1].attributes, expected1);
  std::vector<uint8_t> expected2(80, Plain);
  for (int c = 0; c < 5; ++c) expected2[c] = Emphasised;    // BEGIN, not the one in the comment
  for (int c = 32; c < 35; ++c) expected2[c] = Emphasised;  // End, not the 'end' in the string
  EXPECT_EQ(screen[2].attributes, expected2);
}

TEST_F(WholeProgram, ListsSeveralFilesInNameOrderEachAfterItsProgressLine) {
  directory_.write("b.pas", "var b;\r\n");
  directory_.write("a.pas", "uses a;\r\n");
  directory_.write("c.txt", "not listed\r\n");
  directory_.write("C.PAS", "type c;\r\n");
  InProcessRun result = run({"*"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.transcript,
            "Beautifying: C.PAS\ntype c;\n"
            "Beautifying: a.pas\nuses a;\n"
            "Beautifying: b.pas\nvar b;\n");
  const std::vector<ScreenRow> screen(result.rows.end() - 25, result.rows.end());
  for (int r : {1, 3, 5}) {
    EXPECT_EQ(screen[static_cast<std::size_t>(r)].attributes[0], Emphasised) << "row " << r;
    EXPECT_EQ(screen[static_cast<std::size_t>(r)].attributes[5], Plain) << "row " << r;
  }
}

TEST_F(WholeProgram, ExitStatusesAndTheBeep) {
  directory_.write("prog.pas", "begin end.\r\n");
  struct Case {
    std::vector<std::string> parameters;
    int status;
    std::string error;  // "" when the run has no error line
  };
  const Case cases[] = {
      {{"prog"}, 0, ""},
      {{"/!"}, 0, ""},
      {{}, 1, ""},
      {{"/x"}, 1, "Error: Invalid parameter - /X"},
      {{"nofile"}, 1, "Error: No matching files found"},
      {{"prog", "out"}, 1, "Error: Cannot specify display output"},
      {{"prog", "/o=epson", "no/such/dir/out.lst"},
       1,
       "Error: Path not found  NO/SUCH/DIR/OUT.LST"},
  };
  for (const Case& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    InProcessRun result = run(c.parameters);
    EXPECT_EQ(result.status, c.status) << label;
    std::vector<std::string> errors = errorLines(result);
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << label;
      EXPECT_FALSE(beeped(result)) << label;
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{c.error}) << label;
      expectBeepBeforeErrorLine(result);
      EXPECT_NE(result.transcript.find("Usage: quorlix source"), std::string::npos) << label;
    }
  }
}

TEST_F(WholeProgram, AFailedWriteOrCtrlCEndsTheRunWithoutAnErrorLine) {
  directory_.write("prog.pas", "begin end.\r\n");
  {
    WorkingDirectory inside(directory_.path());
    testing_support::InProcessOptions failing;
    failing.standardOutputFailure = 160;  // a pipe closed by its reader
    InProcessRun result = runProgramInProcess({"prog"}, std::move(failing));
    EXPECT_EQ(result.status, 160);
    EXPECT_FALSE(beeped(result));
    EXPECT_TRUE(errorLines(result).empty());
  }
  InProcessRun interrupted = run({"prog"}, [](const std::string& drawn) {
    if (drawn == "draw Beautifying: ") runtime::requestBreak();
  });
  EXPECT_EQ(interrupted.status, 255);
  EXPECT_FALSE(beeped(interrupted));
  EXPECT_EQ(interrupted.transcript.find("Usage"), std::string::npos);
  EXPECT_NE(interrupted.transcript.find("^C"), std::string::npos) << interrupted.transcript;
}

TEST_F(WholeProgram, AFileRemovedAfterTheSearchEndsTheRunAfterThePartialListing) {
  directory_.write("a.pas", "begin end.");  // no final line end
  std::string doomed = directory_.write("b.pas", "end.\r\n");
  InProcessRun result = run({"*.pas"}, [&](const std::string& drawn) {
    if (drawn.find("Beautifying: b.pas") != std::string::npos) std::remove(doomed.c_str());
  });
  EXPECT_EQ(result.status, 1);
  // a.pas ended in mid-line, so the next progress line continues it.
  EXPECT_NE(result.transcript.find("Beautifying: a.pas\nbegin end.Beautifying: b.pas\n"
                                   "Error: File not found - b.pas\n"),
            std::string::npos)
      << result.transcript;
  expectBeepBeforeErrorLine(result);
}

TEST_F(WholeProgram, AFailedReadContinuesTheUnfinishedLineOfTheListing) {
  std::string text;
  while (text.size() < 100'000) text += "x := y + z_1; { plain }\r\n";
  directory_.write("big.pas", text);
  bool injected = false;
  InProcessRun result = run({"big"}, [&](const std::string& drawn) {
    // Once the listing has begun. The platform reads ahead 64 KiB at a time: the error comes with
    // the read after that.
    if (injected || drawn.find("x := ") == std::string::npos) return;
    dos::lastOpenedByteFile()->pendingError = EIO;
    injected = true;
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(errorLines(result), std::vector<std::string>{"Error: Disk read error: BIG.PAS"});
  // The error line goes on from the middle of the source line where the listing stopped.
  const std::string line = "x := y + z_1; { plain }";
  for (const ScreenRow& row : result.rows) {
    std::size_t at = row.text.find("Error: ");
    if (at == std::string::npos) continue;
    EXPECT_GT(at, 0u) << row.text;
    EXPECT_LT(at, line.size()) << row.text;
    EXPECT_EQ(row.text.substr(0, at), line.substr(0, at)) << row.text;
  }
  expectBeepBeforeErrorLine(result);
}

TEST_F(WholeProgram, BinaryBytesAndBrokenSyntaxAreListedUnchanged) {
  std::string binary;
  for (int b = 0; b < 256; ++b) {
    if (b != 7 && b != 8 && b != 9 && b != 10 && b != 13) binary.push_back(static_cast<char>(b));
  }
  // No line ends, NUL bytes, bytes of 128 and above, none of them well-formed UTF-8.
  directory_.write("a.pas", binary);
  directory_.write("b.pas", "\r\n{ unclosed comment begin\r\n");
  directory_.write("c.pas", "\r\nwriteln('unclosed string begin\r\n");
  directory_.write("d.pas", "\r\nbegin");
  InProcessRun result = run({"*"});
  EXPECT_EQ(result.status, 0);
  // The 251 drawn bytes fill three rows of 80 and eleven columns of a fourth, on which the next
  // progress line goes on.
  std::string shown = binary;
  shown[0] = ' ';  // NUL is shown as a blank
  std::size_t first = 0;
  while (first < result.rows.size() && result.rows[first].text != "Beautifying: a.pas") ++first;
  ASSERT_LT(first + 4, result.rows.size()) << result.transcript;
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(result.rows[first + 1 + r].text, shown.substr(80 * r, 80)) << "row " << r;
  }
  EXPECT_EQ(result.rows[first + 4].text, shown.substr(240) + "Beautifying: b.pas");
  // Neither an unclosed comment nor an unclosed string carries over into the next file.
  const std::vector<ScreenRow> screen(result.rows.end() - 25, result.rows.end());
  for (const ScreenRow& row : screen) {
    if (row.text.find("unclosed") != std::string::npos) {
      std::size_t at = row.text.find("begin");
      EXPECT_EQ(row.attributes[at], Plain) << row.text;
    }
    if (row.text == "begin") {
      EXPECT_EQ(row.attributes[0], Emphasised);
    }
  }
  EXPECT_NE(result.transcript.find("Beautifying: d.pas\n\nbegin"), std::string::npos)
      << result.transcript;
}

TEST_F(WholeProgram, DirectoriesFifosAndDotFilesThatMatchAreNotListed) {
  directory_.makeDirectory("dir.pas");
  ASSERT_EQ(mkfifo(directory_.join("pipe.pas").c_str(), 0644), 0);
  directory_.write(".hidden.pas", "begin end.\r\n");
  // Each passes the existence check, the listing finds nothing, and nothing waits on the FIFO.
  for (std::string pattern : {"*", "dir", "pipe", "*.PAS"}) {
    InProcessRun result = run({pattern});
    EXPECT_EQ(result.status, 0) << pattern;
    EXPECT_EQ(result.transcript, "") << pattern;
  }
  directory_.write("real.pas", "end.\r\n");
  InProcessRun result = run({"*"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.transcript, "Beautifying: real.pas\nend.\n");
}

TEST_F(WholeProgram, ParametersWithControlBytesAreSplitAndQuotedAsTheyStand) {
  directory_.write("prog.pas", "end.\r\n");
  InProcessRun split = run({"prog\x01", "\x1b"});  // control bytes only separate parameters
  EXPECT_EQ(split.status, 0);
  InProcessRun quoted = run({"prog", "/\x7f\x9c\xff"});
  EXPECT_EQ(quoted.status, 1);
  EXPECT_EQ(errorLines(quoted),
            std::vector<std::string>{"Error: Invalid parameter - /\x7f\x9c\xff"});
}

TEST_F(WholeProgram, ALargeFileReachesTheScreenWhole) {
  std::string text;
  std::string lines;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "  if X" + std::to_string(i) + " then Y := {" + std::to_string(i) + "} 'a';";
    text += line + "\r\n";
    lines += line + "\n";
  }
  directory_.write("big.pas", text);
  InProcessRun result = run({"big"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.transcript, "Beautifying: big.pas\n" + lines);
}

}  // namespace
