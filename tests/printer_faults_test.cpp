// Faults around a printer listing, on the built program: failed opens are reported with the
// output name; the output never overwrites or re-reads a source. (Failed writes are the output
// faults' tests.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/printer_streams.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace printer_streams;
using testing_support::readFile;
using testing_support::runQuorlix;
using testing_support::TempDir;

namespace {

// Relies on the Epson entry being the first in the table; the tests pair it with /O=EPSON.
const PrinterSetting& epson() {
  return printerSettings()[0];
}

// The program runs with the test directory as its current one, so arguments can be bare names and
// messages show just those names.
testing_support::ProcessResult run(const TempDir& dir, std::vector<std::string> arguments) {
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  return runQuorlix(arguments, options);
}

std::vector<std::string> entriesOf(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // The order in which a directory is iterated is unspecified, so the names are sorted before they
  // are compared.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(PrinterFaults, MissingPrinterDeviceIsAnOpenFailure) {
  // LPT numbers count from one and the devices from zero, so lpt2 is /dev/lp1. Where that device
  // exists the open might succeed, and the test would print on it.
  if (std::filesystem::exists("/dev/lp1")) GTEST_SKIP() << "this machine has /dev/lp1";
  TempDir dir;
  dir.write("a.pas", "begin end.\n");
  auto result = run(dir, {"a.pas", "lpt2", "/O=EPSON"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Error: File not found  LPT2\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Beautifying"), std::string::npos) << result.output;
}

TEST(PrinterFaults, OpenFailureShowsTheWholeOutputName) {
  TempDir dir;
  dir.write("a.pas", "begin end.\n");
  // Here the directory is missing, which is reported as a path not found, unlike the missing
  // device above. The list of entries below shows that the failed open created nothing.
  auto result = run(dir, {"a.pas", "nowhere/out.prn", "/O=3812"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Error: Path not found  NOWHERE/OUT.PRN\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"a.pas"});
}

TEST(PrinterFaults, OutputNamingASourceIsRefusedBeforeAnythingIsOpened) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  };
  // The message carries the output name as given, in capitals: Prog.Pas becomes PROG.PAS, and a
  // link is reported under its own name and not its target's.
  const Case cases[] = {
      {"the source itself", {"prog.pas", "prog.pas", "/O=EPSON"}, "PROG.PAS"},
      {"another letter case", {"*.pas", "Prog.Pas", "/O=3812"}, "PROG.PAS"},
      {"a hard link to a source", {"*.pas", "link.lst", "/O=EPSON"}, "LINK.LST"},
      {"a symbolic link to a source", {"*.*", "sym.lst", "/O=EPSON"}, "SYM.LST"},
      {"a Pascal file outside the search", {"*.lst", "prog.pas", "/O=EPSON"}, "PROG.PAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string source = dir.write("prog.pas", "program p; begin end.\n");
    dir.write("other.lst", "an earlier listing");
    // Both links lead to the contents of prog.pas, so opening either one for writing would empty
    // the source; reading it back after the run would show that.
    ASSERT_EQ(link(source.c_str(), dir.join("link.lst").c_str()), 0);
    ASSERT_EQ(symlink("prog.pas", dir.join("sym.lst").c_str()), 0);
    auto result = run(dir, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Error: File access denied  " + std::string(c.message) + "\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Beautifying"), std::string::npos) << result.output;
    EXPECT_EQ(readFile(source), "program p; begin end.\n");
    EXPECT_EQ(readFile(dir.join("other.lst")), "an earlier listing");
  }
}

TEST(PrinterFaults, OutputFileOutsideTheSearchIsWrittenAsUsual) {
  TempDir dir;
  dir.write("prog.pas", "end\n");
  dir.write("old.lst", "an earlier listing");
  auto result = run(dir, {"*.pas", "old.lst", "/O=EPSON"});
  EXPECT_EQ(result.status, 0) << result.output;
  // Compares the whole file, so nothing of the earlier listing may remain before or after the new
  // one. The bars mark the word that is expected in emphasis.
  EXPECT_EQ(readFile(dir.join("old.lst")), epson().open + listingOf("|end|\n", epson()));
}

// A device name opens the device even where a file of that name is among the sources.
TEST(PrinterFaults, DeviceNameIsNeverTakenForASource) {
  for (const char* name : {"nul", "NUL:", "lpt1"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("nul", "begin end.\n");
    dir.write("lpt1", "begin end.\n");
    bool printer = std::string_view(name) == "lpt1";
    // With a real first printer the listing would be sent to it, so this name is tried only where
    // the device is absent.
    if (printer && std::filesystem::exists("/dev/lp0")) continue;
    auto result = run(dir, {"*.*", name, "/O=EPSON"});
    if (printer) {
      // No printer here: the open of the device fails, and the file stays as it was.
      EXPECT_NE(result.output.find("Error: File not found  LPT1"), std::string::npos)
          << result.output;
    } else {
      EXPECT_EQ(result.status, 0) << result.output;
      // The file called nul is still listed as a source, although the same name as output means
      // the device.
      EXPECT_NE(result.output.find("Beautifying: nul\n"), std::string::npos) << result.output;
    }
    EXPECT_EQ(readFile(dir.join("nul")), "begin end.\n");
    EXPECT_EQ(readFile(dir.join("lpt1")), "begin end.\n");
  }
}

// An output file that the search finds because the run created it is passed over: no progress
// line, not listed, and no form feed for it.
TEST(PrinterFaults, NewOutputFileFoundByTheSearchIsPassedOver) {
  struct Case {
    const char* output;
    std::string expected;
  };
  const PrinterSetting& e = epson();
  // The output name sorts between the sources, after them and before them, and the expected bytes
  // are the same each time: one form feed, between the two listings.
  const Case cases[] = {
      {"b.lst", e.open + listingOf("|begin|\n", e) + "\x0C" + listingOf("|end|\n", e)},
      {"z.lst", e.open + listingOf("|begin|\n", e) + "\x0C" + listingOf("|end|\n", e)},
      {"0.lst", e.open + listingOf("|begin|\n", e) + "\x0C" + listingOf("|end|\n", e)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    TempDir dir;
    dir.write("a.pas", "begin\n");
    dir.write("c.pas", "end\n");
    auto result = run(dir, {"*.*", c.output, "/O=EPSON"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(readFile(dir.join(c.output)), c.expected);
    // Both progress lines are matched as one text, so nothing may come between them; the check
    // after it rules out a line for the output anywhere else.
    EXPECT_NE(result.output.find("Beautifying: a.pas\nBeautifying: c.pas\n"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Beautifying: " + std::string(c.output)), std::string::npos)
        << result.output;
  }
}
