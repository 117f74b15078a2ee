// Placeholder until the console model lands.
#include "platform/console.h"

namespace console {
void initConsole(const Setup&, Renderer*) {}
Point windowMin() { return {0, 0}; }
Point windowMax() { return {79, 24}; }
uint8_t screenColumns() { return 80; }
uint8_t screenRows() { return 25; }
Cell cellAt(Point) { return {32, 7}; }
uint8_t textAttribute() { return 7; }
void setTextAttribute(uint8_t) {}
uint8_t startupAttribute() { return 7; }
uint8_t videoMode() { return 2; }
void consoleWrite(uint8_t) {}
void consoleWrite(std::string_view) {}
void consoleEndLine() {}
void clearWindow() {}
void moveCursor(uint8_t, uint8_t) {}
uint8_t cursorColumn() { return 1; }
uint8_t cursorRow() { return 1; }
void setForeground(uint8_t) {}
void setBackground(uint8_t) {}
void restoreStartupAttribute() {}
}  // namespace console
