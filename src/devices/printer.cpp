// Placeholder until the printer module lands.
#include "devices/printer.h"

namespace printer {
namespace {
dos::TextChannel channel;
DeviceKind kind = DeviceKind::Epson;
}  // namespace
DeviceKind deviceKind() { return kind; }
void setDeviceKind(DeviceKind k) { kind = k; }
dos::TextChannel& printerFile() { return channel; }
bool printerIsOpen() { return false; }
bool isPrinterFile(uint64_t, uint64_t) { return false; }
bool openPrinter(const String255&) { return false; }
void closePrinter() {}
void printerInitialise() {}
void printerFormFeed() {}
void printerPageLength(uint8_t) {}
void printerLineSpacing(uint8_t) {}
void printerSkipPerforation(uint8_t) {}
void printerDoubleStrikeOn() {}
void printerDoubleStrikeOff() {}
void printerCondensedOn() {}
void printerSuperscriptOn() {}
void initPrinter() {}
}  // namespace printer
