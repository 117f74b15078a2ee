// Every sender writes its whole sequence to the printer channel in one output statement, so a
// failed write ends the run before any later command goes out.
#include "devices/printer_commands.h"

#include <cstddef>
#include <string_view>

#include "platform/dos_channels.h"

namespace printer_commands {

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t NameCommand = 0xFB;
constexpr uint8_t SlotPrepareCommand = 0xD4;
constexpr uint8_t SlotSelectCommand = 0xD3;
// ESC, "[", "C" and the two length bytes.
constexpr std::size_t FrameHeaderSize = 5;
constexpr std::size_t LongestName = 253;  // the name command adds two bytes to a 255-byte frame

// Position matters: entry n is element n - 1, and callers pass fixed entry numbers, so inserting
// or reordering a name changes the fonts they load. The array's size is fixed by FontCount; with a
// name missing it would still compile, leaving an empty last entry.
const ShortString<33> fontTable[FontCount] = {
    "Courier.10.ASCII",
    "Courier.bold.10.ASCII",
    "Courier.5.ASCII",
    "Courier.bold.5.ASCII",
    "Courier.17.ASCII",
    "Courier.bold.17.ASCII",
    "Courier.17ss.ASCII",
    "Courier.10.MLP",
    "Courier.italic.10.MLP",
    "Courier.12.MLP",
    "Prestige.12.ASCII",
    "Prestige.bold.12.MLP",
    "Prestige.italic.12.MLP",
    "Prestige.12.MLP",
    "Prestige.10.MLP",
    "Boldface.italic.PSM.MLP",
    "Boldface.PSM.MLP",
    "Document.PSM.MLP",
    "Orator.bold.10.MLP",
    "Orator.10.MLP",
    "Essay.bold.PSM.MLP",
    "Essay.italic.PSM.MLP",
    "Essay.light.PSM.MLP",
    "Essay.PSM.MLP",
    "Script.12.MLP",
    "APL.10.PC/APL",
    "APL.20.PC/APL",
    "Math-symbol.10.CP259",
    "Math-symbol.12.CP259",
    "OCR-A.10.PC/OCR-A",
    "OCR-B.10.MLP",
    "Sonoran-serif.8pt.MLP",
    "Sonoran-serif.10pt.MLP",
    "Sonoran-serif.bold.10pt.MLP",
    "Sonoran-serif.italic.10pt.MLP",
    "Sonoran-serif.12pt.MLP",
    "Sonoran-serif.bold.16pt.MLP",
    "Sonoran-serif.bold.18pt.MLP",
    "Sonoran-serif.bold.24pt.MLP",
    "Gothic-text.10.MLP",
    "Gothic-text.bold.10.MLP",
    "Gothic-text.12.MLP",
    "Gothic-text.bold.12.MLP",
    "Gothic-text.italic.12.MLP",
    "Gothic-text.13.MLP",
    "Gothic-text.15.MLP",
    "Gothic-text.semi-condensed.15.MLP",
    "Gothic-text.20.MLP",
    "Gothic-text.27.MLP",
    "Gothic-text.tri-pitch.MLP",
    "Letter-gothic.bold.12.MLP",
    "Letter-gothic.12.MLP",
    "Serif-text.10.MLP",
    "Serif-text.italic.10.MLP",
    "Serif-text.12.MLP",
    "Serif-text.bold.12.MLP",
    "Serif-text.italic.12.MLP",
    "Serif-text.15.MLP",
    "Roman-text.10.MLP",
    "Katakana-gothic.10.PC/Katakana",
    "Shalom.10.PC/Hebrew",
    "Shalom.12.PC/Hebrew",
    "Shalom.15.PC/Hebrew",
    "Barak.PSM.PC/Hebrew",
};
// Has static storage, so the reference that pageprinterFont returns for an entry out of range
// stays valid.
const ShortString<33> noFont;

// The count travels with the bytes, so a zero byte inside a command does not end it early.
void send(dos::TextChannel& channel, const uint8_t* bytes, std::size_t count) {
  dos::channelWrite(channel, std::string_view(reinterpret_cast<const char*>(bytes), count));
}

// Takes a braced list and deduces N from it, so the count sent cannot disagree with the bytes
// listed.
template <std::size_t N>
void send(dos::TextChannel& channel, const uint8_t (&bytes)[N]) {
  send(channel, bytes, N);
}

// One PMP frame: ESC "[" "C", the data's length as 16 bits low byte first, then the data.
void sendFrame(dos::TextChannel& channel, const uint8_t* data, std::size_t count) {
  // Room for the largest frame, 5 + 255 = 260 bytes; nothing here checks `count`, so callers must
  // keep it to 255 or less.
  uint8_t frame[FrameHeaderSize + 255];
  frame[0] = Esc;
  frame[1] = '[';
  frame[2] = 'C';
  frame[3] = static_cast<uint8_t>(count);
  // The high byte of the length is always zero because the data never exceeds 255 bytes.
  frame[4] = 0;
  for (std::size_t i = 0; i < count; ++i) frame[FrameHeaderSize + i] = data[i];
  send(channel, frame, FrameHeaderSize + count);
}

}  // namespace

// Entry 43 gives fontTable[42], "Gothic-text.bold.12.MLP"; 0, 65 or a negative entry gives noFont
// instead of reading outside the table.
const ShortString<33>& pageprinterFont(int entry) {
  if (entry < 1 || entry > FontCount) return noFont;
  return fontTable[entry - 1];
}

void sendInitialise(dos::TextChannel& channel) {
  send(channel, {Esc, '@'});
}
void sendFormFeed(dos::TextChannel& channel) {
  send(channel, {0x0C});
}
// `n` goes out as one raw byte, not as digits: 78 is sent as 0x4E and 163 as 0xA3.
void sendPageLength(dos::TextChannel& channel, uint8_t n) {
  send(channel, {Esc, 'C', n});
}
void sendLineSpacing(dos::TextChannel& channel, uint8_t n) {
  send(channel, {Esc, '3', n});
}
void sendSkipPerforation(dos::TextChannel& channel, uint8_t n) {
  send(channel, {Esc, 'N', n});
}
// Only the first two of the 8 bytes count; view() stops at `length`, so the zero padding is not
// sent.
CommandBytes doubleStrikeOn() {
  return {{Esc, 'G'}, 2};
}
CommandBytes doubleStrikeOff() {
  return {{Esc, 'H'}, 2};
}
// A select frame: ESC "[" "C", the length 2 as 16 bits, the command and the slot.
CommandBytes pmpSlotSelect(uint8_t slot) {
  // The frame takes 7 of the 8 bytes in CommandBytes; a longer command would need a larger array
  // there.
  static_assert(FrameHeaderSize + 2 <= sizeof CommandBytes::bytes);
  return {{Esc, '[', 'C', 2, 0, SlotSelectCommand, slot}, FrameHeaderSize + 2};
}

// Takes its bytes from doubleStrikeOn(), so the command sent alone and the one joined to text stay
// identical.
void sendDoubleStrikeOn(dos::TextChannel& channel) {
  dos::channelWrite(channel, doubleStrikeOn().view());
}
void sendDoubleStrikeOff(dos::TextChannel& channel) {
  dos::channelWrite(channel, doubleStrikeOff().view());
}
void sendCondensedOn(dos::TextChannel& channel) {
  send(channel, {0x0F});
}
void sendSuperscriptOn(dos::TextChannel& channel) {
  // The final zero is the command's argument and must reach the printer.
  send(channel, {Esc, 'S', 0x00});
}

void sendPmpName(dos::TextChannel& channel, const String255& name) {
  // A 255-byte name is cut to 253, so that with its two leading bytes the data is exactly the 255
  // that sendFrame has room for.
  std::size_t length = name.length() < LongestName ? name.length() : LongestName;
  uint8_t data[2 + LongestName];
  data[0] = NameCommand;
  data[1] = static_cast<uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) data[2 + i] = name[i];
  // The frame's length counts the command and the name's length byte too: "PMP.init" has 8
  // characters, so the data is 10 bytes and the whole frame 15.
  sendFrame(channel, data, 2 + length);
}

void sendPmpInit(dos::TextChannel& channel) {
  sendPmpName(channel, "PMP.init");
}

void sendPmpSlotPrepare(dos::TextChannel& channel, uint8_t slot) {
  const uint8_t data[] = {SlotPrepareCommand, slot};
  sendFrame(channel, data, sizeof data);
}

void sendPmpSlotSelect(dos::TextChannel& channel, uint8_t slot) {
  // The same bytes serve PageprinterDevice as its emphasis commands, so a change to pmpSlotSelect
  // affects both ways of switching slots.
  dos::channelWrite(channel, pmpSlotSelect(slot).view());
}

// Leaves `slot` selected: its select comes after the prepare.
void loadFontIntoSlot(dos::TextChannel& channel, uint8_t slot, int entry) {
  sendPmpSlotPrepare(channel, slot);
  sendPmpSlotSelect(channel, slot);
  // The name frame carries no slot number, so the select must go out before it. An entry out of
  // range still sends all three frames, the last with noFont as the name.
  sendPmpName(channel, pageprinterFont(entry));
}

}  // namespace printer_commands
