#include "platform/host.h"

#include <sys/stat.h>

#include <string>

#include "platform/dos_paths.h"
#include "platform/dos_search.h"
#include "platform/dos_services.h"
#include "platform/runtime.h"

namespace platform {

namespace {
Host* installed = nullptr;
// Every attribute bit: entries of every kind count.
constexpr uint8_t AnyEntry = 63;
}  // namespace

bool Host::anyMatch(std::string_view pattern) {
  dos::SearchRecord record;
  dos::findFirst(pattern, AnyEntry, record);
  return dos::dosError() == 0;
}

bool Host::isDirectoryAtRoot(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\\') != std::string_view::npos) return false;
  std::string dosPath = "/";
  dosPath.append(name);
  std::string linuxPath;
  if (dos::resolveExisting(dosPath, linuxPath) != 0) return false;
  struct stat status;
  return stat(linuxPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void startUp(Host& h) {
  installed = &h;
  h.prepareProcess();
  runtime::initRuntime();
  dos::initDosServices();
  console::Setup setup = h.consoleSetup();  // chooses the renderer
  console::initConsole(setup, h.renderer());
}

Host& host() {
  return *installed;
}
bool hasHost() {
  return installed != nullptr;
}

void shutDown() {
  installed = nullptr;
  console::setRenderer(nullptr);
}

}  // namespace platform
