// The Free Pascal source tree as a corpus of real Pascal files.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The .pas files of the corpus in sorted order; empty when the corpus is not installed.
const std::vector<std::string>& corpusFiles();

}  // namespace testing_support
