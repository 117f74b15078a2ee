// Placeholder until the screen kit lands.
#include "support/screen_kit.h"

namespace screen_kit {
bool isColourMode() { return false; }
bool isMonoMode() { return false; }
void normalColours() {}
void lowVideo() {}
void highVideo() {}
void setNormalCursor() {}
uint8_t windowWidth() { return 80; }
uint8_t windowHeight() { return 25; }
void centreText(const String255&) {}
void centreLine(const String255&) {}
void horizontalRun(uint8_t, uint8_t, uint8_t, uint8_t) {}
void verticalRun(uint8_t, uint8_t, uint8_t, uint8_t) {}
void drawFrame(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
               uint8_t, uint8_t, uint8_t) {}
void drawDoubleSideFrame(int16_t, int16_t, int16_t, int16_t) {}
void initScreenKit() {}
}  // namespace screen_kit
