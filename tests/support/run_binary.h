// Runs the built program as a child process and collects what it did.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int status = -1;     // exit status, or 128 + signal
  std::string output;  // standard output
  std::string errors;  // standard error
};

struct ProcessOptions {
  std::string directory;  // working directory; empty for the current one
  std::string input;      // standard input
  bool closeStandardOutput = false;
  std::string standardOutputPath;     // when set, standard output goes to this file instead
  bool appendStandardOutput = false;  // ... added at its end (>>), not written anew (>)
  // Set in the child's environment; QUORLIX_DIALECT is unset there unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  // When set, the only processors the child may run on.
  std::vector<int> processors;
  // When not -1 (and this process may change ids), the child runs as this user and group, with
  // no supplementary groups.
  int user = -1;
  int group = -1;
};

// Root passes every permission check: for a test of what a user may not do, a child of root runs
// as nobody. Sets `options` so when this process is root; false when root and there is no user
// nobody, or `program` is out of its reach (built in a directory only root may enter): the test
// is then skipped.
bool runAsOrdinaryUser(ProcessOptions& options, const std::string& program);

// The processors this process may run on, in order.
std::vector<int> usableProcessors();

// In a forked child: replaces it with `program`, given `arguments` after its own name; ends the
// child with 127 when the program cannot be started.
[[noreturn]] void execProgram(const std::string& program,
                              const std::vector<std::string>& arguments);

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// Starts `program` with `arguments` in `directory` on a new pseudo-terminal of the given size, as
// the foreground of its own session; `terminal` becomes the terminal's master side. With
// nonBlocking the program finds its terminal in non-blocking mode, as another program may leave
// it. Gives the child's pid, or -1 when no terminal could be made.
int startOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory, int& terminal, unsigned short columns = 80,
                    unsigned short rows = 25, bool nonBlocking = false);

ProcessResult runQuorlix(const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace testing_support
