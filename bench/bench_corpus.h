// The Free Pascal corpus for the micro-benchmarks: its .pas files joined in sorted order into one
// file on a memory file system, so that the runs measure the program and not the disk.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct Corpus {
  std::string directory;  // a fresh directory under /dev/shm, removed at exit
  std::string path;       // directory + "/corpus.pas"
  uint64_t bytes = 0;
};

// Built on first use; exits the benchmark with a message when the corpus is not installed.
const Corpus& corpus();

// A path in the corpus's directory for an output file.
std::string scratchPath(const std::string& name);

}  // namespace bench
