/*
 * Opens and closes a printer channel on real files in a temporary directory, checking both what
 * the channel reports and what is left on disk. Each test starts with a fresh, closed printer.
 */
#include "devices/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/file_helpers.h"
#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::TempDir;

namespace {

class PrinterChannel : public ::testing::Test {
 protected:
  void SetUp() override { file_helpers::initFileHelpers(); }
  // A test may end with the channel open: this closes it before dir, declared last, is destroyed
  // ahead of printer.
  void TearDown() override { printer.close(); }

  Printer printer;
  TempDir dir;
};

struct stat statusOf(const std::string& path) {
  struct stat status {};
  // ASSERT_EQ needs a void function; here a failed stat is recorded and the test goes on.
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

}  // namespace

TEST_F(PrinterChannel, StartsClosedAndClosingAClosedOneIsHarmless) {
  EXPECT_FALSE(printer.isOpen());
  printer.close();
  EXPECT_FALSE(printer.isOpen());
}

TEST_F(PrinterChannel, OpenKnowsItsOwnFileUntilClosed) {
  std::string path = dir.join("listing.prn");
  dir.write("listing.prn", "old contents");
  ASSERT_EQ(printer.open(path), 0);
  EXPECT_TRUE(printer.isOpen());
  EXPECT_EQ(readFile(path), "");  // an existing file is truncated

  struct stat own = statusOf(path);
  EXPECT_TRUE(printer.holdsFile(own.st_dev, own.st_ino));
  struct stat other = statusOf(dir.write("other.pas", "x"));
  EXPECT_FALSE(printer.holdsFile(other.st_dev, other.st_ino));

  printer.close();
  EXPECT_FALSE(printer.isOpen());
  EXPECT_FALSE(printer.holdsFile(own.st_dev, own.st_ino));
}

TEST_F(PrinterChannel, AFailedOpenGivesItsCode) {
  EXPECT_EQ(printer.open(dir.join("missing/out.prn")), 3);
  EXPECT_FALSE(printer.isOpen());
}

// A name is refused, never cut: a cut name could truncate a file that nobody named.
TEST_F(PrinterChannel, NameLongerThan255BytesIsRefusedAndTouchesNothing) {
  std::string base = dir.path() + "/";
  // A 20-byte base takes 235 letters, making the whole path 255 bytes.
  std::string longest = base + std::string(255 - base.size(), 'a');
  dir.write(longest.substr(base.size()), "keep me");

  // Cut to 255 of its 256 bytes, this name would be the existing file's.
  EXPECT_EQ(printer.open(longest + "b"), 3);
  EXPECT_FALSE(printer.isOpen());
  EXPECT_EQ(readFile(longest), "keep me");
  // No file appeared under the long name or a shortened one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A name of exactly 255 bytes opens.
  EXPECT_EQ(printer.open(longest), 0);
  EXPECT_TRUE(printer.isOpen());
}
