// Where the reserved words of a Free Pascal source lie, worked out independently of the
// program's scanner: a reading of the whole text with look-ahead, its parenthesis-star comments
// skipped by the compiler's own loop.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// (first byte, length) of each reserved word of `source`, in order.
std::vector<std::pair<std::size_t, std::size_t>> freePascalReservedSpans(std::string_view source);

}  // namespace testing_support
