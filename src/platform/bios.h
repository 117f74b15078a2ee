// The PC BIOS video service, interrupt 10h. Only function 01h (set cursor type) does anything.
#pragma once

#include <cstdint>

namespace bios {

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
};

void biosVideo(Registers& registers);

}  // namespace bios
