// Placeholder until the run-time lands.
#include "platform/runtime.h"

namespace runtime {
void exitProgram(uint8_t status) { throw ProgramExit{status}; }
void failIoCheck(uint8_t code, CheckPlace) { throw ProgramExit{code}; }
bool breakPending() { return false; }
void requestBreak() {}
void checkBreak() {}
}  // namespace runtime
