#include "shell/driver.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "devices/make_device.h"
#include "engine/dialect.h"
#include "engine/listing.h"
#include "engine/scanner.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "shell/command_line.h"
#include "shell/screens.h"
#include "support/beeper.h"
#include "support/file_helpers.h"
#include "support/screen_kit.h"

namespace driver {

namespace {

constexpr std::string_view ErrorPrefix = "Error: ";
constexpr std::string_view LineEnd = "\r\n";

using Action = CommandLineOutcome::Action;

}  // namespace

void startModules() {
  // The platform and the console are up already; each module may rely on those before it.
  beeper::initBeeper();
  screen_kit::initScreenKit();
  file_helpers::initFileHelpers();
}

void runProgram() {
  startModules();

  CommandLineOutcome outcome =
      command_line::readCommandLine(command_line::programParameters(), platform::host());
  switch (outcome.action) {
    case Action::ShowUsage:
      screens::showUsageAndStop();
    case Action::ShowHelp:
      screens::showHelp();
    case Action::ShowVersion:
      screens::showVersion();
    case Action::ShowInformation:
      screens::showGeneralInformation();
    case Action::ReportError:
      reportFatal(outcome.error);
    case Action::List:
      break;
  }
  const ListingOptions& options = outcome.options;

  std::unique_ptr<OutputDevice> device =
      makeDevice(options.device, {options.outputName, options.sourcePattern, options.condensed});
  if (std::optional<Fatal> fatal = device->open()) reportFatal(fatal->message);
  Scanner scanner;
  // The environment is read here, once, and the choice handed down.
  std::optional<Dialect> dialectSetting = dialect::fromSetting(std::getenv("QUORLIX_DIALECT"));
  if (std::optional<Fatal> fatal =
          listing::listAllSources(options.sourcePattern, scanner, *device, dialectSetting))
    reportFatal(fatal->message);
  device->finish();
  runtime::exitProgram(0);
}

void reportFatal(String255 message) {
  screen_kit::highVideo();
  beeper::beep();
  // One statement: "Error: ", the message and the line end, wherever the cursor stands, so that
  // after a listing that stopped in mid-line the error continues that line. The names in the
  // message are read as UTF-8 (the fixed texts are ASCII).
  char line[ErrorPrefix.size() + String255::capacity + LineEnd.size()];
  std::size_t length = 0;
  for (std::string_view part : {ErrorPrefix, message.view(), LineEnd}) {
    std::memcpy(line + length, part.data(), part.size());
    length += part.size();
  }
  console::consoleWriteUtf8(std::string_view(line, length));
  screens::showUsageAndStop();
}

}  // namespace driver
