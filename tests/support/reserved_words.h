// The reserved words of both dialects, written out once for the tests: an oracle kept apart from
// the scanner's own tables, so that a fault in them shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// In capitals, in alphabetical order.
const std::vector<std::string>& reservedWords();
// True for a reserved word in any letter case.
bool isReservedWord(std::string_view word);

// The 23 words Free Pascal reserves besides, in capitals, in alphabetical order.
const std::vector<std::string>& freePascalAdditions();
// True for one of the 72 reserved words of Free Pascal sources, in any letter case.
bool isFreePascalReservedWord(std::string_view word);

}  // namespace testing_support
