// Whole runs of the built program to a printer file: the file holds exactly what a printer would
// receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/printer_streams.h"
#include "support/reserved_words.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace printer_streams;
using namespace std::literals;
using testing_support::readFile;
using testing_support::runQuorlix;
using testing_support::TempDir;

namespace {

const std::string FormFeed = "\x0C";

using Fixture = std::string_view;

// Reserved words in any letter case; nothing inside comments or strings; ESC and NUL bytes in the
// text pass unchanged.
const Fixture Hello =
    "|program| Hello;\r\n|BEGIN|\r\n  WriteLn('begin {not} end');\r\n|End|.\r\n"sv;
const Fixture Empty = ""sv;
const Fixture Odd = "{ begin } |unit| odd; |interface| x_end: |string|; goto\x1B\x47\x00 |end|"sv;
const Fixture Last = "|var| i:integer;\n"sv;

testing_support::ProcessResult listTo(const TempDir& dir, const PrinterSetting& setting,
                                      const std::string& output = "out.prn",
                                      const char* dialect = nullptr) {
  std::vector<std::string> arguments = {"*.pas", output};
  arguments.insert(arguments.end(), setting.switches.begin(), setting.switches.end());
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  if (dialect != nullptr) options.environment = {{"QUORLIX_DIALECT", dialect}};
  return runQuorlix(arguments, options);
}

}  // namespace

TEST(PrinterOutput, OpenStreamsHaveTheirLengths) {
  const std::array<std::size_t, 4> sizes = {8, 12, 106, 102};
  for (std::size_t i = 0; i < sizes.size(); ++i)
    EXPECT_EQ(printerSettings()[i].open.size(), sizes[i]) << printerSettings()[i].name;
}

TEST(PrinterOutput, DiskFileHoldsTheOpenStreamThenEachFileWithFormFeedsBetween) {
  struct Case {
    const char* name;
    std::vector<Fixture> files;  // listed in this order
  };
  const Case cases[] = {
      {"one file", {Hello}},
      {"one empty file", {Empty}},
      {"three files", {Empty, Hello, Odd}},
      {"empty file among them", {Hello, Empty, Last}},
      {"empty file last", {Hello, Odd, Last, Empty}},
  };
  for (const Case& c : cases) {
    for (const PrinterSetting& setting : printerSettings()) {
      SCOPED_TRACE(std::string(c.name) + ", " + setting.name);
      TempDir dir;
      std::string expected = setting.open;
      for (std::size_t i = 0; i < c.files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%zu.pas", i);
        dir.write(name, sourceOf(c.files[i]));
        if (i > 0) expected += FormFeed;
        expected += listingOf(c.files[i], setting);
      }
      auto result = listTo(dir, setting);
      EXPECT_EQ(result.status, 0) << result.output;
      EXPECT_EQ(readFile(dir.join("out.prn")), expected);
    }
  }
}

TEST(PrinterOutput, ConsoleShowsOnlyTheProgressLines) {
  TempDir dir;
  dir.write("a.pas", "begin end.\n");
  dir.write("b.pas", "end\n");
  auto result = listTo(dir, printerSettings()[0]);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Beautifying: a.pas\nBeautifying: b.pas\n"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("begin"), std::string::npos) << result.output;
}

namespace {

using testing_support::isReservedWord;

bool continuesWord(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Takes the emphasis sequences out of one file's listing; every pair must stand around a reserved
// word. Returns the text that is left.
std::string plainText(std::string_view listing, const PrinterSetting& setting,
                      const std::string& file) {
  std::string text;
  EXPECT_TRUE(listing.starts_with(setting.off)) << file;
  listing.remove_prefix(std::min(listing.size(), setting.off.size()));
  bool emphasised = false;
  std::size_t wordStart = 0;
  while (!listing.empty()) {
    const std::string& expected = emphasised ? setting.off : setting.on;
    if (listing.starts_with(expected)) {
      listing.remove_prefix(expected.size());
      if (emphasised) {
        std::string word = text.substr(wordStart);
        EXPECT_TRUE(isReservedWord(word)) << file << ": emphasised \"" << word << "\"";
        if (!listing.empty() && listing.front() != '\x1B') {
          EXPECT_FALSE(continuesWord(listing.front())) << file << ": after " << word;
        }
      }
      wordStart = text.size();
      emphasised = !emphasised;
    } else {
      EXPECT_NE(listing.front(), '\x1B') << file << ": stray ESC at text offset " << text.size();
      text.push_back(listing.front());
      listing.remove_prefix(1);
    }
  }
  EXPECT_FALSE(emphasised) << file << ": emphasis left on";
  return text;
}

}  // namespace

// A sample of real sources, listed in one run per setting: taking out the open stream and the
// emphasis sequences gives back every source's bytes exactly. Sources that hold ESC or form feed
// bytes themselves are left out, as they would make the output ambiguous to take apart.
TEST(PrinterOutput, CorpusListingIsTheSourcesWithEmphasisAroundReservedWords) {
  const auto& corpus = testing_support::corpusFiles();
  if (corpus.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
  TempDir dir;
  std::vector<std::string> names, sources;
  std::size_t total = 0;
  for (std::size_t i = 0; i < corpus.size() && total < 4'000'000; i += 17) {
    std::string text = readFile(corpus[i]);
    if (text.find_first_of("\x1B\x0C") != std::string::npos) continue;
    char name[32];
    std::snprintf(name, sizeof name, "f%05zu.pas", i);
    dir.write(name, text);
    names.push_back(corpus[i]);
    sources.push_back(std::move(text));
    total += sources.back().size();
  }
  ASSERT_GT(sources.size(), 10u);

  // Every file by the Turbo Pascal rules, those with a mode directive too.
  for (const PrinterSetting& setting : printerSettings()) {
    SCOPED_TRACE(setting.name);
    auto result = listTo(dir, setting, "out.prn", "tp");
    ASSERT_EQ(result.status, 0) << result.output;
    std::string output = readFile(dir.join("out.prn"));
    ASSERT_TRUE(output.starts_with(setting.open));
    std::string_view rest = std::string_view(output).substr(setting.open.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
      std::size_t end = i + 1 < sources.size() ? rest.find('\x0C') : rest.size();
      ASSERT_NE(end, std::string_view::npos) << "missing form feed after " << names[i];
      ASSERT_EQ(plainText(rest.substr(0, end), setting, names[i]), sources[i]) << names[i];
      rest.remove_prefix(std::min(rest.size(), end + 1));
    }
    EXPECT_TRUE(rest.empty()) << rest.size() << " bytes after the last file";
  }
}
