#include "in_process.h"

#include "platform/dos_params.h"
#include "platform/runtime.h"
#include "shell/driver.h"

namespace bench {

int runProgram(platform::Host& host, const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"quorlix"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  dos::setArguments(static_cast<int>(argv.size()), argv.data());
  platform::startUp(host);
  try {
    driver::runProgram();
  } catch (const runtime::ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}

}  // namespace bench
