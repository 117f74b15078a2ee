/*
 * Puts a real LinuxHost's two file-system questions to entries made in a temporary directory and
 * to the machine's own root. Each test first resets the DOS state, because anyMatch takes its
 * answer from the dosError that findFirst leaves.
 */
#include "platform/host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/linux_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class HostQuestions : public ::testing::Test {
 protected:
  void SetUp() override { dos::initDosServices(); }
  platform::LinuxHost host;
  TempDir dir;
};

TEST_F(HostQuestions, AnyMatchCountsEntriesOfEveryKind) {
  dir.makeDirectory("only.dir");
  dir.write(".hidden.pas", "x");
  EXPECT_TRUE(host.anyMatch(dir.join("*.dir")));
  EXPECT_TRUE(host.anyMatch(dir.join("*.pas")));
  EXPECT_TRUE(host.anyMatch(dir.join("*.PAS")));
  EXPECT_FALSE(host.anyMatch(dir.join("*.xyz")));
  EXPECT_FALSE(host.anyMatch(dir.join("none/*.pas")));
}

TEST_F(HostQuestions, AnyMatchTakesPatternsOfUpTo255BytesAndMatchesNothingLonger) {
  std::string directory = dir.makeDirectory(std::string(120, 'd'));
  // The slash and the star take two bytes, so a directory path of 140 bytes gets 112 letters: 140
  // + 1 + 112 + 1 = 254.
  std::string pattern = directory + "/" + std::string(252 - directory.size(), 'a') + "*";
  ASSERT_EQ(pattern.size(), 254u);
  // Dropping the temporary directory, its slash and the final star leaves the relative name; the
  // suffix gives the star something to match.
  dir.write(pattern.substr(dir.path().size() + 1, pattern.size() - dir.path().size() - 2) + "-file",
            "");
  EXPECT_TRUE(host.anyMatch(pattern));
  EXPECT_TRUE(host.anyMatch(pattern + "*"));  // 255 bytes
  // 256 bytes: its first 255 would match, but a pattern is never cut into another.
  EXPECT_FALSE(host.anyMatch(pattern + "**"));
}

TEST_F(HostQuestions, DirectoryAtTheRootIgnoresLetterCase) {
  struct stat status;
  ASSERT_EQ(stat("/tmp", &status), 0);
  EXPECT_TRUE(host.isDirectoryAtRoot("tmp"));
  EXPECT_TRUE(host.isDirectoryAtRoot("TMP"));
  EXPECT_FALSE(host.isDirectoryAtRoot("no-such-directory-at-the-root"));
  // An empty name would leave just "/", which is a directory, so it is refused before the path is
  // resolved.
  EXPECT_FALSE(host.isDirectoryAtRoot(""));
  EXPECT_FALSE(host.isDirectoryAtRoot("."));
  EXPECT_FALSE(host.isDirectoryAtRoot(".."));
  EXPECT_FALSE(host.isDirectoryAtRoot("tmp\\x"));
  // A regular file at the root is no directory.
  if (stat("/vmlinuz", &status) == 0 && S_ISREG(status.st_mode)) {
    EXPECT_FALSE(host.isDirectoryAtRoot("vmlinuz"));
  }
}

}  // namespace
