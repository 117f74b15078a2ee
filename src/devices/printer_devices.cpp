#include "devices/printer_devices.h"

#include "devices/output_guard.h"
#include "devices/printer_commands.h"
#include "platform/dos_errors.h"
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
  // Opening a source for writing would truncate it before it is listed.
  if (output_guard::wouldDestroySource(settings_.outputName.typed, settings_.sourcePattern.typed))
    return openFailure(dos::FileAccessDenied);
  if (uint8_t code = printer_.open(settings_.outputName.typed); code != 0) return openFailure(code);
  sendOpenStream(settings_.condensed);
  return std::nullopt;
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
