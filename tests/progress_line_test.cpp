// On a terminal the progress line shows while its file is still going to the printer, not only
// when the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(ProgressLine, ShowsWhileThePrinterIsStillTakingTheFile) {
  TempDir dir;
  // Far more than a pipe holds, so the run waits on the printer until the test reads it.
  std::string source;
  while (source.size() < 4 * 1024 * 1024) source += "begin writeln('x') end;\r\n";
  dir.write("big.pas", source);
  std::string printer = dir.join("printer");
  ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0);
  int printerEnd = open(printer.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(printerEnd, 0);

  int terminal = -1;
  pid_t pid = testing_support::startOnTerminal(QUORLIX_BINARY, {"big.pas", "printer", "/o=epson"},
                                               dir.path(), terminal);
  ASSERT_GE(pid, 0);

  // Read the terminal only, until the progress line is there or time runs out.
  std::string shown;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown.find("Beautifying: big.pas") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 50) > 0) {
      char buffer[4096];
      ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  bool endedEarly = waitpid(pid, &status, WNOHANG) == pid;
  EXPECT_NE(shown.find("Beautifying: big.pas"), std::string::npos) << shown;
  EXPECT_FALSE(endedEarly) << "the printer was never read, yet the run ended";

  // Now the printer takes everything, and the run ends normally.
  fcntl(printerEnd, F_SETFL, 0);
  std::size_t printed = 0;
  char buffer[65536];
  for (ssize_t n; (n = read(printerEnd, buffer, sizeof buffer)) > 0;)
    printed += static_cast<std::size_t>(n);
  for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, 100) > 0;) {
    if (read(terminal, buffer, sizeof buffer) <= 0) break;
  }
  if (!endedEarly) waitpid(pid, &status, 0);
  close(printerEnd);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(printed, source.size());
}

}  // namespace
