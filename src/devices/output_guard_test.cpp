#include "devices/output_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos_services.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Which outputs would destroy a source, over one fixture: every way a name can reach a listed
// file or a Pascal source, and the names that reach neither.
TEST(OutputGuard, RefusesWhatWouldDestroyASourceAndNothingElse) {
  dos::initDosServices();
  TempDir dir;
  std::string a = dir.write("src/a.pas", "begin end.");
  dir.write("src/notes.txt", "notes");
  dir.write("src/old.lst", "an earlier listing");
  dir.write("elsewhere/b.INC", "{ include }");
  dir.write("elsewhere/plain.lst", "plain");
  ASSERT_EQ(link(a.c_str(), dir.join("elsewhere/hard.lst").c_str()), 0);
  ASSERT_EQ(symlink("notes.txt", dir.join("src/soft.lst").c_str()), 0);
  ASSERT_EQ(symlink("../src/a.pas", dir.join("elsewhere/step2.lst").c_str()), 0);
  ASSERT_EQ(symlink("step2.lst", dir.join("elsewhere/step1.lst").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.pas", dir.join("elsewhere/dangling.lst").c_str()), 0);

  struct Case {
    const char* output;
    const char* pattern;
    bool refused;
  } cases[] = {
      {"src/a.pas", "src/*.txt", true},            // a Pascal source, listed or not
      {"SRC/A.PAS", "src/*.txt", true},            // found ignoring case
      {"elsewhere/b.inc", "src/*.*", true},        // any Pascal extension, any case
      {"elsewhere/step1.lst", "src/*.txt", true},  // a chain of links ending in a source
      {"elsewhere/hard.lst", "src/*.pas", true},   // a hard link to a listed source
      {"src/soft.lst", "src/*.txt", true},         // a link to a file listed by its own name
      {"src/old.lst", "src/*.*", false},           // listed under its own name: passed over
      {"src/notes.txt", "src/*.txt", false},
      {"src/notes.txt", "src/*.*", true},            // soft.lst lists it under another name
      {"elsewhere/plain.lst", "src/*.*", false},     // not among the sources
      {"elsewhere/hard.lst", "src/*.txt", false},    // a source's link, but no source listed
      {"elsewhere/dangling.lst", "src/*.*", false},  // no file yet: a new one may be made
      {"src/new.pas", "src/*.pas", false},           // a new Pascal file may be created
      {"src", "src/*.*", false},                     // a directory: the open says why not
      {"nul", "src/*.*", false},                     // devices are never sources
  };
  for (const Case& c : cases) {
    std::string output = dir.path() + "/" + c.output;
    std::string pattern = dir.path() + "/" + c.pattern;
    EXPECT_EQ(output_guard::wouldDestroySource(output, pattern), c.refused) << c.output;
  }
  EXPECT_FALSE(output_guard::wouldDestroySource("NUL", dir.path() + "/src/*.*"));
  EXPECT_FALSE(output_guard::wouldDestroySource("lpt2:", dir.path() + "/src/*.*"));
}

// The file standard output writes to is refused as the printer output, under any name that
// reaches it; another file, a device and a missing name are not.
TEST(OutputGuard, RefusesTheFileStandardOutputWritesTo) {
  dos::initDosServices();
  TempDir dir;
  const std::string console = dir.write("same.lst", "");
  dir.write("other.lst", "");
  ASSERT_EQ(symlink("same.lst", dir.join("link.lst").c_str()), 0);
  const int saved = dup(STDOUT_FILENO);
  const int file = open(console.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(saved, 0);
  ASSERT_GE(file, 0);
  fflush(stdout);
  dup2(file, STDOUT_FILENO);
  const bool same = output_guard::isConsoleFile(console);
  const bool capitals = output_guard::isConsoleFile(dir.join("SAME.LST"));
  const bool linked = output_guard::isConsoleFile(dir.join("link.lst"));
  const bool other = output_guard::isConsoleFile(dir.join("other.lst"));
  const bool device = output_guard::isConsoleFile("NUL");
  const bool missing = output_guard::isConsoleFile(dir.join("missing.lst"));
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(file);
  EXPECT_TRUE(same);
  EXPECT_TRUE(capitals);
  EXPECT_TRUE(linked);
  EXPECT_FALSE(other);
  EXPECT_FALSE(device);
  EXPECT_FALSE(missing);
}

}  // namespace
