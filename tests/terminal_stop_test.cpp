// Ctrl-Z on a live terminal: the terminal is put back as it was found before the process stops,
// even when the terminal is non-blocking and takes no output at that moment.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Reads what the terminal holds until `done` is true or `seconds` pass; true when done.
template <typename Done>
bool readUntil(int master, std::string& output, int seconds, Done done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10) <= 0 || !(ready.revents & POLLIN)) continue;
    char buffer[65536];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Ends the program and closes its terminal however the test ends.
struct Running {
  pid_t pid;
  int master;
  ~Running() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }
};

// big.pas: one line repeated to `bytes`.
void writeLongSource(const TempDir& dir, std::size_t bytes) {
  std::string source;
  while (source.size() < bytes) source += "begin x := 1 end;\r\n";
  dir.write("big.pas", source);
}

// A listing of big.pas, started on a new terminal of 80 x 25.
pid_t startLongListing(const TempDir& dir, std::size_t bytes, int& master,
                       bool nonBlocking = false) {
  writeLongSource(dir, bytes);
  return testing_support::startOnTerminal(QUORLIX_BINARY, {"big.pas"}, dir.path(), master, 80, 25,
                                          nonBlocking);
}

// A child that plays the shell: it leads the session of a new 80 x 25 terminal, in `dir`, and
// ends with `_exit`. Gives its pid (0 in the child) and the terminal's master side.
pid_t forkShell(const TempDir& dir, int& master) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  pid_t shell = forkpty(&master, nullptr, nullptr, &size);
  if (shell == 0 && chdir(dir.path().c_str()) != 0) _exit(120);
  return shell;
}

// In the shell: the listing of big.pas as a job of its own in the terminal's foreground, started
// once it is there. The shell then takes the terminal back from the background at will.
pid_t startJob() {
  int go[2];
  if (pipe(go) != 0) _exit(120);
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    char byte;
    close(go[1]);
    if (read(go[0], &byte, 1) != 1) _exit(121);  // in the foreground now
    testing_support::execProgram(QUORLIX_BINARY, {"big.pas"});
  }
  setpgid(job, job);
  if (tcsetpgrp(STDIN_FILENO, job) != 0) _exit(122);
  std::signal(SIGTTOU, SIG_IGN);
  close(go[0]);
  if (write(go[1], "g", 1) != 1) _exit(123);
  return job;
}

// The run's own modes are set on its terminal (output kept at a signal key).
bool runModesSet() {
  termios modes{};
  return tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & NOFLSH) != 0;
}

// In the shell: waits up to ten seconds for `done`.
template <typename Done>
bool waitInShell(Done done) {
  for (int wait = 0; wait < 10000; ++wait) {
    if (done()) return true;
    usleep(1000);
  }
  return false;
}

// The shell's exit status, reading its terminal until it ends (at most a minute); -1 when it
// did not end or was killed.
int shellStatus(pid_t shell, int master) {
  Running running{shell, master};
  std::string output;
  int raw = 0;
  if (!readUntil(master, output, 60, [&] { return waitpid(shell, &raw, WNOHANG) == shell; }))
    return -1;
  running.pid = -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Answers the cursor query; true once the listing's text shows.
bool listingShows(int master, std::string& output) {
  if (!readUntil(master, output, 10, [&] { return output.find("\x1b[6n") != std::string::npos; }))
    return false;
  if (write(master, "\x1b[1;1R", 6) != 6) return false;
  return readUntil(master, output, 10, [&] { return output.find(":= 1") != std::string::npos; });
}

TEST(TerminalStop, TheResetWaitsForANonBlockingTerminalThatTakesNoOutput) {
  TempDir dir;
  int master = -1;
  pid_t pid = startLongListing(dir, 1000000, master, true);
  ASSERT_GE(pid, 0) << "no pseudo-terminal";
  Running running{pid, master};
  std::string output;
  ASSERT_TRUE(listingShows(master, output)) << output;

  // The terminal's output is stopped (XOFF, as Ctrl-S would): every write to it now fails with
  // EAGAIN, and the program waits for room.
  ASSERT_EQ(write(master, "\x13", 1), 1);
  readUntil(master, output, 5, [&] {
    pollfd ready{master, POLLIN, 0};
    return poll(&ready, 1, 100) == 0;
  });
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, WNOHANG), 0) << "the listing ended before the terminal stopped";
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  usleep(100000);
  ASSERT_EQ(write(master, "\x11", 1), 1);  // XON: the terminal takes output again

  // The program leads a session of its own here, so the kernel discards the stop itself (an
  // orphaned process group) and the run goes on: what the terminal gets after Ctrl-Z is the
  // reset, the run's state again, then more of the listing.
  std::string afterStop;
  constexpr std::string_view Reset = "\x1b[0m\x1b[?25h";
  bool resumed = readUntil(master, afterStop, 10, [&] {
    std::size_t reset = afterStop.find(Reset);
    return reset != std::string::npos && afterStop.find(":= 1", reset) != std::string::npos;
  });
  EXPECT_TRUE(resumed) << "no reset, or no listing after it";
}

// While the program runs on its terminal in the foreground, the terminal neither echoes what is
// typed nor throws away the output already written when a signal key is pressed; at the end its
// modes are as they were found.
TEST(TerminalStop, TheRunsModesKeepItsOutputWholeAndAreUndoneAtTheEnd) {
  TempDir dir;
  int master = -1;
  pid_t pid = startLongListing(dir, 3000000, master);
  ASSERT_GE(pid, 0) << "no pseudo-terminal";
  Running running{pid, master};
  termios found{};
  ASSERT_EQ(tcgetattr(master, &found), 0);
  std::string output;
  ASSERT_TRUE(listingShows(master, output)) << output;
  termios during{};
  ASSERT_EQ(tcgetattr(master, &during), 0);
  EXPECT_TRUE(during.c_lflag & NOFLSH);
  EXPECT_FALSE(during.c_lflag & ECHO);

  int raw = 0;
  readUntil(master, output, 60, [&] { return waitpid(pid, &raw, WNOHANG) == pid; });
  running.pid = -1;
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  termios after{};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
}

// Ctrl-Z, then `bg`: the job goes on in the background and ends by itself. Its modes were put
// back when it stopped, and it does not touch them from the background, which would stop it
// again (SIGTTOU) until the user brought it back.
TEST(TerminalStop, AJobContinuedInTheBackgroundEndsWithoutStoppingAgain) {
  TempDir dir;
  writeLongSource(dir, 3000000);
  int master = -1;
  // The shell's status: the job's, or 127 when the job stopped again.
  pid_t shell = forkShell(dir, master);
  ASSERT_GE(shell, 0) << "no pseudo-terminal";
  if (shell == 0) {
    pid_t job = startJob();
    waitInShell(runModesSet);  // stopped once it runs with its own modes
    kill(-job, SIGTSTP);
    int raw = 0;
    if (waitpid(job, &raw, WUNTRACED) != job || !WIFSTOPPED(raw)) _exit(124);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    kill(-job, SIGCONT);
    if (waitpid(job, &raw, WUNTRACED) != job) _exit(125);
    if (WIFSTOPPED(raw)) {
      kill(-job, SIGKILL);
      _exit(127);
    }
    _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 126);
  }
  EXPECT_EQ(shellStatus(shell, master), 0) << "124: it ended before the stop; 127: stopped again";
}

// Ctrl-Z, `bg`, then `fg`: the shell sends no signal for the `fg` of a running job, and the run
// still takes up its modes again once it is back in the foreground.
TEST(TerminalStop, AJobBroughtBackFromTheBackgroundTakesUpItsModesAgain) {
  TempDir dir;
  writeLongSource(dir, 20000000);
  int master = -1;
  // The shell's status: 0 when the modes came back, 2 when not.
  pid_t shell = forkShell(dir, master);
  ASSERT_GE(shell, 0) << "no pseudo-terminal";
  if (shell == 0) {
    pid_t job = startJob();
    if (!waitInShell(runModesSet)) _exit(124);
    kill(-job, SIGTSTP);
    int raw = 0;
    if (waitpid(job, &raw, WUNTRACED) != job || !WIFSTOPPED(raw)) _exit(125);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    kill(-job, SIGCONT);  // `bg`
    usleep(100000);
    if (runModesSet()) _exit(126);  // the background leaves the modes alone
    tcsetpgrp(STDIN_FILENO, job);   // `fg`, and no signal
    const bool modesBack = waitInShell(runModesSet);
    kill(-job, SIGKILL);
    waitpid(job, &raw, 0);
    _exit(modesBack ? 0 : 2);
  }
  EXPECT_EQ(shellStatus(shell, master), 0) << "2: the run's modes did not come back";
}

// The window closed while its output is stopped (Ctrl-S): the terminal fails the waiting write
// (EIO) a moment before the hangup's SIGHUP reaches the run, which then ends by that signal as
// a hangup asks, not with the write fault.
TEST(TerminalStop, AHangupThatFollowsTheFailedWriteEndsTheRunByItsSignal) {
  TempDir dir;
  writeLongSource(dir, 3000000);
  int master = -1;
  // The child leads the terminal's session and ignores the hangup itself; the run is its child
  // in the same process group. Its status: 0 when the run ended by SIGHUP, 2 when it ended with
  // the write fault, 3 for any other end.
  pid_t leader = forkShell(dir, master);
  ASSERT_GE(leader, 0) << "no pseudo-terminal";
  if (leader == 0) {
    std::signal(SIGHUP, SIG_IGN);
    pid_t run = fork();
    if (run == 0) {
      std::signal(SIGHUP, SIG_DFL);
      testing_support::execProgram(QUORLIX_BINARY, {"big.pas"});
    }
    int raw = 0;
    if (waitpid(run, &raw, 0) != run) _exit(121);
    if (WIFSIGNALED(raw)) _exit(WTERMSIG(raw) == SIGHUP ? 0 : 122);
    _exit(WEXITSTATUS(raw) == 160 ? 2 : 3);
  }
  std::string output;
  readUntil(master, output, 10, [&] { return output.find(":= 1") != std::string::npos; });
  ASSERT_EQ(write(master, "\x13", 1), 1);  // XOFF: the run's writes now wait
  usleep(300000);
  close(master);
  usleep(30000);
  kill(-leader, SIGHUP);
  int raw = 0;
  ASSERT_EQ(waitpid(leader, &raw, 0), leader);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << "2: ended with the write fault 160";
}

}  // namespace
