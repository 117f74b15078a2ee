// What is common to the two printers: text through the character set onto the carriage, the
// control bytes, the ESC/P paper-motion commands, and the count of commands passed over.
#pragma once

#include <cstdint>

#include "render/carriage.h"
#include "render/stream_parser.h"
#include "render/text_decoder.h"

namespace render {

class PrinterModel : public StreamHandler {
 public:
  PrinterModel(Carriage& carriage, Charset charset) : carriage_(carriage), decoder_(charset) {}

  void printable(uint8_t byte) override;
  void control(uint8_t byte) override;
  void unknownEscape(uint8_t command) override;

  // Sets what a cut UTF-8 sequence left pending; called at the stream's end.
  void finishText();
  uint64_t unknownCommands() const { return unknown_; }

 protected:
  // The style the next character is set in.
  virtual CharStyle currentStyle() const = 0;
  // CR, LF, FF, BS and HT, the controls both printers act on; false for any other byte.
  bool paperControl(uint8_t byte);
  // ESC @ aside, the ESC/P commands that move the paper: line spacing, page length, the skip
  // and the vertical advance; false for any other command.
  bool paperEscape(uint8_t command, const uint8_t* params, std::size_t count);
  void countUnknown() { ++unknown_; }
  // Sets down what a cut UTF-8 sequence left pending, and forgets the style text was set in:
  // every handler that may change the style calls it first.
  void flushText();

  Carriage& carriage_;

 private:
  TextDecoder decoder_;
  uint64_t unknown_ = 0;
  // currentStyle(), taken for the first character after a command or a control byte.
  CharStyle style_{};
  bool styleKnown_ = false;
};

}  // namespace render
