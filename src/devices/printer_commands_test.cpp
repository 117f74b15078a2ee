#include "devices/printer_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devices/printer.h"
#include "platform/dos_channels.h"
#include "support/temp_dir.h"

namespace pc = printer_commands;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// The bytes that `send` writes, as they reach a real file through the printer channel.
std::string bytesSent(const std::function<void()>& send) {
  TempDir dir;
  std::string path = dir.join("printer.out");
  dos::TextChannel& channel = printer::printerFile();
  dos::createTextChannel(channel, path);
  EXPECT_TRUE(channel.isOpen) << path;
  send();
  dos::closeTextChannel(channel);
  return readFile(path);
}

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

std::string frameHeader(int count) {
  return bytes({0x1B, 0x5B, 0x43, count, 0x00});
}

}  // namespace

TEST(EscPSenders, WriteTheirBytesUnchanged) {
  struct Case {
    const char* name;
    std::function<void()> send;
    std::string expected;
  };
  const Case cases[] = {
      {"initialise", pc::sendInitialise, bytes({0x1B, 0x40})},
      {"form feed", pc::sendFormFeed, bytes({0x0C})},
      {"page length 78", [] { pc::sendPageLength(78); }, bytes({0x1B, 0x43, 0x4E})},
      {"page length 163", [] { pc::sendPageLength(163); }, bytes({0x1B, 0x43, 0xA3})},
      {"page length 0", [] { pc::sendPageLength(0); }, bytes({0x1B, 0x43, 0x00})},
      {"line spacing 33", [] { pc::sendLineSpacing(33); }, bytes({0x1B, 0x33, 0x21})},
      {"line spacing 255", [] { pc::sendLineSpacing(255); }, bytes({0x1B, 0x33, 0xFF})},
      {"skip perforation 5", [] { pc::sendSkipPerforation(5); }, bytes({0x1B, 0x4E, 0x05})},
      {"double strike on", pc::sendDoubleStrikeOn, bytes({0x1B, 0x47})},
      {"double strike off", pc::sendDoubleStrikeOff, bytes({0x1B, 0x48})},
      {"condensed on", pc::sendCondensedOn, bytes({0x0F})},
      // Its zero byte passes the channel like any other.
      {"superscript on", pc::sendSuperscriptOn, bytes({0x1B, 0x53, 0x00})},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesSent(c.send), c.expected) << c.name;
}

TEST(PmpSenders, FrameEachCommand) {
  EXPECT_EQ(bytesSent(pc::sendPmpInit), frameHeader(10) + bytes({0xFB, 0x08}) + "PMP.init");
  EXPECT_EQ(bytesSent(pc::sendPmpInit).size(), 15u);
  EXPECT_EQ(bytesSent([] { pc::sendPmpSlotSelect(1); }), frameHeader(2) + bytes({0xD3, 0x01}));
  EXPECT_EQ(bytesSent([] { pc::sendPmpSlotSelect(0); }), frameHeader(2) + bytes({0xD3, 0x00}));
  EXPECT_EQ(bytesSent([] { pc::sendPmpSlotPrepare(1); }), frameHeader(2) + bytes({0xD4, 0x01}));
}

TEST(PmpSenders, DataFrameCarriesUpTo255BytesWithALowByteFirstCount) {
  String255 data;
  for (int i = 0; i < 255; ++i) data.append(static_cast<uint8_t>(i));
  std::string sent = bytesSent([&] { pc::sendPmpData(data); });
  EXPECT_EQ(sent, frameHeader(0xFF) + data.str());

  EXPECT_EQ(bytesSent([] { pc::sendPmpData(String255("\x1B")); }), frameHeader(1) + "\x1B");
}

TEST(PmpSenders, LoadFontIntoSlotPreparesSelectsAndNamesTheSlot) {
  std::string expected = frameHeader(2) + bytes({0xD4, 0x01}) + frameHeader(2) +
                         bytes({0xD3, 0x01}) + frameHeader(0x19) + bytes({0xFB, 0x17}) +
                         "Gothic-text.bold.12.MLP";
  std::string sent = bytesSent([] { pc::loadFontIntoSlot(1, 43); });
  EXPECT_EQ(sent, expected);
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
    EXPECT_FALSE(pc::pageprinterFont(entry).empty()) << entry;
    for (int other = 1; other < entry; ++other)
      EXPECT_NE(pc::pageprinterFont(entry).view(), pc::pageprinterFont(other).view()) << entry;
    if (pc::pageprinterFont(entry).length() > pc::pageprinterFont(longest).length())
      longest = entry;
  }
  EXPECT_EQ(longest, 47);
  EXPECT_EQ(pc::pageprinterFont(47).view(), "Gothic-text.semi-condensed.15.MLP");
}

TEST(PageprinterFontTable, LongestNameMakesA40ByteFrame) {
  std::string sent = bytesSent([] { pc::sendPmpName(pc::pageprinterFont(47)); });
  EXPECT_EQ(sent, frameHeader(0x23) + bytes({0xFB, 0x21}) + "Gothic-text.semi-condensed.15.MLP");
  EXPECT_EQ(sent.size(), 40u);
}
