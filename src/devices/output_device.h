// The one interface through which a listing reaches its device: the display, an Epson-compatible
// printer or an IBM 3812 Pageprinter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/emphasised_span.h"
#include "support/fatal.h"

// How far beyond its end the text of writeMarked may be read.
constexpr std::size_t MarkedTextSlack = 32;

enum class DeviceKind : uint8_t { Display = 0, Epson = 1, Ibm3812 = 2 };

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Prepares the device before the listing; a printer that cannot be opened gives the message.
  virtual std::optional<Fatal> open() = 0;
  // Listed text, unchanged.
  virtual void write(std::string_view text) = 0;
  virtual void emphasisOn() = 0;
  virtual void emphasisOff() = 0;
  // The same as emphasisOn, write(word), emphasisOff; a device may send them in one statement.
  virtual void writeEmphasised(std::string_view word) {
    emphasisOn();
    write(word);
    emphasisOff();
  }
  // Text in which the given spans (none, or some), in order and apart, are emphasised: the same
  // as writing the plain stretches with write and each span with writeEmphasised, in their
  // order. The text may be read up to MarkedTextSlack bytes beyond its end.
  virtual void writeMarked(std::string_view text, const EmphasisedSpan* spans, std::size_t count);
  // False for a device that shows no emphasis at all: the listing then need not find the
  // reserved words of text it writes with writeMarked.
  virtual bool showsEmphasis() const { return true; }
  // Between two source files.
  virtual void pageEject() = 0;
  // After the last source file.
  virtual void finish() = 0;
  // True when the output goes to the file with this Linux identity, which the listing then
  // passes over instead of reading what it is writing.
  virtual bool isOwnOutput(uint64_t /*device*/, uint64_t /*inode*/) const { return false; }
};
