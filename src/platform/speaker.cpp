#include "platform/speaker.h"

#include "platform/host.h"
#include "platform/runtime.h"

namespace speaker {

void toneOn(uint16_t hertz) {
  if (platform::hasHost()) platform::host().toneOn(hertz);
}

void toneOff() {
  if (platform::hasHost()) platform::host().toneOff();
}

void pause(uint16_t milliseconds) {
  if (!platform::hasHost()) return;
  runtime::showScreen();  // what the screen holds is shown before the wait, not after it
  platform::host().pause(milliseconds);
}

}  // namespace speaker
