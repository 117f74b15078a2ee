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
  ASSERT_EQ(file_helpers::openBytesForReading(testFile, path, 1), 0);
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

  EXPECT_EQ(file_helpers::openBytesForReading(testFile, dir.join("gone.pas"), 7), 2);
  EXPECT_EQ(testFile.recordSize, 7);
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, dir.join("no/x.pas"), 1), 3);
}

TEST_F(FileHelpersTest, NamesOfUpTo255BytesOpenAndLongerOnesAreRefusedNotCut) {
  // Linux names run to 255 bytes: a path of exactly 255 opens whole.
  std::string name(255 - dir.path().size() - 1, 'n');
  std::string path = dir.write(name, "long name");
  ASSERT_EQ(path.size(), 255u);
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, path, 1), 0);
  dos::closeByteFile(testFile);

  // One byte more is refused, though its first 255 bytes name the file above.
  EXPECT_EQ(file_helpers::openBytesForReading(testFile, path + "x", 1), 3);
  EXPECT_EQ(testFile.recordSize, 1);
}

TEST(DirectoryPart, KeepsADirectoryOfUpTo255BytesWhole) {
  std::string directory = std::string(200, 'd') + "\\";
  EXPECT_EQ(file_helpers::directoryPart(directory + "x.pas").view(), directory);
}

TEST(DirectoryPart, KeepsDriveAndDirectoryWithTheirSeparator) {
  EXPECT_EQ(file_helpers::directoryPart("C:\\SRC\\*.PAS").view(), "C:\\SRC\\");
  EXPECT_EQ(file_helpers::directoryPart("A:X.PAS").view(), "A:");
  EXPECT_EQ(file_helpers::directoryPart("*.PAS").view(), "");
  EXPECT_EQ(file_helpers::directoryPart("src/lib/*.pas").view(), "src/lib/");
}

}  // namespace
