/*
 * Gathers the paths of the .pas files, copies their contents end to end into a directory named
 * after the process id, and checks the size before handing the result out. The first call of
 * corpus() or scratchPath() does this work, and a function-local static keeps the result until
 * exit. A missing corpus or failed join ends the process with status 1.
 */
#include "bench_corpus.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace bench {
namespace {

std::vector<std::string> corpusFiles() {
  std::vector<std::string> found;
  std::error_code error;
  const char* root = "/usr/share/fpcsrc";
  // With a missing root this sets `error` instead of throwing, so the list stays empty and build()
  // reports it.
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".pas")
      found.push_back(it->path().string());
  }
  // Directory iteration has no defined order; sorting makes the same files give the same joined
  // bytes.
  std::sort(found.begin(), found.end());
  return found;
}

Corpus build() {
  std::vector<std::string> files = corpusFiles();
  if (files.empty()) {
    std::fputs("bench: the Free Pascal corpus (/usr/share/fpcsrc) is missing\n", stderr);
    std::exit(1);
  }
  Corpus made;
  made.directory = "/dev/shm/quorlix-bench-" + std::to_string(getpid());
  std::filesystem::create_directories(made.directory);
  made.path = made.directory + "/corpus.pas";
  std::ofstream out(made.path, std::ios::binary);
  uint64_t expected = 0;
  std::vector<char> contents;
  for (const std::string& file : files) {
    // Read whole: streaming an empty file with << would set failbit and stop every later write.
    contents.resize(std::filesystem::file_size(file));
    std::ifstream in(file, std::ios::binary);
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    expected += contents.size();
  }
  out.close();
  made.bytes = std::filesystem::file_size(made.path);
  // A stream's failure state persists, so one test after close() covers the open, the writes and
  // the final flush.
  if (!out || made.bytes != expected) {
    std::fputs("bench: could not build the joined corpus on /dev/shm\n", stderr);
    std::exit(1);
  }
  return made;
}

}  // namespace

const Corpus& corpus() {
  // The directory goes when the benchmark ends.
  static const struct Holder {
    Corpus made = build();
    ~Holder() {
      std::error_code error;
      std::filesystem::remove_all(made.directory, error);
    }
  } holder;
  return holder.made;
}

std::string scratchPath(const std::string& name) {
  return corpus().directory + "/" + name;
}

}  // namespace bench
