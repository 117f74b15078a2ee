// The program's entry point and its one exit for errors it detects itself.
#include "shell/driver.h"

#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/printer.h"
#include "engine/dialect.h"
#include "engine/listing.h"
#include "platform/console.h"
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

}  // namespace

void startModules() {
  // The platform and the console are up already; each module may rely on those before it.
  beeper::initBeeper();
  screen_kit::initScreenKit();
  file_helpers::initFileHelpers();
  printer::initPrinter();
}

void runProgram() {
  startModules();

  command_line::readCommandLine();
  device_layer::openOutput();
  // The environment is read here, once, and the choice handed down.
  listing::listAllSources(dialect::fromSetting(std::getenv("QUORLIX_DIALECT")));
  device_layer::finishOutput();
  runtime::exitProgram(0);
}

void reportFatal(String255 message) {
  screen_kit::highVideo();
  beeper::beep();
  // One statement: "Error: ", the message and the line end, wherever the cursor stands, so that
  // after a listing that stopped in mid-line the error continues that line.
  char line[ErrorPrefix.size() + String255::capacity + LineEnd.size()];
  std::size_t length = 0;
  for (std::string_view part : {ErrorPrefix, message.view(), LineEnd}) {
    std::memcpy(line + length, part.data(), part.size());
    length += part.size();
  }
  console::consoleWrite(std::string_view(line, length));
  screens::showUsageAndStop();
}

}  // namespace driver
