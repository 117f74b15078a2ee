// What a printer listing holds, for the whole-program tests and the fuzz targets: the four open
// streams, the emphasis sequences, and fixtures written with the reserved words marked between
// bars ("|begin|").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printer_streams {

inline std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

inline std::string pmpFrame(const std::string& data) {
  return bytes({0x1B, 0x5B, 0x43, static_cast<int>(data.size()), 0x00}) + data;
}
inline std::string pmpName(const std::string& name) {
  return pmpFrame(bytes({0xFB, static_cast<int>(name.size())}) + name);
}
inline std::string slotPrepare(int slot) {
  return pmpFrame(bytes({0xD4, slot}));
}
inline std::string slotSelect(int slot) {
  return pmpFrame(bytes({0xD3, slot}));
}
inline std::string fontLoad(int slot, const std::string& name) {
  return slotPrepare(slot) + slotSelect(slot) + pmpName(name);
}

struct PrinterSetting {
  const char* name;
  std::vector<std::string> switches;
  std::string open;  // everything sent before the first file
  std::string on;
  std::string off;
};

inline const std::vector<PrinterSetting>& printerSettings() {
  static const std::vector<PrinterSetting> settings = {
      {"epson",
       {"/O=EPSON"},
       bytes({0x1B, 0x40, 0x1B, 0x33, 0x21, 0x1B, 0x4E, 0x05}),
       bytes({0x1B, 0x47}),
       bytes({0x1B, 0x48})},
      {"epson condensed",
       {"/O=EPSON", "/C"},
       bytes({0x1B, 0x40, 0x0F, 0x1B, 0x53, 0x00, 0x1B, 0x33, 0x0F, 0x1B, 0x4E, 0x05}),
       bytes({0x1B, 0x47}),
       bytes({0x1B, 0x48})},
      {"3812",
       {"/O=3812"},
       pmpName("PMP.init") + fontLoad(1, "Gothic-text.bold.12.MLP") +
           fontLoad(0, "Prestige.12.ASCII") +
           bytes({0x1B, 0x33, 0x21, 0x1B, 0x43, 0x4E, 0x1B, 0x4E, 0x05}),
       slotSelect(1),
       slotSelect(0)},
      {"3812 condensed",
       {"/O=3812", "/C"},
       pmpName("PMP.init") + fontLoad(1, "Gothic-text.20.MLP") + fontLoad(0, "Gothic-text.20.MLP") +
           bytes({0x1B, 0x33, 0x10, 0x1B, 0x43, 0xA3, 0x1B, 0x4E, 0x05}),
       slotSelect(1),
       slotSelect(0)},
  };
  return settings;
}

// The source text of a fixture: the bars taken out.
inline std::string sourceOf(std::string_view marked) {
  std::string text;
  for (char c : marked)
    if (c != '|') text.push_back(c);
  return text;
}

// What the printer receives for one file: emphasis off, then the text with each marked word
// between the emphasis sequences.
inline std::string listingOf(std::string_view marked, const PrinterSetting& setting) {
  std::string out = setting.off;
  bool inWord = false;
  for (char c : marked) {
    if (c == '|') {
      out += inWord ? setting.off : setting.on;
      inWord = !inWord;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace printer_streams
