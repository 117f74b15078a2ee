/*
 * Holds two word lists, each built on first use and then shared, and tells whether a word is in
 * the first list or in either of them. Both questions go through `inList`, which compares the word
 * with the entries one by one. The lists have no word in common: the second holds only what is
 * added to the first.
 */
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

namespace {

// A linear scan, so the result does not depend on the order of the list.
bool inList(const std::vector<std::string>& words, std::string_view word) {
  // Compared in place: the fuzz targets call this for every word they check.
  auto sameIgnoringCase = [word](const std::string& entry) {
    // Equal lengths keep `entry[i]` in range below and stop a prefix from matching: "DO" is not
    // taken for "DOWNTO". An empty word matches nothing, as no entry is empty.
    if (entry.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // Only the word is raised to capitals, so the entries must be in capitals already. For
      // example 'b' is 98, and 98 - 32 is 66, 'B'; bytes outside a to z are compared unchanged.
      char c = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 32) : word[i];
      if (c != entry[i]) return false;
    }
    return true;
  };
  return std::any_of(words.begin(), words.end(), sameIgnoringCase);
}

}  // namespace

bool isReservedWord(std::string_view word) {
  return inList(reservedWords(), word);
}

const std::vector<std::string>& freePascalAdditions() {
  static const std::vector<std::string> words = {"AS",
                                                 "ASM",
                                                 "BITPACKED",
                                                 "CLASS",
                                                 "CPPCLASS",
                                                 "DISPINTERFACE",
                                                 "DIV",
                                                 "EXCEPT",
                                                 "EXPORTS",
                                                 "FINALIZATION",
                                                 "FINALLY",
                                                 "GOTO",
                                                 "INHERITED",
                                                 "INITIALIZATION",
                                                 "IS",
                                                 "LIBRARY",
                                                 "OPERATOR",
                                                 "OTHERWISE",
                                                 "PROPERTY",
                                                 "RAISE",
                                                 "RESOURCESTRING",
                                                 "THREADVAR",
                                                 "TRY"};
  return words;
}

bool isFreePascalReservedWord(std::string_view word) {
  // The additions are searched only when the first list has no match: "mod" is found in the first,
  // "div" only in the second.
  return inList(reservedWords(), word) || inList(freePascalAdditions(), word);
}

}  // namespace testing_support
