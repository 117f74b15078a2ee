/*
 * Forks, runs the body in the child and reduces the way it ended to one number.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/runtime.h"

namespace testing_support {

int runInChild(const std::function<int()>& body) {
  // Output still in the buffers would be copied by fork and could be written twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int status = 0;
    try {
      status = body();
    } catch (const runtime::ProgramExit& exit) {
      status = exit.status;
    } catch (...) {
      status = 254;
    }
    // _exit flushes no stdio buffers and skips the exit handlers inherited from the parent.
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testing_support
