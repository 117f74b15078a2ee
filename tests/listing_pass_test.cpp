/*
 * Runs the listing over small source files in temporary directories and compares what reaches the
 * screen or the printer file. Most tests run the program inside the test process on a MemoryHost,
 * whose cells or captured transcript are read afterwards; the path test starts the built program
 * instead, because it needs a current directory of its own. Sources and host settings must be in
 * place before the run, and the output file is read only after it. Printer output is compared from
 * its end, since other bytes may stand before the first listed file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/memory_host.h"
#include "shell/driver.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

const std::string EmphasisOn = "\x1bG", EmphasisOff = "\x1bH", FormFeed = "\x0c";

// The lines of the screen's transcript that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& transcript, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < transcript.size()) {
    // A last line without a line feed runs to the end of the text; at then becomes size + 1, which
    // ends the loop.
    std::size_t end = transcript.find('\n', at);
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(at, end - at);
    // With a start position of 0, rfind can match only at the beginning of the line.
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ListingTest : public ::testing::Test {
 protected:
  // Capturing must be switched on before the run, as the tests read the progress lines from
  // host.standardOutput afterwards.
  int run(const std::vector<std::string>& arguments) {
    host.captureTranscript = true;
    return platform::runInProcess(host, arguments, [] { driver::runProgram(); });
  }
  TempDir dir;
  platform::MemoryHost host;
};

TEST_F(ListingTest, DisplayShowsReservedWordsInHighIntensity) {
  dir.write("a.pas", "program p;\r\nbegin {end} 'do' End.\r\n");
  host.setup.rows = 10;
  host.captureTranscript = false;
  ASSERT_EQ(platform::runInProcess(host, {dir.join("*.pas")}, [] { driver::runProgram(); }), 0);
  // Turns the first 40 columns of a screen row into its text, a bar, and a map of equal length
  // with H where the attribute's intensity bit (8) is set and a dot elsewhere.
  auto rowOf = [](uint8_t r) {
    std::string text, emphasis;
    for (uint8_t c = 0; c < 40; ++c) {
      console::Cell cell = console::cellAt({c, r});
      text += static_cast<char>(cell.character);
      emphasis += (cell.attribute & 8) ? 'H' : '.';
    }
    return text + "|" + emphasis;
  };
  std::string progress = "Beautifying: a.pas";
  EXPECT_EQ(rowOf(0), progress + std::string(40 - progress.size(), ' ') + "|" +
                          std::string(progress.size(), 'H') +
                          std::string(40 - progress.size(), '.'));
  EXPECT_EQ(rowOf(1), "program p;" + std::string(30, ' ') + "|HHHHHHH" + std::string(33, '.'));
  // The words inside the comment and the string stay normal: 5 bright cells for begin, 12 normal
  // ones for " {end} 'do' ", 3 for End in its own letter case, then 20 normal ones, 40 in all.
  EXPECT_EQ(rowOf(2), "begin {end} 'do' End." + std::string(19, ' ') + "|HHHHH" +
                          std::string(12, '.') + "HHH" + std::string(20, '.'));
}

TEST_F(ListingTest, PrinterGetsEveryFileWithFormFeedsBetweenThem) {
  dir.write("a.pas", "begin x end.");
  dir.write("b.pas", "");
  dir.write("c.pas", "{ unclosed");
  dir.write("d.pas", "'unclosed");
  // The length is given because the text holds a zero byte, at which a plain literal would end: 2
  // + 3 + 5 = 10 bytes.
  dir.write("e.pas", std::string("if\x1b\x00\x0c then", 10));
  // The directory and the dot file both end in .pas, yet neither may appear among the progress
  // lines.
  dir.makeDirectory("f.pas");
  dir.write(".g.pas", "hidden");
  std::string out = dir.join("out.prn");
  ASSERT_EQ(run({dir.join("*.pas"), out, "/O=EPSON"}), 0);
  std::vector<std::string> progress = linesStarting(host.standardOutput, "Beautifying: ");
  EXPECT_EQ(progress, (std::vector<std::string>{"Beautifying: a.pas", "Beautifying: b.pas",
                                                "Beautifying: c.pas", "Beautifying: d.pas",
                                                "Beautifying: e.pas"}));
  // Each file begins with emphasis off, even the empty b.pas, which leaves only that sequence
  // between two form feeds. The unclosed comment and string end with their files, so e.pas has its
  // reserved words emphasised again, and its control bytes pass through unchanged.
  const std::string listed = EmphasisOff + EmphasisOn + "begin" + EmphasisOff + " x " + EmphasisOn +
                             "end" + EmphasisOff + "." + FormFeed + EmphasisOff + FormFeed +
                             EmphasisOff + "{ unclosed" + FormFeed + EmphasisOff + "'unclosed" +
                             FormFeed + EmphasisOff + EmphasisOn + "if" + EmphasisOff +
                             std::string("\x1b\x00\x0c ", 4) + EmphasisOn + "then" + EmphasisOff;
  std::string written = testing_support::readFile(out);
  // Checked first because the subtraction below is unsigned: with a shorter file it would wrap,
  // and substr would throw.
  ASSERT_GE(written.size(), listed.size());
  EXPECT_EQ(written.substr(written.size() - listed.size()), listed);
}

TEST_F(ListingTest, OwnOutputFileIsPassedOver) {
  // The output sorts before the sources, between them and after them; either way it is not listed,
  // and no form feed follows the last listed file.
  for (const char* outName : {"0.lst", "aa.lst", "zz.lst"}) {
    // A new directory and host for each name keep one round's output from being found as a source
    // in the next.
    TempDir here;
    here.write("a.pas", "a");
    here.write("b.pas", "b");
    platform::MemoryHost fresh;
    fresh.captureTranscript = true;
    int status = platform::runInProcess(fresh, {here.join("*.*"), here.join(outName), "/O=EPSON"},
                                        [] { driver::runProgram(); });
    ASSERT_EQ(status, 0) << outName;
    EXPECT_EQ(linesStarting(fresh.standardOutput, "Beautifying: "),
              (std::vector<std::string>{"Beautifying: a.pas", "Beautifying: b.pas"}))
        << outName;
    std::string written = testing_support::readFile(here.join(outName));
    const std::string listed = EmphasisOff + "a" + FormFeed + EmphasisOff + "b";
    ASSERT_GE(written.size(), listed.size());
    EXPECT_EQ(written.substr(written.size() - listed.size()), listed) << outName;
    // Counted over the whole file, so two listed files give one separator and the bytes before the
    // listing hold none.
    EXPECT_EQ(count(written, FormFeed), 1u) << outName;
  }
}

TEST(ListingPaths, FoundNamesAreOpenedInThePatternsDirectory) {
  TempDir dir;
  dir.write("top.pas", "in the current directory");
  dir.write("Sub/Inner.PAS", "below it");
  // The directory is stored as Sub and the file as Inner.PAS, so the last two patterns also need
  // letter case ignored, a backslash taken as a separator, and a missing extension filled in.
  for (const auto& [pattern, text] :
       std::vector<std::pair<std::string, std::string>>{{"*.pas", "in the current directory"},
                                                        {"sub\\*.pas", "below it"},
                                                        {"SUB/inner", "below it"}}) {
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    testing_support::ProcessResult result = testing_support::runQuorlix({pattern}, options);
    EXPECT_EQ(result.status, 0) << pattern;
    EXPECT_NE(result.output.find(text), std::string::npos) << pattern << ": " << result.output;
  }
}

}  // namespace
