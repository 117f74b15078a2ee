#include "support/file_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "support/temp_dir.h"

namespace {

dos::ByteFile testFile;  // large: a module-level variable, as the program keeps it

using testing_support::TempDir;

class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::initDosServices();
    file_helpers::initFileHelpers();
  }
  TempDir dir;
};

TEST_F(FileHelpersTest, StartUpOpensSourcesDenyingWrite) {
  EXPECT_EQ(dos::fileMode(), 32);
}

TEST_F(FileHelpersTest, OpenBytesForReadingSetsTheRecordSizeEitherWay) {
  std::string path = dir.write("MAIN.PAS", std::string(5000, 'x'));
  ASSERT_EQ(file_helpers::openBytesForReading(testFile, String255(path), 1), 0);
  EXPECT_EQ(testFile.recordSize, 1);
  // Record size 1: a block of 2048 records is 2048 bytes, and the last block is short.
  static uint8_t block[4096];
  uint16_t got = 0;
  dos::readBlock(testFile, block, 2048, got);
  EXPECT_EQ(dos::ioResult(), 0);
  EXPECT_EQ(got, 2048);
  dos::readBlock(testFile, block, 2048, got);
  dos::readBlock(testFile, block, 2048, got);
  EXPECT_EQ(got, 5000 - 4096);
  EXPECT_EQ(dos::ioResult(), 0);
  dos::closeByteFile(testFile);

  EXPECT_EQ(file_helpers::openBytesForReading(testFile, String255(dir.join("gone.pas")), 7), 2);
  EXPECT_EQ(testFile.recordSize, 7);
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, String255(dir.join("no/x.pas")), 1), 3);
}

TEST_F(FileHelpersTest, LongNamesOpenAndACutPathIsRefused) {
  // Linux names run to 255 bytes: a path of 150 opens whole.
  std::string name(150 - dir.path().size() - 1, 'n');
  dir.write(name, "long name");
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, String255(dir.join(name)), 1), 0);
  dos::closeByteFile(testFile);

  // A path that joining cut at 255 bytes is refused even though its first 255 bytes exist.
  std::string cut(255 - dir.path().size() - 1, 'c');
  dir.write(cut, "another file");
  String255 joined = String255(dir.join("")) + cut + ".pas";
  ASSERT_TRUE(joined.full());
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, joined, 1), 3);
  EXPECT_EQ(testFile.recordSize, 1);
}

TEST(DirectoryPart, IsTakenFromTheFirst79Bytes) {
  // The second separator lies beyond byte 79.
  EXPECT_EQ(
      file_helpers::directoryPart(String255("ab\\" + std::string(76, 'c') + "\\d.pas")).view(),
      "ab\\");
}

TEST(DirectoryPart, KeepsDriveAndDirectoryWithTheirSeparator) {
  EXPECT_EQ(file_helpers::directoryPart("C:\\SRC\\*.PAS").view(), "C:\\SRC\\");
  EXPECT_EQ(file_helpers::directoryPart("A:X.PAS").view(), "A:");
  EXPECT_EQ(file_helpers::directoryPart("*.PAS").view(), "");
  EXPECT_EQ(file_helpers::directoryPart("src/lib/*.pas").view(), "src/lib/");
}

}  // namespace
