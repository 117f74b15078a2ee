// The command line: at most four parameters, in any order and letter case: a source pattern, an
// optional output name, "/!", "/C" and "/O=" with a device name. Parsing is a function of the
// parameters and of what the host answers about the file system; the driver acts on the outcome.
#pragma once

#include <string>
#include <vector>

#include "devices/output_device.h"
#include "platform/host.h"
#include "platform/short_string.h"
#include "support/given_name.h"

// The settings of one run.
struct ListingOptions {
  // ".PAS" appended when it holds no period.
  GivenName sourcePattern;
  // Empty exactly for the display; "LPT1" for a printer without an output name.
  GivenName outputName;
  DeviceKind device = DeviceKind::Display;
  bool condensed = false;
};

struct CommandLineOutcome {
  enum class Action : uint8_t {
    ShowUsage,
    ShowHelp,
    ShowVersion,
    ShowInformation,
    ReportError,
    List
  };
  Action action = Action::ShowUsage;
  String255 error;         // ReportError: the message after "Error: "
  ListingOptions options;  // List
};

namespace command_line {

// The program's parameters as DOS splits its command tail, each whole.
std::vector<std::string> programParameters();

CommandLineOutcome readCommandLine(const std::vector<std::string>& parameters,
                                   platform::Host& host);

}  // namespace command_line
