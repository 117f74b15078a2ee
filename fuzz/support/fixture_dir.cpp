/*
 * Keeps one temporary directory per process and switches the working directory into it and back.
 * makeFixtureDirectory must run before the first InFixture, whose destructor returns through the
 * descriptor saved there. Relative paths given to the file helpers land in the fixture only while
 * an InFixture lives.
 */
#include "support/fixture_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include "support/check.h"
#include "support/temp_dir.h"

namespace fuzzing {

namespace {

std::string fixture;
int original = -1;

}  // namespace

// The tests' own temporary directory, kept until the process ends.
const std::string& makeFixtureDirectory(std::string_view /*purpose*/) {
  if (!fixture.empty()) return fixture;
  static testing_support::TempDir* directory = nullptr;
  try {
    static testing_support::TempDir made;
    directory = &made;
  } catch (const std::exception&) {
    fail("cannot make the fixture directory");
  }
  fixture = directory->path();
  // Opened before any InFixture changes directory, so fchdir can come back here.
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
  // write may accept fewer bytes than asked, so each pass resumes at done; empty contents just
  // leave a truncated file.
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    require(n > 0, "cannot write a fixture file");
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string readFile(const std::string& path) {
  return testing_support::readFile(path);
}

void removeFile(const std::string& path) {
  // The result is ignored, so removing an absent file is no error.
  unlink(path.c_str());
}

}  // namespace fuzzing
