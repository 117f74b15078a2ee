// Placeholder until the BIOS video service lands.
#include "platform/bios.h"

namespace bios {
void biosVideo(Registers&) {}
}  // namespace bios
