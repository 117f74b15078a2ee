// Placeholder until the host lands.
#include "platform/host.h"

namespace platform {
namespace {
Host* installed = nullptr;
}
void startUp(Host& h) { installed = &h; }
Host& host() { return *installed; }
}  // namespace platform
