#include "engine/reserved_words.h"

#include <array>
#include <string_view>

namespace reserved_words {
namespace {

using detail::PackedWord;
using detail::WordSet;

constexpr std::string_view TurboPascalWords[] = {
    "ABSOLUTE",    "AND",        "ARRAY",     "BEGIN",     "CASE",  "CONST",
    "CONSTRUCTOR", "DESTRUCTOR", "DO",        "DOWNTO",    "ELSE",  "END",
    "EXTERNAL",    "FILE",       "FOR",       "FUNCTION",  "IF",    "IMPLEMENTATION",
    "IN",          "INLINE",     "INTERFACE", "INTERRUPT", "LABEL", "MOD",
    "NIL",         "NOT",        "OBJECT",    "OF",        "OR",    "PACKED",
    "PROCEDURE",   "PROGRAM",    "RECORD",    "REPEAT",    "SET",   "SHL",
    "SHR",         "STRING",     "THEN",      "TO",        "TYPE",  "UNIT",
    "UNTIL",       "USES",       "VAR",       "VIRTUAL",   "WHILE", "WITH",
    "XOR",
};

// What Free Pascal reserves besides, in its objfpc mode.
constexpr std::string_view FreePascalAdditions[] = {
    "AS",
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
    "TRY",
};

constexpr std::size_t TurboPascalCount = std::size(TurboPascalWords);
constexpr std::size_t FreePascalCount = TurboPascalCount + std::size(FreePascalAdditions);
static_assert(TurboPascalCount == 49 && FreePascalCount == detail::MostWords);

constexpr WordSet buildSet(bool withAdditions) {
  std::array<std::string_view, FreePascalCount> all{};
  std::size_t count = 0;
  for (std::string_view word : TurboPascalWords) all[count++] = word;
  if (withAdditions)
    for (std::string_view word : FreePascalAdditions) all[count++] = word;
  WordSet set{};
  int next = 0;
  for (std::size_t length = 0; length <= LongestWord; ++length) {
    for (int letter = 0; letter < 26; ++letter) {
      set.first[length][letter] = static_cast<uint8_t>(next);
      for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = all[i];
        if (word.size() != length || word[0] != 'A' + letter) continue;
        PackedWord& packed = set.words[next++];
        for (std::size_t b = 0; b < word.size(); ++b) {
          uint64_t byte = static_cast<uint8_t>(word[b]);
          if (b < 8) {
            packed.low |= byte << (8 * b);
          } else {
            packed.high |= byte << (8 * (b - 8));
          }
        }
      }
    }
    set.first[length][26] = static_cast<uint8_t>(next);
  }
  return set;
}

}  // namespace

namespace detail {
constexpr WordSet Sets[2] = {buildSet(false), buildSet(true)};
}  // namespace detail

}  // namespace reserved_words
