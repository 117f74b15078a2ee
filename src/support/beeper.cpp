// Placeholder until the beeper lands.
#include "support/beeper.h"

namespace beeper {
namespace {
BeepSettings settings;
}
BeepSettings& beepSettings() { return settings; }
void beep() {}
void resetBeepSettings() {}
void initBeeper() {}
}  // namespace beeper
