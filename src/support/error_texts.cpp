/*
 * Turns a result code into its message by searching a small table, falling back to a text that
 * carries the number.
 */
#include "support/error_texts.h"

#include <string_view>

#include "support/text_helpers.h"

namespace error_texts {
namespace {

struct CodeText {
  uint8_t code;
  std::string_view text;
};

// The codes have gaps, so an entry's position is not its code: index 7 holds code 8. The lookup
// must therefore compare codes, not index by them.
constexpr CodeText KnownCodes[] = {
    {0, "No error"},
    {1, "Invalid DOS function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many files open"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
};

}  // namespace

String255 errorText(uint8_t code) {
  for (const CodeText& known : KnownCodes) {
    if (known.code == code) return String255(known.text);
  }
  // Reached for codes in a gap as well as those past the end: 7 gives "Unknown error code #7".
  return "Unknown error code #" + text_helpers::numberText(code);
}

}  // namespace error_texts
