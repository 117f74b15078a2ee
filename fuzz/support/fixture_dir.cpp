#include "support/fixture_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/check.h"

namespace fuzzing {

namespace {

std::string fixture;
int original = -1;

void removeFixture() {
  if (fixture.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(fixture, ignored);
}

}  // namespace

const std::string& makeFixtureDirectory(std::string_view purpose) {
  if (!fixture.empty()) return fixture;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/quorlix-" + std::string(purpose) + "-XXXXXX";
  require(mkdtemp(pattern.data()) != nullptr, "cannot make the fixture directory");
  fixture = pattern;
  std::atexit(removeFixture);
  original = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  require(original >= 0, "cannot keep the working directory");
  return fixture;
}

InFixture::InFixture() {
  require(!fixture.empty() && chdir(fixture.c_str()) == 0, "cannot enter the fixture directory");
}

InFixture::~InFixture() {
  if (fchdir(original) != 0) fail("cannot return to the working directory");
}

void writeFile(const std::string& path, std::string_view contents) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  require(fd >= 0, "cannot write a fixture file");
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    require(n > 0, "cannot write a fixture file");
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void removeFile(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace fuzzing
