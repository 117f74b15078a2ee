// A broken property in a fuzz target: the message goes to standard error and the process aborts,
// so that libFuzzer keeps the input that broke it.
#pragma once

#include <string_view>

namespace fuzzing {

[[noreturn]] void fail(std::string_view what);

inline void require(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

}  // namespace fuzzing
