// The program's entry point and its one exit for errors it detects itself.
#pragma once

#include "platform/short_string.h"

namespace driver {

// Brings the support modules up in their fixed order, after the platform and the console.
// runProgram starts with it; tests that drive single phases call it too.
void startModules();
// Reads the command line, opens the output, lists every matching source and finishes the output;
// ends the run (runtime::ProgramExit).
[[noreturn]] void runProgram();
// Beep, "Error: " and the message in high intensity, the usage screen, status 1.
[[noreturn]] void reportFatal(String255 message);

}  // namespace driver
