// Whole runs of a long listing on one, two and three processors and on all those the tests may
// use. How many there are decides whether the background writer and reader run; the bytes
// written, the messages and the status are the same every way.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runQuorlix;
using testing_support::TempDir;

namespace {

// Some 3 MB of Pascal by both sets of rules: words reserved by either or by none, in any letter
// case, numbers, comments of every kind and strings, with words that look reserved inside them.
std::string longSource() {
  const std::vector<std::string> pieces = {"begin",      "END",       "Procedure",
                                           "operator",   "class",     "Count",
                                           "x1",         "_tmp",      "12",
                                           "3.5e+2",     "$FF",       "&17",
                                           " ",          "  ",        "\t",
                                           ";",          ":=",        "(",
                                           ")",          "\r\n",      "\n",
                                           "{ begin } ", "(* end *)", "// then\n",
                                           "'begin'",    "'it''s'",   "{$mode objfpc}",
                                           "#13",        "^"};
  std::mt19937 random(29);
  std::string source;
  while (source.size() < 3 * 1024 * 1024) source += pieces[random() % pieces.size()];
  return source;
}

struct Listed {
  ProcessResult result;
  std::string written;  // the printer file or the transcript
};

Listed list(const TempDir& dir, const std::vector<std::string>& switches, const char* dialect,
            const std::vector<int>& processors) {
  const std::string written = dir.join("written");
  std::remove(written.c_str());
  ProcessOptions options;
  options.directory = dir.path();
  options.environment = {{"QUORLIX_DIALECT", dialect}};
  options.processors = processors;
  std::vector<std::string> arguments = {"long.pas"};
  if (switches.empty()) {
    options.standardOutputPath = written;  // the display listing's transcript
  } else {
    arguments.push_back("written");
    arguments.insert(arguments.end(), switches.begin(), switches.end());
  }
  Listed run{runQuorlix(arguments, options), ""};
  run.written = readFile(written);
  return run;
}

TEST(ProcessorCount, ALongListingIsTheSameOnAnyNumberOfProcessors) {
  const std::vector<int> usable = testing_support::usableProcessors();
  ASSERT_FALSE(usable.empty());
  std::vector<std::vector<int>> sets;
  for (std::size_t count = 1; count <= 3 && count <= usable.size(); ++count)
    sets.emplace_back(usable.begin(), usable.begin() + static_cast<std::ptrdiff_t>(count));
  if (usable.size() > 3) sets.push_back({});  // all of them

  TempDir dir;
  dir.write("long.pas", longSource());
  const std::vector<std::vector<std::string>> listings = {{"/o=epson"}, {"/o=3812"}, {}};
  for (const char* dialect : {"tp", "fpc"}) {
    for (const auto& switches : listings) {
      const std::string name =
          std::string(dialect) + (switches.empty() ? " display" : " " + switches[0]);
      // On one processor no thread starts: the reference.
      const Listed reference = list(dir, switches, dialect, sets.front());
      ASSERT_EQ(reference.result.status, 0) << name << reference.result.errors;
      ASSERT_GT(reference.written.size(), 3u * 1024 * 1024) << name;
      for (std::size_t s = 1; s < sets.size(); ++s) {
        const Listed run = list(dir, switches, dialect, sets[s]);
        const std::string where = name + " on " +
                                  (sets[s].empty() ? "all" : std::to_string(sets[s].size())) +
                                  " processors";
        EXPECT_EQ(run.result.status, reference.result.status) << where;
        EXPECT_EQ(run.result.output, reference.result.output) << where;
        EXPECT_EQ(run.result.errors, reference.result.errors) << where;
        EXPECT_TRUE(run.written == reference.written) << where;
      }
    }
  }
}

}  // namespace
