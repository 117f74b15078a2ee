// The DOS layer alone: block reads of a large file, a listing of a large directory and buffered
// writes to a disk file, all on a memory file system.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/dos_channels.h"
#include "platform/dos_files.h"
#include "platform/dos_search.h"
#include "platform/dos_services.h"

namespace {

// A fresh directory under /dev/shm, removed at exit (by the holder's destructor: a function
// registered with atexit while the directory's name was being made would run after the name is
// gone).
const std::string& scratchDirectory() {
  static const struct Holder {
    std::string directory = [] {
      std::string pattern = "/dev/shm/quorlix-dos-bench-XXXXXX";
      if (!mkdtemp(pattern.data())) std::exit(1);
      return pattern;
    }();
    ~Holder() {
      std::error_code error;
      std::filesystem::remove_all(directory, error);
    }
  } holder;
  return holder.directory;
}

void readLargeFile(benchmark::State& state) {
  const std::size_t size = 70u << 20;
  std::string path = scratchDirectory() + "/large.pas";
  {
    std::ofstream out(path, std::ios::binary);
    std::string line = "begin writeln('a line of source text'); end;\r\n";
    for (std::size_t n = 0; n < size; n += line.size()) out << line;
  }
  dos::initDosServices();
  dos::setFileMode(32);
  auto file = std::make_unique<dos::ByteFile>();
  static uint8_t block[2048];
  uint64_t bytes = 0;
  for (auto _ : state) {
    dos::openByteFile(*file, path);
    file->recordSize = 1;
    while (!dos::atEndOfFile(*file)) {
      uint16_t got = 0;
      dos::readBlock(*file, block, sizeof block, got);
      bytes += got;
    }
    dos::closeByteFile(*file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  std::filesystem::remove(path);
}
BENCHMARK(readLargeFile)->Unit(benchmark::kMillisecond);

void listLargeDirectory(benchmark::State& state) {
  std::string directory = scratchDirectory() + "/many";
  std::filesystem::create_directory(directory);
  const int files = static_cast<int>(state.range(0));
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/unit%05d.pas", (i * 7919) % files);
    std::ofstream(directory + name);
  }
  dos::initDosServices();
  dos::SearchRecord record;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    dos::findFirst(directory + "/*.PAS", 33, record);
    for (; dos::dosError() == 0; dos::findNext(record)) ++found;
  }
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * found);
  std::filesystem::remove_all(directory);
}
BENCHMARK(listLargeDirectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void writeDiskChannel(benchmark::State& state) {
  std::string path = scratchDirectory() + "/out.lst";
  auto channel = std::make_unique<dos::TextChannel>();
  std::string_view statement = "a token ";
  uint64_t bytes = 0;
  dos::initDosServices();
  for (auto _ : state) {
    dos::createTextChannel(*channel, path);
    for (int i = 0; i < 1 << 20; ++i) dos::channelWrite(*channel, statement);
    dos::closeTextChannel(*channel);
    bytes += (uint64_t{1} << 20) * statement.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(writeDiskChannel)->Unit(benchmark::kMillisecond);

}  // namespace
