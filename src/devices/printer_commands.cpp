// Placeholder until the printer command senders land.
#include "devices/printer_commands.h"

namespace printer_commands {
namespace {
ShortString<33> none;
}
const ShortString<33>& pageprinterFont(int) { return none; }
void sendInitialise() {}
void sendFormFeed() {}
void sendPageLength(uint8_t) {}
void sendLineSpacing(uint8_t) {}
void sendSkipPerforation(uint8_t) {}
void sendDoubleStrikeOn() {}
void sendDoubleStrikeOff() {}
void sendCondensedOn() {}
void sendSuperscriptOn() {}
void sendPmpData(const String255&) {}
void sendPmpName(const String255&) {}
void sendPmpInit() {}
void sendPmpSlotPrepare(uint8_t) {}
void sendPmpSlotSelect(uint8_t) {}
void loadFontIntoSlot(uint8_t, int) {}
}  // namespace printer_commands
