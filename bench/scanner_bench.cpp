// The scanner alone over the joined corpus, with nothing written: token by token as the
// scanner's own interface hands them on, and in the pieces that the listing pass writes; by the
// Turbo Pascal rules, and the pieces by the Free Pascal rules too. Then the block work alone,
// with no file read: each block's bits built and its tokens gathered, by each set of rules.
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "bench_corpus.h"
#include "engine/free_pascal_rules.h"
#include "engine/scanner.h"
#include "engine/turbo_pascal_rules.h"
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
// The Turbo Pascal state after byte b, as the scanner's fetch moves it.
void stepTurboPascal(turbo_pascal::State& state, uint8_t b) {
  if (b == '\'' && !state.comment) state.string = !state.string;
  if ((b == '{' || b == '}') && !state.string) state.comment = b == '{';
}

// Every block of the corpus from memory: its first byte stepped over as the fetch that reads the
// block does, the rest gathered, and where a gather stops early (before a word that takes the
// block's last byte, or a long one) the bytes after the stop stepped over one by one.
void gatherBlocks(benchmark::State& state, Dialect dialect) {
  const bench::Corpus& corpus = bench::corpus();
  std::vector<uint8_t> bytes(corpus.bytes + block_bits::Overrun);
  std::ifstream(corpus.path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(corpus.bytes));
  static block_bits::BlockBits bits;
  static EmphasisedSpan spans[block_bits::MaxBlock / 3 + 2];
  uint64_t reserved = 0;
  for (auto _ : state) {
    reserved = 0;
    turbo_pascal::State turbo;
    free_pascal::State free;
    for (std::size_t at = 0; at < corpus.bytes; at += block_bits::MaxBlock) {
      const uint8_t* block = bytes.data() + at;
      const std::size_t last = std::min<std::size_t>(block_bits::MaxBlock, corpus.bytes - at) - 1;
      std::size_t found = 0;
      if (dialect == Dialect::FreePascal) {
        bits.buildFreePascal(block, last + 1);
        free_pascal::step(free, block[0]);
        std::size_t stop = free_pascal::gather(block, bits, 0, last, free, spans, found);
        while (stop < last) free_pascal::step(free, block[++stop]);
      } else {
        bits.build(block, last + 1);
        stepTurboPascal(turbo, block[0]);
        std::size_t stop = turbo_pascal::gather(block, bits, 0, last, turbo, spans, found);
        while (stop < last) stepTurboPascal(turbo, block[++stop]);
      }
      reserved += found;
    }
    benchmark::DoNotOptimize(reserved);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
  state.counters["reserved"] = static_cast<double>(reserved);
}
void gatherBlocksTurboPascal(benchmark::State& state) {
  gatherBlocks(state, Dialect::TurboPascal);
}
void gatherBlocksFreePascal(benchmark::State& state) {
  gatherBlocks(state, Dialect::FreePascal);
}

BENCHMARK(scanTokens)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scanPieces)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scanPiecesFreePascal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(gatherBlocksTurboPascal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(gatherBlocksFreePascal)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
