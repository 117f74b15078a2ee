/*
 * Checks the command-line parser on accepted lines, on refused lines with their exact messages,
 * and the rule that derives the output name from the input name.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

namespace render {
namespace {

TEST(RenderCommandLine, OptionsAndOperands) {
  RenderOptions o;
  std::string error;
  // Mixes both ways of giving a value, "--printer=3812" and "--paper a4"; the second must not
  // leave "a4" among the operands.
  ASSERT_EQ(
      parseCommandLine({"--printer=3812", "--paper", "a4", "--charset=utf8", "in.prn", "out.pdf"},
                       o, error),
      CommandLineOutcome::Run);
  EXPECT_EQ(o.printer, PrinterChoice::Pageprinter);
  EXPECT_NEAR(o.paper.widthPoints, A4.widthPoints, 0.001);
  EXPECT_EQ(o.charset, Charset::Utf8);
  EXPECT_EQ(o.input, "in.prn");
  EXPECT_EQ(o.output, "out.pdf");

  RenderOptions d;
  // Without "--" the leading dash would make this an unknown option. The defaults show too: the
  // printer stays Detect and the output stays empty.
  ASSERT_EQ(parseCommandLine({"--", "-x.prn"}, d, error), CommandLineOutcome::Run);
  EXPECT_EQ(d.input, "-x.prn");
  EXPECT_EQ(d.printer, PrinterChoice::Detect);
  EXPECT_EQ(d.output, "");
  RenderOptions s;
  ASSERT_EQ(parseCommandLine({"-", "-"}, s, error), CommandLineOutcome::Run);
  EXPECT_EQ(s.input, "-");
  EXPECT_EQ(s.output, "-");

  // Help and version succeed without a usable operand list: "--version" here has no input at all.
  EXPECT_EQ(parseCommandLine({"--help", "x"}, o, error), CommandLineOutcome::Help);
  EXPECT_EQ(parseCommandLine({"--version"}, o, error), CommandLineOutcome::Version);
}

TEST(RenderCommandLine, WrongCommandLinesSayWhy) {
  struct BadCase {
    std::vector<std::string> args;
    const char* error;
  };
  const BadCase cases[] = {
      {{}, "no input given"},
      {{"--printer=laser", "x"}, "unknown printer 'laser' (epson or 3812)"},
      {{"--paper=legal", "x"}, "unknown paper 'legal' (letter or a4)"},
      {{"--charset=latin1", "x"}, "unknown character set 'latin1' (cp437 or utf8)"},
      {{"x", "--paper"}, "option '--paper' needs a value"},
      {{"-q", "x"}, "unknown option '-q'"},
      {{"--printers=epson", "x"}, "unknown option '--printers=epson'"},
      {{"a", "b", "c"}, "too many operands: 'c'"},
      {{""}, "an empty file name"},
  };
  // Each case starts with a fresh `error`, as the parser takes a message left over from an earlier
  // call for a failure.
  for (const BadCase& c : cases) {
    RenderOptions o;
    std::string error;
    EXPECT_EQ(parseCommandLine(c.args, o, error), CommandLineOutcome::Bad);
    EXPECT_EQ(error, c.error);
  }
}

TEST(RenderCommandLine, TheDefaultOutputReplacesTheExtension) {
  EXPECT_EQ(defaultOutputName("listing.prn"), "listing.pdf");
  EXPECT_EQ(defaultOutputName("listing"), "listing.pdf");
  EXPECT_EQ(defaultOutputName("a.b/listing"), "a.b/listing.pdf");
  // A leading dot starts a hidden name, not an extension, so nothing is cut off; with two
  // extensions, as below, only the last is replaced.
  EXPECT_EQ(defaultOutputName("dir/.hidden"), "dir/.hidden.pdf");
  EXPECT_EQ(defaultOutputName("x.tar.prn"), "x.tar.pdf");
  EXPECT_EQ(defaultOutputName("-"), "-");
}

}  // namespace
}  // namespace render
