#include "support/reserved_words.h"

#include <algorithm>

namespace testing_support {

const std::vector<std::string>& reservedWords() {
  static const std::vector<std::string> words = {
      "ABSOLUTE",    "AND",        "ARRAY",     "BEGIN",     "CASE",  "CONST",
      "CONSTRUCTOR", "DESTRUCTOR", "DO",        "DOWNTO",    "ELSE",  "END",
      "EXTERNAL",    "FILE",       "FOR",       "FUNCTION",  "IF",    "IMPLEMENTATION",
      "IN",          "INLINE",     "INTERFACE", "INTERRUPT", "LABEL", "MOD",
      "NIL",         "NOT",        "OBJECT",    "OF",        "OR",    "PACKED",
      "PROCEDURE",   "PROGRAM",    "RECORD",    "REPEAT",    "SET",   "SHL",
      "SHR",         "STRING",     "THEN",      "TO",        "TYPE",  "UNIT",
      "UNTIL",       "USES",       "VAR",       "VIRTUAL",   "WHILE", "WITH",
      "XOR"};
  return words;
}

bool isReservedWord(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const auto& words = reservedWords();
  return std::find(words.begin(), words.end(), upper) != words.end();
}

}  // namespace testing_support
