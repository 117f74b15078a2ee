#include "shell/screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "support/beeper.h"
#include "support/in_process.h"
#include "support/screen_kit.h"

namespace {

using testing_support::InProcessRun;
using testing_support::runInProcess;
using testing_support::ScreenRow;

constexpr char TopLeft = '\xd6', TopRight = '\xb7', BottomLeft = '\xd3', BottomRight = '\xbd';
constexpr char Side = '\xba', Line = '\xc4';
const std::string Title = "Quorlix v1.00 (22 Dec 2026) - a Varnok utility";
const std::string Usage = "Usage: quorlix source [output] [/!C O=DISPLAY,EPSON,3812]";

constexpr uint8_t Low = 7, High = 15;

console::Setup screen(uint8_t columns, uint8_t cursorRow, uint8_t attribute = 7, uint8_t mode = 2) {
  console::Setup setup;
  setup.columns = columns;
  setup.rows = 25;
  setup.cursor = {0, cursorRow};
  setup.startupAttribute = attribute;
  setup.videoMode = mode;
  return setup;
}

testing_support::InProcessOptions on(console::Setup setup) {
  testing_support::InProcessOptions options;
  options.setup = setup;
  return options;
}

InProcessRun show(void (*screenToShow)(), console::Setup setup) {
  return runInProcess(
      {},
      [screenToShow] {
        beeper::initBeeper();
        screen_kit::initScreenKit();
        screenToShow();
      },
      on(setup));
}

// The rows of the screen at the end (the rows that scrolled away left out), 1-based.
const ScreenRow& row(const InProcessRun& run, int number) {
  return run.rows[run.rows.size() - 25 + static_cast<std::size_t>(number) - 1];
}

std::string framed(const std::string& inner) {
  return std::string(" ") + Side + inner + Side;
}

std::string centred(const std::string& text, int width) {
  std::string padded(static_cast<std::size_t>((width - static_cast<int>(text.size())) / 2), ' ');
  return padded + text;
}

// The banner in an 80-column window whose top row is `top`; `undrawn` gives the attribute of the
// cells of each of its rows that the banner does not draw.
void expectBanner(const InProcessRun& run, int top,
                  std::vector<uint8_t> undrawn = {Low, Low, Low}) {
  EXPECT_EQ(row(run, top).text, std::string(" ") + TopLeft + std::string(75, Line) + TopRight);
  std::string middle = std::string(75, ' ');
  middle.replace(15, Title.size(), Title);  // column 18 of the screen
  EXPECT_EQ(row(run, top + 1).text, framed(middle));
  EXPECT_EQ(row(run, top + 2).text,
            std::string(" ") + BottomLeft + std::string(75, Line) + BottomRight);
  // The border and the title are drawn in high intensity; the cells inside keep what they held.
  for (int r = top; r < top + 3; ++r) {
    const ScreenRow& cells = row(run, r);
    for (int column = 1; column <= 80; ++column) {
      bool drawn = column >= 2 && column <= 78 &&
                   (r != top + 1 || column == 2 || column == 78 ||
                    (column >= 18 && column < 18 + static_cast<int>(Title.size())));
      EXPECT_EQ(cells.attributes[column - 1], drawn ? High : undrawn[r - top])
          << "row " << r << " column " << column;
    }
  }
}

TEST(UsageScreen, EveryRowAndColumn) {
  InProcessRun run = show(screens::showUsageAndStop, screen(80, 0));
  EXPECT_EQ(run.status, 1);
  expectBanner(run, 1);
  const std::vector<std::string> below = {
      "",
      centred(Usage, 80),
      "",
      "QUORLIX beautifies Turbo Pascal source code for output listing.",
      "",
      "source - Source file/s. Wildcards allowed. Extension .PAS added if none given.",
      "output - Output spec. Default is LPT1 for all formats other than display.",
      "/!     - Display general program and Varnok information.",
      "/C     - Use condensed mode if applicable.",
      "/O     - Output device = DISPLAY - Computer display.",
      "                         EPSON   - Epson compatible printer.",
      "                         3812    - IBM 3812 Pageprinter.",
      "",
  };
  for (std::size_t i = 0; i < below.size(); ++i) {
    EXPECT_EQ(row(run, 4 + static_cast<int>(i)).text, below[i]) << "row " << 4 + i;
  }
  // The usage line starts in column 12 in high intensity; the rest is in low intensity.
  EXPECT_EQ(row(run, 5).text.find('U'), 11u);
  EXPECT_EQ(row(run, 5).attributes[11], High);
  for (int r = 7; r <= 15; ++r) {
    for (uint8_t attribute : row(run, r).attributes) EXPECT_EQ(attribute, Low) << "row " << r;
  }
  // The dashes line up under one another.
  for (int r = 9; r <= 13; ++r) EXPECT_EQ(row(run, r).text[7], '-') << "row " << r;
  for (int r = 13; r <= 15; ++r) EXPECT_EQ(row(run, r).text[33], '-') << "row " << r;
  EXPECT_EQ(row(run, 13).text.find("DISPLAY"), 25u);
  EXPECT_EQ(row(run, 14).text.find("EPSON"), 25u);
  EXPECT_EQ(row(run, 15).text.find("3812"), 25u);
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.cursorRow, 16);
}

TEST(Banner, OnTheWindowsLastRowsTheFrameScrollsUpWhole) {
  for (uint8_t startRow : {23, 24}) {  // 0-based: the row above the last, and the last
    InProcessRun run = show(screens::showBanner, screen(80, startRow));
    // The frame was drawn on rows 23 to 25; the banner's two line ends scrolled it up twice.
    // The rows that scrolled in came blank in high intensity.
    expectBanner(run, 21,
                 startRow == 23 ? std::vector<uint8_t>{Low, Low, High}
                                : std::vector<uint8_t>{Low, High, High});
    EXPECT_EQ(row(run, 24).text, "");
    EXPECT_EQ(run.cursorColumn, 1);
    EXPECT_EQ(run.cursorRow, 25);
  }
}

TEST(Banner, InAFortyColumnWindowTheCharactersFollowOneAnother) {
  InProcessRun run = show(screens::showBanner, screen(40, 0));
  // Every move of the frame and of the title lies outside the window and is ignored.
  const std::vector<std::string> expected = {
      TopLeft + std::string(39, Line),
      std::string(36, Line) + TopRight,
      std::string{Side, Side},
      BottomLeft + std::string(36, Line) + Title.substr(0, 3),
      Title.substr(3, 40),
      Title.substr(43),
      "",
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(row(run, 1 + static_cast<int>(i)).text, expected[i]) << "row " << i + 1;
  }
  EXPECT_EQ(run.cursorRow, 9);
}

TEST(UsageScreen, TheLastLineEndComesAfterTheStartUpAttributeIsRestored) {
  // A bright start-up attribute: the text is written in low intensity, and the row that the
  // final line end scrolls in is blank in the start-up attribute.
  InProcessRun run = show(screens::showUsageAndStop, screen(80, 24, 15));
  EXPECT_EQ(row(run, 24).text, "                         3812    - IBM 3812 Pageprinter.");
  for (uint8_t attribute : row(run, 24).attributes) EXPECT_EQ(attribute, Low);
  EXPECT_EQ(row(run, 25).text, "");
  for (uint8_t attribute : row(run, 25).attributes) EXPECT_EQ(attribute, High);
}

TEST(UsageScreen, ColourModesKeepTheAttributeInForce) {
  InProcessRun run = show(screens::showUsageAndStop, screen(80, 0, 0x1e, 3));
  for (int r = 1; r <= 15; ++r) {
    const ScreenRow& cells = row(run, r);
    for (std::size_t c = 0; c < cells.text.size(); ++c) {
      if (cells.text[c] != ' ') {
        EXPECT_EQ(cells.attributes[c], 0x1e) << r << "," << c + 1;
      }
    }
  }
}

TEST(GeneralInformation, ClearsTheScreenAndFillsRowsOneToTwentyThree) {
  InProcessRun run = runInProcess(
      {},
      [] {
        screen_kit::initScreenKit();
        screen_kit::highVideo();
        console::consoleWrite("left over");
        screens::showGeneralInformation();
      },
      on(screen(80, 10)));
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {
      centred("- GENERAL INFORMATION -", 80),
      "",
      "This program is one of many from the Varnok range developed over several",
      "years to \"fill the holes\" left by MS-DOS and other utilities. All have been",
      "carefully designed to minimise memory usage, disk I/O and provide a consistent",
      "command line interface.",
      "",
      "If you like this program and want to receive printed documentation, free",
      "updates and information about this and other Varnok products please send",
      "your name, address, preferred diskette size/format, and a reasonable donation",
      "of $$$ or \x9c\x9c\x9c to cover postage, handling and your gratitude to....",
      "",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(row(run, 1 + static_cast<int>(i)).text, expected[i]) << "row " << i + 1;
  }
  for (int r = 13; r <= 16; ++r) {
    const std::string& text = row(run, r).text;
    EXPECT_EQ(text.substr(0, 3), "   ") << "row " << r;
    EXPECT_NE(text[3], ' ') << "row " << r;
  }
  EXPECT_NE(row(run, 13).text.find("Varnok"), std::string::npos);
  const std::vector<std::string> after = {
      "",
      "Bug reports, suggestions for enhancements or new programs most welcome.",
      "MS-DOS, MS-Windows and UNIX environments catered for.",
      "",
      "",
      "",
      "",
      "",
      ""};
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(row(run, 17 + static_cast<int>(i)).text, after[i]) << "row " << 17 + i;
  }
  for (int r = 1; r <= 23; ++r) {
    for (uint8_t attribute : row(run, r).attributes) EXPECT_EQ(attribute, Low) << "row " << r;
  }
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.cursorRow, 24);
  // What stood on the screen before was cleared away: no row of the screen holds it, and it left
  // the screen whole, where a transcript keeps it above the information.
  for (int r = 1; r <= console::screenRows(); ++r)
    EXPECT_EQ(row(run, r).text.find("left over"), std::string::npos) << "row " << r;
  bool departed = false;
  for (std::size_t r = 0; r + 25 < run.rows.size(); ++r)
    departed = departed || run.rows[r].text == "left over";
  EXPECT_TRUE(departed) << run.transcript;
}

}  // namespace
