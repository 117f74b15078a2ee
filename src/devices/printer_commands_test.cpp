/*
 * Checks the printer senders byte for byte by running each one against a real file and comparing
 * what the file then holds. The expected bytes are spelled out as numbers instead of taken from
 * the senders' constants, so a changed constant fails here. The font table is tested apart, by
 * entry number, since callers choose fonts that way.
 */
#include "devices/printer_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos_channels.h"
#include "support/temp_dir.h"

namespace pc = printer_commands;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// The bytes that `send` writes, as they reach a real file through the printer channel.
std::string bytesSent(const std::function<void(dos::TextChannel&)>& send) {
  // The directory is new for each call, so bytes from an earlier sender cannot mix with this
  // one's.
  TempDir dir;
  std::string path = dir.join("printer.out");
  // One channel is shared by all calls, so each call has to close it before the next creates its
  // file.
  static dos::TextChannel channel;
  dos::createTextChannel(channel, path);
  EXPECT_TRUE(channel.isOpen) << path;
  send(channel);
  // Must come before the read: the channel buffers its output, and bytes still in the buffer would
  // be missing from the file.
  dos::closeTextChannel(channel);
  return readFile(path);
}

// Built byte by byte from numbers, so zeros and values above 127 are kept; a string literal
// converted to std::string would stop at the first zero.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

// `count` is the length of the data after the header, up to 255, since the high byte is fixed at
// zero.
std::string frameHeader(int count) {
  return bytes({0x1B, 0x5B, 0x43, count, 0x00});
}

}  // namespace

TEST(EscPSenders, WriteTheirBytesUnchanged) {
  struct Case {
    const char* name;
    std::function<void(dos::TextChannel&)> send;
    std::string expected;
  };
  const Case cases[] = {
      {"initialise", pc::sendInitialise, bytes({0x1B, 0x40})},
      {"form feed", pc::sendFormFeed, bytes({0x0C})},
      {"page length 78", [](dos::TextChannel& c) { pc::sendPageLength(c, 78); },
       bytes({0x1B, 0x43, 0x4E})},
      {"page length 163", [](dos::TextChannel& c) { pc::sendPageLength(c, 163); },
       bytes({0x1B, 0x43, 0xA3})},
      {"page length 0", [](dos::TextChannel& c) { pc::sendPageLength(c, 0); },
       bytes({0x1B, 0x43, 0x00})},
      {"line spacing 33", [](dos::TextChannel& c) { pc::sendLineSpacing(c, 33); },
       bytes({0x1B, 0x33, 0x21})},
      {"line spacing 255", [](dos::TextChannel& c) { pc::sendLineSpacing(c, 255); },
       bytes({0x1B, 0x33, 0xFF})},
      {"skip perforation 5", [](dos::TextChannel& c) { pc::sendSkipPerforation(c, 5); },
       bytes({0x1B, 0x4E, 0x05})},
      {"double strike on", pc::sendDoubleStrikeOn, bytes({0x1B, 0x47})},
      {"double strike off", pc::sendDoubleStrikeOff, bytes({0x1B, 0x48})},
      {"condensed on", pc::sendCondensedOn, bytes({0x0F})},
      // Its zero byte passes the channel like any other.
      {"superscript on", pc::sendSuperscriptOn, bytes({0x1B, 0x53, 0x00})},
  };
  // The name is printed on a mismatch, because the loop gives every case the same source line.
  for (const Case& c : cases) EXPECT_EQ(bytesSent(c.send), c.expected) << c.name;
}

TEST(PmpSenders, FrameEachCommand) {
  EXPECT_EQ(bytesSent(pc::sendPmpInit), frameHeader(10) + bytes({0xFB, 0x08}) + "PMP.init");
  // 5 header bytes, 2 for the command and the name's length, and 8 characters.
  EXPECT_EQ(bytesSent(pc::sendPmpInit).size(), 15u);
  EXPECT_EQ(bytesSent([](dos::TextChannel& c) { pc::sendPmpSlotSelect(c, 1); }),
            frameHeader(2) + bytes({0xD3, 0x01}));
  // Slot 0 puts a zero in the last byte, which would be lost if the length were found by a
  // terminator.
  EXPECT_EQ(bytesSent([](dos::TextChannel& c) { pc::sendPmpSlotSelect(c, 0); }),
            frameHeader(2) + bytes({0xD3, 0x00}));
  EXPECT_EQ(bytesSent([](dos::TextChannel& c) { pc::sendPmpSlotPrepare(c, 1); }),
            frameHeader(2) + bytes({0xD4, 0x01}));
}

TEST(PmpSenders, AFrameCarriesUpTo255BytesWithALowByteFirstCount) {
  // A name of 253 bytes, every byte value among them, fills the frame; a longer one is cut to it.
  String255 name;
  for (int i = 0; i < 253; ++i) name.append(static_cast<uint8_t>(i));
  // 0xFD is the name's 253 bytes; the two bytes before the name bring the data to 0xFF.
  std::string full = frameHeader(0xFF) + bytes({0xFB, 0xFD}) + name.str();
  EXPECT_EQ(bytesSent([&](dos::TextChannel& c) { pc::sendPmpName(c, name); }), full);
  String255 longer = name;
  // Brings the name to 255 bytes, the most a String255 holds; both added characters must be
  // dropped, leaving the same frame as before.
  longer.append("xy");
  EXPECT_EQ(bytesSent([&](dos::TextChannel& c) { pc::sendPmpName(c, longer); }), full);

  // An ESC inside a name is sent as it is, neither escaped nor doubled: one character makes 3
  // bytes of data.
  EXPECT_EQ(bytesSent([](dos::TextChannel& c) { pc::sendPmpName(c, String255("\x1B")); }),
            frameHeader(3) + bytes({0xFB, 0x01}) + "\x1B");
}

TEST(PmpSenders, LoadFontIntoSlotPreparesSelectsAndNamesTheSlot) {
  // The order is part of the check: prepare, select, name. The name has 23 characters (0x17), so
  // its frame announces 25 bytes (0x19).
  std::string expected = frameHeader(2) + bytes({0xD4, 0x01}) + frameHeader(2) +
                         bytes({0xD3, 0x01}) + frameHeader(0x19) + bytes({0xFB, 0x17}) +
                         "Gothic-text.bold.12.MLP";
  std::string sent = bytesSent([](dos::TextChannel& c) { pc::loadFontIntoSlot(c, 1, 43); });
  EXPECT_EQ(sent, expected);
  // Two frames of 7 bytes and one of 30.
  EXPECT_EQ(sent.size(), 44u);
}

TEST(PageprinterFontTable, HoldsTheSixtyFourNames) {
  EXPECT_EQ(pc::pageprinterFont(1).view(), "Courier.10.ASCII");
  EXPECT_EQ(pc::pageprinterFont(11).view(), "Prestige.12.ASCII");
  EXPECT_EQ(pc::pageprinterFont(43).view(), "Gothic-text.bold.12.MLP");
  EXPECT_EQ(pc::pageprinterFont(48).view(), "Gothic-text.20.MLP");
  EXPECT_EQ(pc::pageprinterFont(64).view(), "Barak.PSM.PC/Hebrew");

  // Entry 47 is the longest, and fills the 33 bytes an entry holds.
  int longest = 1;
  for (int entry = 1; entry <= pc::FontCount; ++entry) {
    // Catches a name missing from the table, which would leave its last entry empty without a
    // compile error.
    EXPECT_FALSE(pc::pageprinterFont(entry).empty()) << entry;
    // Compares each pair once, so a name entered twice is reported at the later entry.
    for (int other = 1; other < entry; ++other)
      EXPECT_NE(pc::pageprinterFont(entry).view(), pc::pageprinterFont(other).view()) << entry;
    // Strictly greater, so among names of equal length the lowest entry would be kept.
    if (pc::pageprinterFont(entry).length() > pc::pageprinterFont(longest).length())
      longest = entry;
  }
  EXPECT_EQ(longest, 47);
  EXPECT_EQ(pc::pageprinterFont(47).view(), "Gothic-text.semi-condensed.15.MLP");
}

TEST(PageprinterFontTable, LongestNameMakesA40ByteFrame) {
  std::string sent =
      bytesSent([](dos::TextChannel& c) { pc::sendPmpName(c, pc::pageprinterFont(47)); });
  // 33 characters (0x21) and two leading bytes give 35 (0x23); the header makes it 40.
  EXPECT_EQ(sent, frameHeader(0x23) + bytes({0xFB, 0x21}) + "Gothic-text.semi-condensed.15.MLP");
  EXPECT_EQ(sent.size(), 40u);
}
