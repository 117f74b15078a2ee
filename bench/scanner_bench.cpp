// The scanner alone over the joined corpus, with nothing written: token by token as the
// scanner's own interface hands them on, and in the pieces that the listing pass writes; by the
// Turbo Pascal rules, and the pieces by the Free Pascal rules too.
#include <benchmark/benchmark.h>

#include "bench_corpus.h"
#include "engine/scanner.h"
#include "platform/dos_files.h"
#include "platform/dos_services.h"
#include "support/file_helpers.h"

namespace {

enum class Way { Tokens, Pieces };

Scanner scanner;

void scan(benchmark::State& state, Way way, Dialect dialect = Dialect::TurboPascal) {
  const bench::Corpus& corpus = bench::corpus();
  dos::initDosServices();
  file_helpers::initFileHelpers();
  uint64_t reserved = 0;
  for (auto _ : state) {
    dos::ByteFile& file = scanner.sourceFile();
    if (file_helpers::openBytesForReading(file, corpus.path, 1) != 0) {
      state.SkipWithError("the corpus file does not open");
      return;
    }
    scanner.startFile(dos::atEndOfFile(file));
    scanner.setDialect(dialect);
    scanner.clearLexicalState();
    scanner.fetchChar();
    reserved = 0;
    uint64_t scanned = 0;
    for (;;) {
      std::string_view text;
      if (way == Way::Tokens) {
        scanner.nextToken();
        text = scanner.tokenText().view();
      } else {
        scanner.nextPiece();
        text = scanner.pieceText();
      }
      if (scanner.tokenClass() == TokenClass::EndOfSource) break;
      reserved += scanner.tokenClass() == TokenClass::Reserved;
      if (way == Way::Pieces) reserved += scanner.pieceSpanCount();
      scanned += text.size();
      benchmark::DoNotOptimize(text.data());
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

void scanTokens(benchmark::State& state) {
  scan(state, Way::Tokens);
}
void scanPieces(benchmark::State& state) {
  scan(state, Way::Pieces);
}
void scanPiecesFreePascal(benchmark::State& state) {
  scan(state, Way::Pieces, Dialect::FreePascal);
}
BENCHMARK(scanTokens)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scanPieces)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scanPiecesFreePascal)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
