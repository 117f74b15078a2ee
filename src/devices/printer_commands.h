// Every byte sequence sent to a printer: Epson ESC/P commands and IBM 3812 PMP frames, and the
// 3812's font table. Each sender writes its whole sequence to the given printer channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_channels.h"
#include "platform/short_string.h"

namespace printer_commands {

constexpr int FontCount = 64;
// Entries 1 to 64.
const ShortString<33>& pageprinterFont(int entry);

// The bytes of one short command, for a device that sends a command and text in one statement.
struct CommandBytes {
  uint8_t bytes[8] = {};
  uint8_t length = 0;
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes), length);
  }
};
CommandBytes doubleStrikeOn();
CommandBytes doubleStrikeOff();
CommandBytes pmpSlotSelect(uint8_t slot);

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
