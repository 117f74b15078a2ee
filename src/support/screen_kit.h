// The screen kit: video-mode tests, intensity, the cursor shape, centred text and frames.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace screen_kit {

bool isColourMode();
bool isMonoMode();
void normalColours();
void lowVideo();
void highVideo();
// The attribute lowVideo and highVideo would leave after `attribute` (the same in colour modes).
uint8_t lowVideoOf(uint8_t attribute);
uint8_t highVideoOf(uint8_t attribute);
void setNormalCursor();
uint8_t windowWidth();
uint8_t windowHeight();
void centreText(const String255& text);
void centreLine(const String255& text);
void horizontalRun(uint8_t column, uint8_t row, uint8_t length, uint8_t ch);
void verticalRun(uint8_t column, uint8_t row, uint8_t length, uint8_t ch);
void drawFrame(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t top, uint8_t bottom,
               uint8_t left, uint8_t right, uint8_t topLeft, uint8_t topRight, uint8_t bottomLeft,
               uint8_t bottomRight);
void drawDoubleSideFrame(int16_t x, int16_t y, int16_t width, int16_t height);
void initScreenKit();

}  // namespace screen_kit
