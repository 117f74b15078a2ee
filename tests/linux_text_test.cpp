// A Linux source file through the transcript, in whole runs of the built program: bare line
// feeds, tabs and UTF-8 list line for line, and QUORLIX_COLOR=always puts exactly the reserved
// words in bold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "support/reserved_words.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::runQuorlix;
using testing_support::TempDir;

// The last comment holds the three bytes of U+202E, a character that reverses text direction, and
// a lone lead byte 0xC3 that starts no complete character. Both are expected back byte by byte as
// code page 437 characters: E2 80 AE as ΓÇ« and C3 as ├, while ordinary UTF-8 such as ö or 日 comes
// through unchanged.
const std::string Source =
    "program Größen;\n"
    "{ Länge × Breite: 日本語 }\n"
    "\tif\tx = 1 then\n"
    "123456789\tend;\n"
    "  WriteLn('π ≈ 3.14'); { \xe2\x80\xae bytes } \xc3\n"
    "end.\n";

// The same lines as a terminal with tabs every eight columns shows them.
const std::vector<std::string> Shown = {
    "program Größen;",
    "{ Länge × Breite: 日本語 }",
    "        if      x = 1 then",
    "123456789       end;",
    "  WriteLn('π ≈ 3.14'); { ΓÇ« bytes } ├",
    "end.",
};

// A line feed at the end of the text yields no extra empty line, so the six source lines and the
// progress line give exactly seven entries.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Each test gets its own directory and source file. The variable is removed in TearDown because
// setenv changes the whole test process, and a failed ASSERT leaves a test body early.
class LinuxText : public testing::Test {
 protected:
  void SetUp() override { source_ = directory_.write("linux.pas", Source); }
  void TearDown() override { unsetenv("QUORLIX_COLOR"); }

  TempDir directory_;
  std::string source_;
};

TEST_F(LinuxText, ListsLineForLine) {
  testing_support::ProcessResult result = runQuorlix({source_});
  ASSERT_EQ(result.status, 0);
  std::vector<std::string> lines = linesOf(result.output);
  ASSERT_EQ(lines.size(), Shown.size() + 1) << result.output;
  EXPECT_EQ(lines[0], "Beautifying: linux.pas");
  for (std::size_t i = 0; i < Shown.size(); ++i) EXPECT_EQ(lines[i + 1], Shown[i]);
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

TEST_F(LinuxText, QuorlixColorAlwaysPutsExactlyTheReservedWordsInBold) {
  for (const char* value : {"always", "ALWAYS", "Always"}) {
    SCOPED_TRACE(value);
    setenv("QUORLIX_COLOR", value, 1);
    testing_support::ProcessResult result = runQuorlix({source_});
    ASSERT_EQ(result.status, 0);
    std::vector<std::string> lines = linesOf(result.output);
    ASSERT_EQ(lines.size(), Shown.size() + 1);
    EXPECT_EQ(lines[0], "\x1b[1mBeautifying: linux.pas\x1b[22m");
    // Outside comments and strings, every word is bold exactly when it is reserved.
    const std::vector<std::string> bold = {"program", "if", "then", "end", "end"};
    // Collects the bold words of the whole listing in order, repeats included, so a missed word
    // fails the comparison as surely as an extra one.
    std::vector<std::string> found;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      for (std::size_t at = line.find("\x1b[1m"); at != std::string::npos;
           at = line.find("\x1b[1m", at + 1)) {
        std::size_t end = line.find("\x1b[22m", at);
        ASSERT_NE(end, std::string::npos) << "bold not closed before the line's end: " << line;
        // The opening sequence is four bytes long. For a bold "end" at the start of a line, the
        // closing sequence is found at 7, and 7 - 0 - 4 leaves the three letters.
        std::string word = line.substr(at + 4, end - at - 4);
        EXPECT_TRUE(testing_support::isReservedWord(word)) << word;
        found.push_back(word);
      }
      std::string plain;
      // Drops the escape sequences to compare the bare text. Each skip is one less than the
      // sequence's length, since the loop's own ++c takes the last byte.
      for (std::size_t c = 0; c < line.size(); ++c) {
        if (line.compare(c, 4, "\x1b[1m") == 0)
          c += 3;
        else if (line.compare(c, 5, "\x1b[22m") == 0)
          c += 4;
        else
          plain += line[c];
      }
      EXPECT_EQ(plain, Shown[i - 1]);
    }
    EXPECT_EQ(found, bold);
  }
}

TEST_F(LinuxText, AnyOtherValueLeavesNoEscapeByte) {
  for (const char* value : {"", "never", "auto", "1", "alwaysx"}) {
    SCOPED_TRACE(value);
    // "alwaysx" makes sure that the whole value is compared and not just its beginning.
    setenv("QUORLIX_COLOR", value, 1);
    setenv("FORCE_COLOR", "1", 1);
    testing_support::ProcessResult result = runQuorlix({source_});
    // Removed before the assertions, which could otherwise return and leave it set for later
    // tests.
    unsetenv("FORCE_COLOR");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  }
}

// The program's own texts stay code page 437: the usage screen's frame is box drawing.
TEST_F(LinuxText, TheUsageScreensFrameIsUnchanged) {
  testing_support::ProcessResult result = runQuorlix({});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find(" ╓──"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("──╖\n"), std::string::npos);
  EXPECT_NE(result.output.find("╙──"), std::string::npos);
}

}  // namespace
