// The live screen on a terminal: every drawn run of cells goes out as UTF-8 (code page 437) with
// its attribute as terminal attributes; the cursor is moved only when the next output does not
// start where the terminal's cursor stands; the model's scrolling scrolls the terminal.
#pragma once

#include <csignal>

#include "platform/console.h"
#include "platform/screen_output.h"

namespace platform {

class TerminalRenderer : public console::Renderer {
 public:
  explicit TerminalRenderer(ScreenOutput& output) : output_(output) {}

  // How a run finds the terminal.
  struct Start {
    // The terminal said where its cursor stands: where the model's does, or, with
    // `newLineFirst`, in or past the last column of the row above it.
    bool cursorKnown = false;
    bool newLineFirst = false;
    // The terminal has more rows than the model, so scrolling is confined to the model's rows.
    bool limitScrolling = false;
    // The terminal's rows above the model's top row, when the model stands on the bottom rows of
    // a terminal taller than it (then the terminal scrolls whole).
    int rowsAbove = 0;
  };
  void start(const Start& found);

  void textDrawn(console::Point where, const uint8_t* bytes, std::size_t count,
                 uint8_t attribute) override;
  void characterDrawn(console::Point where, char32_t character, uint8_t width,
                      uint8_t attribute) override;
  void windowScrolling() override { catchUp(); }
  void windowScrolled(uint8_t attribute) override;
  void windowClearing() override {}
  void windowCleared(uint8_t attribute) override;
  void bell() override { output_.put('\a'); }

  // The terminal's own default cursor, or hidden when bit 5 of the top scan line is set.
  void setCursorShape(uint8_t top, uint8_t bottom);
  // The terminal's cursor to the model's, then everything out.
  bool flush(uint8_t& code);
  // Attributes reset, the cursor shown (and the scrolling region reset, when one was set), then
  // everything out.
  bool finish(uint8_t& code);

  // What puts the terminal back as the run found it, for a signal handler to write as it is:
  // attributes, cursor and scrolling region. `restoreSequence` gives back the run's own state.
  std::string_view resetSequence() const;
  std::string_view restoreSequence(char (&buffer)[64]) const;
  // For a signal handler, when the stopped process continues: the shell has written to the
  // terminal meanwhile, so the next output first draws the run's rows again from the model.
  void noteResumed() { resumed_ = 1; }

 private:
  void catchUp() {
    if (resumed_) redraw();
  }
  void redraw();
  void moveTo(console::Point where);
  void useAttribute(uint8_t attribute);
  void noteRow(uint8_t row) {
    if (row >= usedRows_) usedRows_ = row + 1;
  }

  ScreenOutput& output_;
  bool cursorKnown_ = false;  // the terminal's cursor is at cursor_
  console::Point cursor_{0, 0};
  int attribute_ = -1;  // the terminal's current attribute; -1 when not known
  bool limitScrolling_ = false;
  int rowsAbove_ = 0;
  bool cursorHidden_ = false;
  // The model's rows from the top that may hold text (the terminal's own from before the run, too).
  int usedRows_ = 0;
  // The first row that holds the run's text: those above it are the terminal's own. The row is
  // drawn again whole: what stood before the run's first cell may have scrolled away meanwhile.
  int firstOwnRow_ = 0;
  volatile std::sig_atomic_t resumed_ = 0;
};

// The terminal attributes for a PC text attribute: the SGR sequence that sets them from scratch.
// Foreground 7 on background 0 is the terminal's default colours; bit 3 is bold; bit 7 blink.
std::string_view sgrFor(uint8_t attribute, char (&buffer)[32]);

}  // namespace platform
