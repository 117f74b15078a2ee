#include "support/text_helpers.h"

namespace text_helpers {

String255 upperCase(const String255& text) {
  String255 upper = text;
  for (std::size_t i = 0; i < upper.length(); ++i) {
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<uint8_t>(upper[i] - 32);
  }
  return upper;
}

String255 numberText(uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  String255 text;
  while (n > 0) text.append(static_cast<uint8_t>(digits[--n]));
  return text;
}

}  // namespace text_helpers
