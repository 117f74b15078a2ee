// Every byte sequence sent to a printer: Epson ESC/P commands and IBM 3812 PMP frames, and the
// 3812's font table. Each sender writes its whole sequence to the given printer channel.
#pragma once

#include <cstdint>

#include "platform/dos_channels.h"
#include "platform/short_string.h"

namespace printer_commands {

constexpr int FontCount = 64;
// Entries 1 to 64.
const ShortString<33>& pageprinterFont(int entry);

void sendInitialise(dos::TextChannel& channel);
void sendFormFeed(dos::TextChannel& channel);
void sendPageLength(dos::TextChannel& channel, uint8_t n);
void sendLineSpacing(dos::TextChannel& channel, uint8_t n);
void sendSkipPerforation(dos::TextChannel& channel, uint8_t n);
void sendDoubleStrikeOn(dos::TextChannel& channel);
void sendDoubleStrikeOff(dos::TextChannel& channel);
void sendCondensedOn(dos::TextChannel& channel);
void sendSuperscriptOn(dos::TextChannel& channel);

// The name command in one frame; a name longer than 253 bytes keeps its first 253.
void sendPmpName(dos::TextChannel& channel, const String255& name);
void sendPmpInit(dos::TextChannel& channel);
void sendPmpSlotPrepare(dos::TextChannel& channel, uint8_t slot);
void sendPmpSlotSelect(dos::TextChannel& channel, uint8_t slot);
// Three frames: prepare, select, then the font's name; `slot` is selected afterwards.
void loadFontIntoSlot(dos::TextChannel& channel, uint8_t slot, int entry);

}  // namespace printer_commands
