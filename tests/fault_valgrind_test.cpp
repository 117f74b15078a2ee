// Whole runs of the built program under valgrind's memcheck: every way a run ends (the listing on
// each device, the fatal-error exit, a failed I/O check, the information screen) with no invalid
// access, no use of undefined memory and no block left allocated at the exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fault_child.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

using fault_testing::Sanitized;

constexpr int ValgrindFound = 99;

TEST(ValgrindRuns, NoInvalidAccessAndNoLeakOnAnyWayARunEnds) {
  if (Sanitized) GTEST_SKIP() << "valgrind does not run a sanitized binary";
  if (std::system("valgrind --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "valgrind is not installed";
  TempDir dir;
  dir.write("a.pas", "program a; { begin } var s: string; begin s := 'end' end.\r\n");
  dir.write("b.pas", std::string(5000, 'x') + "\r\nBEGIN END\r\n");
  dir.write("empty.pas", "");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"display listing of several files", {"*.pas"}, 0},
      {"Epson listing to a file", {"*.pas", "out.lst", "/o=epson"}, 0},
      {"condensed 3812 listing to a file", {"*.pas", "out.lst", "/o=3812", "/c"}, 0},
      {"the fatal-error exit", {"missing.pas"}, 1},
      {"a failed I/O check", {"a.pas", "/dev/full", "/o=epson"}, 159},
      {"the general-information screen", {"/!"}, 0},
      {"the usage screen", {}, 1},
  };
  // The C++ run-time linked into the program keeps its emergency pool for exceptions from
  // start-up to exit; valgrind frees it only when the run-time is a shared library.
  dir.write("runtime.supp",
            "{\n  exception-emergency-pool\n  Memcheck:Leak\n  match-leak-kinds: reachable\n"
            "  fun:malloc\n  fun:_GLOBAL__sub_I_eh_alloc.cc\n}\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The program is run through a shell, so that valgrind runs it with the test's arguments.
    std::string command = "cd '" + dir.path() + "' && exec valgrind -q --error-exitcode=" +
                          std::to_string(ValgrindFound) +
                          " --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all "
                          "--track-origins=yes --suppressions=runtime.supp '" QUORLIX_BINARY "'";
    for (const std::string& a : c.arguments) command += " '" + a + "'";
    command += " >/dev/null 2>valgrind.log";
    int raw = std::system(command.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    EXPECT_EQ(status, c.status) << testing_support::readFile(dir.join("valgrind.log"));
    EXPECT_EQ(testing_support::readFile(dir.join("valgrind.log")), "");
  }
}

}  // namespace
