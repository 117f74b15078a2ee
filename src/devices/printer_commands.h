// Every byte sequence sent to a printer: Epson ESC/P commands and IBM 3812 PMP frames, and the
// 3812's font table. Each sender writes its whole sequence to the printer channel.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace printer_commands {

constexpr int FontCount = 64;
// Entries 1 to 64.
const ShortString<33>& pageprinterFont(int entry);

void sendInitialise();
void sendFormFeed();
void sendPageLength(uint8_t n);
void sendLineSpacing(uint8_t n);
void sendSkipPerforation(uint8_t n);
void sendDoubleStrikeOn();
void sendDoubleStrikeOff();
void sendCondensedOn();
void sendSuperscriptOn();

void sendPmpData(const String255& data);
void sendPmpName(const String255& name);
void sendPmpInit();
void sendPmpSlotPrepare(uint8_t slot);
void sendPmpSlotSelect(uint8_t slot);
void loadFontIntoSlot(uint8_t slot, int entry);

}  // namespace printer_commands
