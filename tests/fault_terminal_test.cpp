// The built program on a pseudo-terminal that never answers the cursor query: the run must not
// hang, and the listing and the error screens still reach the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct PtyRun {
  int status = -1;  // -1: it had to be killed
  std::string output;
};

PtyRun runOnSilentTerminal(const std::vector<std::string>& arguments, const std::string& directory,
                           int seconds) {
  PtyRun run;
  int master = -1;
  pid_t pid = testing_support::startOnTerminal(QUORLIX_BINARY, arguments, directory, master);
  if (pid < 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  // Everything the program writes is read, so that it never waits for room; nothing is ever
  // written back.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int raw = 0;
  bool ended = false;
  auto drain = [&](int milliseconds) {
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, milliseconds) > 0 && (ready.revents & POLLIN)) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
      milliseconds = 0;
    }
  };
  while (!ended && std::chrono::steady_clock::now() < end) {
    drain(10);
    ended = waitpid(pid, &raw, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
  } else {
    drain(0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  close(master);
  return run;
}

TEST(TerminalFaults, ATerminalThatNeverAnswersTheCursorQueryDoesNotHangTheRun) {
  TempDir dir;
  dir.write("a.pas", "program quiet; begin end.\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string shown;
  };
  const Case cases[] = {
      {"display listing", {"a.pas"}, 0, "quiet;"},
      {"printer listing", {"a.pas", "out.lst", "/o=epson"}, 0, "a.pas"},
      {"an error and the usage screen", {"missing.pas"}, 1, "No matching files found"},
      {"the usage screen alone", {}, 1, "Usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run = runOnSilentTerminal(c.arguments, dir.path(), 30);
    EXPECT_EQ(run.status, c.status) << "-1: it hung";
    EXPECT_NE(run.output.find("\x1b[6n"), std::string::npos) << "it never asked";
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

}  // namespace
