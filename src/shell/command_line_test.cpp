#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/memory_host.h"

namespace {

using Action = CommandLineOutcome::Action;

// Answers the command line's two questions from fixed sets, and notes what it was asked.
class FileAnswers : public platform::MemoryHost {
 public:
  std::set<std::string> matching = {
      "prog.PAS",  "PROG.PAS",       "*.PAS",          "*.*",     "other.bak",
      "OTHER.BAK", "WORK.OLD\\PROG", "work.old\\prog", "lib.PAS", "Mixed.Case.pas"};
  std::set<std::string> rootDirectories = {"home", "dev", "TMP"};
  std::vector<std::string> asked;

  bool anyMatch(std::string_view pattern) override {
    asked.emplace_back(pattern);
    return matching.count(std::string(pattern)) != 0;
  }
  bool isDirectoryAtRoot(std::string_view name) override {
    for (const std::string& directory : rootDirectories)
      if (equalLetters(directory, name)) return true;
    return false;
  }

 private:
  static bool equalLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
  }
};

CommandLineOutcome parse(const std::vector<std::string>& parameters, FileAnswers& answers) {
  return command_line::readCommandLine(parameters, answers);
}

struct Accepted {
  std::vector<std::string> parameters;
  // The source pattern and the output name as typed and in capitals.
  std::string sourceTyped, source, outputTyped, output;
  DeviceKind device;
  bool condensed;
};

TEST(CommandLine, AcceptedCombinationsGiveTheOptions) {
  const Accepted cases[] = {
      {{"prog"}, "prog.PAS", "PROG.PAS", "", "", DeviceKind::Display, false},
      {{"PROG.PAS"}, "PROG.PAS", "PROG.PAS", "", "", DeviceKind::Display, false},
      {{"*"}, "*.PAS", "*.PAS", "", "", DeviceKind::Display, false},
      {{"*.*"}, "*.*", "*.*", "", "", DeviceKind::Display, false},
      {{"other.bak"}, "other.bak", "OTHER.BAK", "", "", DeviceKind::Display, false},
      // A period anywhere, also in a directory name, means nothing is appended.
      {{"work.old\\prog"}, "work.old\\prog", "WORK.OLD\\PROG", "", "", DeviceKind::Display, false},
      {{"Mixed.Case.pas"}, "Mixed.Case.pas", "MIXED.CASE.PAS", "", "", DeviceKind::Display, false},
      // Lower case everywhere; a printer without an output name prints on LPT1.
      {{"/c", "/o=epson", "prog"}, "prog.PAS", "PROG.PAS", "LPT1", "LPT1", DeviceKind::Epson, true},
      {{"/O=Epson", "prog"}, "prog.PAS", "PROG.PAS", "LPT1", "LPT1", DeviceKind::Epson, false},
      {{"prog", "/O=3812", "/C", "/C"},
       "prog.PAS",
       "PROG.PAS",
       "LPT1",
       "LPT1",
       DeviceKind::Ibm3812,
       true},
      {{"/O=DISPLAY", "lib"}, "lib.PAS", "LIB.PAS", "", "", DeviceKind::Display, false},
      {{"prog", "out.lst", "/O=EPSON"},
       "prog.PAS",
       "PROG.PAS",
       "out.lst",
       "OUT.LST",
       DeviceKind::Epson,
       false},
      // The last name is the output; the one before it is dropped.
      {{"prog", "first.lst", "second.lst", "/o=3812"},
       "prog.PAS",
       "PROG.PAS",
       "second.lst",
       "SECOND.LST",
       DeviceKind::Ibm3812,
       false},
      // A later device switch replaces an earlier one.
      {{"/O=DISPLAY", "/O=EPSON", "prog", "prn"},
       "prog.PAS",
       "PROG.PAS",
       "prn",
       "PRN",
       DeviceKind::Epson,
       false},
      {{"/O=EPSON", "/O=DISPLAY", "prog"},
       "prog.PAS",
       "PROG.PAS",
       "",
       "",
       DeviceKind::Display,
       false},
      // A dash is no switch.
      {{"/o=epson", "prog", "-C"}, "prog.PAS", "PROG.PAS", "-C", "-C", DeviceKind::Epson, false},
      // An absolute path whose first component is a directory at the root is a name.
      {{"/o=epson", "/home/me/*", "/dev/lp1"},
       "/home/me/*.PAS",
       "/HOME/ME/*.PAS",
       "/dev/lp1",
       "/DEV/LP1",
       DeviceKind::Epson,
       false},
      // Names are held whole, however long: one too long is refused where it is used.
      {{"/o=epson", "prog", std::string(300, 'o') + ".Lst"},
       "prog.PAS",
       "PROG.PAS",
       std::string(300, 'o') + ".Lst",
       std::string(300, 'O') + ".LST",
       DeviceKind::Epson,
       false},
      {{"/tmp/src/prog.pas"},
       "/tmp/src/prog.pas",
       "/TMP/SRC/PROG.PAS",
       "",
       "",
       DeviceKind::Display,
       false},
  };
  for (const Accepted& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    FileAnswers answers;
    answers.matching.insert({"/home/me/*.PAS", "/tmp/src/prog.pas"});
    CommandLineOutcome outcome = parse(c.parameters, answers);
    ASSERT_EQ(outcome.action, Action::List) << label << ": " << outcome.error.str();
    const ListingOptions& options = outcome.options;
    EXPECT_EQ(options.sourcePattern.typed, c.sourceTyped) << label;
    EXPECT_EQ(options.sourcePattern.capitals, c.source) << label;
    EXPECT_EQ(options.outputName.typed, c.outputTyped) << label;
    EXPECT_EQ(options.outputName.capitals, c.output) << label;
    EXPECT_EQ(options.device, c.device) << label;
    EXPECT_EQ(options.condensed, c.condensed) << label;
    // The existence test searches for the pattern as typed, once.
    EXPECT_EQ(answers.asked, std::vector<std::string>{c.sourceTyped}) << label;
  }
}

struct Ended {
  std::vector<std::string> parameters;
  Action action;
  std::string message;  // for ReportError
};

TEST(CommandLine, EachFaultGivesItsMessageAndTheFirstFaultWins) {
  const Ended cases[] = {
      {{}, Action::ShowUsage, ""},
      {{"a", "b", "c", "d", "e"}, Action::ReportError, "Too many parameters"},
      {{"/!", "b", "c", "d", "e"}, Action::ReportError, "Too many parameters"},
      {{"/X", "/O=LASER", "nofile", "out", "more"}, Action::ReportError, "Too many parameters"},
      {{"/O", "prog"}, Action::ReportError, "Invalid output device - /O"},
      {{"prog", "/OEPSON"}, Action::ReportError, "Invalid output device - /OEPSON"},
      {{"prog", "/o=laser"}, Action::ReportError, "Invalid output device - /O=LASER"},
      {{"prog", "/C/O=EPSON"}, Action::ReportError, "Invalid parameter - /C/O=EPSON"},
      {{"prog", "/!C"}, Action::ReportError, "Invalid parameter - /!C"},
      {{"prog", "/"}, Action::ReportError, "Invalid parameter - /"},
      {{"prog", "/x"}, Action::ReportError, "Invalid parameter - /X"},
      // A second "/" alone does not make a path: the first component must be a directory at
      // the root.
      {{"prog", "/nosuchrootdir/x"}, Action::ReportError, "Invalid parameter - /NOSUCHROOTDIR/X"},
      {{"prog", "/O/EPSON"}, Action::ReportError, "Invalid output device - /O/EPSON"},
      {{"prog", "//tmp/x"}, Action::ReportError, "Invalid parameter - //TMP/X"},
      {{"prog", "/tmp"}, Action::ReportError, "Invalid parameter - /TMP"},
      // Faults within the parameters come in their order, before the checks after them.
      {{"/X", "/O=LASER"}, Action::ReportError, "Invalid parameter - /X"},
      {{"/o=laser", "/x"}, Action::ReportError, "Invalid output device - /O=LASER"},
      {{"/X", "/!"}, Action::ReportError, "Invalid parameter - /X"},
      {{"/Q"}, Action::ReportError, "Invalid parameter - /Q"},
      {{"nofile", "/Q"}, Action::ReportError, "Invalid parameter - /Q"},
      {{"/O=EPSON"}, Action::ReportError, "No source file/s specified"},
      {{"/C", "/O=DISPLAY"}, Action::ReportError, "No source file/s specified"},
      {{"nofile"}, Action::ReportError, "No matching files found"},
      {{"nofile", "out"}, Action::ReportError, "No matching files found"},
      {{"-C"}, Action::ReportError, "No matching files found"},
      {{"\x7f\x9c"}, Action::ReportError, "No matching files found"},
      {{"prog", "out.lst"}, Action::ReportError, "Cannot specify display output"},
      {{"/O=EPSON", "/O=DISPLAY", "prog", "out"},
       Action::ReportError,
       "Cannot specify display output"},
      // The general information ends the parsing before later parameters are looked at.
      {{"/!"}, Action::ShowInformation, ""},
      {{"/!", "/X"}, Action::ShowInformation, ""},
      {{"nofile", "/!", "/O=LASER"}, Action::ShowInformation, ""},
      {{"/c", "/!"}, Action::ShowInformation, ""},
      // What a Linux user tries first, alone on the command line; not alone, they are names.
      {{"--help"}, Action::ShowHelp, ""},
      {{"-h"}, Action::ShowHelp, ""},
      {{"--version"}, Action::ShowVersion, ""},
      {{"--HELP"}, Action::ReportError, "No matching files found"},
      {{"--help", "/c"}, Action::ReportError, "No matching files found"},
      {{"-h", "/x"}, Action::ReportError, "Invalid parameter - /X"},
  };
  for (const Ended& c : cases) {
    std::string label = ::testing::PrintToString(c.parameters);
    FileAnswers answers;
    CommandLineOutcome outcome = parse(c.parameters, answers);
    EXPECT_EQ(outcome.action, c.action) << label;
    EXPECT_EQ(outcome.error.str(), c.message) << label;
  }
}

}  // namespace
