/*
 * Walks the corpus directory once, on the first call, and hands each later caller the same sorted
 * list.
 */
#include "support/corpus.h"

#include <algorithm>
#include <filesystem>

namespace testing_support {

const std::vector<std::string>& corpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> found;
    std::error_code error;
    for (const char* root : {"/usr/share/fpcsrc"}) {
      // The error_code overloads report a missing directory through `error` instead of throwing,
      // so a machine without the corpus gets an empty list.
      if (!std::filesystem::is_directory(root, error)) continue;
      for (auto it = std::filesystem::recursive_directory_iterator(root, error);
           it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (it->is_regular_file(error) && it->path().extension() == ".pas")
          found.push_back(it->path().string());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }();
  return files;
}

}  // namespace testing_support
