#include "platform/bios.h"

#include "platform/host.h"

namespace bios {

void biosVideo(Registers& registers) {
  if ((registers.ax >> 8) != 0x01) return;  // only "set cursor type" is provided
  if (!platform::hasHost()) return;
  platform::host().setCursorShape(static_cast<uint8_t>(registers.cx >> 8),
                                  static_cast<uint8_t>(registers.cx & 0xFF));
}

}  // namespace bios
