#include "shell/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/printer.h"
#include "shell/driver.h"
#include "support/beeper.h"
#include "support/file_helpers.h"
#include "support/in_process.h"
#include "support/screen_kit.h"
#include "support/temp_dir.h"

namespace {

using testing_support::InProcessRun;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

struct Options {
  std::string source;
  std::string output;
  DeviceKind device = DeviceKind::Display;
  int condensed = 0;
};

struct Outcome {
  InProcessRun run;
  bool returned = false;
  Options options;

  // The text after "Error: " on the screen, or "" when there is no error line.
  std::string error() const {
    for (const auto& row : run.rows) {
      if (row.text.rfind("Error: ", 0) == 0) return row.text.substr(7);
    }
    return "";
  }
};

Outcome readParameters(const std::vector<std::string>& parameters) {
  Outcome outcome;
  outcome.run = testing_support::runInProcess(parameters, [&outcome] {
    driver::startModules();
    command_line::readCommandLine();
    outcome.returned = true;
    outcome.options = {std::string(command_line::sourceSpec()),
                       std::string(command_line::outputSpec()), printer::deviceKind(),
                       command_line::condensed()};
  });
  return outcome;
}

// A directory with a few sources to match.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.write("prog.pas", "begin end.\n");
    directory_.write("other.bak", "x\n");
    directory_.write("work.old/prog", "begin end.\n");
    directory_.makeDirectory("lib.pas");
  }
  Outcome read(const std::vector<std::string>& parameters) {
    WorkingDirectory inside(directory_.path());
    return readParameters(parameters);
  }
  TempDir directory_;
};

struct Accepted {
  std::vector<std::string> parameters;
  Options options;
};

TEST_F(CommandLine, AcceptedCombinationsFillTheOptions) {
  const Accepted cases[] = {
      {{"prog"}, {"PROG.PAS", "", DeviceKind::Display, 0}},
      {{"PROG.PAS"}, {"PROG.PAS", "", DeviceKind::Display, 0}},
      {{"*"}, {"*.PAS", "", DeviceKind::Display, 0}},
      {{"*.*"}, {"*.*", "", DeviceKind::Display, 0}},
      {{"other.bak"}, {"OTHER.BAK", "", DeviceKind::Display, 0}},
      // A period anywhere, also in a directory name, means nothing is appended.
      {{"work.old\\prog"}, {"WORK.OLD\\PROG", "", DeviceKind::Display, 0}},
      // A match that is only a directory passes.
      {{"lib"}, {"LIB.PAS", "", DeviceKind::Display, 0}},
      // Lower case everywhere; a printer without an output name prints on LPT1.
      {{"/c", "/o=epson", "prog"}, {"PROG.PAS", "LPT1", DeviceKind::Epson, 1}},
      {{"/O=Epson", "prog"}, {"PROG.PAS", "LPT1", DeviceKind::Epson, 0}},
      {{"prog", "/O=3812", "/C", "/C"}, {"PROG.PAS", "LPT1", DeviceKind::Ibm3812, 1}},
      {{"/O=DISPLAY", "prog"}, {"PROG.PAS", "", DeviceKind::Display, 0}},
      {{"prog", "out.lst", "/O=EPSON"}, {"PROG.PAS", "OUT.LST", DeviceKind::Epson, 0}},
      // The last name is the output; the one before it is dropped.
      {{"prog", "first.lst", "second.lst", "/o=3812"},
       {"PROG.PAS", "SECOND.LST", DeviceKind::Ibm3812, 0}},
      // A later device switch replaces an earlier one.
      {{"/O=DISPLAY", "/O=EPSON", "prog", "prn"}, {"PROG.PAS", "PRN", DeviceKind::Epson, 0}},
      {{"/O=EPSON", "/O=DISPLAY", "prog"}, {"PROG.PAS", "", DeviceKind::Display, 0}},
      // A dash is no switch.
      {{"/o=epson", "prog", "-C"}, {"PROG.PAS", "-C", DeviceKind::Epson, 0}},
      // Bytes of 32 and below separate parameters.
      {{"prog\x07"}, {"PROG.PAS", "", DeviceKind::Display, 0}},
  };
  for (const Accepted& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    Outcome outcome = read(c.parameters);
    ASSERT_TRUE(outcome.returned) << label << " ended with " << outcome.run.status << ": "
                                  << outcome.error();
    EXPECT_EQ(outcome.options.source, c.options.source) << label;
    EXPECT_EQ(outcome.options.output, c.options.output) << label;
    EXPECT_EQ(outcome.options.device, c.options.device) << label;
    EXPECT_EQ(outcome.options.condensed, c.options.condensed) << label;
    EXPECT_TRUE(outcome.run.transcript.empty()) << label << ": " << outcome.run.transcript;
  }
}

struct Rejected {
  std::vector<std::string> parameters;
  std::string message;
};

TEST_F(CommandLine, EachFaultGivesItsMessageAndTheFirstFaultWins) {
  const Rejected cases[] = {
      {{"a", "b", "c", "d", "e"}, "Too many parameters"},
      {{"/!", "b", "c", "d", "e"}, "Too many parameters"},
      {{"/X", "/O=LASER", "nofile", "out", "more"}, "Too many parameters"},
      {{"/O", "prog"}, "Invalid output device - /O"},
      {{"prog", "/OEPSON"}, "Invalid output device - /OEPSON"},
      {{"prog", "/o=laser"}, "Invalid output device - /O=LASER"},
      {{"prog", "/C/O=EPSON"}, "Invalid parameter - /C/O=EPSON"},
      {{"prog", "/!C"}, "Invalid parameter - /!C"},
      {{"prog", "/"}, "Invalid parameter - /"},
      {{"prog", "/x"}, "Invalid parameter - /X"},
      // Faults within the parameters come in their order, before the checks after them.
      {{"/X", "/O=LASER"}, "Invalid parameter - /X"},
      {{"/o=laser", "/x"}, "Invalid output device - /O=LASER"},
      {{"/X", "/!"}, "Invalid parameter - /X"},
      {{"/Q"}, "Invalid parameter - /Q"},
      {{"nofile", "/Q"}, "Invalid parameter - /Q"},
      {{"/O=EPSON"}, "No source file/s specified"},
      {{"/C", "/O=DISPLAY"}, "No source file/s specified"},
      {{"nofile"}, "No matching files found"},
      {{"nofile", "out"}, "No matching files found"},
      {{"-C"}, "No matching files found"},
      {{"\x7f\x9c"}, "No matching files found"},
      {{"prog", "out.lst"}, "Cannot specify display output"},
      {{"/O=EPSON", "/O=DISPLAY", "prog", "out"}, "Cannot specify display output"},
  };
  for (const Rejected& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    Outcome outcome = read(c.parameters);
    EXPECT_FALSE(outcome.returned) << label;
    EXPECT_EQ(outcome.run.status, 1) << label;
    EXPECT_EQ(outcome.error(), c.message) << label;
  }
}

TEST_F(CommandLine, NoParametersShowTheUsageScreenWithoutAnErrorLine) {
  Outcome outcome = read({});
  EXPECT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.run.status, 1);
  EXPECT_EQ(outcome.error(), "");
  EXPECT_NE(outcome.run.transcript.find("Usage: quorlix source"), std::string::npos);
  for (const std::string& event : outcome.run.events)
    EXPECT_EQ(event.rfind("on ", 0), std::string::npos);
}

TEST_F(CommandLine, GeneralInformationEndsTheRunBeforeLaterParametersAreLookedAt) {
  for (const auto& parameters : std::vector<std::vector<std::string>>{
           {"/!"}, {"/!", "/X"}, {"nofile", "/!", "/O=LASER"}, {"/c", "/!"}}) {
    Outcome outcome = read(parameters);
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.run.status, 0) << ::testing::PrintToString(parameters);
    EXPECT_NE(outcome.run.transcript.find("- GENERAL INFORMATION -"), std::string::npos);
    EXPECT_EQ(outcome.error(), "");
  }
}

// The names go on in capitals for the messages and as typed for the platform, whole however
// long, so that a name too long is refused where it is used instead of cut into another.
TEST_F(CommandLine, KeepsTheNamesAsTypedAndWhole) {
  std::string longOutput = std::string(300, 'o') + ".Lst";
  std::vector<std::string> typed;
  Outcome outcome;
  outcome.run = testing_support::runInProcess({"Prog", longOutput, "/o=epson"}, [&] {
    WorkingDirectory inside(directory_.path());
    driver::startModules();
    command_line::readCommandLine();
    outcome.returned = true;
    typed = {std::string(command_line::sourceSpec()), std::string(command_line::typedSourceSpec()),
             std::string(command_line::outputSpec()), std::string(command_line::typedOutputSpec())};
  });
  ASSERT_TRUE(outcome.returned) << outcome.error();
  EXPECT_EQ(typed, (std::vector<std::string>{"PROG.PAS", "Prog.PAS", std::string(300, 'O') + ".LST",
                                             longOutput}));
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return text;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

TEST_F(CommandLine, AnAbsolutePathIsASpecificationNotASwitch) {
  std::string root = directory_.path();  // such as /tmp/quorlix-test-XXXXXX
  ASSERT_EQ(root[0], '/');

  Outcome source = read({root + "/prog"});
  ASSERT_TRUE(source.returned) << source.error();
  EXPECT_EQ(source.options.source, upper(root) + "/PROG.PAS");

  Outcome both = read({"/o=epson", root + "/*", "/dev/null"});
  ASSERT_TRUE(both.returned) << both.error();
  EXPECT_EQ(both.options.source, upper(root) + "/*.PAS");
  EXPECT_EQ(both.options.output, "/DEV/NULL");

  // The first component must be a directory at the root: a regular file or nothing there keeps
  // the parameter a switch.
  EXPECT_EQ(read({"prog", "/nosuchrootdir/x"}).error(), "Invalid parameter - /NOSUCHROOTDIR/X");
  if (!isDirectory("/c")) {
    EXPECT_EQ(read({"prog", "/C/O=EPSON"}).error(), "Invalid parameter - /C/O=EPSON");
  }
  if (!isDirectory("/o")) {
    EXPECT_EQ(read({"prog", "/O/EPSON"}).error(), "Invalid output device - /O/EPSON");
  }
  EXPECT_EQ(read({"prog", "//tmp/x"}).error(), "Invalid parameter - //TMP/X");
  // A single "/" after the name is not enough.
  EXPECT_EQ(read({"prog", "/tmp"}).error(), "Invalid parameter - /TMP");
}

}  // namespace
