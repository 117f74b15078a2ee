// The banner, the usage screen and the general-information screen.
#pragma once

namespace screens {

void showBanner();
[[noreturn]] void showUsageAndStop();
[[noreturn]] void showGeneralInformation();

}  // namespace screens
