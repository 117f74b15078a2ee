// Which rules each file is listed by, under the built program, and whole Free Pascal sources
// through the Epson stream against the tests' own reading of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fault_child.h"
#include "support/corpus.h"
#include "support/free_pascal_reference.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

using fault_testing::EpsonOff;
using fault_testing::EpsonOn;
using fault_testing::EpsonOpen;
using testing_support::readFile;
using testing_support::TempDir;

// What the printer receives for one file listed by the Free Pascal rules.
std::string freePascalListing(std::string_view source) {
  std::string out = EpsonOff;
  std::size_t at = 0;
  for (auto [begin, length] : testing_support::freePascalReservedSpans(source)) {
    out.append(source.substr(at, begin - at)).append(EpsonOn);
    out.append(source.substr(begin, length)).append(EpsonOff);
    at = begin + length;
  }
  return out.append(source.substr(at));
}

// One file listed to an Epson printer file; what the file holds after the open stream.
std::string listOne(const std::string& name, const std::string& source, const char* setting) {
  TempDir dir;
  dir.write(name, source);
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  if (setting != nullptr) options.environment = {{"QUORLIX_DIALECT", setting}};
  auto result = testing_support::runQuorlix({name, "out.prn", "/O=EPSON"}, options);
  EXPECT_EQ(result.status, 0) << name << ": " << result.output;
  std::string printed = readFile(dir.join("out.prn"));
  EXPECT_TRUE(printed.starts_with(EpsonOpen)) << name;
  return printed.substr(std::min(printed.size(), EpsonOpen.size()));
}

// By the Free Pascal rules "begin" and "try" are emphasised; by Turbo Pascal's the apostrophe
// in the line comment opens a string that runs to the end, and nothing is.
const std::string Telling = "// don't\nbegin try";
const std::string AsFreePascal =
    EpsonOff + "// don't\n" + EpsonOn + "begin" + EpsonOff + " " + EpsonOn + "try" + EpsonOff;
const std::string AsTurboPascal = EpsonOff + Telling;

std::string withModeAt(std::size_t offset, const std::string& directive = "{$MODE FPC}") {
  return std::string(offset, ' ') + directive + "\n" + Telling;
}

TEST(Dialect, EachFileGetsItsRulesFromTheSettingItsNameOrItsFirstBytes) {
  struct Case {
    const char* what;
    std::string name;
    std::string source;
    const char* setting;
    bool freePascal;
  };
  const Case cases[] = {
      {".pp", "a.pp", Telling, nullptr, true},
      {".PP", "A.PP", Telling, nullptr, true},
      {".lpr", "b.lpr", Telling, nullptr, true},
      {".DPR", "c.DPR", Telling, nullptr, true},
      {".Inc", "d.Inc", Telling, nullptr, true},
      {".pas", "e.pas", Telling, nullptr, false},
      {"another extension", "f.p", Telling, nullptr, false},
      {"pp not as the extension", "pp.pas", Telling, nullptr, false},
      {"mode directive at the start, small letters", "g.pas", "{$mode objfpc}\n" + Telling, nullptr,
       true},
      {"mode directive at byte 4090", "h.pas", withModeAt(4089), nullptr, true},
      {"mode directive ending on byte 4096", "i.pas", withModeAt(4090), nullptr, true},
      {"mode directive across byte 4096", "j.pas", withModeAt(4091), nullptr, false},
      {"mode directive at byte 4097", "k.pas", withModeAt(4096), nullptr, false},
      {"mode without its brace and dollar", "l.pas", "{ mode }\n" + Telling, nullptr, false},
      {"tp for a .pp file", "m.pp", Telling, "tp", false},
      {"TP for a file with a mode directive", "n.pas", withModeAt(0), "TP", false},
      {"Fpc for a .pas file", "o.pas", Telling, "Fpc", true},
      {"fpc for a file of another extension", "p.txt", Telling, "fpc", true},
      {"another value leaves it to the file", "q.pp", Telling, "delphi", true},
      {"an empty value too", "r.pas", Telling, "", false},
  };
  for (const Case& c : cases) {
    std::string printed = listOne(c.name, c.source, c.setting);
    std::string head = c.source.substr(0, c.source.size() - Telling.size());
    std::string expected = c.freePascal ? AsFreePascal : AsTurboPascal;
    expected.insert(EpsonOff.size(), head);
    EXPECT_TRUE(printed == expected) << c.what;
  }
}

TEST(Dialect, FilesOfOneRunEachGetTheirOwnRules) {
  TempDir dir;
  dir.write("a.pas", Telling);
  dir.write("b.pp", Telling);
  dir.write("c.pas", Telling);
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  auto result = testing_support::runQuorlix({"*.*", "out.prn", "/O=EPSON"}, options);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(readFile(dir.join("out.prn")) ==
              EpsonOpen + AsTurboPascal + "\x0c" + AsFreePascal + "\x0c" + AsTurboPascal);
}

bool holdsModeDirective(const std::string& text) {
  std::string head = text.substr(0, 4096);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head.find("{$MODE") != std::string::npos;
}

TEST(DialectCorpus, EveryFreePascalSourceIsListedByteForByte) {
  const std::vector<std::string>& pasFiles = testing_support::corpusFiles();
  if (pasFiles.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
  // Every .pp file, and every .pas file that a mode directive makes a Free Pascal source.
  std::vector<std::string> sources;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fpcsrc", error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error) && it->path().extension() == ".pp")
      sources.push_back(it->path().string());
  }
  std::sort(sources.begin(), sources.end());
  std::size_t ppFiles = sources.size();
  for (const std::string& path : pasFiles)
    if (holdsModeDirective(readFile(path))) sources.push_back(path);
  ASSERT_GT(ppFiles, 1000u);
  ASSERT_GT(sources.size() - ppFiles, 500u);

  TempDir dir;
  std::string expected = EpsonOpen;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::string text = readFile(sources[i]);
    char name[32];
    std::snprintf(name, sizeof name, i < ppFiles ? "f%05zu.pp" : "g%05zu.pas", i);
    dir.write(name, text);
    if (i > 0) expected += '\x0c';
    expected += freePascalListing(text);
  }
  testing_support::ProcessOptions options;
  options.directory = dir.path();
  auto result = testing_support::runQuorlix({"*.*", "out.prn", "/O=EPSON"}, options);
  ASSERT_EQ(result.status, 0) << result.output.substr(0, 2000);
  std::string printed = readFile(dir.join("out.prn"));
  if (printed == expected) return;
  // Name the first file that differs.
  std::size_t at = 0;
  while (at < printed.size() && at < expected.size() && printed[at] == expected[at]) ++at;
  std::size_t file = 0;
  for (std::size_t k = 0; k < at; ++k) file += expected[k] == '\x0c';
  ADD_FAILURE() << "the listing differs from byte " << at << ", in "
                << sources[std::min(file, sources.size() - 1)];
}

// A Free Pascal source that is one comment or line end never closed, at two sizes: listed
// whole, each byte once, in the time allowed and in the same memory.
TEST(DialectFaults, UnclosedAndDeepCommentsAreListedWholeInFlatMemory) {
  struct Case {
    const char* what;
    std::string (*make)(std::size_t size);
  };
  const Case cases[] = {
      {"a million braces", [](std::size_t n) { return std::string(n, '{'); }},
      {"parenthesis-star never closed",
       [](std::size_t n) {
         std::string text = "(*";
         while (text.size() < n) text += " begin 'x' { (* ";
         return text;
       }},
      {"line comment on the last byte",
       [](std::size_t n) {
         std::string text;
         while (text.size() + 8 < n) text += "x := 1; ";
         return text + "//";
       }},
      {"random bytes",
       [](std::size_t n) {
         std::string text;
         uint32_t seed = 7;
         while (text.size() < n) {
           seed = seed * 1664525u + 1013904223u;
           text.push_back(static_cast<char>(seed >> 24));
         }
         return text;
       }},
  };
  for (const Case& c : cases) {
    // Both files are made before either run, so that the two children start from the same
    // parent (a forked child's peak counts the pages it shares with the parent).
    TempDir dir;
    const std::string texts[2] = {c.make(1'000), c.make(1'000'000)};
    long peak[2] = {0, 0};
    for (int large = 0; large < 2; ++large)
      dir.write("src" + std::to_string(large) + ".pp", texts[large]);
    for (int large = 0; large < 2; ++large) {
      std::string name = "src" + std::to_string(large) + ".pp";
      auto result =
          fault_testing::runChild({name, "out.prn", "/O=EPSON"}, {.directory = dir.path()}, 60);
      ASSERT_EQ(result.status, 0) << c.what;
      EXPECT_TRUE(readFile(dir.join("out.prn")) == EpsonOpen + freePascalListing(texts[large]))
          << c.what << ", " << texts[large].size() << " bytes";
      peak[large] = result.peakKilobytes;
    }
    if (!fault_testing::Sanitized) {
      EXPECT_LE(peak[1], peak[0] + 256) << c.what;
    }
  }
}

}  // namespace
