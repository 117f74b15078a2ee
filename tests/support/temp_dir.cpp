/*
 * Creates a uniquely named directory in the system's temporary location, makes paths and files
 * below it, and deletes the whole tree in the destructor.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlix-test-XXXXXX").string();
  // `mkdtemp` replaces the X's in place, so `pattern` holds the real name only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is passed over instead of thrown from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::join(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempDir::write(std::string_view name, std::string_view contents) const {
  std::string full = join(name);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // A failed open shows here too, as it leaves the stream in a failed state.
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::makeDirectory(std::string_view name) const {
  std::string full = join(name);
  std::filesystem::create_directories(full);
  return full;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
