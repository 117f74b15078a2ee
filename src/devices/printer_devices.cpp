#include "devices/printer_devices.h"

#include <cstring>

#include "devices/output_guard.h"
#include "devices/printer_commands.h"
#include "platform/dos_errors.h"
#include "platform/runtime.h"
#include "support/error_texts.h"

namespace pc = printer_commands;

namespace {

// The Pageprinter's font slots and the fonts loaded into them.
constexpr uint8_t TextSlot = 0;
constexpr uint8_t EmphasisSlot = 1;
constexpr int EmphasisFont = 43;   // Gothic-text.bold.12.MLP
constexpr int TextFont = 11;       // Prestige.12.ASCII
constexpr int CondensedFont = 48;  // Gothic-text.20.MLP

}  // namespace

Fatal PrinterDevice::openFailure(uint8_t code) const {
  return {error_texts::errorText(code) + "  " + settings_.outputName.capitals};
}

std::optional<Fatal> PrinterDevice::open() {
  // Opening a source for writing would truncate it before it is listed; the console's file
  // would take the messages in the middle of the listing.
  if (output_guard::wouldDestroySource(settings_.outputName.typed, settings_.sourcePattern.typed) ||
      output_guard::isConsoleFile(settings_.outputName.typed))
    return openFailure(dos::FileAccessDenied);
  if (uint8_t code = printer_.open(settings_.outputName.typed); code != 0) return openFailure(code);
  sendOpenStream(settings_.condensed);
  return std::nullopt;
}

void PrinterDevice::writeEmphasised(std::string_view word) {
  // The longest word a listing emphasises on its own is a token of 255 bytes.
  char joined[2 * sizeof on_.bytes + 255];
  if (word.size() > 255) {
    OutputDevice::writeEmphasised(word);
    return;
  }
  std::memcpy(joined, on_.bytes, on_.length);
  std::memcpy(joined + on_.length, word.data(), word.size());
  std::memcpy(joined + on_.length + word.size(), off_.bytes, off_.length);
  dos::channelWrite(channel(), std::string_view(joined, on_.length + word.size() + off_.length));
}

void PrinterDevice::writeMarked(std::string_view text, const EmphasisedSpan* spans,
                                std::size_t count) {
  const dos::TextChannel& out = printer_.channel();
  std::size_t longest = text.size() + count * (on_.length + off_.length);
  // Room for every byte and for the fixed-size copies' overshoot; a disk buffer is written out
  // only when full, so copying the stretches in one go gives the same bytes and the same writes.
  if (out.isDiskFile && out.isOpen && !runtime::stopRequested() &&
      longest + CopyOvershoot < dos::TextChannel::BufferSize - out.buffered) {
    copyMarked(text, spans, count);
    return;
  }
  OutputDevice::writeMarked(text, spans, count);
}

void PrinterDevice::copyMarked(std::string_view text, const EmphasisedSpan* spans,
                               std::size_t count) {
  static_assert(MarkedTextSlack >= 32 && CopyOvershoot >= 32);
  dos::TextChannel& out = channel();
  uint8_t* to = out.buffer + out.buffered;
  const uint8_t* from = reinterpret_cast<const uint8_t*>(text.data());
  // Fixed sizes where they can be, so each copy is a few moves rather than a call: a stretch of
  // up to 32 bytes as two of 16, the commands' 8 bytes, 16 bytes of a short word (the text may
  // be read beyond its end, and the buffer has room beyond what is copied).
  auto copy = [&to](const uint8_t* bytes, std::size_t length) {
    if (length <= 32) {
      std::memcpy(to, bytes, 16);
      std::memcpy(to + 16, bytes + 16, 16);
    } else {
      std::memcpy(to, bytes, length);
    }
    to += length;
  };
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const EmphasisedSpan span = spans[i];
    copy(from + at, span.offset - at);
    std::memcpy(to, on_.bytes, sizeof on_.bytes);
    to += on_.length;
    if (span.length <= 16) {
      std::memcpy(to, from + span.offset, 16);
    } else {
      std::memcpy(to, from + span.offset, span.length);
    }
    to += span.length;
    std::memcpy(to, off_.bytes, sizeof off_.bytes);
    to += off_.length;
    at = span.offset + span.length;
  }
  copy(from + at, text.size() - at);
  out.buffered = static_cast<std::size_t>(to - out.buffer);
}

void PrinterDevice::pageEject() {
  pc::sendFormFeed(channel());
}

// No page length goes to an Epson printer.
void EpsonDevice::sendOpenStream(bool condensed) {
  pc::sendInitialise(channel());
  if (condensed) {
    pc::sendCondensedOn(channel());
    pc::sendSuperscriptOn(channel());
    pc::sendLineSpacing(channel(), 15);
  } else {
    pc::sendLineSpacing(channel(), 33);
  }
  pc::sendSkipPerforation(channel(), 5);
}

void EpsonDevice::emphasisOn() {
  pc::sendDoubleStrikeOn(channel());
}

void EpsonDevice::emphasisOff() {
  pc::sendDoubleStrikeOff(channel());
}

PageprinterDevice::PageprinterDevice(const PrinterSettings& settings)
    : PrinterDevice(settings, pc::pmpSlotSelect(EmphasisSlot), pc::pmpSlotSelect(TextSlot)) {}

// Slot 1 is loaded first, so that slot 0, the text font, is selected when the open is done.
void PageprinterDevice::sendOpenStream(bool condensed) {
  pc::sendPmpInit(channel());
  if (condensed) {
    pc::loadFontIntoSlot(channel(), EmphasisSlot, CondensedFont);
    pc::loadFontIntoSlot(channel(), TextSlot, CondensedFont);
    pc::sendLineSpacing(channel(), 16);
    pc::sendPageLength(channel(), 163);
  } else {
    pc::loadFontIntoSlot(channel(), EmphasisSlot, EmphasisFont);
    pc::loadFontIntoSlot(channel(), TextSlot, TextFont);
    pc::sendLineSpacing(channel(), 33);
    pc::sendPageLength(channel(), 78);
  }
  pc::sendSkipPerforation(channel(), 5);
}

void PageprinterDevice::emphasisOn() {
  pc::sendPmpSlotSelect(channel(), EmphasisSlot);
}

void PageprinterDevice::emphasisOff() {
  pc::sendPmpSlotSelect(channel(), TextSlot);
}
