// The built program as a child process for the fault tests: with a resource limit, signals set
// up, standard output on a pipe, a file, a terminal or closed; read while it runs, signalled,
// and waited for with a bound, its peak resident memory taken from the kernel.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/printer_streams.h"
#include "support/run_binary.h"

namespace fault_testing {

// Built with AddressSanitizer: the child's memory figures are the sanitizer's, and valgrind
// cannot run it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif
#else
inline constexpr bool Sanitized = false;
#endif

struct ChildResult {
  int status = -1;  // exit status, 128 + signal, or -1 when it had to be killed
  std::string output;
  long peakKilobytes = 0;  // the child's peak resident memory
};

class Child {
 public:
  // Standard output: a pipe read by this object (the default), `standardOutput` when it is not
  // -1, or closed when `closeStandardOutput`.
  struct Options {
    std::string directory = {};
    int standardOutput = -1;
    bool closeStandardOutput = false;
    // Runs in the child just before exec (limits, signal dispositions).
    std::function<void()> prepare = {};
  };

  Child(const std::vector<std::string>& arguments, const Options& options) {
    int ends[2] = {-1, -1};
    bool piped = options.standardOutput < 0 && !options.closeStandardOutput;
    if (piped && pipe2(ends, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      if (options.closeStandardOutput) {
        close(1);
      } else {
        dup2(piped ? ends[1] : options.standardOutput, 1);
      }
      if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
      ::signal(SIGPIPE, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      if (options.prepare) options.prepare();
      testing_support::execProgram(QUORLIX_BINARY, arguments);
    }
    if (piped) {
      close(ends[1]);
      output_ = ends[0];
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return collected_; }

  // Reads what the child has written, waiting at most `milliseconds` for more.
  void readSome(int milliseconds) {
    if (output_ < 0) return;
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return;
    char buffer[65536];
    ssize_t n = read(output_, buffer, sizeof buffer);
    if (n > 0) {
      collected_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      close(output_);
      output_ = -1;
    }
  }
  // Reads until at least `bytes` have come, the output ends, or `seconds` pass.
  void readUntil(std::size_t bytes, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (output_ >= 0 && collected_.size() < bytes && std::chrono::steady_clock::now() < end)
      readSome(50);
  }
  void signal(int number) { kill(pid_, number); }
  // Whether the child ends within `milliseconds`, its output left unread; it stays to be
  // finished.
  bool endsWithin(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid_)
        return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The reading end closed, as by a reader that went away.
  void closeOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
  }

  // Waits at most `seconds` for the end, reading the output meanwhile; a child still running
  // then is killed and gives status -1.
  ChildResult finish(int seconds) {
    ChildResult result;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int raw = 0;
    rusage usage{};
    for (;;) {
      pid_t done = wait4(pid_, &raw, WNOHANG, &usage);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid_, SIGKILL);
        wait4(pid_, &raw, 0, &usage);
        raw = -1;
        break;
      }
      if (output_ >= 0) {
        readSome(20);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    reaped_ = true;
    while (output_ >= 0) readSome(1000);
    if (raw == -1) {
      result.status = -1;
    } else {
      result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    result.output = collected_;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool reaped_ = false;
  std::string collected_;
};

inline ChildResult runChild(const std::vector<std::string>& arguments,
                            const Child::Options& options, int seconds = 60) {
  Child child(arguments, options);
  return child.finish(seconds);
}

// "Runtime error NNN at XXXX:XXXX." and CR LF, the run-time report of a failed I/O check.
inline bool endsWithRuntimeReport(const std::string& output, int code) {
  char digits[4];
  snprintf(digits, sizeof digits, "%03d", code);
  std::regex report(std::string("Runtime error ") + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
  return std::regex_search(output, report);
}

// The bytes an Epson printer receives at the open (not condensed), and its emphasis sequences.
inline const std::string EpsonOpen = printer_streams::printerSettings()[0].open;
inline const std::string EpsonOn = printer_streams::printerSettings()[0].on;
inline const std::string EpsonOff = printer_streams::printerSettings()[0].off;

}  // namespace fault_testing
