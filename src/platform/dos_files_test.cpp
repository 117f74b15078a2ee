#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/dos_services.h"
#include "platform/io_worker.h"
#include "platform/runtime.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class ByteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::initRuntime();
    dos::initDosServices();
  }
  void TearDown() override { dos::initDosServices(); }
  std::string name(const std::string& relative) const { return root.path() + "\\" + relative; }
  TempDir root;
  std::unique_ptr<dos::ByteFile> file = std::make_unique<dos::ByteFile>();
  uint8_t buffer[70000];
};

std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return text;
}

TEST_F(ByteFiles, CountWholeRecordsUpToTheEnd) {
  std::string contents = pattern(300);
  root.write("Data.Bin", contents);
  struct Case {
    uint16_t recordSize;
    uint16_t records;
    std::vector<uint16_t> got;  // for each read until nothing is left
  } cases[] = {
      {128, 1, {1, 1, 0}},  // 44 bytes at the end are read but not counted
      {128, 10, {2, 0}},   {1, 2048, {300, 0}}, {1, 100, {100, 100, 100, 0}},
      {100, 3, {3, 0}},    {0, 5, {0}},
  };
  for (const auto& c : cases) {
    dos::openByteFile(*file, name("DATA.BIN"));
    ASSERT_EQ(dos::ioResult(), 0);
    EXPECT_EQ(file->recordSize, 128);
    file->recordSize = c.recordSize;
    std::string read;
    for (uint16_t expected : c.got) {
      uint16_t got = 99;
      uint64_t before = file->position;
      dos::readBlock(*file, buffer, c.records, got);
      EXPECT_EQ(dos::ioResult(), 0);
      EXPECT_EQ(got, expected) << c.recordSize << "x" << c.records;
      read.append(reinterpret_cast<char*>(buffer), file->position - before);
    }
    if (c.recordSize) {
      EXPECT_EQ(read, contents) << c.recordSize;
    }
    EXPECT_EQ(dos::atEndOfFile(*file), c.recordSize != 0);
    dos::closeByteFile(*file);
  }
}

TEST_F(ByteFiles, KnowTheirEndWithoutLosingBytes) {
  root.write("empty", "");
  dos::openByteFile(*file, name("empty"));
  ASSERT_EQ(dos::ioResult(), 0);
  EXPECT_TRUE(dos::atEndOfFile(*file));
  dos::closeByteFile(*file);

  // Larger than the read-ahead, read the way the listing reads: 2048 one-byte records.
  std::string contents = pattern(200000);
  root.write("big", contents);
  dos::openByteFile(*file, name("BIG"));
  file->recordSize = 1;
  std::string read;
  while (!dos::atEndOfFile(*file)) {
    uint16_t got = 0;
    dos::readBlock(*file, buffer, 2048, got);
    ASSERT_EQ(dos::ioResult(), 0);
    ASSERT_GT(got, 0);
    read.append(reinterpret_cast<char*>(buffer), got);
  }
  EXPECT_TRUE(read == contents);
  EXPECT_EQ(file->position, contents.size());
  dos::closeByteFile(*file);
}

// Blocks handed out in place are the blocks readBlock copies, with the same counts, positions
// and end tests; a block that a refill of the read-ahead would split is copied instead.
TEST_F(ByteFiles, HandOutBlocksInPlaceAsReadBlockReadsThem) {
  std::string contents = pattern(200000);
  root.write("big", contents);
  for (uint16_t records : {2048, 1000, 1}) {
    dos::ByteFile copied;
    dos::openByteFile(*file, name("BIG"));
    dos::openByteFile(copied, name("BIG"));
    file->recordSize = copied.recordSize = 1;
    std::string read;
    std::size_t inPlace = 0, copies = 0;
    uint8_t copy[2048];
    for (;;) {
      const bool ended = dos::atEndOfFile(*file);
      ASSERT_EQ(ended, dos::atEndOfFile(copied));
      if (ended) break;
      uint16_t got = 0, gotCopied = 0;
      const uint8_t* bytes = dos::readBlockInPlace(*file, buffer, records, got);
      ASSERT_EQ(dos::ioResult(), 0);
      dos::readBlock(copied, copy, records, gotCopied);
      ASSERT_EQ(got, gotCopied);
      ASSERT_EQ(file->position, copied.position);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes), got),
                std::string(reinterpret_cast<const char*>(copy), got));
      read.append(reinterpret_cast<const char*>(bytes), got);
      (bytes == buffer ? copies : inPlace) += 1;
    }
    EXPECT_TRUE(read == contents) << records;
    EXPECT_GT(inPlace, copies) << records;
    dos::closeByteFile(*file);
    dos::closeByteFile(copied);
  }
  // 1000 does not divide the read-ahead: the block across its end is copied.
  dos::openByteFile(*file, name("BIG"));
  file->recordSize = 1;
  uint16_t got = 0;
  for (std::size_t whole = 0; whole < dos::ByteFile::ReadAheadSize / 1000; ++whole)
    EXPECT_NE(dos::readBlockInPlace(*file, buffer, 1000, got), buffer);
  EXPECT_EQ(dos::readBlockInPlace(*file, buffer, 1000, got), buffer);
  EXPECT_EQ(got, 1000);
  EXPECT_TRUE(std::string(reinterpret_cast<char*>(buffer), 1000) == contents.substr(65000, 1000));
  dos::closeByteFile(*file);

  // Failures are readBlock's: a failed read, and a file that is not open.
  dos::openByteFile(*file, "/proc/self/mem");
  ASSERT_EQ(dos::ioResult(), 0);
  EXPECT_EQ(dos::readBlockInPlace(*file, buffer, 16, got), buffer);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(dos::ioResult(), 100);
  dos::closeByteFile(*file);
  dos::readBlockInPlace(*file, buffer, 16, got);
  EXPECT_EQ(dos::ioResult(), 103);
}

// A long file is read ahead by the run's reader thread once its first chunks are read: the same
// bytes, counts and end as reading it alone, for the file the reader serves and for a second
// one read at the same time without it.
TEST_F(ByteFiles, ReadTheSameBytesWhenALongFileIsReadAhead) {
  const std::size_t size =
      (dos::TransfersBeforeBackground + 4) * dos::ByteFile::ReadAheadSize + 777;
  std::string contents = pattern(size);
  root.write("long", contents);
  dos::ByteFile other;
  dos::openByteFile(*file, name("LONG"));
  dos::openByteFile(other, name("LONG"));
  file->recordSize = other.recordSize = 1;
  std::string read[2];
  uint8_t copy[2048];
  for (bool ended = false; !ended;) {
    ended = true;
    for (int i = 0; i < 2; ++i) {
      dos::ByteFile& f = i == 0 ? *file : other;
      if (dos::atEndOfFile(f)) continue;
      ended = false;
      uint16_t got = 0;
      const uint8_t* bytes = dos::readBlockInPlace(f, copy, 2048, got);
      ASSERT_EQ(dos::ioResult(), 0);
      read[i].append(reinterpret_cast<const char*>(bytes), got);
    }
  }
  EXPECT_TRUE(read[0] == contents);
  EXPECT_TRUE(read[1] == contents);
  dos::closeByteFile(*file);
  dos::closeByteFile(other);
}

TEST_F(ByteFiles, GiveTheDosCodeOfAFailedOpen) {
  root.write("src/prog.pas", "x");
  root.makeDirectory("dir");
  ASSERT_EQ(mkfifo(root.join("fifo").c_str(), 0644), 0);  // nobody writes it: never wait
  struct Case {
    std::string name;
    uint8_t code;
  } cases[] = {
      {root.path() + "\\SRC\\PROG.PAS", 0},
      {root.path() + "\\src\\missing.pas", 2},
      {root.path() + "\\missing\\prog.pas", 3},
      {root.path() + "\\src\\prog.pas\\x", 3},  // a file where a directory is expected
      {root.path() + "\\dir", 5},               // a directory where a file is expected
      {root.path() + "\\fifo", 5},
      {"/dev/null", 5},
      {"A:\\PROG.PAS", 3},
      {root.path() + "\\\x80\xff.pas", 2},
      {root.path() + "\\" + std::string(79, 'n'), 2},
      {root.path() + "\\" + std::string(300, 'n'), 3},  // longer than 255 bytes: never cut
  };
  for (const auto& c : cases) {
    dos::openByteFile(*file, c.name);
    EXPECT_EQ(dos::ioResult(), c.code) << c.name;
    EXPECT_EQ(file->descriptor >= 0, c.code == 0) << c.name;
    if (file->descriptor >= 0) dos::closeByteFile(*file);
  }
}

TEST_F(ByteFiles, ClearIoResultWhenItIsRead) {
  dos::openByteFile(*file, name("missing"));
  EXPECT_EQ(dos::ioResult(), 2);
  EXPECT_EQ(dos::ioResult(), 0);
  uint16_t got = 7;
  dos::readBlock(*file, buffer, 1, got);  // not open
  EXPECT_EQ(got, 0);
  EXPECT_EQ(dos::ioResult(), 103);
  EXPECT_EQ(dos::ioResult(), 0);
  dos::setIoResult(42);
  EXPECT_EQ(dos::ioResult(), 42);
  EXPECT_EQ(dos::ioResult(), 0);
}

TEST_F(ByteFiles, ReportAReadErrorAtTheNextReadNotAtTheEndTest) {
  // Reading a process's memory at address 0 fails with EIO.
  dos::openByteFile(*file, "/proc/self/mem");
  ASSERT_EQ(dos::ioResult(), 0);
  EXPECT_FALSE(dos::atEndOfFile(*file));
  uint16_t got = 7;
  dos::readBlock(*file, buffer, 16, got);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(dos::ioResult(), 100);
  dos::closeByteFile(*file);
}

TEST_F(ByteFiles, FailTheIoCheckWhenNotOpen) {
  EXPECT_THROW(dos::atEndOfFile(*file), runtime::ProgramExit);
  EXPECT_THROW(dos::closeByteFile(*file), runtime::ProgramExit);
  try {
    dos::closeByteFile(*file);
  } catch (const runtime::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 103);
  }
}

TEST_F(ByteFiles, FailTheIoCheckWhenTheCloseFails) {
  root.write("A.PAS", "begin end.");
  dos::openByteFile(*file, name("A.PAS"));
  ASSERT_EQ(dos::ioResult(), 0);
  // The descriptor gone from under the file makes Linux's close fail.
  ASSERT_EQ(close(file->descriptor), 0);
  try {
    dos::closeByteFile(*file);
    ADD_FAILURE() << "the run went on after a failed close";
  } catch (const runtime::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 100);
  }
  EXPECT_LT(file->descriptor, 0);
}

// Another process holds `path` under flock(2) with `lock` until the returned pipe is closed.
struct LockHolder {
  pid_t pid = -1;
  int release = -1;
  LockHolder(const std::string& path, int lock) {
    int ready[2], done[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(done), 0);
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(done[1]);
      int fd = open(path.c_str(), O_RDONLY);
      char byte = flock(fd, lock) == 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      (void)!read(done[0], &byte, 1);
      _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    close(ready[0]);
    release = done[1];
  }
  ~LockHolder() {
    close(release);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(ByteFiles, ShareWithReadersButNotWithAnExclusiveLock) {
  std::string path = root.write("locked.pas", "x");
  dos::setFileMode(32);  // read only, deny write to others
  {
    LockHolder holder(path, LOCK_EX);
    dos::openByteFile(*file, name("LOCKED.PAS"));
    EXPECT_EQ(dos::ioResult(), 5);
    EXPECT_LT(file->descriptor, 0);
  }
  {
    LockHolder holder(path, LOCK_SH);
    dos::openByteFile(*file, name("LOCKED.PAS"));
    EXPECT_EQ(dos::ioResult(), 0);
    // Our shared lock keeps a writer's exclusive lock out.
    int other = open(path.c_str(), O_RDONLY);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    dos::closeByteFile(*file);
  }
  dos::setFileMode(2 | 0x40);  // read and write, deny none: no lock
  {
    LockHolder holder(path, LOCK_EX);
    dos::openByteFile(*file, name("locked.pas"));
    EXPECT_EQ(dos::ioResult(), 0);
    EXPECT_EQ(fcntl(file->descriptor, F_GETFL) & O_ACCMODE, O_RDWR);
    dos::closeByteFile(*file);
  }
  dos::setFileMode(7);
  dos::openByteFile(*file, name("locked.pas"));
  EXPECT_EQ(dos::ioResult(), 12);
}

TEST_F(ByteFiles, StartUpClosesWhatARunLeftOpen) {
  std::string path = root.write("left.pas", "x");
  dos::setFileMode(32);
  dos::openByteFile(*file, name("left.pas"));
  ASSERT_EQ(dos::ioResult(), 0);
  dos::initDosServices();
  EXPECT_LT(file->descriptor, 0);
  EXPECT_EQ(dos::fileMode(), 2);
  int other = open(path.c_str(), O_RDONLY);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);  // its lock went with it
  close(other);
}

}  // namespace
