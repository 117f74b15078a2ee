/*
 * Reads the command line in one pass, setting options as they come and gathering operands aside,
 * then checks the operands and stores them as input and output. A helper matches each option that
 * takes a value and may consume the following argument as well. Failures come back as an outcome
 * with a message, and nothing is printed or opened here. The default output name is worked out
 * separately, from the input name alone.
 */
#include "render/render_options.h"

#include <string_view>

namespace render {

namespace {

// "--name=value" or "--name value"; true when `arg` is the option, with `value` set.
bool valued(std::string_view arg, std::string_view name, const std::vector<std::string>& args,
            std::size_t& i, std::string& value, std::string& error) {
  if (arg.substr(0, name.size()) != name) return false;
  std::string_view rest = arg.substr(name.size());
  if (!rest.empty() && rest[0] == '=') {
    value = rest.substr(1);
    return true;
  }
  // A longer name that merely begins with this one is no match: "--printers=epson" leaves
  // "s=epson" after "--printer".
  if (!rest.empty()) return false;
  // Still returns true, because the option itself was recognised; the caller has to look at
  // `error` before it uses `value`.
  if (i + 1 >= args.size()) {
    error = "option '" + std::string(name) + "' needs a value";
    value.clear();
    return true;
  }
  // Moving the caller's index on keeps the value from being read again as an argument. It is taken
  // even when it starts with a dash: "--paper --help" asks for a paper named "--help".
  value = args[++i];
  return true;
}

}  // namespace

// `error` must be empty on entry, since a non-empty one is taken as a missing value. Options are
// stored as they are read, so on Bad those before the faulty argument are already set, while input
// and output are assigned only on Run. A repeated option keeps its last value.
CommandLineOutcome parseCommandLine(const std::vector<std::string>& args, RenderOptions& options,
                                    std::string& error) {
  std::vector<std::string> operands;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" is an operand, and so is an empty argument, which the check for empty names below
    // then refuses. After "--" everything is an operand, a second "--" included.
    if (optionsEnd || arg == "-" || arg.substr(0, 1) != "-") {
      operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // Returns at once, so later arguments go unchecked and no input is needed; a bad option before
    // it still wins.
    if (arg == "--help") return CommandLineOutcome::Help;
    if (arg == "--version") return CommandLineOutcome::Version;
    std::string value;
    if (valued(arg, "--printer", args, i, value, error)) {
      if (!error.empty()) return CommandLineOutcome::Bad;
      if (value == "epson")
        options.printer = PrinterChoice::Epson;
      else if (value == "3812")
        options.printer = PrinterChoice::Pageprinter;
      else {
        error = "unknown printer '" + value + "' (epson or 3812)";
        return CommandLineOutcome::Bad;
      }
    } else if (valued(arg, "--paper", args, i, value, error)) {
      if (!error.empty()) return CommandLineOutcome::Bad;
      if (value == "letter")
        options.paper = Letter;
      else if (value == "a4")
        options.paper = A4;
      else {
        error = "unknown paper '" + value + "' (letter or a4)";
        return CommandLineOutcome::Bad;
      }
    } else if (valued(arg, "--charset", args, i, value, error)) {
      if (!error.empty()) return CommandLineOutcome::Bad;
      if (value == "cp437")
        options.charset = Charset::Cp437;
      else if (value == "utf8")
        options.charset = Charset::Utf8;
      else {
        error = "unknown character set '" + value + "' (cp437 or utf8)";
        return CommandLineOutcome::Bad;
      }
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return CommandLineOutcome::Bad;
    }
  }
  if (operands.empty()) {
    error = "no input given";
    return CommandLineOutcome::Bad;
  }
  if (operands.size() > 2) {
    error = "too many operands: '" + operands[2] + "'";
    return CommandLineOutcome::Bad;
  }
  if (operands[0].empty() || (operands.size() == 2 && operands[1].empty())) {
    error = "an empty file name";
    return CommandLineOutcome::Bad;
  }
  options.input = operands[0];
  // Empty can only mean that no output was given, because an empty OUTPUT operand was refused
  // above.
  options.output = operands.size() == 2 ? operands[1] : "";
  return CommandLineOutcome::Run;
}

std::string defaultOutputName(const std::string& input) {
  if (input == "-") return "-";
  std::size_t slash = input.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = input.rfind('.');
  // The dot must lie beyond the name's first character. In "a.b/listing" it belongs to the
  // directory, and in "dir/.hidden" it starts the name (both at 4), so ".pdf" is appended instead.
  if (dot != std::string::npos && dot > nameStart) return input.substr(0, dot) + ".pdf";
  return input + ".pdf";
}

// The options and values listed here repeat what parseCommandLine accepts, so the two have to
// change together.
const char* usageText() {
  return "Usage: quorlix-render [OPTION]... INPUT [OUTPUT]\n"
         "Render an Epson ESC/P or IBM 3812 printer listing as a PDF.\n"
         "\n"
         "INPUT is a printer stream, - for standard input. OUTPUT is the PDF, by default\n"
         "INPUT's name with .pdf for its extension (standard output when INPUT is -);\n"
         "- writes it to standard output.\n"
         "\n"
         "  --printer=epson|3812   the printer the stream is for (default: recognised\n"
         "                         from its first bytes)\n"
         "  --paper=letter|a4      the sheet's width and the Epson's page length\n"
         "                         (default: letter)\n"
         "  --charset=cp437|utf8   bytes 128 to 255 as code page 437 (default), or\n"
         "                         well-formed UTF-8 as its printable characters\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "Exit status: 0 when the PDF is written, 1 when a file cannot be read or\n"
         "written, 2 for a wrong command line.\n";
}

}  // namespace render
