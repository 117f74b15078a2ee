#include "support/beeper.h"

#include "platform/speaker.h"

namespace beeper {
namespace {

BeepSettings settings;

}  // namespace

BeepSettings& beepSettings() {
  return settings;
}

void beep() {
  for (unsigned i = 1; i <= settings.count; ++i) {
    speaker::toneOn(settings.frequency);
    // The lengths are in units of 10 ms; the product is taken in 16 bits.
    speaker::pause(static_cast<uint16_t>(10 * settings.toneLength));
    speaker::toneOff();
    if (i != settings.count) speaker::pause(static_cast<uint16_t>(10 * settings.gap));
  }
  // A changed setting lasts for one beep only.
  resetBeepSettings();
}

void resetBeepSettings() {
  settings = BeepSettings{};
}

void initBeeper() {
  resetBeepSettings();
}

}  // namespace beeper
