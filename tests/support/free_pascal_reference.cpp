/*
 * Reads a Pascal source from left to right and collects the place of each reserved word outside
 * comments and strings. `Reader` keeps one index, `i`: `run` calls `readOne` until the index
 * reaches the end, and each call picks a construct by its first byte and moves the index past it.
 * Only `readIdentifier` adds spans, so they come out in ascending order.
 */
#include "support/free_pascal_reference.h"

#include "support/reserved_words.h"

namespace testing_support {
namespace {

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isIdentifierChar(char c) {
  return isLetter(c) || isDigit(c) || c == '_';
}
bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s(text) {}

  std::vector<std::pair<std::size_t, std::size_t>> run() {
    while (i < s.size()) readOne();
    return spans;
  }

 private:
  // Gives '\0' past the end, which matches none of the characters tested for, so look-ahead needs
  // no bounds check of its own.
  char at(std::size_t k) const { return k < s.size() ? s[k] : '\0'; }

  void readOne() {
    char c = s[i];
    if (c == '{') return skipBraces();
    if (c == '(' && at(i + 1) == '*') return skipParens();
    if (c == '/' && at(i + 1) == '/') {
      while (i < s.size() && !isLineEnd(s[i])) ++i;
      return;
    }
    if (c == '\'') {
      ++i;
      while (i < s.size() && s[i] != '\'' && !isLineEnd(s[i])) ++i;
      if (i < s.size() && s[i] == '\'') ++i;
      return;
    }
    if (isLetter(c) || c == '_') return readIdentifier(true);
    // A word after '&' is never reserved: "&begin" gives no span. Otherwise octal digits may
    // follow, as in "&17".
    if (c == '&') {
      ++i;
      if (isLetter(at(i)) || at(i) == '_') return readIdentifier(false);
      while (at(i) >= '0' && at(i) <= '7') ++i;
      return;
    }
    if (c == '$') {
      ++i;
      while (isDigit(at(i)) || (at(i) >= 'a' && at(i) <= 'f') || (at(i) >= 'A' && at(i) <= 'F'))
        ++i;
      return;
    }
    if (c == '%') {
      ++i;
      while (at(i) == '0' || at(i) == '1') ++i;
      return;
    }
    if (isDigit(c)) return readDecimal();
    ++i;
  }

  void readIdentifier(bool mayBeReserved) {
    std::size_t start = i;
    while (i < s.size() && isIdentifierChar(s[i])) ++i;
    if (mayBeReserved && i - start <= 255 && isFreePascalReservedWord(s.substr(start, i - start)))
      spans.emplace_back(start, i - start);
  }

  void readDecimal() {
    while (isDigit(at(i))) ++i;
    // The digit after the point is required, so in "1..5" the number ends at 1 and the dots are
    // left to `readOne`.
    if (at(i) == '.' && isDigit(at(i + 1))) {
      ++i;
      while (isDigit(at(i))) ++i;
    }
    if (at(i) == 'e' || at(i) == 'E') {
      std::size_t k = i + 1;
      if (at(k) == '+' || at(k) == '-') ++k;
      // Without a digit the index stays at the 'e': in "2else" the number is 2, and "else" is then
      // read as a word.
      if (isDigit(at(k))) {
        i = k;
        while (isDigit(at(i))) ++i;
      }
    }
  }

  // Braces nest: "{a{b}c}" takes the level through 1, 2, 1 and 0. An unclosed comment runs to the
  // end of the text.
  void skipBraces() {
    long level = 0;
    do {
      if (s[i] == '{') ++level;
      if (s[i] == '}') --level;
      ++i;
    } while (level > 0 && i < s.size());
  }

  // The compiler's loop: `found` 1 after "*", 3 after "(", 4 after "(*", whose level counts
  // only once the next byte is not ")".
  void skipParens() {
    i += 2;
    long level = 1;
    int found = 0;
    while (i < s.size()) {
      char c = s[i++];
      if (c == '*') {
        if (found == 3) {
          found = 4;
        } else {
          if (found == 4) ++level;
          found = 1;
        }
      } else if (c == ')') {
        // In "(*(*)" the inner "(*" has not been counted when ")" arrives, so the level drops from
        // 1 to 0 and the comment ends there.
        if (found == 1 || found == 4) {
          if (--level == 0) return;
        }
        found = 0;
      } else if (c == '(') {
        if (found == 4) ++level;
        found = 3;
      } else {
        if (found == 4) ++level;
        found = 0;
      }
    }
  }

  std::string_view s;
  std::size_t i = 0;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
};

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> freePascalReservedSpans(std::string_view source) {
  return Reader(source).run();
}

}  // namespace testing_support
