// Placeholder until the screens land.
#include "shell/screens.h"

#include "platform/runtime.h"

namespace screens {
void showBanner() {}
void showUsageAndStop() { runtime::exitProgram(1); }
void showGeneralInformation() { runtime::exitProgram(0); }
}  // namespace screens
