// The 49 reserved words, written out once for the tests: an oracle kept apart from the scanner's
// own table, so that a fault in that table shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// In capitals, in alphabetical order.
const std::vector<std::string>& reservedWords();
// True for a reserved word in any letter case.
bool isReservedWord(std::string_view word);

}  // namespace testing_support
