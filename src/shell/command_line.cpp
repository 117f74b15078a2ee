// Placeholder until the command line lands.
#include "shell/command_line.h"

namespace command_line {
namespace {
String255 none;
}
void readCommandLine() {}
const String255& sourceSpec() { return none; }
const String255& outputSpec() { return none; }
uint8_t condensed() { return 0; }
}  // namespace command_line
