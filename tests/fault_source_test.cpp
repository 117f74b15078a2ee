// Sources that fail under the built program after the search found them: one under another
// process's exclusive lock, one removed between the search and the open. The run ends with the
// open-failure message and status 1, and what was listed before stays listed.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "fault_child.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::Child;
using fault_testing::EpsonOff;
using fault_testing::EpsonOn;
using fault_testing::EpsonOpen;
using fault_testing::runChild;
using testing_support::readFile;
using testing_support::TempDir;

const std::string FirstSource = "begin x end\r\n";
const std::string FirstListing =
    EpsonOff + EpsonOn + "begin" + EpsonOff + " x " + EpsonOn + "end" + EpsonOff + "\r\n";

TEST(SourceFaults, ALockedSourceEndsTheRunWithAccessDeniedAfterTheFilesBeforeIt) {
  TempDir dir;
  dir.write("a.pas", FirstSource);
  std::string locked = dir.write("b.pas", "never read\r\n");
  dir.write("c.pas", "never reached\r\n");
  // Another process's exclusive lock: the program's own open is an open file description of its
  // own, so its shared lock conflicts.
  int holder = open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // The pattern is shown in capitals, and so is the directory put before the found name.
  std::string upperDirectory = dir.path() + "/";
  for (char& c : upperDirectory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string shown;  // what the console shows before the usage screen
  };
  const Case cases[] = {
      {"printer",
       {"*.pas", "out.lst", "/o=epson"},
       "Beautifying: a.pas\nBeautifying: b.pas\nError: File access denied - b.pas\n"},
      {"display",
       {"*.pas"},
       "Beautifying: a.pas\nbegin x end\nBeautifying: b.pas\nError: File access denied - b.pas\n"},
      {"display, the pattern with its directory",
       {dir.join("*.pas")},
       "Beautifying: a.pas\nbegin x end\nBeautifying: b.pas\nError: File access denied - " +
           upperDirectory + "b.pas\n"},
      {"the locked file alone", {"b"}, "Beautifying: b.pas\nError: File access denied - b.pas\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = runChild(c.arguments, {.directory = dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.substr(0, c.shown.size()), c.shown) << run.output;
    EXPECT_NE(run.output.find("Usage", c.shown.size()), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("never"), std::string::npos);
  }
  // The fatal-error exit writes out what the printer file holds: the first file and the page
  // eject that followed it.
  EXPECT_EQ(readFile(dir.join("out.lst")), EpsonOpen + FirstListing + "\x0c");
  close(holder);
}

#if defined(__x86_64__)
// The string at `address` in the traced child.
std::string peekString(pid_t pid, unsigned long long address) {
  std::string text;
  for (;;) {
    errno = 0;
    long word = ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
      if (c == '\0') return text;
      text.push_back(c);
    }
  }
}

// Follows the traced child's system calls until it is about to open a path that ends in
// `name`, and runs `atOpen` there, before the open; then lets the child go on untraced.
// False when the child never opened it.
bool interceptOpen(pid_t pid, const std::string& name, const std::function<void()>& atOpen) {
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid || !WIFSTOPPED(raw)) return false;  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0) return false;
    if (waitpid(pid, &raw, 0) != pid || !WIFSTOPPED(raw)) return false;
    if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) continue;
    if (entering) {
      user_regs_struct registers{};
      ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
      unsigned long long path = registers.orig_rax == SYS_openat ? registers.rsi
                                : registers.orig_rax == SYS_open ? registers.rdi
                                                                 : 0;
      if (path != 0) {
        std::string opened = peekString(pid, path);
        if (opened.size() >= name.size() &&
            opened.compare(opened.size() - name.size(), name.size(), name) == 0) {
          atOpen();
          return ptrace(PTRACE_DETACH, pid, nullptr, nullptr) == 0;
        }
      }
    }
    entering = !entering;
  }
}

TEST(SourceFaults, ASourceRemovedAfterTheSearchFoundItIsNotFound) {
  TempDir dir;
  dir.write("a.pas", FirstSource);
  std::string second = dir.write("b.pas", "removed\r\n");

  // The run is stopped where it opens the second source, which the search has found; the
  // source is removed there, and the open goes on.
  Child child({"*.pas", "out.lst", "/o=epson"}, {.directory = dir.path(), .prepare = [] {
                                                   ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
                                                 }});
  ASSERT_TRUE(interceptOpen(child.pid(), "b.pas", [&] { unlink(second.c_str()); }))
      << "the run never opened the second source";
  auto run = child.finish(60);
  EXPECT_EQ(run.status, 1);
  const std::string shown =
      "Beautifying: a.pas\nBeautifying: b.pas\nError: File not found - b.pas\n";
  EXPECT_EQ(run.output.substr(0, shown.size()), shown) << run.output;
  EXPECT_EQ(readFile(dir.join("out.lst")), EpsonOpen + FirstListing + "\x0c");
}
#endif

}  // namespace

namespace {

// Few file handles: each limit either lists the source whole or ends with "Too many files open";
// a search that found the source never ends as an empty listing with status 0.
TEST(SourceFaults, TooFewFileHandlesEndTheRunWithAnErrorNeverWithAnEmptyListing) {
  // The sanitizers' own checks open pipes: with so few handles they report findings of their
  // own making.
  if (fault_testing::Sanitized) GTEST_SKIP() << "the sanitizers need file handles of their own";
  TempDir dir;
  dir.write("a.pas", FirstSource);
  bool listedOnce = false, failedOnce = false;
  for (rlim_t limit = 4; limit <= 12; ++limit) {
    SCOPED_TRACE(limit);
    std::remove(dir.join("out.lst").c_str());
    auto run = runChild({"a", "out.lst", "/o=epson"}, {.directory = dir.path(), .prepare = [limit] {
                                                         rlimit files{limit, limit};
                                                         setrlimit(RLIMIT_NOFILE, &files);
                                                       }});
    if (run.status == 127) continue;  // too few to start the program at all
    if (run.status == 0) {
      EXPECT_EQ(readFile(dir.join("out.lst")), EpsonOpen + FirstListing);
      listedOnce = true;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.output.find("Error: Too many files open"), std::string::npos) << run.output;
      failedOnce = true;
    }
  }
  EXPECT_TRUE(listedOnce);
  EXPECT_TRUE(failedOnce);
}

}  // namespace
