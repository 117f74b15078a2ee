// A small program on the console alone, for the tests that run it on a terminal, a pipe or a
// file that cannot be written:
//   console_demo screen          the demonstration screen
//   console_demo lines N         N numbered lines
//   console_demo interrupt       ten lines, a Ctrl-C, then more text that must not appear
//   console_demo cursor hidden|underline   sets the cursor shape, then one line
//   console_demo beep            a short tone, then one line
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/linux_host.h"
#include "platform/runtime.h"
#include "platform/speaker.h"
#include "support/console_script.h"

namespace {

int argumentCount = 0;
char** arguments = nullptr;

std::string argument(int i) {
  return i < argumentCount ? arguments[i] : "";
}

void writeLines(long count) {
  for (long i = 0; i < count; ++i) {
    console::consoleWrite("line " + std::to_string(i) + " \xc4\xc4");
    console::consoleEndLine();
  }
}

void demo() {
  std::string mode = argument(1);
  if (mode == "screen") {
    testing_support::drawDemoScreen();
  } else if (mode == "lines") {
    writeLines(std::atol(argument(2).c_str()));
  } else if (mode == "interrupt") {
    writeLines(10);
    std::raise(SIGINT);
    console::consoleWrite("after the break");
    runtime::exitProgram(3);
  } else if (mode == "beep") {
    speaker::toneOn(900);
    speaker::pause(10);
    speaker::toneOff();
    writeLines(1);
  } else if (mode == "cursor") {
    bios::Registers registers;
    registers.ax = 0x0100;
    registers.cx = argument(2) == "hidden" ? 0x2607 : 0x0607;
    bios::biosVideo(registers);
    writeLines(1);
  } else {
    runtime::exitProgram(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  argumentCount = argc;
  arguments = argv;
  return platform::runAsProcess(argc, argv, demo);
}
