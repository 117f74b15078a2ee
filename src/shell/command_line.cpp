#include "shell/command_line.h"

#include <string_view>

#include "platform/ascii_case.h"
#include "platform/dos_params.h"

namespace command_line {

namespace {

constexpr std::size_t MaxParameters = 4;

using Action = CommandLineOutcome::Action;

CommandLineOutcome stop(Action action) {
  CommandLineOutcome outcome;
  outcome.action = action;
  return outcome;
}

CommandLineOutcome fault(const String255& message) {
  CommandLineOutcome outcome = stop(Action::ReportError);
  outcome.error = message;
  return outcome;
}

GivenName givenName(std::string_view typed) {
  GivenName name{std::string(typed), std::string(typed)};
  for (char& c : name.capitals)
    c = static_cast<char>(ascii_case::upperCaseLetter(static_cast<uint8_t>(c)));
  return name;
}

// What a Linux user tries first, alone on the command line; ShowUsage when it is none of them.
Action linuxOption(std::string_view parameter) {
  if (parameter == "--help" || parameter == "-h") return Action::ShowHelp;
  if (parameter == "--version") return Action::ShowVersion;
  return Action::ShowUsage;
}

// On Linux a path may begin with "/": one that holds a second "/" and whose first component is
// a directory at the root (such as /home/me/src/*.pas or /dev/lp1) is a path. No switch holds a
// second "/", so only parameters that would be rejected as switches are taken as paths.
bool isAbsolutePath(std::string_view text, platform::Host& host) {
  if (text.empty() || text[0] != '/') return false;
  std::size_t second = text.find('/', 1);
  if (second == std::string_view::npos) return false;
  return host.isDirectoryAtRoot(text.substr(1, second - 1));
}

// A switch: nothing when it only sets an option, otherwise the outcome that ends the parsing.
std::optional<CommandLineOutcome> readSwitch(const String255& parameter, ListingOptions& options) {
  std::string_view text = parameter.view();
  if (text == "/!") return stop(Action::ShowInformation);
  if (text == "/C") {
    options.condensed = true;
  } else if (text.substr(0, 2) == "/O") {
    std::string_view device = text.substr(2);
    if (device == "=DISPLAY") {
      options.device = DeviceKind::Display;
    } else if (device == "=EPSON") {
      options.device = DeviceKind::Epson;
    } else if (device == "=3812") {
      options.device = DeviceKind::Ibm3812;
    } else {
      return fault("Invalid output device - " + parameter);
    }
  } else {
    return fault("Invalid parameter - " + parameter);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> programParameters() {
  std::vector<std::string> parameters;
  for (int i = 1; i <= dos::paramCount(); ++i) parameters.emplace_back(dos::paramText(i));
  return parameters;
}

CommandLineOutcome readCommandLine(const std::vector<std::string>& parameters,
                                   platform::Host& host) {
  if (parameters.empty()) return stop(Action::ShowUsage);
  if (parameters.size() == 1) {
    if (Action action = linuxOption(parameters[0]); action != Action::ShowUsage)
      return stop(action);
  }
  if (parameters.size() > MaxParameters) return fault("Too many parameters");

  CommandLineOutcome outcome = stop(Action::List);
  ListingOptions& options = outcome.options;
  for (const std::string& typed : parameters) {
    GivenName parameter = givenName(typed);
    if (parameter.empty() || parameter.capitals[0] != '/' ||
        isAbsolutePath(parameter.typed, host)) {
      if (options.sourcePattern.empty()) {
        options.sourcePattern = parameter;
      } else {
        options.outputName = parameter;
      }
    } else if (std::optional<CommandLineOutcome> ended =
                   readSwitch(String255(parameter.capitals), options)) {
      return *ended;
    }
  }

  GivenName& source = options.sourcePattern;
  if (source.empty()) return fault("No source file/s specified");
  // Appended whole: a pattern that this makes longer than 255 bytes matches nothing.
  if (source.capitals.find('.') == std::string::npos) {
    source.typed.append(".PAS");
    source.capitals.append(".PAS");
  }
  if (!host.anyMatch(source.typed)) return fault("No matching files found");
  bool display = options.device == DeviceKind::Display;
  if (display && !options.outputName.empty()) return fault("Cannot specify display output");
  if (!display && options.outputName.empty()) options.outputName = givenName("LPT1");
  return outcome;
}

}  // namespace command_line
