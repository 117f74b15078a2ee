// The screen as text lines, for standard output that is a pipe or a file: each row that scrolls
// off the top, and, when the window is cleared and when the run ends, the rows from the top down
// to the last one that is not blank. A line is the row's characters as UTF-8 with trailing
// blanks dropped, then a line feed. Attributes and the bell are not shown.
#pragma once

#include "platform/console.h"
#include "platform/screen_output.h"

namespace platform {

class TranscriptRenderer : public console::Renderer {
 public:
  explicit TranscriptRenderer(ScreenOutput& output) : output_(output) {}

  bool wantsDrawnText() const override { return false; }
  void textDrawn(console::Point, const uint8_t*, std::size_t, uint8_t) override {}
  void windowScrolling() override { writeRow(0); }
  void windowScrolled(uint8_t) override {}
  void windowClearing() override { writeScreen(); }
  void windowCleared(uint8_t) override {}
  void bell() override {}

  // The rows still on the screen, then everything out; false, with the code, on a failed write.
  bool finish(uint8_t& code);
  bool flush(uint8_t& code) { return output_.flush(code); }

 private:
  void writeRow(uint8_t row);
  void writeScreen();

  ScreenOutput& output_;
};

}  // namespace platform
