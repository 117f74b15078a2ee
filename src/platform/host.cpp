/*
 * Holds a non-owning pointer to the current host, which startUp sets before its other steps and
 * shutDown clears; host() dereferences it, so call that only in between.
 */
#include "platform/host.h"

#include "platform/dos_services.h"
#include "platform/runtime.h"

namespace platform {

namespace {
Host* installed = nullptr;
}  // namespace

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
