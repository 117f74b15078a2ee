// Placeholder until the speaker lands.
#include "platform/speaker.h"

namespace speaker {
void toneOn(uint16_t) {}
void toneOff() {}
void pause(uint16_t) {}
}  // namespace speaker
