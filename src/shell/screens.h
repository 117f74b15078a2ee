// The banner, the usage screen and the general-information screen.
#pragma once

namespace screens {

void showBanner();
[[noreturn]] void showUsageAndStop();
// --help and -h: the usage screen, asked for, so the run ends with status 0.
[[noreturn]] void showHelp();
// --version: the banner's title on one line, status 0.
[[noreturn]] void showVersion();
[[noreturn]] void showGeneralInformation();

}  // namespace screens
