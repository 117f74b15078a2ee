// Placeholder until the driver lands.
#include "shell/driver.h"

#include "platform/runtime.h"

namespace driver {
void runProgram() { runtime::exitProgram(1); }
void reportFatal(String255) { runtime::exitProgram(1); }
}  // namespace driver
