/*
 * Prints the message by explicit length, since a view need not be null-terminated, then aborts.
 */
#include "support/check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void fail(std::string_view what) {
  std::fprintf(stderr, "\nproperty broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzzing
