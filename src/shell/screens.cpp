// The banner, the usage screen and the general-information screen.
#include "shell/screens.h"

#include <iterator>
#include <string_view>

#include "platform/console.h"
#include "platform/runtime.h"
#include "support/screen_kit.h"

namespace screens {

namespace {

// At most 75 characters, so that centred in 80 columns it stays inside the banner's frame.
constexpr std::string_view TitleLine = "Quorlix v1.00 (22 Dec 2026) - a Varnok utility";
static_assert(TitleLine.size() <= 75);

constexpr int16_t FrameWidth = 77;
constexpr int16_t FrameHeight = 3;

constexpr std::string_view UsageLine = "Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]";

constexpr std::string_view UsageText[] = {
    "source - Source file/s. Wildcards allowed. Extension .PAS added if none given.",
    "output - Output spec. Default is LPT1 for all formats other than display.",
    "/!     - Display general program and Varnok information.",
    "/C     - Use condensed mode if applicable.",
    "/O     - Output device = DISPLAY - Computer display.",
    "                         EPSON   - Epson compatible printer.",
    "                         3812    - IBM 3812 Pageprinter.",
};

// "\x9c" is the pound sign of the PC character set.
constexpr std::string_view InformationText[] = {
    "",
    "This program is one of many from the Varnok range developed over several",
    "years to \"fill the holes\" left by MS-DOS and other utilities. All have been",
    "carefully designed to minimise memory usage, disk I/O and provide a consistent",
    "command line interface.",
    "",
    "If you like this program and want to receive printed documentation, free",
    "updates and information about this and other Varnok products please send",
    "your name, address, preferred diskette size/format, and a reasonable donation",
    "of $$$ or \x9c\x9c\x9c"
    " to cover postage, handling and your gratitude to....",
    "",
    "   Varnok Software",
    "   7 Tollgate Mews, Harwell Road",
    "   Ashby Marlow, Wessex WX4 9RP",
    "   Telephone (01632) 960 417",
    "",
    "Bug reports, suggestions for enhancements or new programs most welcome.",
    "MS-DOS, MS-Windows and UNIX environments catered for.",
    "",
    "",
    "",
    "",
};
static_assert(std::size(InformationText) == 22);

void writeLine(std::string_view text) {
  console::consoleWrite(text);
  console::consoleEndLine();
}

// Every line but the last is ended; the last line's end comes after the start-up attribute is
// restored, so that a scroll it causes leaves the new row in that attribute.
template <std::size_t N>
void writeLinesAndRestore(const std::string_view (&lines)[N]) {
  for (std::size_t i = 0; i + 1 < N; ++i) writeLine(lines[i]);
  console::consoleWrite(lines[N - 1]);
  console::restoreStartupAttribute();
  console::consoleEndLine();
}

}  // namespace

void showBanner() {
  screen_kit::highVideo();
  screen_kit::drawDoubleSideFrame(0, console::cursorRow(), FrameWidth, FrameHeight);
  // The frame leaves the cursor on its bottom row, wherever scrolling put it; the title goes on
  // the row above.
  console::moveCursor(console::cursorColumn(), static_cast<uint8_t>(console::cursorRow() - 1));
  screen_kit::centreLine(TitleLine);
  console::consoleEndLine();
  console::consoleEndLine();
}

namespace {

void showUsage() {
  showBanner();
  screen_kit::centreLine(UsageLine);
  screen_kit::lowVideo();
  console::consoleEndLine();
  writeLine("QUORLIX beautifies Turbo Pascal source code for output listing.");
  console::consoleEndLine();
  writeLinesAndRestore(UsageText);
}

}  // namespace

void showUsageAndStop() {
  showUsage();
  runtime::exitProgram(1);
}

void showHelp() {
  showUsage();
  runtime::exitProgram(0);
}

void showVersion() {
  writeLine(TitleLine);
  runtime::exitProgram(0);
}

void showGeneralInformation() {
  screen_kit::lowVideo();
  console::clearWindow();
  screen_kit::centreLine("- GENERAL INFORMATION -");
  writeLinesAndRestore(InformationText);
  runtime::exitProgram(0);
}

}  // namespace screens
