// A real temporary directory that a fuzz target works in: made once, the working directory while
// the program runs on one input (libFuzzer's own relative paths keep working in between), removed
// with everything in it when the process ends. Give the fuzzer an absolute -artifact_prefix: a
// finding is written while the working directory is still the fixture.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

// Makes the directory below TMPDIR, else /tmp; returns its path.
const std::string& makeFixtureDirectory(std::string_view purpose);

// The working directory is the fixture while one of these lives.
class InFixture {
 public:
  InFixture();
  ~InFixture();
  InFixture(const InFixture&) = delete;
  InFixture& operator=(const InFixture&) = delete;
};

void writeFile(const std::string& path, std::string_view contents);
std::string readFile(const std::string& path);
void removeFile(const std::string& path);

}  // namespace fuzzing
