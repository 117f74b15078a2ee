// The printer module: the printer channel, the device kind and the printer operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_channels.h"
#include "platform/short_string.h"

enum class DeviceKind : uint8_t { Display = 0, Epson = 1, Ibm3812 = 2 };

namespace printer {

DeviceKind deviceKind();
void setDeviceKind(DeviceKind kind);  // the command line alone calls it

dos::TextChannel& printerFile();
bool printerIsOpen();
// True when the open printer channel is the file with this Linux identity (the listing pass
// passes over its own output).
bool isPrinterFile(uint64_t device, uint64_t inode);

// The longest printer name the module holds; a longer name is refused, not cut.
constexpr std::size_t PrinterNameCapacity = 67;
// Opens the printer channel on spec ("PRN" when it is empty); true when it is open. A failed
// open leaves its code in LastErrorCode, except for a refusal (see openRefusal).
bool openPrinter(const String255& spec);
// 0, or the code with which the last openPrinter refused a name before trying to open it (3 for
// a name longer than PrinterNameCapacity).
uint8_t openRefusal();
void closePrinter();

void printerInitialise();
void printerFormFeed();
void printerPageLength(uint8_t lines);
void printerLineSpacing(uint8_t units);
void printerSkipPerforation(uint8_t lines);
void printerDoubleStrikeOn();
void printerDoubleStrikeOff();
void printerCondensedOn();
void printerSuperscriptOn();

void initPrinter();

}  // namespace printer
