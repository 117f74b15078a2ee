// The device glue: what each step of a run does on the display and on each printer.
#include "devices/device_layer.h"

#include "devices/output_guard.h"
#include "devices/printer.h"
#include "devices/printer_commands.h"
#include "platform/console.h"
#include "shell/command_line.h"
#include "shell/driver.h"
#include "support/file_helpers.h"
#include "support/screen_kit.h"

namespace device_layer {

namespace {

constexpr uint8_t FileAccessDenied = 5;

// The Pageprinter's font slots and the fonts loaded into them.
constexpr uint8_t TextSlot = 0;
constexpr uint8_t EmphasisSlot = 1;
constexpr int EmphasisFont = 43;   // Gothic-text.bold.12.MLP
constexpr int TextFont = 11;       // Prestige.12.ASCII
constexpr int CondensedFont = 48;  // Gothic-text.20.MLP

[[noreturn]] void stopOpen(const String255& reason) {
  driver::reportFatal(reason + "  " + command_line::outputSpec());
}

// The printer channel open on the output name, or the run ended with the reason.
void openPrinterChannel() {
  const std::string_view spec = command_line::outputSpec();
  const std::string_view typed = command_line::typedOutputSpec();
  // Opening a source for writing would truncate it before it is listed.
  if (output_guard::wouldDestroySource(spec, typed, command_line::sourceSpec(),
                                       command_line::typedSourceSpec()))
    stopOpen(file_helpers::errorText(FileAccessDenied));
  if (!printer::openPrinter(spec, typed)) stopOpen(file_helpers::lastErrorText());
}

void openEpson(bool condensed) {
  openPrinterChannel();
  printer::printerInitialise();
  if (condensed) {
    printer::printerCondensedOn();
    printer::printerSuperscriptOn();
    printer::printerLineSpacing(15);
  } else {
    printer::printerLineSpacing(33);
  }
  printer::printerSkipPerforation(5);
}

// Slot 1 is loaded first, so that slot 0, the text font, is selected when the open is done.
void openPageprinter(bool condensed) {
  openPrinterChannel();
  printer::printerInitialise();
  if (condensed) {
    printer_commands::loadFontIntoSlot(EmphasisSlot, CondensedFont);
    printer_commands::loadFontIntoSlot(TextSlot, CondensedFont);
    printer::printerLineSpacing(16);
    printer::printerPageLength(163);
  } else {
    printer_commands::loadFontIntoSlot(EmphasisSlot, EmphasisFont);
    printer_commands::loadFontIntoSlot(TextSlot, TextFont);
    printer::printerLineSpacing(33);
    printer::printerPageLength(78);
  }
  printer::printerSkipPerforation(5);
}

}  // namespace

void openOutput() {
  bool condensed = command_line::condensed() != 0;
  switch (printer::deviceKind()) {
    case DeviceKind::Display:
      screen_kit::normalColours();
      console::clearWindow();
      break;
    case DeviceKind::Epson:
      openEpson(condensed);
      break;
    case DeviceKind::Ibm3812:
      openPageprinter(condensed);
      break;
  }
}

void emphasisOn() {
  switch (printer::deviceKind()) {
    case DeviceKind::Display:
      screen_kit::highVideo();
      break;
    case DeviceKind::Epson:
      printer::printerDoubleStrikeOn();
      break;
    case DeviceKind::Ibm3812:
      printer_commands::sendPmpSlotSelect(EmphasisSlot);
      break;
  }
}

void emphasisOff() {
  switch (printer::deviceKind()) {
    case DeviceKind::Display:
      screen_kit::lowVideo();
      break;
    case DeviceKind::Epson:
      printer::printerDoubleStrikeOff();
      break;
    case DeviceKind::Ibm3812:
      printer_commands::sendPmpSlotSelect(TextSlot);
      break;
  }
}

void pageEject() {
  if (printer::deviceKind() != DeviceKind::Display) printer::printerFormFeed();
}

void finishOutput() {
  if (printer::deviceKind() == DeviceKind::Display)
    screen_kit::lowVideo();
  else
    printer::closePrinter();
}

}  // namespace device_layer
