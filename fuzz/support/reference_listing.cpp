/*
 * Finds the reserved words of a Pascal source as byte spans and builds from them the bytes a
 * printer is expected to receive. printerListing takes the spans from reservedWords and copies the
 * source around them. reservedWords scans the text itself under the Turbo Pascal rules and leaves
 * Free Pascal to a test helper. listedAsFreePascal answers, from a file's name and text, the
 * question the other two take as freePascal.
 */
#include "support/reference_listing.h"

#include <algorithm>

#include "support/free_pascal_reference.h"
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

std::vector<Span> reservedWords(std::string_view source, bool freePascal) {
  std::vector<Span> words;
  if (freePascal) {
    for (auto [begin, length] : testing_support::freePascalReservedSpans(source))
      words.push_back(Span{begin, length});
    return words;
  }
  // An apostrophe flips the string state, so a doubled one inside a literal closes and reopens it
  // at once. Braces do not nest: the first closing one ends the comment.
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

bool listedAsFreePascal(std::string_view name, std::string_view source) {
  std::string lower;
  // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is compared.
  for (char c : name.substr(name.rfind('.') + 1))
    lower.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (lower == "pp" || lower == "lpr" || lower == "dpr" || lower == "inc") return true;
  std::string_view head = source.substr(0, 4096);
  for (std::size_t i = 0; i + 6 <= head.size(); ++i) {
    std::string word;
    for (char c : head.substr(i, 6)) word.push_back(upper(c));
    if (word == "{$MODE") return true;
  }
  return false;
}

std::string printerListing(std::string_view source, std::string_view on, std::string_view off,
                           bool freePascal) {
  std::string out(off);
  std::size_t at = 0;
  for (Span word : reservedWords(source, freePascal)) {
    // The spans must ascend without overlap, or this length would wrap around. With [ and ] as the
    // sequences, a span over "end" turns "a end b" into "]a [end] b".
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
