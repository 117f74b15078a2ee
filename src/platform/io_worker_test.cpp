#include "platform/io_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::runInChild;
using testing_support::TempDir;

// Waits until the thread has taken up the posted transfer, so that its outcome comes from the
// thread and not from the owner's own call; false after five seconds.
bool takenUp(const dos::IoWorker& worker) {
  for (int wait = 0; wait < 5000 && !worker.taken(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return worker.taken();
}

TEST(IoWorker, MakesItsTransfersInTheOrderTheyAreHandedOver) {
  TempDir dir;
  const std::string path = dir.join("out");
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  dos::IoWorker worker;
  ASSERT_TRUE(worker.start());
  // Each transfer collected at once (most likely made by the owner itself) or once the thread
  // has taken it up, in turn.
  std::string expected;
  bool waitForThread = false;
  for (char c : std::string("abcd")) {
    const std::string chunk(70000, c);
    worker.postWrite(fd, reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
    EXPECT_TRUE(worker.busy());
    if (waitForThread) {
      EXPECT_TRUE(takenUp(worker));
    }
    waitForThread = !waitForThread;
    EXPECT_EQ(worker.collect(), 0);
    EXPECT_FALSE(worker.busy());
    expected += chunk;
  }
  EXPECT_TRUE(readFile(path) == expected);
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  std::string back(expected.size() + 10, '\0');
  std::size_t got = 0;
  for (;;) {
    worker.postRead(fd, reinterpret_cast<uint8_t*>(back.data()) + got, 65536);
    if (waitForThread) {
      EXPECT_TRUE(takenUp(worker));
    }
    waitForThread = !waitForThread;
    ssize_t n = worker.collect();
    ASSERT_GE(n, 0);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  back.resize(got);
  EXPECT_TRUE(back == expected);
  for (bool byThread : {false, true}) {
    worker.postWrite(-1, reinterpret_cast<const uint8_t*>("x"), 1);
    if (byThread) {
      EXPECT_TRUE(takenUp(worker));
    }
    EXPECT_EQ(worker.collect(), -EBADF);
  }
  worker.stop();
  EXPECT_FALSE(worker.running());
  close(fd);
}

// A write past the file-size limit, with SIGXFSZ ignored as the program ignores it, fails with
// EFBIG after the bytes that fit, whether the thread made it or the owner did when it collected.
TEST(IoWorker, AWritePastTheFileSizeLimitFailsAfterTheBytesThatFit) {
  TempDir dir;
  const std::string path = dir.join("limited");
  for (const bool byThread : {true, false}) {
    SCOPED_TRACE(byThread ? "by the thread" : "collected at once");
    int status = runInChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit size{100, 100};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 200;
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return 201;
      dos::IoWorker worker;
      if (!worker.start()) return 202;
      const std::string bytes(300, 'x');
      worker.postWrite(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (byThread && !takenUp(worker)) return 204;
      return worker.collect() == -EFBIG ? 0 : 203;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path), std::string(100, 'x'));
  }
}

TEST(IoWorker, LeavesEverySignalToTheOtherThreads) {
  int status = runInChild([] {
    dos::IoWorker worker;
    if (!worker.start()) return 200;
    // Blocked here, a signal for the process stays pending unless the worker takes it.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    signal(SIGUSR1, [](int) { _exit(201); });
    kill(getpid(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGUSR1) != 1) return 202;
    int taken = 0;
    sigwait(&usr1, &taken);
    worker.stop();
    return 0;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
