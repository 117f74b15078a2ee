// The scanner alone: every token of the joined corpus, with nothing written.
#include <benchmark/benchmark.h>

#include "bench_corpus.h"
#include "engine/scanner.h"
#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "support/file_helpers.h"

namespace {

void scanCorpus(benchmark::State& state) {
  const bench::Corpus& corpus = bench::corpus();
  dos::initDosServices();
  file_helpers::initFileHelpers();
  uint64_t reserved = 0;
  for (auto _ : state) {
    dos::ByteFile& file = scanner::sourceFile();
    if (!file_helpers::openBytesForReading(file, String255(corpus.path), 1)) {
      state.SkipWithError("the corpus file does not open");
      return;
    }
    scanner::startFile(dos::atEndOfFile(file));
    scanner::clearLexicalState();
    scanner::fetchChar();
    reserved = 0;
    uint64_t scanned = 0;
    for (;;) {
      scanner::nextToken();
      if (scanner::tokenClass() == TokenClass::EndOfSource) break;
      reserved += scanner::tokenClass() == TokenClass::Reserved;
      scanned += scanner::tokenText().length();
      benchmark::DoNotOptimize(scanner::tokenText().bytes());
    }
    dos::closeByteFile(file);
    if (scanned != corpus.bytes) {
      state.SkipWithError("the tokens do not add up to the corpus");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
  state.counters["reserved"] = static_cast<double>(reserved);
}
BENCHMARK(scanCorpus)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
