// Arbitrary bytes as a printer stream, through the parser, either printer and the carriage.
//
// Input: byte 0 picks the printer (bit 0: the 3812, else the Epson), the character set (bit 1:
// UTF-8) and the paper (bit 2: A4); byte 1 places a split of the stream into two pieces; the
// rest is the stream.
//
// Whatever the bytes, the run ends, every character lies on its page's width, not above its top
// and not below its foot, no page is longer than the longest page a printer is set to, and the
// stream fed in two pieces gives exactly the pages of the stream fed whole.
#include <cstddef>
#include <cstdint>

#include "render/carriage.h"
#include "render/epson_printer.h"
#include "render/pageprinter.h"
#include "render/stream_parser.h"
#include "support/check.h"

namespace {

using fuzzing::require;
using namespace render;

// Checks each page and keeps a digest of all of them.
struct CheckingSink : PageSink {
  uint64_t digest = 1469598103934665603ull;
  int pages = 0;
  void mix(uint64_t v) { digest = (digest ^ v) * 1099511628211ull; }
  void finishPage(const Page& page) override {
    ++pages;
    require(page.heightPoints > 0 && page.heightPoints <= 22 * 72 + 0.01, "page length in range");
    mix(static_cast<uint64_t>(page.heightPoints * 64));
    for (const Glyph& g : page.glyphs) {
      require(g.x >= 0 && g.x + g.width <= page.widthPoints, "a character off the sheet's width");
      require(g.baseline >= 0, "a character above the page's top");
      // The cell's top lies at most 1.8 heights above the baseline (a subscript's).
      require(g.baseline - 2 * g.height < page.heightPoints, "a character below the page's foot");
      require(g.width > 0 && g.height > 0, "a character without a size");
      mix(g.codePoint);
      mix(static_cast<uint64_t>(g.x * 64));
      mix(static_cast<uint64_t>(g.baseline * 64));
      mix(static_cast<uint64_t>(g.face));
    }
    mix(0xFFFF);
  }
};

struct Outcome {
  uint64_t digest;
  int pages;
  uint64_t unknown;
  bool cut;
};

Outcome run(const uint8_t* data, std::size_t size, std::size_t split, uint8_t selector) {
  bool pmp = selector & 1;
  Charset charset = (selector & 2) ? Charset::Utf8 : Charset::Cp437;
  CheckingSink sink;
  const Paper paper = (selector & 4) ? A4 : Letter;
  Carriage carriage(sink, paper, pmp ? Pageprinter::loading(paper) : EpsonPrinter::loading(paper));
  EpsonPrinter epson(carriage, charset);
  Pageprinter pageprinter(carriage, charset);
  PrinterModel& printer = pmp ? static_cast<PrinterModel&>(pageprinter) : epson;
  StreamParser parser(printer, pmp);
  parser.feed(data, split);
  parser.feed(data + split, size - split);
  printer.finishText();
  carriage.finish();
  uint64_t at = 0;
  bool cut = parser.cutInsideCommand(at);
  require(!cut || at < size, "a cut command starts inside the stream");
  return Outcome{sink.digest, sink.pages, printer.unknownCommands(), cut};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  uint8_t selector = data[0];
  std::size_t stream = size - 2;
  std::size_t split = stream == 0 ? 0 : data[1] * stream / 255;
  Outcome whole = run(data + 2, stream, stream, selector);
  Outcome pieces = run(data + 2, stream, split, selector);
  require(whole.digest == pieces.digest && whole.pages == pieces.pages &&
              whole.unknown == pieces.unknown && whole.cut == pieces.cut,
          "the stream in two pieces renders as the whole");
  return 0;
}
