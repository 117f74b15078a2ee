// The screen as text lines, for standard output that is a pipe or a file: each row that scrolls
// off the top, and, when the window is cleared and when the run ends, the rows from the top down
// to the last one that is not blank. A line is the row's characters as UTF-8 with trailing
// blanks dropped, then a line feed. The bell is not shown, and attributes only when asked: then
// each run of bold cells (the intensity bit) is written inside ESC [ 1 m ... ESC [ 22 m.
#pragma once

#include "platform/console.h"
#include "platform/screen_output.h"

namespace platform {

class TranscriptRenderer : public console::Renderer {
 public:
  explicit TranscriptRenderer(ScreenOutput& output) : output_(output) {}

  // Bold runs shown as SGR sequences (for a pager that shows them), or no escape byte at all; set
  // before the renderer is installed.
  void showEmphasis(bool show) { showEmphasis_ = show; }

  bool wantsDrawnText() const override { return false; }
  bool wantsAttributes() const override { return showEmphasis_; }
  bool takesLeftRows() const override { return true; }
  void rowsLeft(const console::Row* left, std::size_t count) override;
  void textDrawn(console::Point, const uint8_t*, std::size_t, uint8_t) override {}
  void windowScrolling() override;
  void windowScrolled(uint8_t) override {}
  void windowClearing() override { writeScreen(); }
  void windowCleared(uint8_t) override {}
  void bell() override {}

  // The rows still on the screen, then everything out; false, with the code, on a failed write.
  bool finish(uint8_t& code);
  bool flush(uint8_t& code) { return output_.flush(code); }

 private:
  void writeRow(const console::Row& row);
  void writeRowInline(const console::Row& row);
  [[gnu::noinline]] void writeGlyphs(const uint8_t* characters, int length, char* out);
  [[gnu::noinline]] void writeCells(const console::Row& row, int length);
  void writeScreen();

  ScreenOutput& output_;
  bool showEmphasis_ = false;
};

}  // namespace platform
