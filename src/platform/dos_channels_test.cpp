#include "platform/dos_channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "platform/runtime.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::runInChild;
using testing_support::TempDir;

class Channels : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::initRuntime();
    dos::initDosServices();
  }
  void TearDown() override { dos::initDosServices(); }
  // The status with which `body` ends the run, or 0 when it does not.
  static int exitStatusOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const runtime::ProgramExit& exit) {
      runtime::initRuntime();
      return exit.status;
    }
    return 0;
  }
  std::string dosName(const std::string& relative) const { return root.path() + "\\" + relative; }
  TempDir root;
  std::unique_ptr<dos::TextChannel> channel = std::make_unique<dos::TextChannel>();
};

TEST_F(Channels, NameTheDosDevices) {
  struct stat null;
  ASSERT_EQ(stat("/dev/null", &null), 0);
  for (const char* name : {"NUL", "nul", "Nul:", "/dev/null", "\\DEV\\NULL"}) {
    dos::createTextChannel(*channel, name);
    ASSERT_EQ(dos::ioResult(), 0) << name;
    EXPECT_FALSE(channel->isDiskFile) << name;
    EXPECT_EQ(channel->inode, null.st_ino) << name;
    EXPECT_EQ(exitStatusOf([&] {
                dos::channelWrite(*channel, "text");
                dos::closeTextChannel(*channel);
              }),
              0);
  }
  // The printer names are devices, never files of that name.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(root.path().c_str()), 0);
  struct Case {
    const char* name;
    const char* device;
  } printers[] = {{"PRN", "/dev/lp0"},
                  {"lpt1", "/dev/lp0"},
                  {"LPT1:", "/dev/lp0"},
                  {"Lpt2", "/dev/lp1"},
                  {"LPT3:", "/dev/lp2"}};
  for (const auto& printer : printers) {
    dos::createTextChannel(*channel, printer.name);
    uint8_t code = dos::ioResult();
    if (access(printer.device, F_OK) != 0) {
      EXPECT_EQ(code, 2) << printer.name;
    }
    if (channel->isOpen) dos::closeTextChannel(*channel);
  }
  EXPECT_TRUE(std::filesystem::is_empty(root.path()));
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

TEST_F(Channels, ReportADeviceOutOfSpaceAsOutOfPaper) {
  dos::createTextChannel(*channel, "/DEV/FULL");
  ASSERT_EQ(dos::ioResult(), 0);
  EXPECT_EQ(exitStatusOf([&] { dos::channelWrite(*channel, "x"); }), 159);
  dos::closeTextChannel(*channel);
}

TEST_F(Channels, TruncateAnExistingFileFoundIgnoringCaseOrCreateOneInSmallLetters) {
  std::string existing = root.write("Out.Lst", "old contents");
  root.makeDirectory("Sub");
  mode_t previousMask = umask(027);
  struct Case {
    std::string name;
    std::string file;  // below the temporary directory
  } cases[] = {
      {"OUT.LST", "Out.Lst"},
      {"SUB\\New.LST", "Sub/new.lst"},
      {"\xc9T\xc9.LST", "\xc9t\xc9.lst"},  // only the ASCII letters change
      {"noext", "noext"},
  };
  for (const auto& c : cases) {
    dos::createTextChannel(*channel, dosName(c.name));
    ASSERT_EQ(dos::ioResult(), 0) << c.name;
    EXPECT_TRUE(channel->isDiskFile);
    dos::channelWrite(*channel, "new");
    dos::closeTextChannel(*channel);
    EXPECT_EQ(readFile(root.join(c.file)), "new") << c.name;
  }
  umask(previousMask);
  struct stat st;
  ASSERT_EQ(stat(root.join("Sub/new.lst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()),
                          std::filesystem::directory_iterator()),
            4);
}

TEST_F(Channels, GiveTheDosCodeOfAFailedOpen) {
  root.write("file", "keep");
  root.makeDirectory("dir");
  struct Case {
    std::string name;
    uint8_t code;
  } cases[] = {
      {dosName("missing\\out.lst"), 3},
      {dosName("file\\out.lst"), 3},  // a file where a directory is expected
      {dosName("dir"), 5},            // a directory where a file is expected
      {dosName("dir\\"), 5},
      {dosName("missing\\"), 3},
      {dosName(std::string(300, 'n')), 3},
      {"B:OUT.LST", 3},
      {dosName(std::string("out\0.lst", 8)), 3},  // never a file cut at the byte 0
  };
  for (const auto& c : cases) {
    dos::createTextChannel(*channel, c.name);
    EXPECT_EQ(dos::ioResult(), c.code) << c.name;
    EXPECT_FALSE(channel->isOpen) << c.name;
  }
  EXPECT_EQ(readFile(root.join("file")), "keep");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(Channels, BufferADiskFileUntilItIsFullClosedOrTheRunEnds) {
  std::string path = root.join("out.lst");
  dos::createTextChannel(*channel, dosName("OUT.LST"));
  ASSERT_EQ(dos::ioResult(), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(channel->device, st.st_dev);
  EXPECT_EQ(channel->inode, st.st_ino);
  dos::channelWrite(*channel, "abc");
  dos::channelWrite(*channel, uint8_t{'\n'});
  EXPECT_EQ(readFile(path), "");
  EXPECT_EQ(dos::flushOpenChannels(), 0);  // the run ends some other way
  EXPECT_EQ(readFile(path), "abc\n");

  std::string expected = "abc\n";
  for (int i = 0; i < 5000; ++i) {
    std::string line = std::to_string(i) + " a line of the listing\r\n";
    dos::channelWrite(*channel, String255(line));
    expected += line;
  }
  EXPECT_GE(readFile(path).size(), dos::TextChannel::BufferSize);  // written out when full
  dos::closeTextChannel(*channel);
  EXPECT_TRUE(readFile(path) == expected);

  // A start-up after a run that left a channel open writes it out and closes it.
  dos::createTextChannel(*channel, dosName("left.lst"));
  dos::channelWrite(*channel, "left");
  dos::initDosServices();
  EXPECT_FALSE(channel->isOpen);
  EXPECT_EQ(readFile(root.join("left.lst")), "left");
}

TEST_F(Channels, FailTheIoCheckWhenNotOpen) {
  EXPECT_EQ(exitStatusOf([&] { dos::channelWrite(*channel, "x"); }), 103);
  EXPECT_EQ(exitStatusOf([&] { dos::closeTextChannel(*channel); }), 103);
}

// In a child process: the run-time and DOS services started and a text channel created at
// `path`, on a file that may not grow beyond `limit` bytes; null, with the child's status in
// `failure`, when that cannot be set up.
std::unique_ptr<dos::TextChannel> limitedChannel(const std::string& path, rlim_t limit,
                                                 int& failure) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit size{limit, limit};
  failure = 200;
  if (setrlimit(RLIMIT_FSIZE, &size) != 0) return nullptr;
  runtime::initRuntime();
  dos::initDosServices();
  auto out = std::make_unique<dos::TextChannel>();
  dos::createTextChannel(*out, path);
  failure = 201;
  if (dos::ioResult() != 0) return nullptr;
  return out;
}

TEST_F(Channels, ReportADiskFileThatCannotGrowWithEveryByteBeforeItOnDisk) {
  std::string path = root.join("limited.lst");
  std::string written;
  for (int i = 0; written.size() < 300000; ++i) written += std::to_string(i) + " line\r\n";
  constexpr rlim_t Limit = 100000;
  int status = runInChild([&] {
    int failure;
    auto out = limitedChannel(path, Limit, failure);
    if (!out) return failure;
    for (std::size_t at = 0; at < written.size(); at += 100)
      dos::channelWrite(*out, std::string_view(written).substr(at, 100));
    dos::closeTextChannel(*out);
    return 0;
  });
  EXPECT_EQ(status, 101);
  EXPECT_TRUE(readFile(path) == written.substr(0, Limit));
}

// A full buffer is written while the next one fills; when that write fails, whatever the run
// does next (more output, a reported read error, a break, an end signal, the close, the end)
// ends it with the write's 101, and nothing produced after the buffer filled reaches the file.
TEST_F(Channels, EndTheRunAtAFailedBufferWriteWhateverComesNext) {
  constexpr std::size_t Size = dos::TextChannel::BufferSize;
  std::string written;
  // The first buffers are written by the main thread, the later ones by the writer.
  constexpr std::size_t Before = dos::TransfersBeforeBackground * Size;
  for (int i = 0; written.size() < Before + 4 * Size; ++i)
    written += std::to_string(i) + " line\r\n";
  struct Then {
    const char* name;
    void (*act)(dos::TextChannel& out, const std::string& source);
  };
  const Then nexts[] = {
      {"more output",
       [](dos::TextChannel& out, const std::string&) {
         for (int i = 0; i < 3 * 1024; ++i) dos::channelWrite(out, std::string(64, 'm'));
       }},
      {"a read error reported",
       [](dos::TextChannel&, const std::string& source) {
         auto file = std::make_unique<dos::ByteFile>();
         dos::openByteFile(*file, source);
         if (dos::ioResult() != 0) exit(202);
         file->pendingError = EIO;
         uint8_t block[128];
         uint16_t got;
         dos::readBlock(*file, block, 1, got);
         if (dos::ioResult() != 0) exit(203);  // the error would be reported here
       }},
      {"a break",
       [](dos::TextChannel&, const std::string&) {
         runtime::requestBreak();
         runtime::checkBreak();
       }},
      {"an end signal",
       [](dos::TextChannel&, const std::string&) {
         runtime::requestEnd(SIGTERM);
         runtime::checkBreak();
       }},
      {"the close", [](dos::TextChannel& out, const std::string&) { dos::closeTextChannel(out); }},
      {"the run's end", [](dos::TextChannel&, const std::string&) { runtime::exitProgram(0); }},
  };
  const std::string source = root.write("source.pas", written);
  for (rlim_t limit : {rlim_t{Size}, rlim_t{Size + 1000}, rlim_t{0}, rlim_t{Before + Size},
                       rlim_t{Before + Size + 1000}}) {
    for (const Then& next : nexts) {
      SCOPED_TRACE(std::string(next.name) + ", limit " + std::to_string(limit));
      std::string path = root.join("limited.lst");
      unlink(path.c_str());
      int status = runInChild([&] {
        int failure;
        auto out = limitedChannel(path, limit, failure);
        if (!out) return failure;
        // Up to one byte past the buffer that fails: its write is the last one tried.
        const std::size_t upTo = (limit / Size + 1) * Size + 1;
        for (std::size_t at = 0; at < upTo; at += 100)
          dos::channelWrite(
              *out, std::string_view(written).substr(at, std::min<std::size_t>(100, upTo - at)));
        next.act(*out, source);
        return 0;
      });
      EXPECT_EQ(status, 101);
      EXPECT_TRUE(readFile(path) == written.substr(0, limit));
    }
  }
}

TEST_F(Channels, WriteEachStatementToAPipeBeforeItReturns) {
  std::string fifo = root.join("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int status = runInChild([&] {
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    runtime::initRuntime();
    dos::initDosServices();
    auto out = std::make_unique<dos::TextChannel>();
    dos::createTextChannel(*out, dosName("PIPE"));
    if (dos::ioResult() != 0 || out->isDiskFile) return 200;
    dos::channelWrite(*out, "hello");
    char got[16];
    if (read(reader, got, sizeof got) != 5) return 201;
    close(reader);  // the reader goes away: a write fault, not a signal
    dos::channelWrite(*out, "lost");
    return 202;
  });
  EXPECT_EQ(status, 160);
}

TEST_F(Channels, LetCtrlCEndAWaitForAStalledPipe) {
  std::string fifo = root.join("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  int status = runInChild([&] {
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never reading
    runtime::initRuntime();
    dos::initDosServices();
    auto out = std::make_unique<dos::TextChannel>();
    dos::createTextChannel(*out, fifo);
    if (dos::ioResult() != 0) return 200;
    struct sigaction interrupt {};
    interrupt.sa_handler = [](int) { runtime::requestBreak(); };
    interrupt.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &interrupt, nullptr);
    itimerval soon{{0, 0}, {0, 50000}};
    setitimer(ITIMER_REAL, &soon, nullptr);
    // Should the wait not end, the child is killed rather than the test hanging.
    sigevent kill{};
    kill.sigev_notify = SIGEV_SIGNAL;
    kill.sigev_signo = SIGKILL;
    timer_t watchdog;
    itimerspec later{{0, 0}, {10, 0}};
    if (timer_create(CLOCK_MONOTONIC, &kill, &watchdog) == 0)
      timer_settime(watchdog, 0, &later, nullptr);
    std::string block(4096, 'x');
    for (int i = 0; i < 1000; ++i) dos::channelWrite(*out, block);  // far more than a pipe holds
    close(reader);
    return 201;
  });
  EXPECT_EQ(status, 255);
}

TEST_F(Channels, RefuseAPipeWithoutReaderAtOnce) {
  ASSERT_EQ(mkfifo(root.join("pipe").c_str(), 0644), 0);
  dos::createTextChannel(*channel, dosName("pipe"));
  EXPECT_EQ(dos::ioResult(), 5);
  EXPECT_FALSE(channel->isOpen);
}

}  // namespace
