/*
 * Pins the exact message of each code in the lookup table, together with the numbered fallback for
 * codes around and between them.
 */
#include "support/error_texts.h"

#include <gtest/gtest.h>

namespace {

// The fallback rows sit where a slip would show: the gaps at 7, 9, 13 and 14, the neighbours 19,
// 99 and 107 of the known runs, and 255, the largest value a uint8_t holds.
TEST(ErrorText, NamesEveryKnownCodeAndNumbersTheRest) {
  const struct {
    // Held as int so that a failure prints the number; a uint8_t would be streamed as a character.
    int code;
    const char* text;
  } table[] = {
      {0, "No error"},
      {1, "Invalid DOS function number"},
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many files open"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {7, "Unknown error code #7"},
      {8, "Not enough memory"},
      {9, "Unknown error code #9"},
      {10, "Invalid environment"},
      {11, "Invalid format"},
      {12, "Invalid file access code"},
      {13, "Unknown error code #13"},
      {14, "Unknown error code #14"},
      {15, "Invalid drive number"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {18, "No more files"},
      {19, "Unknown error code #19"},
      {99, "Unknown error code #99"},
      {100, "Disk read error"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {107, "Unknown error code #107"},
      {152, "Unknown error code #152"},
      {159, "Unknown error code #159"},
      {255, "Unknown error code #255"},
  };
  for (const auto& row : table)
    EXPECT_EQ(error_texts::errorText(static_cast<uint8_t>(row.code)).view(), row.text) << row.code;
}

}  // namespace
