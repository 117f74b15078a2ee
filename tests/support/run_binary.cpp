/*
 * Starts programs as child processes, with pipes on their standard streams or on a new
 * pseudo-terminal. `runProgram` forks, applies the options in the child and ends there in
 * `execProgram`, while the parent writes the input, lets `drain` collect the output and then waits
 * for the child. `startOnTerminal` returns at once and leaves reading and waiting to its caller. A
 * child gives status 126 when a checked set-up step fails.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {

namespace {

// Both pipes are polled together: reading one to its end first could leave the child blocked on
// the other once that pipe is full.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = (outFd >= 0) + (errFd >= 0);
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as ready too, so that `read` can report the end of the stream. A
      // descriptor set to -1 is ignored by `poll`.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

void execProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // `execv` takes pointers to non-const characters and a null pointer at the end of the array,
  // hence the copies.
  std::vector<std::string> copies = arguments;
  std::string name = program;
  std::vector<char*> argv = {name.data()};
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(name.c_str(), argv.data());
  // `_exit` does not run the exit handlers or flush the stdio buffers that the child inherited by
  // the fork.
  _exit(127);
}

int startOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory, int& terminal, unsigned short columns,
                    unsigned short rows, bool nonBlocking) {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    // Standard input, output and error share one open terminal: the flag holds for all three.
    if (nonBlocking &&
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK) != 0)
      _exit(126);
    execProgram(program, arguments);
  }
  return pid;
}

std::vector<int> usableProcessors() {
  std::vector<int> processors;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &set)) processors.push_back(processor);
  return processors;
}

ProcessResult runQuorlix(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  return runProgram(QUORLIX_BINARY, arguments, options);
}

bool runAsOrdinaryUser(ProcessOptions& options, const std::string& program) {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return false;
  // Whether nobody may start the program, asked as nobody.
  const pid_t pid = fork();
  if (pid == 0) {
    // The groups must change before `setuid`, which takes away the right to change them. `access`
    // judges by the real ids, and root's `setuid` sets those as well.
    const bool may = setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
                     setuid(nobody->pw_uid) == 0 && access(program.c_str(), X_OK) == 0;
    _exit(may ? 0 : 1);
  }
  int raw = 0;
  if (pid < 0 || waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
    return false;
  options.user = static_cast<int>(nobody->pw_uid);
  options.group = static_cast<int>(nobody->pw_gid);
  return true;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) || pipe(errPipe) || pipe(inPipe)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    if (options.closeStandardOutput) {
      close(1);
    } else if (!options.standardOutputPath.empty()) {
      int fd = open(options.standardOutputPath.c_str(),
                    O_WRONLY | O_CREAT | (options.appendStandardOutput ? O_APPEND : O_TRUNC), 0644);
      dup2(fd, 1);
      close(fd);
    } else {
      dup2(outPipe[1], 1);
    }
    dup2(errPipe[1], 2);
    // The originals must go once duplicated: with its own copy of `inPipe[1]` open, the child
    // would never see the end of its standard input.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]}) close(fd);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across `execv`, so the default is restored in case the test
    // process ignores SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    unsetenv("QUORLIX_DIALECT");
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (!options.processors.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int processor : options.processors) CPU_SET(processor, &set);
      if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    }
    // The ids change after the output file is opened and the directory entered, so those two steps
    // still have this process's rights.
    if (options.user != -1) {
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.group)) != 0 ||
          setuid(static_cast<uid_t>(options.user)) != 0)
        _exit(126);
    }
    execProgram(program, arguments);
  }
  // While the parent held these write ends, `drain` would never see the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  close(inPipe[0]);
  if (!options.input.empty()) {
    ssize_t ignored = write(inPipe[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  close(inPipe[1]);
  ProcessResult result;
  drain(outPipe[0], errPipe[0], result.output, result.errors);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by SIGTERM, signal 15, gives 128 + 15 = 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testing_support
