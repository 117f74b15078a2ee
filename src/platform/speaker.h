// The PC speaker and the clock.
#pragma once

#include <cstdint>

namespace speaker {

void toneOn(uint16_t hertz);
void toneOff();
void pause(uint16_t milliseconds);  // sleeps; terminal output is written out first

}  // namespace speaker
