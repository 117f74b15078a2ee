// Arbitrary bytes listed by the whole program, in-process over a real directory, on the display
// and through each of the four printer streams (Epson and IBM 3812, condensed or not).
//
// Input: byte 0 picks the output (its value modulo 5: display, Epson, Epson condensed, 3812,
// 3812 condensed), whether the source is one file or two (its value modulo 10 from 5 on) and
// whether the files are named .pas or .pp (its tens, odd for .pp), so that both dialects are
// listed: .pp files by the Free Pascal rules, .pas files by them only with a mode directive in
// their first 4096 bytes; byte 1 places the split between the two files; the rest is the text.
//
// A printer's file must be the open stream, then per source file the emphasis-off sequence and
// the text with the emphasis sequences around exactly the reserved words outside comments and
// string literals, and a form feed between two files: with the device's own sequences taken out,
// the input exactly. On the display every character drawn is the source's (a well-formed UTF-8
// sequence for a printable character as that character, every other byte as itself, a tab as
// blanks up to the next stop, the bytes the console acts on not drawn) and is in high intensity
// exactly when it belongs to such a word.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "charset/utf8.h"
#include "platform/console.h"
#include "platform/memory_host.h"
#include "shell/driver.h"
#include "support/byte_reader.h"
#include "support/check.h"
#include "support/fixture_dir.h"
#include "support/printer_streams.h"
#include "support/reference_listing.h"

namespace {

using fuzzing::require;

std::string FirstSource = "a.pas";
std::string SecondSource = "b.pas";
std::string Pattern = "*.pas";
const std::string Output = "out.lst";

struct Drawn {
  char32_t character;  // a byte, or a code point when decoded
  bool decoded;
  uint8_t attribute;
};

// The MemoryHost, with every drawn byte and every bell kept in order.
class RecordingHost : public platform::MemoryHost {
 public:
  std::vector<Drawn> drawn;
  int bells = 0;

  console::Renderer* renderer() override { return &recorder_; }

 private:
  class Recorder : public console::Renderer {
   public:
    explicit Recorder(RecordingHost& host) : host_(host) {}
    void textDrawn(console::Point, const uint8_t* bytes, std::size_t count,
                   uint8_t attribute) override {
      for (std::size_t i = 0; i < count; ++i)
        host_.drawn.push_back(Drawn{bytes[i], false, attribute});
    }
    void characterDrawn(console::Point, char32_t character, uint8_t, uint8_t attribute) override {
      host_.drawn.push_back(Drawn{character, true, attribute});
    }
    // The other half of a wide character drawn over: no text of the source.
    void cellBlanked(console::Point, uint8_t) override {}
    void windowScrolling() override {}
    void windowScrolled(uint8_t) override {}
    void windowClearing() override {}
    void windowCleared(uint8_t) override {}
    void bell() override { ++host_.bells; }

   private:
    RecordingHost& host_;
  };
  Recorder recorder_{*this};
};

// The four printer settings, 1 to 4.
const printer_streams::PrinterSetting& printer(int choice) {
  return printer_streams::printerSettings()[static_cast<std::size_t>(choice - 1)];
}

void checkPrinter(int choice, const std::vector<std::string_view>& sources) {
  const printer_streams::PrinterSetting& p = printer(choice);
  std::vector<std::string> arguments = {Pattern, Output};
  arguments.insert(arguments.end(), p.switches.begin(), p.switches.end());
  platform::MemoryHost host;
  int status = platform::runInProcess(host, arguments, driver::runProgram);
  require(status == 0, "a printer listing did not end with status 0");

  std::string expected = p.open;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (i > 0) expected.push_back('\x0c');
    bool freePascal = fuzzing::listedAsFreePascal(i == 0 ? FirstSource : SecondSource, sources[i]);
    expected.append(fuzzing::printerListing(sources[i], p.on, p.off, freePascal));
  }
  std::string written = fuzzing::readFile(Output);
  require(written == expected, "the printer's bytes are not the open stream and the marked text");
}

void checkDisplay(const std::vector<std::string_view>& sources) {
  RecordingHost host;
  int status = platform::runInProcess(host, {Pattern}, driver::runProgram);
  require(status == 0, "a display listing did not end with status 0");

  constexpr uint8_t Plain = 7;
  constexpr uint8_t Emphasised = Plain | 8;
  constexpr int Columns = 80;
  std::vector<Drawn> expected;
  int bells = 0;
  // Only the cursor's column matters: it decides how far a tab reaches and where a wide
  // character wraps.
  int column = 0;
  auto advance = [&](int cells) {
    column += cells;
    if (column >= Columns) column = 0;
  };
  auto drawByte = [&](uint8_t byte, uint8_t attribute) {
    expected.push_back(Drawn{byte, false, attribute});
    advance(1);
  };
  const std::string* names[] = {&FirstSource, &SecondSource};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (char c : "Beautifying: " + *names[i]) drawByte(static_cast<uint8_t>(c), Emphasised);
    column = 0;  // the progress line's CR LF
    std::string_view source = sources[i];
    std::vector<bool> emphasised(source.size(), false);
    bool freePascal = fuzzing::listedAsFreePascal(*names[i], source);
    for (fuzzing::Span word : fuzzing::reservedWords(source, freePascal))
      for (std::size_t k = 0; k < word.length; ++k) emphasised[word.begin + k] = true;
    for (std::size_t k = 0; k < source.size();) {
      uint8_t byte = static_cast<uint8_t>(source[k]);
      uint8_t attribute = emphasised[k] ? Emphasised : Plain;
      if (byte >= 128) {
        utf8::Decoded decoded =
            utf8::decode(reinterpret_cast<const uint8_t*>(source.data()) + k, source.size() - k);
        if (decoded.kind == utf8::Decoded::Kind::Character) {
          if (column + decoded.width > Columns) column = 0;
          expected.push_back(Drawn{decoded.codePoint, true, attribute});
          advance(decoded.width);
          k += decoded.length;
          continue;
        }
      }
      ++k;
      switch (byte) {
        case 7:
          ++bells;
          break;
        case 8:
          if (column > 0) --column;
          break;
        case 9:
          for (int blanks = std::min((column / 8 + 1) * 8, Columns) - column; blanks > 0; --blanks)
            drawByte(' ', attribute);
          break;
        case 10:
        case 13:
          column = 0;
          break;
        default:
          drawByte(byte, attribute);
      }
    }
  }
  require(host.drawn.size() == expected.size(), "the display drew more or fewer bytes than listed");
  for (std::size_t k = 0; k < expected.size(); ++k) {
    require(host.drawn[k].character == expected[k].character &&
                host.drawn[k].decoded == expected[k].decoded,
            "the display drew a character that is not the source's");
    require(host.drawn[k].attribute == expected[k].attribute,
            "the display's emphasis is not exactly on the reserved words");
  }
  require(host.bells == bells, "the display rang the bell more or less often than listed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::makeFixtureDirectory("listing-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::ByteReader input(data, size);
  uint8_t selector = input.next();
  uint8_t split = input.next();
  std::string_view text = input.rest();
  int choice = selector % 5;
  std::vector<std::string_view> sources = {text};
  if (selector % 10 >= 5) {
    std::size_t at = text.size() * split / 256;
    sources = {text.substr(0, at), text.substr(at)};
  }

  fuzzing::InFixture inFixture;
  bool freePascalNames = selector / 10 % 2 == 1;
  if (freePascalNames != (Pattern == "*.pp")) {
    fuzzing::removeFile(FirstSource);
    fuzzing::removeFile(SecondSource);
    FirstSource = freePascalNames ? "a.pp" : "a.pas";
    SecondSource = freePascalNames ? "b.pp" : "b.pas";
    Pattern = freePascalNames ? "*.pp" : "*.pas";
  }
  fuzzing::writeFile(FirstSource, sources[0]);
  if (sources.size() > 1) {
    fuzzing::writeFile(SecondSource, sources[1]);
  } else {
    fuzzing::removeFile(SecondSource);
  }
  if (choice == 0) {
    checkDisplay(sources);
  } else {
    checkPrinter(choice, sources);
  }
  return 0;
}
