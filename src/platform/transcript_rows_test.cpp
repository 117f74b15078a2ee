// Rows of every kind of cell through the transcript: runs of printable ASCII of every length
// with the PC's other characters at every place, and trailing blanks, against the rows written
// cell by cell.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "charset/cp437.h"
#include "platform/console.h"
#include "platform/memory_host.h"

namespace {

// One row as the transcript shows it: each cell as UTF-8, trailing blanks (32 and 0) dropped.
std::string shownRow(std::string_view cells) {
  std::size_t length = cells.size();
  while (length > 0 && (cells[length - 1] == ' ' || cells[length - 1] == '\0')) --length;
  std::string shown;
  for (std::size_t i = 0; i < length; ++i) shown += cp437::utf8(static_cast<uint8_t>(cells[i]));
  return shown + "\n";
}

TEST(TranscriptRows, AreTheirCellsInUtf8WhateverTheMix) {
  static std::vector<std::string> rows;
  rows.clear();
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i) {
    // A run of printable ASCII, then a byte of any other kind, then more ASCII, up to 80 cells.
    std::string row(static_cast<std::size_t>(random() % 81), 'a');
    for (char& c : row) c = static_cast<char>(32 + random() % 95);
    for (std::size_t at = i % 40; at < row.size(); at += 1 + random() % 40) {
      uint8_t other = static_cast<uint8_t>(random() % 256);
      // 7, 8, 9, 10 and 13 are acted on, not drawn.
      if (other != 7 && other != 8 && other != 9 && other != 10 && other != 13)
        row[at] = static_cast<char>(other);
    }
    // Blanks (32 and 0) at the end of every third row, a character among them now and then.
    if (i % 3 == 0) {
      std::size_t blanks = random() % 24;
      for (std::size_t b = 0; b < blanks && row.size() < 80; ++b) row += random() % 2 ? ' ' : '\0';
      if (i % 9 == 0 && !row.empty()) row[row.size() - 1 - random() % row.size()] = 'x';
    }
    rows.push_back(row);
  }
  rows.push_back("end");  // blank rows left at the bottom of the screen are not written
  platform::MemoryHost host;
  host.captureTranscript = true;
  ASSERT_EQ(platform::runInProcess(host, {},
                                   [] {
                                     for (const std::string& row : rows) {
                                       console::consoleWrite(row);
                                       // A full row has moved the cursor down already.
                                       if (row.size() < 80) console::consoleEndLine();
                                     }
                                   }),
            0);
  std::string expected;
  for (const std::string& row : rows) expected += shownRow(row);
  EXPECT_TRUE(host.standardOutput == expected);
}

}  // namespace
