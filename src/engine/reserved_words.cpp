#include "engine/reserved_words.h"

namespace reserved_words::detail {

// Both sets hash perfectly, and each holds its own words and no other.
static_assert(Sets[0].perfect() && Sets[1].perfect());
static_assert([] {
  for (std::size_t i = 0; i < FreePascalCount; ++i) {
    if (!Sets[1].containsWord(AllWords[i])) return false;
    if (Sets[0].containsWord(AllWords[i]) != (i < TurboPascalCount)) return false;
  }
  for (std::string_view other : {"BEGINS", "CONSTRUCTORS", "INTERFAC", "ENDS", "A", "INITIALIZE"})
    if (Sets[0].containsWord(other) || Sets[1].containsWord(other)) return false;
  return true;
}());

}  // namespace reserved_words::detail
