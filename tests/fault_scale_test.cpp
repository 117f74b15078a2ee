// Inputs at scale under the built program: a directory of 10,000 matching files and a sparse
// source of 4 GiB. Everything is listed, in order, and the peak resident memory stays what it is
// for a small input (the listing is a stream over fixed buffers), but for the matching names
// that a directory search holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "fault_child.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::EpsonOff;
using fault_testing::EpsonOpen;
using fault_testing::runChild;
using testing_support::readFile;
using testing_support::TempDir;

// What memory may differ between a small and a large input: page-sized noise, far less than
// any structure that grows with the input would take.
constexpr long MemorySlackKilobytes = 256;
// A directory search holds the matching names while it runs: memory may grow with them, about
// their total length (each name here is nine bytes, held with six bytes more), but not with the
// files' contents. Its buffers grow by half again, and while one grows the old block and the new
// one may both be held: up to two and a half times the names, taken as three.
constexpr long SearchBytesPerName = 3 * (9 + 6);

std::string nameOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%05d.pas", i);
  return name;
}

std::string contentsOf(int i) {
  std::string text = "{";
  text.append(nameOf(i)).append("}\r\n");
  return text;
}

struct DirectoryRun {
  fault_testing::ChildResult result;
  std::string printed;
};

DirectoryRun listDirectoryOf(int files) {
  TempDir dir;
  // Written in reverse, so that the directory's own order is not the listing's.
  for (int i = files - 1; i >= 0; --i) dir.write(nameOf(i), contentsOf(i));
  DirectoryRun run;
  run.result = runChild({"*.pas", "out.lst", "/o=epson"}, {.directory = dir.path()}, 300);
  run.printed = readFile(dir.join("out.lst"));
  return run;
}

TEST(ScaleFaults, TenThousandMatchingFilesAreAllListedInOrderInFlatMemory) {
  constexpr int Files = 10000;
  DirectoryRun small = listDirectoryOf(10);
  DirectoryRun large = listDirectoryOf(Files);
  ASSERT_EQ(small.result.status, 0);
  ASSERT_EQ(large.result.status, 0) << large.result.output.substr(0, 2000);

  std::string progress;
  std::string printed = EpsonOpen;
  for (int i = 0; i < Files; ++i) {
    progress.append("Beautifying: ").append(nameOf(i)).append("\n");
    if (i > 0) printed += "\x0c";
    printed.append(EpsonOff).append(contentsOf(i));
  }
  EXPECT_TRUE(large.result.output == progress) << "the progress lines are not every file in order";
  EXPECT_TRUE(large.printed == printed) << "the printer file is not every file in order";
  if (!fault_testing::Sanitized) {
    EXPECT_LE(large.result.peakKilobytes,
              small.result.peakKilobytes + MemorySlackKilobytes + Files * SearchBytesPerName / 1024)
        << "10 files: " << small.result.peakKilobytes << " KB, " << Files
        << " files: " << large.result.peakKilobytes << " KB";
  }
}

fault_testing::ChildResult listSparseToNul(off_t size) {
  TempDir dir;
  std::string source = dir.write("big.pas", "");
  if (truncate(source.c_str(), size) != 0) ADD_FAILURE() << "cannot make the sparse source";
  return runChild({"big.pas", "NUL", "/o=epson"}, {.directory = dir.path()}, 3600);
}

TEST(ScaleFaults, ASparseFourGibibyteSourceIsListedToNulInFlatMemory) {
  auto small = listSparseToNul(off_t{1} << 20);
  auto large = listSparseToNul(off_t{4} << 30);
  ASSERT_EQ(small.status, 0);
  EXPECT_EQ(large.status, 0);
  EXPECT_EQ(large.output, "Beautifying: big.pas\n");
  if (!fault_testing::Sanitized) {
    EXPECT_LE(large.peakKilobytes, small.peakKilobytes + MemorySlackKilobytes)
        << "1 MiB: " << small.peakKilobytes << " KB, 4 GiB: " << large.peakKilobytes << " KB";
  }
}

}  // namespace
