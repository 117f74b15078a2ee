/*
 * Checks the splitting of DOS paths as text and their resolution against a real directory tree.
 * The splitting tests touch no file. The others share a fixture that builds the tree afresh for
 * each test, with names that differ only in letter case, and compare the DOS code and the Linux
 * path that come back. One resolving function needs the whole path to exist, the other only its
 * directory part. One test changes the current directory of the whole process, so it has to
 * restore it for the tests that follow.
 */
#include "platform/dos_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// The last period decides, even at the start: ".hidden" has its period at 0, so the name is empty
// and the extension ".hidden" is cut to ".hid". ".." is an exception and stays a name.
TEST(SplitPath, GivesDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\SRC\\*.PAS", "C:\\SRC\\", "*", ".PAS"},
      {"A:X.PAS", "A:", "X", ".PAS"},
      {"*.PAS", "", "*", ".PAS"},
      {"..\\SRC\\PROG", "..\\SRC\\", "PROG", ""},
      {"src/sub/x.pas", "src/sub/", "x", ".pas"},
      {"/home/me/a.b.pas", "/home/me/", "a.b", ".pas"},  // the last period starts the extension
      {"LONGNAME12.PASCAL", "", "LONGNAME", ".PAS"},     // name 8 and extension 4 at most
      {"dir\\..", "dir\\", "..", ""},
      {".hidden", "", "", ".hid"},
      {"", "", "", ""},
      {"C:", "C:", "", ""},
      {"\\", "\\", "", ""},
  };
  for (const auto& c : cases) {
    dos::PathParts parts = dos::splitPath(c.path);
    EXPECT_EQ(parts.directory.view(), c.directory) << c.path;
    EXPECT_EQ(parts.name.view(), c.name) << c.path;
    EXPECT_EQ(parts.extension.view(), c.extension) << c.path;
  }
}

// 248 bytes and the separator make a directory part of 249 bytes in a path of 254, so only the
// name and extension have short limits.
TEST(SplitPath, KeepsADirectoryOfUpTo255BytesWhole) {
  std::string path = std::string(248, 'd') + "\\x.pas";
  dos::PathParts parts = dos::splitPath(path);
  EXPECT_EQ(parts.directory.view(), std::string(248, 'd') + "\\");
  EXPECT_EQ(parts.name.view(), "x");
  EXPECT_EQ(parts.extension.view(), ".pas");
}

class Resolution : public ::testing::Test {
 protected:
  void SetUp() override {
    root.makeDirectory("Src/Sub");
    root.write("Src/Prog.pas", "p");
    root.write("Src/Sub/UNIT.PAS", "u");
    // In byte order these are "ABC", "aBc", "abc", since capitals come before small letters. "Abc"
    // matches none exactly and so must give "ABC".
    root.write("twins/ABC", "upper");
    root.write("twins/abc", "lower");
    root.write("twins/aBc", "mixed");
    root.write("Caf\xc3\xa9.pas", "c");
    root.write("plain", "f");
  }
  // The DOS path `dosPath` below the temporary directory, written with backslashes.
  uint8_t resolve(const std::string& dosPath, std::string& linux) {
    return dos::resolveExisting(root.path() + "\\" + dosPath, linux);
  }
  TempDir root;
};

TEST_F(Resolution, IgnoresLetterCaseOneComponentAtATime) {
  struct Case {
    const char* dosPath;
    const char* found;  // below the temporary directory
  } cases[] = {
      {"Src\\Prog.pas", "Src/Prog.pas"},
      {"SRC\\PROG.PAS", "Src/Prog.pas"},
      {"src/sub/unit.pas", "Src/Sub/UNIT.PAS"},
      {"sRc\\SuB", "Src/Sub"},
      {"src\\\\sub\\", "Src/Sub/"},  // doubled and trailing separators
      {"src\\sub\\..\\prog.pas", "Src/Sub/../Prog.pas"},
      {"twins\\abc", "twins/abc"},  // the exact name first
      {"twins\\ABC", "twins/ABC"},
      {"twins\\aBc", "twins/aBc"},
      {"twins\\Abc", "twins/ABC"},             // else the first in byte order
      {"CAF\xc3\xa9.PAS", "Caf\xc3\xa9.pas"},  // bytes above 127 compare as they are
  };
  for (const auto& c : cases) {
    std::string linux;
    EXPECT_EQ(resolve(c.dosPath, linux), 0) << c.dosPath;
    EXPECT_EQ(linux, root.path() + "/" + c.found) << c.dosPath;
  }
}

TEST_F(Resolution, GivesTheDosCodeOfWhatIsMissing) {
  // The path is a std::string so that it can hold a byte 0: the last case is 12 bytes long, where
  // a C string would end after "src\pr".
  struct Case {
    std::string dosPath;
    uint8_t code;
  } cases[] = {
      {"src\\missing.pas", 2},
      {"CAF\xc3\x89.PAS", 2},  // no case folding above 127
      {"missing\\prog.pas", 3},
      {"src\\missing\\..\\prog.pas", 3},
      {"plain\\x.pas", 3},  // a file where a directory is expected
      {"plain\\..", 3},
      {std::string(256, 'n'), 3},  // a name too long
      {"src\\" + std::string(300, 'n') + "\\x", 3},
      {std::string("src\\pr\0g.pas", 12), 2},
  };
  for (const auto& c : cases) {
    std::string linux;
    EXPECT_EQ(resolve(c.dosPath, linux), c.code) << c.dosPath;
  }
  std::string linux;
  EXPECT_EQ(dos::resolveExisting("A:X.PAS", linux), 3);
  EXPECT_EQ(dos::resolveExisting("c:\\tmp", linux), 3);
  EXPECT_EQ(dos::resolveExisting("", linux), 2);
  std::string deep;
  // 40 components of 121 bytes and the "x" make 4841 bytes, beyond even the 4096 of Linux's
  // PATH_MAX; the answer must still be a plain 3.
  for (int i = 0; i < 40; ++i) deep += std::string(120, 'd') + "\\";
  EXPECT_EQ(dos::resolveExisting(deep + "x", linux), 3);
}

TEST_F(Resolution, TakesPathsOfUpTo255BytesWholeAndRefusesLongerOnes) {
  std::string directory = std::string(100, 'd');
  root.makeDirectory(directory);
  // Fills the path to exactly 255 bytes: with a root of 20 bytes the name gets 133, and 20 + 1 +
  // 100 + 1 + 133 = 255. The root may have at most 152 bytes, or no name is left.
  std::string name(255 - root.path().size() - 1 - directory.size() - 1, 'f');
  std::string full = root.write(directory + "/" + name, "x");
  ASSERT_EQ(full.size(), 255u);
  std::string linux;
  EXPECT_EQ(dos::resolveExisting(full, linux), 0);
  EXPECT_EQ(linux, full);
  EXPECT_EQ(dos::resolveExisting(full + "/", linux), 3);
  std::string last;
  // From here on `directory` is an output and no longer holds the 100 letters.
  EXPECT_EQ(dos::resolveParent(full, directory, last), 0);
  EXPECT_EQ(last, name);
  EXPECT_EQ(dos::resolveParent(full + "x", directory, last), 3);
}

TEST_F(Resolution, StartsAtTheRootOrTheCurrentDirectory) {
  std::string linux;
  EXPECT_EQ(dos::resolveExisting("\\", linux), 0);
  EXPECT_EQ(linux, "/");
  EXPECT_EQ(dos::resolveExisting("\\DEV\\NULL", linux), 0);
  EXPECT_EQ(linux, "/dev/null");
  char* previous = getcwd(nullptr, 0);
  // Up to the chdir back, the checks are EXPECT: a failing ASSERT would return and leave the
  // process in this directory.
  ASSERT_EQ(chdir(root.path().c_str()), 0);
  EXPECT_EQ(dos::resolveExisting("SRC\\PROG.PAS", linux), 0);
  EXPECT_EQ(linux, "Src/Prog.pas");
  EXPECT_EQ(dos::resolveExisting(".\\src", linux), 0);
  EXPECT_EQ(linux, "./Src");
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

TEST_F(Resolution, OfTheParentKeepsTheLastComponentAsWritten) {
  std::string directory, last;
  // "New.Lst" does not exist, yet the code is 0: only the directory must exist, as for a file
  // about to be made.
  EXPECT_EQ(dos::resolveParent(root.path() + "\\SRC\\SUB\\New.Lst", directory, last), 0);
  EXPECT_EQ(directory, root.path() + "/Src/Sub");
  EXPECT_EQ(last, "New.Lst");
  EXPECT_EQ(dos::resolveParent("out.lst", directory, last), 0);
  EXPECT_EQ(directory, ".");
  EXPECT_EQ(dos::resolveParent(root.path() + "\\nowhere\\out.lst", directory, last), 3);
  EXPECT_EQ(dos::resolveParent(root.path() + "\\plain\\out.lst", directory, last), 3);
  EXPECT_EQ(dos::resolveParent("LPT9:out", directory, last), 0);  // a colon later is a name
  EXPECT_EQ(dos::resolveParent("B:out.lst", directory, last), 3);
}

}  // namespace
