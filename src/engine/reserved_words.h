// The reserved words of each dialect and their exact look-up, through a perfect hash of each set
// (see reserved_hash.h): one multiply and one comparison, without a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "engine/dialect.h"
#include "engine/reserved_hash.h"

namespace reserved_words {

constexpr std::size_t LongestWord = reserved_hash::LongestWord;

namespace detail {

// Turbo Pascal's words first; Free Pascal reserves these and, in its objfpc mode, the rest.
inline constexpr std::string_view AllWords[] = {
    "ABSOLUTE", "AND", "ARRAY", "BEGIN", "CASE", "CONST", "CONSTRUCTOR", "DESTRUCTOR", "DO",
    "DOWNTO", "ELSE", "END", "EXTERNAL", "FILE", "FOR", "FUNCTION", "IF", "IMPLEMENTATION", "IN",
    "INLINE", "INTERFACE", "INTERRUPT", "LABEL", "MOD", "NIL", "NOT", "OBJECT", "OF", "OR",
    "PACKED", "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SET", "SHL", "SHR", "STRING", "THEN",
    "TO", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "VIRTUAL", "WHILE", "WITH", "XOR",
    // Free Pascal's additions.
    "AS", "ASM", "BITPACKED", "CLASS", "CPPCLASS", "DISPINTERFACE", "DIV", "EXCEPT", "EXPORTS",
    "FINALIZATION", "FINALLY", "GOTO", "INHERITED", "INITIALIZATION", "IS", "LIBRARY", "OPERATOR",
    "OTHERWISE", "PROPERTY", "RAISE", "RESOURCESTRING", "THREADVAR", "TRY"};

constexpr std::size_t TurboPascalCount = 49;
constexpr std::size_t FreePascalCount = std::size(AllWords);
static_assert(FreePascalCount == 72);

// Indexed by the dialect's being Free Pascal.
inline constexpr reserved_hash::WordSet Sets[2] = {{AllWords, TurboPascalCount},
                                                   {AllWords, FreePascalCount}};

}  // namespace detail

// The dialect's reserved words, for a scan that tests many words by the one set.
inline const reserved_hash::WordSet& wordSet(Dialect dialect) {
  return detail::Sets[dialect == Dialect::FreePascal];
}

// True when the upper-case form of bytes[0 .. length - 1] is a reserved word of the dialect.
// `bytes` must have 16 readable bytes.
inline bool isReserved(Dialect dialect, const uint8_t* bytes, std::size_t length) {
  return detail::Sets[dialect == Dialect::FreePascal].contains(bytes, length);
}

}  // namespace reserved_words
