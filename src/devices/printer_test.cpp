#include "devices/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/file_helpers.h"
#include "support/temp_dir.h"

using testing_support::readFile;
using testing_support::TempDir;

namespace {

class PrinterModule : public ::testing::Test {
 protected:
  void SetUp() override {
    file_helpers::initFileHelpers();
    printer::initPrinter();
  }
  void TearDown() override { printer::closePrinter(); }

  // The bytes that the printer operations in `run` write for `kind`, read back from a file.
  std::string written(DeviceKind kind, const std::function<void()>& run) {
    std::string path = dir.join("ops.out");
    printer::setDeviceKind(kind);
    EXPECT_TRUE(printer::openPrinter(path));
    run();
    printer::closePrinter();
    return readFile(path);
  }

  TempDir dir;
};

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

}  // namespace

TEST_F(PrinterModule, StartsClosedWithTheEpsonAsFirstKind) {
  printer::setDeviceKind(DeviceKind::Display);
  printer::initPrinter();
  EXPECT_EQ(printer::deviceKind(), DeviceKind::Epson);
  EXPECT_FALSE(printer::printerIsOpen());
  printer::closePrinter();  // closing a closed printer is harmless
  EXPECT_FALSE(printer::printerIsOpen());
}

TEST_F(PrinterModule, OpenKnowsItsOwnFileUntilClosed) {
  std::string path = dir.join("listing.prn");
  dir.write("listing.prn", "old contents");
  ASSERT_TRUE(printer::openPrinter(path));
  EXPECT_TRUE(printer::printerIsOpen());
  EXPECT_EQ(readFile(path), "");  // an existing file is truncated

  struct stat own = statusOf(path);
  EXPECT_TRUE(printer::isPrinterFile(own.st_dev, own.st_ino));
  struct stat other = statusOf(dir.write("other.pas", "x"));
  EXPECT_FALSE(printer::isPrinterFile(other.st_dev, other.st_ino));

  printer::closePrinter();
  EXPECT_FALSE(printer::printerIsOpen());
  EXPECT_FALSE(printer::isPrinterFile(own.st_dev, own.st_ino));
}

TEST_F(PrinterModule, AFailedOpenLeavesItsCode) {
  EXPECT_FALSE(printer::openPrinter(dir.join("missing/out.prn")));
  EXPECT_FALSE(printer::printerIsOpen());
  EXPECT_EQ(file_helpers::lastErrorText().view(), "Path not found");
}

// A name is refused, never cut: a cut name could truncate a file that nobody named.
TEST_F(PrinterModule, NameLongerThan255BytesIsRefusedAndTouchesNothing) {
  std::string base = dir.path() + "/";
  std::string longest = base + std::string(255 - base.size(), 'a');
  dir.write(longest.substr(base.size()), "keep me");

  EXPECT_FALSE(printer::openPrinter(longest + "b"));
  EXPECT_EQ(file_helpers::lastErrorText().view(), "Path not found");
  EXPECT_FALSE(printer::printerIsOpen());
  EXPECT_EQ(readFile(longest), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A name of exactly 255 bytes opens.
  EXPECT_TRUE(printer::openPrinter(longest));
  EXPECT_EQ(readFile(longest), "");
}

TEST_F(PrinterModule, OperationsSendForPrintersAndNothingForTheDisplay) {
  auto everyOperation = [] {
    printer::printerInitialise();
    printer::printerFormFeed();
    printer::printerPageLength(163);
    printer::printerLineSpacing(33);
    printer::printerSkipPerforation(5);
    printer::printerDoubleStrikeOn();
    printer::printerDoubleStrikeOff();
    printer::printerCondensedOn();
    printer::printerSuperscriptOn();
  };
  std::string commonTail =
      std::string("\x0C\x1B\x43\xA3\x1B\x33\x21\x1B\x4E\x05\x1B\x47\x1B\x48\x0F") +
      std::string("\x1B\x53\x00", 3);
  EXPECT_EQ(written(DeviceKind::Epson, everyOperation), "\x1B\x40" + commonTail);
  EXPECT_EQ(written(DeviceKind::Ibm3812, everyOperation),
            std::string("\x1B\x5B\x43\x0A\x00\xFB\x08PMP.init", 15) + commonTail);
  EXPECT_EQ(written(DeviceKind::Display, everyOperation), "");
}
