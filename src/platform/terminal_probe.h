// What a terminal on standard output says about itself: its size and where its cursor stands.
#pragma once

#include <cstdint>

namespace platform {

struct TerminalSize {
  uint8_t columns = 80;
  uint8_t rows = 25;
  bool taller = false;  // the terminal has more rows than the 255 a screen may have
};

// The size of the terminal on `descriptor`, each side at most 255; 80 x 25 for a side it will
// not tell.
TerminalSize terminalSize(int descriptor);

// Asks the terminal on `descriptor` where its cursor stands (ESC [ 6 n), reading the answer
// from the same terminal in raw mode for at most `waitMilliseconds`. The terminal's modes are
// restored before this returns. False, when it did not answer in time or cannot be asked (for
// instance from a background job); otherwise column and row are 1-based.
bool askCursorPosition(int descriptor, int waitMilliseconds, int& column, int& row);

}  // namespace platform
