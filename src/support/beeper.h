// The error beep on the PC speaker.
#pragma once

#include <cstdint>

namespace beeper {

struct BeepSettings {
  uint16_t frequency = 900;  // hertz
  uint16_t toneLength = 30;  // units of 10 ms
  uint8_t count = 1;         // tones in one beep
  uint16_t gap = 10;         // units of 10 ms between two tones
};

// The settings of the next beep; they fall back to the defaults after every beep.
BeepSettings& beepSettings();
void beep();
void resetBeepSettings();
void initBeeper();

}  // namespace beeper
