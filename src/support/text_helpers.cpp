/*
 * Builds each result in a String255 of its own, leaving the argument unchanged.
 */
#include "support/text_helpers.h"

#include "platform/ascii_case.h"
#include "platform/decimal.h"

namespace text_helpers {

String255 upperCase(const String255& text) {
  String255 upper = text;
  for (std::size_t i = 0; i < upper.length(); ++i) upper[i] = ascii_case::upperCaseLetter(upper[i]);
  return upper;
}

String255 numberText(uint32_t value) {
  // Enough for the largest uint32_t, 4294967295, which has ten digits.
  char digits[10];
  return String255(std::string_view(digits, decimal::writeDecimal(digits, value)));
}

}  // namespace text_helpers
