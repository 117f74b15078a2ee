#include "support/file_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "support/temp_dir.h"

namespace {

dos::ByteFile testFile;  // large: a module-level variable, as the program keeps it

using file_helpers::errorText;
using file_helpers::lastErrorCode;
using file_helpers::lastErrorText;
using testing_support::TempDir;

TEST(ErrorText, NamesEveryKnownCodeAndNumbersTheRest) {
  const struct {
    int code;
    const char* text;
  } table[] = {
      {0, "No error"},
      {1, "Invalid DOS function number"},
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many files open"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {7, "Unknown error code #7"},
      {8, "Not enough memory"},
      {9, "Unknown error code #9"},
      {10, "Invalid environment"},
      {11, "Invalid format"},
      {12, "Invalid file access code"},
      {13, "Unknown error code #13"},
      {14, "Unknown error code #14"},
      {15, "Invalid drive number"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {18, "No more files"},
      {19, "Unknown error code #19"},
      {99, "Unknown error code #99"},
      {100, "Disk read error"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {107, "Unknown error code #107"},
      {152, "Unknown error code #152"},
      {159, "Unknown error code #159"},
      {255, "Unknown error code #255"},
  };
  for (const auto& row : table)
    EXPECT_EQ(errorText(static_cast<uint8_t>(row.code)).view(), row.text) << row.code;
}

class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::initDosServices();
    file_helpers::initFileHelpers();
  }
  TempDir dir;
};

TEST_F(FileHelpersTest, StartUpClearsTheCodeAndOpensSourcesDenyingWrite) {
  EXPECT_FALSE(file_helpers::openBytesForReading(testFile, dir.join("none"), 1));
  EXPECT_EQ(lastErrorCode(), 2);
  file_helpers::initFileHelpers();
  EXPECT_EQ(lastErrorCode(), 0);
  EXPECT_EQ(lastErrorText().view(), "No error");
  EXPECT_EQ(dos::fileMode(), 32);
}

TEST_F(FileHelpersTest, OpenBytesForReadingSetsTheRecordSizeEitherWay) {
  std::string path = dir.write("MAIN.PAS", std::string(5000, 'x'));
  ASSERT_TRUE(file_helpers::openBytesForReading(testFile, path, 1));
  EXPECT_EQ(testFile.recordSize, 1);
  EXPECT_EQ(lastErrorCode(), 0);
  // Record size 1: a block of 2048 records is 2048 bytes, and the last block is short.
  static uint8_t block[4096];
  uint16_t got = 0;
  dos::readBlock(testFile, block, 2048, got);
  EXPECT_FALSE(file_helpers::ioFailed());
  EXPECT_EQ(got, 2048);
  dos::readBlock(testFile, block, 2048, got);
  dos::readBlock(testFile, block, 2048, got);
  EXPECT_EQ(got, 5000 - 4096);
  EXPECT_FALSE(file_helpers::ioFailed());
  EXPECT_EQ(lastErrorCode(), 0);
  dos::closeByteFile(testFile);

  EXPECT_FALSE(file_helpers::openBytesForReading(testFile, dir.join("gone.pas"), 7));
  EXPECT_EQ(testFile.recordSize, 7);
  EXPECT_EQ(lastErrorText().view(), "File not found");
  EXPECT_FALSE(file_helpers::openBytesForReading(testFile, dir.join("no/x.pas"), 1));
  EXPECT_EQ(lastErrorText().view(), "Path not found");
}

TEST_F(FileHelpersTest, NamesOfUpTo255BytesOpenAndLongerOnesAreRefusedNotCut) {
  // Linux names run to 255 bytes: a path of exactly 255 opens whole.
  std::string name(255 - dir.path().size() - 1, 'n');
  std::string path = dir.write(name, "long name");
  ASSERT_EQ(path.size(), 255u);
  EXPECT_TRUE(file_helpers::openBytesForReading(testFile, path, 1));
  dos::closeByteFile(testFile);

  // One byte more is refused, though its first 255 bytes name the file above.
  EXPECT_FALSE(file_helpers::openBytesForReading(testFile, path + "x", 1));
  EXPECT_EQ(lastErrorText().view(), "Path not found");
  EXPECT_EQ(testFile.recordSize, 1);
}

TEST_F(FileHelpersTest, IoFailedReadsTheCodeOnce) {
  dos::setIoResult(100);
  EXPECT_TRUE(file_helpers::ioFailed());
  EXPECT_EQ(lastErrorText().view(), "Disk read error");
  EXPECT_FALSE(file_helpers::ioFailed());  // reading the result cleared it
  EXPECT_EQ(lastErrorCode(), 0);
}

TEST_F(FileHelpersTest, AnyMatchCountsEntriesOfEveryKind) {
  dir.makeDirectory("only.dir");
  dir.write(".hidden.pas", "x");
  EXPECT_TRUE(file_helpers::anyMatch(dir.join("*.dir")));
  EXPECT_EQ(lastErrorCode(), 0);
  EXPECT_TRUE(file_helpers::anyMatch(dir.join("*.pas")));
  EXPECT_FALSE(file_helpers::anyMatch(dir.join("*.xyz")));
  EXPECT_NE(lastErrorCode(), 0);
  EXPECT_FALSE(file_helpers::anyMatch(dir.join("none/*.pas")));
  EXPECT_EQ(lastErrorText().view(), "Path not found");
}

TEST_F(FileHelpersTest, PatternsOfUpTo255BytesMatchAndLongerOnesMatchNothing) {
  std::string directory = dir.makeDirectory(std::string(120, 'd'));
  std::string spec = directory + "/" + std::string(252 - directory.size(), 'a') + "*";
  ASSERT_EQ(spec.size(), 254u);
  dir.write(spec.substr(dir.path().size() + 1, spec.size() - dir.path().size() - 2) + "-file", "");
  EXPECT_TRUE(file_helpers::anyMatch(spec));
  EXPECT_TRUE(file_helpers::anyMatch(spec + "*"));  // 255 bytes
  // 256 bytes: its first 255 would match, but a pattern is never cut into another.
  EXPECT_FALSE(file_helpers::anyMatch(spec + "**"));
  EXPECT_EQ(lastErrorText().view(), "Path not found");
  std::string longDirectory = std::string(200, 'd') + "\\";
  EXPECT_EQ(file_helpers::directoryPart(longDirectory + "x.pas").view(), longDirectory);
}

TEST(DirectoryPart, KeepsDriveAndDirectoryWithTheirSeparator) {
  EXPECT_EQ(file_helpers::directoryPart("C:\\SRC\\*.PAS").view(), "C:\\SRC\\");
  EXPECT_EQ(file_helpers::directoryPart("A:X.PAS").view(), "A:");
  EXPECT_EQ(file_helpers::directoryPart("*.PAS").view(), "");
  EXPECT_EQ(file_helpers::directoryPart("src/lib/*.pas").view(), "src/lib/");
}

}  // namespace
