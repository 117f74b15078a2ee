// Whole in-process runs over the joined corpus, one per output path: the console model alone,
// and the Epson and 3812 printer streams to a file on a memory file system.
#include <benchmark/benchmark.h>

#include "bench_corpus.h"
#include "in_process.h"

namespace {

void runListing(benchmark::State& state, const std::vector<std::string>& arguments) {
  const bench::Corpus& corpus = bench::corpus();
  bench::BenchHost host;
  for (auto _ : state) {
    int status = bench::runProgram(host, arguments);
    if (status != 0) {
      state.SkipWithError(("the run ended with status " + std::to_string(status)).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

void displayModel(benchmark::State& state) {
  runListing(state, {bench::corpus().path});
}
void epsonStream(benchmark::State& state) {
  runListing(state, {bench::corpus().path, bench::scratchPath("out.lst"), "/o=epson"});
}
void pageprinterStream(benchmark::State& state) {
  runListing(state, {bench::corpus().path, bench::scratchPath("out.lst"), "/o=3812"});
}

BENCHMARK(displayModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(epsonStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(pageprinterStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
