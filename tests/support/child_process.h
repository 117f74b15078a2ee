// Runs part of a test in a forked child, for what must not touch the test process: resource
// limits, dropped privileges, a run that ends.
#pragma once

#include <functional>

namespace testing_support {

// Runs `body` in a forked child and gives its exit status (128 + signal when it was killed). A
// runtime::ProgramExit that leaves body becomes the child's exit status.
int runInChild(const std::function<int()>& body);

}  // namespace testing_support
