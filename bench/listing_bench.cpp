// Whole in-process runs over the joined corpus, one per output path: the console model alone, the
// transcript of the display listing, and the Epson and 3812 printer streams, the last three to
// files on a memory file system.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_corpus.h"
#include "in_process.h"

namespace {

// `output` is a file that must hold at least the corpus's bytes after each run (empty: none).
void runListing(benchmark::State& state, const std::vector<std::string>& arguments,
                std::string transcriptFile = {}, std::string output = {}) {
  const bench::Corpus& corpus = bench::corpus();
  bench::BenchHost host(std::move(transcriptFile));
  for (auto _ : state) {
    int status = bench::runProgram(host, arguments);
    if (status != 0) {
      state.SkipWithError(("the run ended with status " + std::to_string(status)).c_str());
      return;
    }
    std::error_code error;
    if (!output.empty() && std::filesystem::file_size(output, error) < corpus.bytes) {
      state.SkipWithError(("the listing in " + output + " is short").c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

void displayModel(benchmark::State& state) {
  runListing(state, {bench::corpus().path});
}
void displayTranscript(benchmark::State& state) {
  runListing(state, {bench::corpus().path}, bench::scratchPath("out.txt"),
             bench::scratchPath("out.txt"));
}
void epsonStream(benchmark::State& state) {
  runListing(state, {bench::corpus().path, bench::scratchPath("out.lst"), "/o=epson"}, {},
             bench::scratchPath("out.lst"));
}
void pageprinterStream(benchmark::State& state) {
  runListing(state, {bench::corpus().path, bench::scratchPath("out.lst"), "/o=3812"}, {},
             bench::scratchPath("out.lst"));
}

BENCHMARK(displayModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(displayTranscript)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(epsonStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(pageprinterStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
