#include "platform/host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/memory_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class HostQuestions : public ::testing::Test {
 protected:
  void SetUp() override { dos::initDosServices(); }
  platform::MemoryHost host;
  TempDir dir;
};

TEST_F(HostQuestions, AnyMatchCountsEntriesOfEveryKind) {
  dir.makeDirectory("only.dir");
  dir.write(".hidden.pas", "x");
  EXPECT_TRUE(host.anyMatch(String255(dir.join("*.dir"))));
  EXPECT_TRUE(host.anyMatch(String255(dir.join("*.pas"))));
  EXPECT_TRUE(host.anyMatch(String255(dir.join("*.PAS"))));
  EXPECT_FALSE(host.anyMatch(String255(dir.join("*.xyz"))));
  EXPECT_FALSE(host.anyMatch(String255(dir.join("none/*.pas"))));
}

TEST_F(HostQuestions, AnyMatchSearchesTheFirst79BytesOfAPattern) {
  // The search sees the first 79 bytes only, which end in "*" here.
  std::string pattern = dir.path() + "/";
  pattern += std::string(78 - pattern.size(), 'a') + "*";
  ASSERT_EQ(pattern.size(), 79u);
  dir.write(pattern.substr(dir.path().size() + 1, pattern.size() - dir.path().size() - 2) + "-file",
            "");
  EXPECT_TRUE(host.anyMatch(String255(pattern + "-not-seen")));
}

TEST_F(HostQuestions, DirectoryAtTheRootIgnoresLetterCase) {
  struct stat status;
  ASSERT_EQ(stat("/tmp", &status), 0);
  EXPECT_TRUE(host.isDirectoryAtRoot("tmp"));
  EXPECT_TRUE(host.isDirectoryAtRoot("TMP"));
  EXPECT_FALSE(host.isDirectoryAtRoot("no-such-directory-at-the-root"));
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
