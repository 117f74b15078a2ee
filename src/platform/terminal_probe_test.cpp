// Asking a terminal for its cursor without taking keys from the shell: on a pseudo-terminal
// that a child process has as its controlling terminal, with the test's side playing the
// terminal (its answer) and the user (keys typed).
#include "platform/terminal_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace {

// Reads what the terminal's input holds now, without waiting and without echo.
std::string pendingInput(int slave) {
  termios saved{};
  tcgetattr(slave, &saved);
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(slave, TCSANOW, &raw);
  std::string input;
  char buffer[256];
  for (ssize_t n; (n = read(slave, buffer, sizeof buffer)) > 0;)
    input.append(buffer, static_cast<std::size_t>(n));
  tcsetattr(slave, TCSANOW, &saved);
  return input;
}

// Runs `body` in a child whose controlling terminal is a new pseudo-terminal (so that the
// child is in its foreground); the child's status is what `body` returns.
int onOwnTerminal(const std::function<int(int master, int slave)>& body) {
  return testing_support::runInChild([&] {
    setsid();
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 100;
    if (ioctl(slave, TIOCSCTTY, 0) != 0) return 101;
    return body(master, slave);
  });
}

bool putBackAllowed() {
  std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
  int allowed = 1;
  setting >> allowed;
  return allowed != 0 || geteuid() == 0;
}

TEST(TerminalProbe, KeysWaitingMeanTheTerminalIsNotAskedAndTheKeysStay) {
  EXPECT_EQ(onOwnTerminal([](int master, int slave) {
              if (write(master, "ls\r", 3) != 3) return 1;
              usleep(20000);
              int column = 0, row = 0;
              if (platform::askCursorPosition(slave, 200, column, row) !=
                  platform::CursorAnswer::NotAsked)
                return 2;
              // What reached the terminal is the keys' echo, and no query.
              std::string shown;
              char buffer[256];
              for (pollfd out{master, POLLIN, 0}; poll(&out, 1, 0) > 0;) {
                ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                shown.append(buffer, static_cast<std::size_t>(n));
              }
              if (shown.find("\x1b[6n") != std::string::npos) return 3;
              return pendingInput(slave) == "ls\n" ? 0 : 4;
            }),
            0);
}

TEST(TerminalProbe, TheAnswerIsTakenAndKeysTypedMeanwhileAreGivenBack) {
  if (!putBackAllowed()) GTEST_SKIP() << "this kernel gives nothing back (TIOCSTI)";
  EXPECT_EQ(onOwnTerminal([](int master, int slave) {
              // The terminal: keys typed around its answer to the query.
              std::thread terminal([master] {
                char query[16];
                pollfd wait{master, POLLIN, 0};
                if (poll(&wait, 1, 1000) <= 0 || read(master, query, sizeof query) <= 0) return;
                const char reply[] = "ab\x1b[7;12Rc";
                ssize_t ignored = write(master, reply, sizeof reply - 1);
                (void)ignored;
              });
              int column = 0, row = 0;
              platform::CursorAnswer answer = platform::askCursorPosition(slave, 500, column, row);
              terminal.join();
              // The keys' echo has moved the terminal's cursor: the answer no longer holds.
              if (answer != platform::CursorAnswer::NotAsked) return 1;
              if (row != 7 || column != 12) return 2;
              return pendingInput(slave) == "abc" ? 0 : 3;
            }),
            0);
}

TEST(TerminalProbe, ALateAnswerIsDroppedAndTheRestGivenBack) {
  if (!putBackAllowed()) GTEST_SKIP() << "this kernel gives nothing back (TIOCSTI)";
  EXPECT_EQ(
      onOwnTerminal([](int master, int slave) {
        int column = 0, row = 0;
        if (platform::askCursorPosition(slave, 30, column, row) != platform::CursorAnswer::NoAnswer)
          return 1;
        const char late[] = "x\x1b[3;4Ry";
        if (write(master, late, sizeof late - 1) != sizeof late - 1) return 2;
        usleep(20000);
        platform::dropLateCursorAnswer(slave, 0);
        return pendingInput(slave) == "xy" ? 0 : 3;
      }),
      0);
}

// An answer still on its way when the run ends (a slow link) is waited for, within the bound,
// and taken out all the same.
TEST(TerminalProbe, AnAnswerStillOnItsWayIsWaitedForAndDropped) {
  if (!putBackAllowed()) GTEST_SKIP() << "this kernel gives nothing back (TIOCSTI)";
  EXPECT_EQ(
      onOwnTerminal([](int master, int slave) {
        int column = 0, row = 0;
        if (platform::askCursorPosition(slave, 30, column, row) != platform::CursorAnswer::NoAnswer)
          return 1;
        std::thread terminal([master] {
          usleep(150000);
          const char late[] = "\x1b[3;4Rz";
          ssize_t ignored = write(master, late, sizeof late - 1);
          (void)ignored;
        });
        const long long start = platform::monotonicMilliseconds();
        platform::dropLateCursorAnswer(slave, 2000);
        const long long waited = platform::monotonicMilliseconds() - start;
        terminal.join();
        if (waited >= 1500) return 2;  // the answer ends the wait
        usleep(20000);
        return pendingInput(slave) == "z" ? 0 : 3;
      }),
      0);
}

}  // namespace
