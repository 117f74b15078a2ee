// What a terminal on standard output says about itself: its size and where its cursor stands.
#pragma once

#include <cstdint>

namespace platform {

struct TerminalSize {
  uint8_t columns = 80;
  uint8_t rows = 25;
  int terminalRows = 25;  // as the terminal gives them, uncut
  // The terminal has more rows than the 255 a screen may have.
  bool taller() const { return terminalRows > 255; }
};

// The size of the terminal on `descriptor`, each side at most 255; 80 x 25 for a side it will
// not tell.
TerminalSize terminalSize(int descriptor);

enum class CursorAnswer {
  Answered,  // column and row are 1-based
  NotAsked,  // input was waiting, or the terminal cannot be asked (a background job)
  NoAnswer,  // asked, but no answer came in time: it may still come
};

// Asks the terminal on `descriptor` where its cursor stands (ESC [ 6 n), reading the answer
// from the same terminal without echo for at most `waitMilliseconds`. Keys typed ahead are left
// for the shell: the terminal is not asked while input waits, and bytes read while waiting that
// are not the answer are put back into the terminal's input, in order, where Linux allows it.
// The terminal's modes are restored before this returns.
CursorAnswer askCursorPosition(int descriptor, int waitMilliseconds, int& column, int& row);

// Takes a cursor-position answer that came too late out of the terminal's input, so that the
// shell does not read it, waiting for it at most `waitMilliseconds` (a slow link's answer may
// still be on its way); whatever else waits there is put back. Only from the foreground.
void dropLateCursorAnswer(int descriptor, int waitMilliseconds);

// A clock for such waits: milliseconds that only go forward.
long long monotonicMilliseconds();

}  // namespace platform
