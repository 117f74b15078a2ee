// The built program as a user runs it, with standard output a pipe: the screens come out as a
// transcript, one text line per row, the PC characters in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProcessResult;
using testing_support::runQuorlix;
using testing_support::TempDir;

// Takes a string, not a char, because a line character such as ─ is several bytes in UTF-8.
std::string repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The text row fills the 75 columns between the sides as 15 + 46 + 14. The odd blank falls on the
// left, as centring in 80 columns gives: (80 - 46) / 2 + 1 = 18, and column 18 comes 15 blanks
// after the side in column 2.
const std::string Banner = " ╓" + repeat("─", 75) + "╖\n" + " ║" + std::string(15, ' ') +
                           "Quorlix v1.00 (22 Dec 2026) - a Varnok utility" + std::string(14, ' ') +
                           "║\n" + " ╙" + repeat("─", 75) + "╜\n";

// Begins with an empty line because the tests append it straight to Banner, which ends with a line
// end. The 57 characters of the usage line are centred in 80 columns: (80 - 57) / 2 leaves 11
// blanks before them.
const std::string Usage =
    "\n"
    "           Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]\n"
    "\n"
    "QUORLIX beautifies Turbo Pascal source code for output listing.\n"
    "\n"
    "source - Source file/s. Wildcards allowed. Extension .PAS added if none given.\n"
    "output - Output spec. Default is LPT1 for all formats other than display.\n"
    "/!     - Display general program and Varnok information.\n"
    "/C     - Use condensed mode if applicable.\n"
    "/O     - Output device = DISPLAY - Computer display.\n"
    "                         EPSON   - Epson compatible printer.\n"
    "                         3812    - IBM 3812 Pageprinter.\n";

// Without arguments the run ends with status 1, yet the screen goes to standard output and nothing
// to standard error.
TEST(BuiltBinary, TheUsageScreen) {
  ProcessResult result = runQuorlix({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, Banner + Usage);
  EXPECT_EQ(result.errors, "");
}

TEST(BuiltBinary, TheGeneralInformationScreen) {
  ProcessResult result = runQuorlix({"/!"});
  EXPECT_EQ(result.status, 0);
  // The rows down to the last that is not blank; the four empty lines at the end are not shown.
  EXPECT_EQ(result.output,
            "                            - GENERAL INFORMATION -\n"
            "\n"
            "This program is one of many from the Varnok range developed over several\n"
            "years to \"fill the holes\" left by MS-DOS and other utilities. All have been\n"
            "carefully designed to minimise memory usage, disk I/O and provide a consistent\n"
            "command line interface.\n"
            "\n"
            "If you like this program and want to receive printed documentation, free\n"
            "updates and information about this and other Varnok products please send\n"
            "your name, address, preferred diskette size/format, and a reasonable donation\n"
            "of $$$ or £££ to cover postage, handling and your gratitude to....\n"
            "\n"
            "   Varnok Software\n"
            "   7 Tollgate Mews, Harwell Road\n"
            "   Ashby Marlow, Wessex WX4 9RP\n"
            "   Telephone (01632) 960 417\n"
            "\n"
            "Bug reports, suggestions for enhancements or new programs most welcome.\n"
            "MS-DOS, MS-Windows and UNIX environments catered for.\n");
}

TEST(BuiltBinary, AnErrorLineComesBeforeTheUsageScreen) {
  TempDir directory;
  testing_support::ProcessOptions inside;
  inside.directory = directory.path();
  ProcessResult result = runQuorlix({"nofile"}, inside);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "Error: No matching files found\n" + Banner + Usage);

  // Small letters work for the switch, and the message shows it in capitals. The bad device is
  // reported even though no source was given.
  result = runQuorlix({"/c", "/o=laser"}, inside);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "Error: Invalid output device - /O=LASER\n" + Banner + Usage);
}

TEST(BuiltBinary, ListsOneFileAndSeveralFiles) {
  TempDir directory;
  directory.write("one.pas", "program One;\r\nbegin end.\r\n");
  directory.write("sub/two.pas", "unit Two;\r\n");
  // The last line has no line end, so the next file's progress line follows on the same row.
  directory.write("sub/three.pas", "{ three }\r\nbegin\r\nend.");
  testing_support::ProcessOptions inside;
  inside.directory = directory.path();

  // The name has no extension, so .pas is added; each CR LF comes out as a single newline.
  ProcessResult one = runQuorlix({"one"}, inside);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.output, "Beautifying: one.pas\nprogram One;\nbegin end.\n");

  // The file three.pas is listed before two.pas though written after it, and the progress line
  // leaves out the directory.
  ProcessResult several = runQuorlix({"sub/*.pas"}, inside);
  EXPECT_EQ(several.status, 0);
  EXPECT_EQ(several.output,
            "Beautifying: three.pas\n{ three }\nbegin\nend.Beautifying: two.pas\nunit Two;\n");

  // An absolute path is a source or output name, not a switch.
  ProcessResult absolute = runQuorlix({directory.path() + "/sub/two"});
  EXPECT_EQ(absolute.status, 0);
  EXPECT_EQ(absolute.output, "Beautifying: two.pas\nunit Two;\n");
}

TEST(BuiltBinary, ControlBytesInTheTextReachTheTranscriptAsPcCharacters) {
  TempDir directory;
  // The length of 13 is given because the text holds a NUL, at which a plain string literal would
  // stop. The other bytes cover an escape sequence, a low control byte and 0x9c, which is £ in the
  // PC character set.
  directory.write("ctl.pas", std::string("a\x1b[31mb\x01\x9c\0c\r\n", 13));
  testing_support::ProcessOptions inside;
  inside.directory = directory.path();
  ProcessResult result = runQuorlix({"ctl"}, inside);
  EXPECT_EQ(result.status, 0);
  // No terminal escape passes through: ESC is the PC's arrow, 1 its face, NUL a blank.
  EXPECT_EQ(result.output, "Beautifying: ctl.pas\na←[31mb☺£ c\n");
}

}  // namespace
