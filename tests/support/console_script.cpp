/*
 * Draws a fixed screen through the shared console state: cursor and text attribute carry over from
 * call to call, so their order matters.
 */
#include "support/console_script.h"

#include <string>

#include "platform/console.h"

namespace testing_support {

void drawDemoScreen() {
  console::clearWindow();
  for (int i = 1; i <= 22; ++i) {
    console::consoleWrite("line " + std::to_string(i));
    console::consoleEndLine();
  }
  // ╓──────────────────╖ from column 5, the box's sides in columns 5 and 24.
  console::moveCursor(5, console::cursorRow());
  console::consoleWrite("\xd6" + std::string(18, '\xc4') + "\xb7");
  console::consoleEndLine();
  console::moveCursor(5, console::cursorRow());
  // The row's pieces fill 20 cells, 8 + 4 + 1 + 3 + 4, which puts the right side in column 24.
  console::consoleWrite("\xba plain ");
  console::setTextAttribute(0x0F);
  console::consoleWrite("BOLD");
  console::setTextAttribute(0x07);
  console::consoleWrite(" ");
  console::setTextAttribute(0x1E);  // yellow on blue
  console::consoleWrite("hue");
  console::setTextAttribute(0x07);
  console::consoleWrite(" \x9c \xba");
  console::consoleEndLine();
  console::moveCursor(5, console::cursorRow());
  console::consoleWrite("\xd3" + std::string(18, '\xc4') + "\xbd");
  console::consoleEndLine();
  console::setTextAttribute(0x0F);
  console::consoleWrite("last\x01");
  console::setTextAttribute(0x07);
  console::consoleEndLine();
  console::consoleWrite("end");
}

}  // namespace testing_support
