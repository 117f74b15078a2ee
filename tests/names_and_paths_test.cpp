// Names and paths as a Linux user gives them, on the built program over a fixture directory:
// long paths are held whole or refused (never cut into another file's name), a directory is
// found as typed, an output never destroys a source, and the usual first tries (--help, -h,
// --version) do what they do in any Linux tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::TempDir;

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The screen's transcript with its line ends taken out, so that a name wrapped at the window's
// edge reads whole.
std::string unwrapped(std::string text) {
  std::erase(text, '\n');
  return text;
}

std::optional<std::string> contentsOf(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return readFile(path);
}

// Directory parts and names of the lengths that used to be cut.
const std::string Dir68 = std::string(67, 'd') + "/";
const std::string Dir149 = std::string(74, 'e') + "/" + std::string(73, 'f') + "/";
const std::string Dir71 = std::string(70, 'p') + "/";
const std::string Dir243 = std::string(120, 'q') + "/" + std::string(121, 'r') + "/";
const std::string Name253 = std::string(249, 'n') + ".pas";  // "s/" + it: a path of 255
const std::string Name254 = std::string(250, 'n') + ".pas";  // "t/" + it: a path of 256
const std::string Output255 = std::string(120, 'o') + "/" + std::string(134, 'l');

void writePathsFixture(const TempDir& dir) {
  dir.write(Dir68 + "x.pas", "{dir68}");
  dir.write(std::string(67, 'd') + "x.pas", "{cut68}");  // what the cut pattern named
  dir.write(Dir149 + "x.pas", "{dir149}");
  for (const std::string& directory : {Dir71, Dir243}) {
    dir.write(directory + "long.pas", "{long.pas}");
    dir.write(directory + "long.pas.bak", "{long.bak}");
  }
  dir.write(Dir243 + "abcdefghi.pa", "{cut.pa}");
  dir.write("s/" + Name253, "{found255}");
  dir.write("t/" + Name254, "{found256}");
  dir.write(Output255, "{keep}");
  dir.write("Dir/x.pas", "{Dir}");
  dir.write("dir/x.pas", "{dir}");
  dir.write("--help.pas", "{help}");
  dir.write("-h.pas", "{h}");
  dir.write("--version.pas", "{version}");
}

void writeOutputsFixture(const TempDir& dir) {
  std::string a = dir.write("a.pas", "begin {a} end.");
  dir.write("b.pas", "{b}");
  dir.write("c.pp", "{c}");
  dir.write("list.prn", "an earlier listing");
  if (link(a.c_str(), dir.join("hard.lst").c_str()) != 0) ADD_FAILURE() << "link";
  if (symlink("a.pas", dir.join("soft.lst").c_str()) != 0) ADD_FAILURE() << "symlink";
}

struct WholeRun {
  const char* what;
  void (*fixture)(const TempDir&);
  std::vector<std::string> arguments;
  int status;
  std::vector<std::string> shown;     // texts the screen shows
  std::vector<std::string> notShown;  // texts it must not show
  // Files afterwards: the contents, or nullopt for no such file.
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
};

const std::string Title = "Quorlix v1.00 (22 Dec 2026) - a Varnok utility";
const std::string UsageLine = "Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]";

ProcessResult runIn(const TempDir& dir, const std::vector<std::string>& arguments) {
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  return testing_support::runQuorlix(arguments, options);
}

TEST(NamesAndPaths, WholeRunsOverAFixtureDirectory) {
  const std::vector<WholeRun> runs = {
      {"a 68-byte directory part",
       writePathsFixture,
       {Dir68 + "x"},
       0,
       {"Beautifying: x.pas", "{dir68}"},
       {"{cut68}"},
       {}},
      {"a 149-byte directory part",
       writePathsFixture,
       {Dir149 + "x"},
       0,
       {"Beautifying: x.pas", "{dir149}"},
       {},
       {}},
      {"a pattern of 83 bytes",
       writePathsFixture,
       {Dir71 + "long.pas.bak"},
       0,
       {"Beautifying: long.pas.bak", "{long.bak}"},
       {"{long.pas}"},
       {}},
      {"a pattern of 255 bytes",
       writePathsFixture,
       {Dir243 + "long.pas.bak"},
       0,
       {"Beautifying: long.pas.bak", "{long.bak}"},
       {"{long.pas}"},
       {}},
      {"a pattern of 256 bytes",
       writePathsFixture,
       {Dir243 + "long.pas.bak*"},
       1,
       {"Error: No matching files found", UsageLine},
       {"Beautifying"},
       {}},
      {"a pattern that .PAS makes 256 bytes",
       writePathsFixture,
       {Dir243 + "abcdefghi"},
       1,
       {"Error: No matching files found"},
       {"Beautifying"},
       {}},
      {"a found path of 255 bytes",
       writePathsFixture,
       {"s/*"},
       0,
       {"Beautifying: " + Name253, "{found255}"},
       {"Error"},
       {}},
      {"a found path of 256 bytes",
       writePathsFixture,
       {"t/*"},
       1,
       {"Beautifying: " + Name254, "Error: Path not found - T/" + Name254.substr(0, 200)},
       {"{found256}"},
       {}},
      {"an output name of 255 bytes",
       writePathsFixture,
       {"s/*", Output255, "/o=epson"},
       0,
       {"Beautifying: " + Name253},
       {"Error"},
       {}},
      {"an output name of 256 bytes",
       writePathsFixture,
       {"s/*", Output255 + "x", "/o=epson"},
       1,
       {"Error: Path not found  " + upper(Output255).substr(0, 200)},
       {"Beautifying"},
       {{Output255, "{keep}"}, {Output255 + "x", std::nullopt}}},
      {"dir/ beside Dir/", writePathsFixture, {"dir/x"}, 0, {"{dir}"}, {"{Dir}"}, {}},
      {"Dir/ beside dir/", writePathsFixture, {"Dir/x"}, 0, {"{Dir}"}, {"{dir}"}, {}},
      {"DIR/ beside both", writePathsFixture, {"DIR/x"}, 0, {"{Dir}"}, {"{dir}"}, {}},
      {"--help", writePathsFixture, {"--help"}, 0, {Title, UsageLine}, {"Error", "{help}"}, {}},
      {"-h", writePathsFixture, {"-h"}, 0, {Title, UsageLine}, {"Error", "{h}"}, {}},
      // Not alone, --help is a source pattern like any other.
      {"--help with /C",
       writePathsFixture,
       {"--help", "/c"},
       0,
       {"Beautifying: --help.pas", "{help}"},
       {UsageLine},
       {}},
      {"an output that is a hard link to a source",
       writeOutputsFixture,
       {"*.pas", "hard.lst", "/o=epson"},
       1,
       {"Error: File access denied  HARD.LST"},
       {"Beautifying"},
       {{"a.pas", "begin {a} end."}}},
      {"an output that is a symbolic link to a source",
       writeOutputsFixture,
       {"a.pas", "soft.lst", "/o=epson"},
       1,
       {"Error: File access denied  SOFT.LST"},
       {"Beautifying"},
       {{"a.pas", "begin {a} end."}}},
      {"an output over b.pas",
       writeOutputsFixture,
       {"a.pas", "b.pas", "/o=epson"},
       1,
       {"Error: File access denied  B.PAS"},
       {"Beautifying"},
       {{"b.pas", "{b}"}}},
      {"an output over B.PAS",
       writeOutputsFixture,
       {"a.pas", "B.PAS", "/o=3812"},
       1,
       {"Error: File access denied  B.PAS"},
       {"Beautifying"},
       {{"b.pas", "{b}"}, {"B.PAS", std::nullopt}}},
      {"an output over c.pp",
       writeOutputsFixture,
       {"*.*", "c.pp", "/o=epson"},
       1,
       {"Error: File access denied  C.PP"},
       {"Beautifying"},
       {{"c.pp", "{c}"}}},
      {"an output over list.prn",
       writeOutputsFixture,
       {"*.*", "list.prn", "/o=epson"},
       0,
       {"Beautifying: a.pas", "Beautifying: c.pp"},
       {"Beautifying: list.prn", "Error"},
       {{"b.pas", "{b}"}}},
      {"a new output new.pas",
       writeOutputsFixture,
       {"*.pas", "new.pas", "/o=epson"},
       0,
       {"Beautifying: a.pas", "Beautifying: b.pas"},
       {"Beautifying: new.pas", "Error"},
       {}},
  };
  for (const WholeRun& run : runs) {
    SCOPED_TRACE(run.what);
    TempDir dir;
    run.fixture(dir);
    ProcessResult result = runIn(dir, run.arguments);
    EXPECT_EQ(result.status, run.status) << result.output;
    std::string screen = unwrapped(result.output);
    for (const std::string& text : run.shown)
      EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << result.output;
    for (const std::string& text : run.notShown)
      EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << result.output;
    for (const auto& [path, contents] : run.files)
      EXPECT_EQ(contentsOf(dir.join(path)), contents) << path;
  }
}

// An output name that is a symbolic link to no file yet: the listing goes to the file it names,
// which is created, and the link stays.
TEST(NamesAndPaths, AnOutputLinkToNoFileYetCreatesTheFileItNames) {
  TempDir dir;
  dir.write("b.pas", "begin {b} end.");
  ASSERT_EQ(symlink("made.lst", dir.join("new.lst").c_str()), 0);
  ASSERT_EQ(runIn(dir, {"b.pas", "plain.lst", "/o=epson"}).status, 0);
  ProcessResult linked = runIn(dir, {"b.pas", "new.lst", "/o=epson"});
  EXPECT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(contentsOf(dir.join("made.lst")), contentsOf(dir.join("plain.lst")));
  struct stat link {};
  EXPECT_TRUE(lstat(dir.join("new.lst").c_str(), &link) == 0 && S_ISLNK(link.st_mode));
}

// A directory that may be searched but not read (mode 711) still gives the file a user names
// in it, in the spellings meant by the name; a wildcard finds nothing there, as ls finds
// nothing. An output is made in such a directory. Root reads every directory: as root the
// runs are made as nobody.
TEST(NamesAndPaths, AFileNamedInADirectoryThatCannotBeReadIsListed) {
  TempDir dir;
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  if (!testing_support::runAsOrdinaryUser(options, QUORLIX_BINARY))
    GTEST_SKIP() << "running as root, with no user nobody who may run the program";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  dir.write("locked/prog.pas", "begin {x} end.");
  ASSERT_EQ(chmod(dir.join("locked/prog.pas").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.join("locked").c_str(), 0711), 0);
  struct Case {
    const char* source;
    bool listed;
  };
  const Case cases[] = {
      {"locked/prog.pas", true}, {"locked/prog", true},    {"locked/PROG.PAS", true},
      {"LOCKED/prog", true},     {"locked/p*.pas", false}, {"locked/other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ProcessResult r = testing_support::runQuorlix({c.source}, options);
    if (c.listed) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_NE(r.output.find("begin {x} end."), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.output.find("Error: No matching files found"), std::string::npos) << r.output;
    }
  }
  // An output made in a directory that may be written but not read.
  ASSERT_EQ(mkdir(dir.join("drop").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.join("drop").c_str(), 0333), 0);
  ProcessResult r =
      testing_support::runQuorlix({"locked/prog", "drop/Out.Prn", "/o=epson"}, options);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(readFile(dir.join("drop/out.prn")).find(" {x} "), std::string::npos);
  // There, as anywhere, an output never lands on a Pascal source: one named in capitals is the
  // file in small letters, and refused.
  ASSERT_EQ(chmod(dir.join("drop").c_str(), 0777), 0);
  dir.write("drop/keep.pas", "begin end.");
  ASSERT_EQ(chmod(dir.join("drop/keep.pas").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.join("drop").c_str(), 0333), 0);
  for (const char* output : {"drop/KEEP.PAS", "drop/Keep.pas"}) {
    SCOPED_TRACE(output);
    ProcessResult refusal =
        testing_support::runQuorlix({"locked/prog", output, "/o=epson"}, options);
    EXPECT_EQ(refusal.status, 1);
    EXPECT_NE(refusal.output.find("Error: File access denied  " + upper(output)), std::string::npos)
        << refusal.output;
  }
  ASSERT_EQ(chmod(dir.join("drop").c_str(), 0755), 0);
  EXPECT_EQ(readFile(dir.join("drop/keep.pas")), "begin end.");
  ASSERT_EQ(chmod(dir.join("locked").c_str(), 0755), 0);
}

TEST(NamesAndPaths, VersionPrintsTheTitleOnOneLine) {
  ProcessResult result = testing_support::runQuorlix({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Title + "\n");
  EXPECT_EQ(result.errors, "");
}

TEST(NamesAndPaths, HelpIsTheUsageScreenWithoutAnErrorLine) {
  ProcessResult help = testing_support::runQuorlix({"--help"});
  ProcessResult none = testing_support::runQuorlix({});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(help.output, none.output);  // the same screen, no error line before it
  EXPECT_EQ(testing_support::runQuorlix({"-h"}).output, none.output);
}

// The run's own earlier output is matched by '*.*' again: it is overwritten and passed over, so
// the second run lists exactly what the first did.
TEST(NamesAndPaths, TwoRunsIntoOneOutputEachListTheOtherFiles) {
  TempDir dir;
  dir.write("a.pas", "begin {a} end.");
  dir.write("notes", "{notes}");
  dir.write("z.txt", "{z}");
  const std::vector<std::string> arguments = {"*.*", "out.lst", "/o=epson"};
  const std::string progress = "Beautifying: a.pas\nBeautifying: notes\nBeautifying: z.txt\n";
  ProcessResult first = runIn(dir, arguments);
  std::string firstListing = readFile(dir.join("out.lst"));
  ProcessResult second = runIn(dir, arguments);
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(first.output, progress);
  EXPECT_EQ(second.output, progress);
  EXPECT_NE(firstListing.find("{notes}"), std::string::npos);
  EXPECT_EQ(readFile(dir.join("out.lst")), firstListing);
}

// The file standard output is redirected to is passed over by the search, as the printer's own
// output is: the listing never reads what it is writing, which it would list while it grows.
TEST(NamesAndPaths, TheFileStandardOutputWritesToIsNotListed) {
  std::string longSource;
  for (int line = 0; line < 1000; ++line) longSource += "begin x := 1 end;\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* standardOutput;
    bool append;
    const char* progress;  // the progress lines standard output must hold, in order
  };
  const Case cases[] = {
      {"a transcript into a file the pattern matches",
       {"*.*"},
       "z.txt",
       false,
       "Beautifying: b.pas\nBeautifying: notes\n"},
      {"progress lines beside a printer listing",
       {"*.*", "out.lst", "/o=epson"},
       "a.txt",
       false,
       "Beautifying: b.pas\nBeautifying: notes\n"},
      {"a source given as the file to add the transcript to", {"b"}, "b.pas", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("b.pas", longSource);
    dir.write("notes", "{notes}\n");
    testing_support::ProcessOptions options;
    options.directory = dir.path();
    options.standardOutputPath = dir.join(c.standardOutput);
    options.appendStandardOutput = c.append;
    ProcessResult run = testing_support::runQuorlix(c.arguments, options);
    EXPECT_EQ(run.status, 0);
    const std::string written = readFile(options.standardOutputPath);
    if (c.append) {
      EXPECT_EQ(written, longSource);  // nothing listed into it, nothing lost
      continue;
    }
    std::string progress;
    for (std::size_t at = 0; (at = written.find("Beautifying: ", at)) != std::string::npos;) {
      const std::size_t end = written.find('\n', at) + 1;
      progress += written.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(progress, c.progress);
    if (c.arguments.size() == 1) {
      EXPECT_LT(written.size(), longSource.size() + 100);  // the source once, and no more
    }
  }
}

}  // namespace
