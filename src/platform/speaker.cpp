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
  // What the screen holds is shown before the wait, not after it.
  uint8_t code = 0;
  if (!platform::host().flushScreen(code))
    runtime::failIoCheck(code, runtime::CheckPlace::ConsoleWrite);
  platform::host().pause(milliseconds);
}

}  // namespace speaker
