#include "support/reference_listing.h"

#include <algorithm>

#include "support/reserved_words.h"

namespace fuzzing {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool isLetter(char c) {
  return upper(c) >= 'A' && upper(c) <= 'Z';
}
bool isWordByte(char c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<Span> reservedWords(std::string_view source) {
  std::vector<Span> words;
  bool inComment = false;
  bool inString = false;
  std::size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (!inComment && !inString && isLetter(c)) {
      std::size_t end = i + 1;
      while (end < source.size() && isWordByte(source[end])) ++end;
      if (testing_support::isReservedWord(source.substr(i, end - i)))
        words.push_back(Span{i, end - i});
      i = end;
      continue;
    }
    if (c == '\'' && !inComment) inString = !inString;
    if (c == '{' && !inString) inComment = true;
    if (c == '}' && !inString) inComment = false;
    ++i;
  }
  return words;
}

std::string printerListing(std::string_view source, std::string_view on, std::string_view off) {
  std::string out(off);
  std::size_t at = 0;
  for (Span word : reservedWords(source)) {
    out.append(source.substr(at, word.begin - at));
    out.append(on);
    out.append(source.substr(word.begin, word.length));
    out.append(off);
    at = word.begin + word.length;
  }
  out.append(source.substr(at));
  return out;
}

}  // namespace fuzzing
