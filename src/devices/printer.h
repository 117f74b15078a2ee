// The printer module: the printer channel, the device kind and the printer operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Opens the printer channel on spec ("PRN" when it is empty); true when it is open. A failed
// open leaves its code in LastErrorCode: a name longer than 255 bytes is refused with 3, never
// cut into another. `typed` is spec as the user typed it, when spec is held in capitals.
bool openPrinter(std::string_view spec, std::string_view typed = {});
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
