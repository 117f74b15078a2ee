/*
 * Turns one input stream into one PDF: checks the input and the output name, reads a first block,
 * and opens the output after that. The first block settles which printer model is used and is then
 * itself the first piece fed to the parser, so a pipe needs no rewinding. The parser drives the
 * chosen printer, which works on the carriage, and the carriage on the writer. A return before the
 * commit gives status 1.
 */
#include "render/render_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "render/carriage.h"
#include "render/epson_printer.h"
#include "render/output_file.h"
#include "render/pageprinter.h"
#include "render/stream_parser.h"

namespace render {

namespace {

constexpr std::size_t BlockSize = 1 << 16;

void say(const std::string& text) {
  std::fprintf(stderr, "quorlix-render: %s\n", text.c_str());
}

std::string shown(const std::string& name) {
  return name == "-" ? std::string("standard input") : name;
}

std::string shownOutput(const std::string& name) {
  return name == "-" ? std::string("standard output") : name;
}

// Reads until `buffer` is full or the input ends (then `ended`); -1 on a read error (errno set).
// An end is not asked for again: on a terminal, Ctrl-D ends the input once, and what is typed
// after it is the shell's.
ssize_t readFull(int fd, uint8_t* buffer, std::size_t size, bool& ended) {
  std::size_t have = 0;
  // A pipe may give fewer bytes than asked for, and detection needs the first three bytes of the
  // stream together, so short reads are gathered.
  while (have < size) {
    ssize_t n = read(fd, buffer + have, size - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {
      ended = true;
      break;
    }
    have += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(have);
}

}  // namespace

int renderListing(const RenderOptions& options, const FontFiles& fonts) {
  const std::string& input = options.input;
  std::string output = options.output.empty() ? defaultOutputName(input) : options.output;

  int in = input == "-" ? STDIN_FILENO : open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    say("cannot open " + input + ": " + std::strerror(errno));
    return 1;
  }
  // Closes the input on each return below; standard input was not opened here and stays open.
  struct InputCloser {
    int fd;
    ~InputCloser() {
      if (fd != STDIN_FILENO) close(fd);
    }
  } closer{in};

  // Stays zeroed if fstat fails: mode 0 is neither a directory nor a regular file, so neither
  // check below refuses the input.
  struct stat inStat {};
  if (fstat(in, &inStat) == 0 && S_ISDIR(inStat.st_mode)) {
    say("cannot read " + shown(input) + ": " + std::strerror(EISDIR));
    return 1;
  }
  if (output == "-" && isatty(STDOUT_FILENO)) {
    say("not writing a PDF to a terminal: give an OUTPUT file or redirect standard output");
    return 1;
  }
  // Device and inode tell the same file under another path or a link. The test is for regular
  // files, so one terminal or /dev/null may be both input and output.
  struct stat outStat {};
  if (output != "-" && stat(output.c_str(), &outStat) == 0 && S_ISREG(inStat.st_mode) &&
      outStat.st_dev == inStat.st_dev && outStat.st_ino == inStat.st_ino) {
    say("cannot write " + output + ": it is the input " + shown(input));
    return 1;
  }

  std::unique_ptr<uint8_t[]> block(new uint8_t[BlockSize]);
  bool ended = false;
  ssize_t got = readFull(in, block.get(), BlockSize, ended);
  if (got < 0) {
    say("cannot read " + shown(input) + ": " + std::strerror(errno));
    return 1;
  }

  OutputFile out(output);
  if (!out.open()) {
    say("cannot write " + shownOutput(output) + ": " + std::strerror(errno));
    return 1;
  }

  try {
    PdfWriter writer(out.fd(), fonts, shown(input));
    // With fewer than three bytes detection says no, so an empty input goes to the Epson unless
    // the options choose the 3812.
    bool pageprinter =
        options.printer == PrinterChoice::Pageprinter ||
        (options.printer == PrinterChoice::Detect &&
         StreamParser::looksLikePageprinter(block.get(), static_cast<std::size_t>(got)));
    // Cut sheets on the 3812; continuous paper as long as its page on the Epson.
    Carriage carriage(
        writer, options.paper,
        pageprinter ? Pageprinter::loading(options.paper) : EpsonPrinter::loading(options.paper));
    EpsonPrinter epson(carriage, options.charset);
    Pageprinter pmp(carriage, options.charset);
    PrinterModel& printer = pageprinter ? static_cast<PrinterModel&>(pmp) : epson;
    StreamParser parser(printer, pageprinter);

    // An empty input skips the loop but not the finishing calls after it, which still make one
    // blank page.
    while (got > 0) {
      parser.feed(block.get(), static_cast<std::size_t>(got));
      if (ended) break;
      got = readFull(in, block.get(), BlockSize, ended);
      if (got < 0) {
        say("cannot read " + shown(input) + ": " + std::strerror(errno));
        return 1;
      }
    }
    // The order matters: the printer first gives up text it still holds, such as a UTF-8 sequence
    // cut by the end, then the carriage ends its last page, then the writer closes the PDF.
    printer.finishText();
    carriage.finish();
    writer.close();

    // The notes from here on go to stderr and leave the exit status at 0.
    uint64_t at = 0;
    if (parser.cutInsideCommand(at))
      say(shown(input) + ": the stream ends inside the command at byte " + std::to_string(at) +
          "; everything before it is rendered");
    if (printer.unknownCommands() > 0)
      say(shown(input) + ": " + std::to_string(printer.unknownCommands()) +
          (printer.unknownCommands() == 1 ? " unknown command" : " unknown commands") + " skipped");
    if (carriage.glyphsLeftOut() > 0)
      say(shown(input) + ": " + std::to_string(carriage.glyphsLeftOut()) +
          " characters overprinted beyond " + std::to_string(Carriage::MostGlyphsPerPage) +
          " on one page left out");
  } catch (const RenderError& e) {
    std::string what = e.what();
    // A message that begins with "cannot " is already a whole sentence; another is only the reason
    // and gets the output's name put before it.
    if (what.rfind("cannot ", 0) == 0)
      say(what);
    else
      say("cannot write " + shownOutput(output) + ": " + what);
    return 1;
  }
  if (!out.commit()) {
    say("cannot write " + shownOutput(output) + ": " + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace render
