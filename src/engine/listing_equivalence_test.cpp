// The listing pass writes pieces, whole blocks of tokens with their reserved words marked, through
// the devices' fast paths. These tests hold it to the plain way: every token on its own, each
// reserved one between emphasis requests, byte for byte, on every printer stream and the
// display's transcript, by both sets of rules, for every corpus file and for random sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/display_device.h"
#include "devices/printer_devices.h"
#include "engine/dialect.h"
#include "engine/listing.h"
#include "engine/scanner.h"
#include "platform/dos_files.h"
#include "platform/memory_host.h"
#include "support/corpus.h"
#include "support/file_helpers.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

Scanner scanner;  // large: one for the test binary, as a run has one

// The plain way through an open file.
uint8_t listByTokens(OutputDevice& device) {
  scanner.clearLexicalState();
  device.emphasisOff();
  scanner.fetchChar();
  for (;;) {
    scanner.nextToken();
    if (scanner.readError() != 0) return scanner.readError();
    if (scanner.tokenClass() == TokenClass::EndOfSource) return 0;
    bool reserved = scanner.tokenClass() == TokenClass::Reserved;
    if (reserved) device.emphasisOn();
    device.write(scanner.tokenText().view());
    if (reserved) device.emphasisOff();
  }
}

enum class Output { Epson, EpsonCondensed, Pageprinter, PageprinterCondensed, Transcript };
constexpr Output AllOutputs[] = {Output::Epson, Output::EpsonCondensed, Output::Pageprinter,
                                 Output::PageprinterCondensed, Output::Transcript};

GivenName named(const std::string& name) {
  return {name, name};
}

// What one run lists, all its sources one after another to one output, and which way.
struct Job {
  const std::vector<std::string>* sources;
  Dialect rules;
  Output output;
  bool byTokens;
  std::string printerFile;
};
Job job;

void listEach(OutputDevice& device) {
  ASSERT_FALSE(device.open().has_value());
  for (const std::string& source : *job.sources) {
    ASSERT_EQ(file_helpers::openBytesForReading(scanner.sourceFile(), source, 1), 0) << source;
    scanner.startFile(dos::atEndOfFile(scanner.sourceFile()));
    scanner.setDialect(job.rules);
    uint8_t code = job.byTokens ? listByTokens(device) : listing::listSource(scanner, device);
    ASSERT_EQ(code, 0) << source;
    dos::closeByteFile(scanner.sourceFile());
  }
  device.finish();
}

void runJob() {
  file_helpers::initFileHelpers();
  const bool condensed =
      job.output == Output::EpsonCondensed || job.output == Output::PageprinterCondensed;
  PrinterSettings settings{named(job.printerFile), named("*.none"), condensed};
  switch (job.output) {
    case Output::Epson:
    case Output::EpsonCondensed: {
      EpsonDevice epson(settings);
      listEach(epson);
      break;
    }
    case Output::Pageprinter:
    case Output::PageprinterCondensed: {
      PageprinterDevice pageprinter(settings);
      listEach(pageprinter);
      break;
    }
    case Output::Transcript: {
      DisplayDevice display;
      listEach(display);
      break;
    }
  }
}

// The listing of all the sources on the given output, the fast way or token by token.
std::string listing(const std::vector<std::string>& sources, Dialect rules, Output output,
                    bool byTokens, const std::string& printerFile) {
  job = {&sources, rules, output, byTokens, printerFile};
  platform::MemoryHost host;
  host.captureTranscript = output == Output::Transcript;
  int status = platform::runInProcess(host, {}, runJob);
  EXPECT_EQ(status, 0);
  return output == Output::Transcript ? host.standardOutput
                                      : testing_support::readFile(printerFile);
}

// Every source by both sets of rules, on every output.
void expectSameListings(const std::vector<std::string>& sources, const std::string& printerFile) {
  for (Dialect rules : {Dialect::TurboPascal, Dialect::FreePascal}) {
    for (Output output : AllOutputs) {
      std::string fast = listing(sources, rules, output, false, printerFile);
      std::string plain = listing(sources, rules, output, true, printerFile);
      if (fast == plain) continue;
      std::size_t at = 0;
      while (at < fast.size() && at < plain.size() && fast[at] == plain[at]) ++at;
      ADD_FAILURE() << (rules == Dialect::FreePascal ? "Free Pascal" : "Turbo Pascal")
                    << " rules, output " << static_cast<int>(output)
                    << ": the listings differ from byte " << at << " (" << fast.size() << " and "
                    << plain.size() << " bytes)";
    }
  }
}

TEST(ListingEquivalence, RandomSourcesListAsTokenByToken) {
  // The bytes that matter, at sizes around the block boundaries: words that reach a block's
  // end, comments and strings open across it, reserved words in every letter case.
  // Free Pascal's too: both comment brackets nested, line comments, numbers and escapes.
  const std::string alphabet = "{}'  ;\r\n\tEndoObeginIF_9xyz()*/$%&.e+\x80\xff";
  const char* words[] = {
      " end ",     "BEGIN", "implementation;", "{ procedure }", "'if'",   "Of",  "(* do *)",
      "// then\n", "1e5",   "&begin",          "$BEGIN",        "1.5E+3", "try", "class"};
  uint32_t seed = 2024;
  auto random = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  TempDir dir;
  std::vector<std::string> sources;
  for (int round = 0; round < 80; ++round) {
    std::size_t size = round < 30 ? 2040 + random(20) : 1 + random(9000);
    std::string text;
    while (text.size() < size) {
      uint32_t pick = random(12);
      if (pick == 0) {
        text += std::string(200 + random(400), 'w');  // long words
      } else if (pick < 5) {
        text += words[random(std::size(words))];
      } else {
        text += alphabet[random(static_cast<uint32_t>(alphabet.size()))];
      }
    }
    text.resize(size);
    sources.push_back(dir.write(std::to_string(round) + ".pas", text));
  }
  expectSameListings(sources, dir.join("out.prn"));
}

TEST(ListingEquivalence, EveryCorpusFileListsAsTokenByToken) {
  const std::vector<std::string>& files = testing_support::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
  TempDir dir;
  expectSameListings(files, dir.join("out.prn"));
}

}  // namespace
