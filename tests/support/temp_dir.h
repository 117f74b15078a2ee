// A real temporary directory for a test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path()/name
  std::string join(std::string_view name) const;
  // Writes a file below the directory (its parents made as needed); returns its full path.
  std::string write(std::string_view name, std::string_view contents) const;
  std::string makeDirectory(std::string_view name) const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);

}  // namespace testing_support
