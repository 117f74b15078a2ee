// The command line: at most four parameters, in any order and letter case: a source
// pattern, an optional output name, "/!", "/C" and "/O=" with a device name.
#include "shell/command_line.h"

#include <sys/stat.h>

#include <string>

#include "devices/printer.h"
#include "platform/dos_params.h"
#include "platform/dos_paths.h"
#include "shell/driver.h"
#include "shell/screens.h"
#include "support/file_helpers.h"
#include "support/text_helpers.h"

namespace command_line {

namespace {

constexpr int MaxParameters = 4;

std::string source, typedSource;
std::string output, typedOutput;
uint8_t condensedMode = 0;

// The Linux options a user tries first, alone on the command line.
void readLinuxOption(std::string_view typed) {
  if (typed == "--help" || typed == "-h") screens::showHelp();
  if (typed == "--version") screens::showVersion();
}

std::string capitals(std::string_view typed) {
  std::string text(typed);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool isDirectoryAtRoot(std::string_view component, std::string_view typed) {
  if (component.empty() || component == "." || component == "..") return false;
  if (component.find('\\') != std::string_view::npos) return false;
  std::string dosPath = "/", typedPath = "/";
  dosPath.append(component);
  typedPath.append(typed);
  std::string linuxPath;
  if (dos::resolveExisting(dosPath, linuxPath, typedPath) != 0) return false;
  struct stat status;
  return stat(linuxPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// On Linux a path may begin with "/": one that holds a second "/" and whose first component is
// a directory at the root (such as /home/me/src/*.pas or /dev/lp1) is a path. No switch holds a
// second "/", so only parameters that would be rejected as switches are taken as paths.
bool isAbsolutePath(std::string_view text, std::string_view typed) {
  if (text.empty() || text[0] != '/') return false;
  std::size_t second = text.find('/', 1);
  if (second == std::string_view::npos) return false;
  return isDirectoryAtRoot(text.substr(1, second - 1), typed.substr(1, second - 1));
}

void readSwitch(const String255& parameter) {
  std::string_view text = parameter.view();
  if (text == "/!") {
    screens::showGeneralInformation();
  } else if (text == "/C") {
    condensedMode = 1;
  } else if (text.substr(0, 2) == "/O") {
    std::string_view device = text.substr(2);
    if (device == "=DISPLAY") {
      printer::setDeviceKind(DeviceKind::Display);
    } else if (device == "=EPSON") {
      printer::setDeviceKind(DeviceKind::Epson);
    } else if (device == "=3812") {
      printer::setDeviceKind(DeviceKind::Ibm3812);
    } else {
      driver::reportFatal("Invalid output device - " + parameter);
    }
  } else {
    driver::reportFatal("Invalid parameter - " + parameter);
  }
}

}  // namespace

void readCommandLine() {
  int count = dos::paramCount();
  if (count < 1) screens::showUsageAndStop();
  if (count == 1) readLinuxOption(dos::paramText(1));
  if (count > MaxParameters) driver::reportFatal("Too many parameters");

  source.clear();
  typedSource.clear();
  output.clear();
  typedOutput.clear();
  condensedMode = 0;
  printer::setDeviceKind(DeviceKind::Display);

  for (int i = 1; i <= count; ++i) {
    std::string_view typed = dos::paramText(i);
    std::string name = capitals(typed);
    if (name.empty() || name[0] != '/' || isAbsolutePath(name, typed)) {
      if (source.empty()) {
        source = name;
        typedSource = typed;
      } else {
        output = name;
        typedOutput = typed;
      }
    } else {
      String255 parameter = text_helpers::upperCase(dos::paramStr(i));
      readSwitch(parameter);
    }
  }

  if (source.empty()) driver::reportFatal("No source file/s specified");
  // Appended whole: a pattern that it makes longer than 255 bytes matches nothing.
  if (source.find('.') == std::string::npos) {
    source.append(".PAS");
    typedSource.append(".PAS");
  }
  if (!file_helpers::anyMatch(source, typedSource)) driver::reportFatal("No matching files found");
  bool display = printer::deviceKind() == DeviceKind::Display;
  if (display && !output.empty()) driver::reportFatal("Cannot specify display output");
  if (!display && output.empty()) output = typedOutput = "LPT1";
}

std::string_view sourceSpec() {
  return source;
}
std::string_view typedSourceSpec() {
  return typedSource;
}
std::string_view outputSpec() {
  return output;
}
std::string_view typedOutputSpec() {
  return typedOutput;
}
uint8_t condensed() {
  return condensedMode;
}

}  // namespace command_line
