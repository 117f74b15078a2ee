// Arbitrary command lines of up to six parameters, run in-process over a small fixture
// directory. Input: the parameters, separated by NUL bytes.
//
// Every run ends with a status of the defined set (0, 1, the code of a failed I/O check, 255),
// never with a crash or a hang; nothing is removed; a file is only ever created or changed where
// a parameter names it (its last path component, ignoring letter case); and nothing appears
// beside the working directory. Command lines that name a place outside the fixture themselves
// (a path from the root, "..") are passed over: writing there would be what the user asked for.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_params.h"
#include "platform/memory_host.h"
#include "shell/driver.h"
#include "support/byte_reader.h"
#include "support/check.h"
#include "support/fixture_dir.h"

namespace {

using fuzzing::require;

constexpr std::size_t MaxParameters = 6;
const std::string Work = "work";

// The fixture: ordinary sources in both letter cases, an empty one, a hidden one, a directory
// whose name matches *.PAS, a subdirectory with a source, and files that are not sources.
const std::map<std::string, std::string> FixtureFiles = {
    {"a.pas", "program a; begin writeln('a') end.\r\n"},
    {"B.PAS", "{ B } UNIT b; INTERFACE IMPLEMENTATION END.\r\n"},
    {"empty.pas", ""},
    {".hidden.pas", "begin end."},
    {"c.txt", "not pascal\n"},
    {"readme", "no extension\n"},
    {"sub/d.pas", "procedure d; begin end;\n"},
};
const std::vector<std::string> FixtureDirectories = {"sub", "dir.pas"};

// Path (below the working directory) -> contents, for every regular file; directories map to
// a marker that no file holds.
using Snapshot = std::map<std::string, std::string>;
const std::string DirectoryMarker = std::string("\0directory\0", 11);

void scan(const std::string& directory, const std::string& prefix, Snapshot& into) {
  DIR* dir = opendir(directory.c_str());
  require(dir != nullptr, "cannot read the fixture");
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = directory + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      into[prefix + name] = DirectoryMarker;
      scan(path, prefix + name + "/", into);
    } else {
      into[prefix + name] = fuzzing::readFile(path);
    }
  }
  closedir(dir);
}

Snapshot fixtureState;

void buildFixture(const std::string& root) {
  std::string work = root + "/" + Work;
  mkdir(work.c_str(), 0755);
  for (const std::string& d : FixtureDirectories) mkdir((work + "/" + d).c_str(), 0755);
  for (const auto& [name, contents] : FixtureFiles) fuzzing::writeFile(work + "/" + name, contents);
  fixtureState.clear();
  scan(work, "", fixtureState);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string lastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The parameters as the program sees them: joined with blanks, split at bytes of 32 and below.
std::vector<std::string> dosParameters(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& a : arguments) joined += (joined.empty() ? "" : " ") + a;
  std::vector<std::string> parameters;
  std::string current;
  for (char c : joined + " ") {
    if (static_cast<uint8_t>(c) <= 32) {
      if (!current.empty()) parameters.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return parameters;
}

// A parameter that names a place outside the working directory: a path from the root (a
// leading "\", or a "/" that is followed by another) or one that climbs with "..".
bool leavesFixture(const std::string& parameter) {
  if (parameter.find("..") != std::string::npos) return true;
  if (parameter[0] == '\\') return true;
  return parameter.find('/', 1) != std::string::npos;
}

bool definedStatus(int status) {
  static constexpr int Defined[] = {0,   1,   2,   3,   4,   5,   100, 101, 102, 103,
                                    104, 105, 106, 150, 152, 159, 160, 162, 255};
  return std::find(std::begin(Defined), std::end(Defined), status) != std::end(Defined);
}

void checkAndRestore(const std::string& root, const std::vector<std::string>& parameters) {
  Snapshot beside;
  scan(root, "", beside);
  for (const auto& [path, contents] : beside)
    require(path == Work || path.rfind(Work + "/", 0) == 0,
            "the run wrote beside its working directory");

  std::vector<std::string> named;
  for (const std::string& p : parameters) named.push_back(lower(lastComponent(p)));
  auto isNamed = [&](const std::string& path) {
    return std::find(named.begin(), named.end(), lower(lastComponent(path))) != named.end();
  };

  std::string work = root + "/" + Work;
  Snapshot now;
  scan(work, "", now);
  bool changed = false;
  for (const auto& [path, contents] : fixtureState) {
    auto found = now.find(path);
    require(found != now.end(), "the run removed a file of the fixture");
    if (found->second != contents) {
      require(contents != DirectoryMarker && found->second != DirectoryMarker,
              "a directory of the fixture changed its kind");
      require(isNamed(path), "the run changed a file that no parameter names");
      changed = true;
    }
  }
  for (const auto& [path, contents] : now) {
    if (fixtureState.count(path)) continue;
    require(contents != DirectoryMarker, "the run made a directory");
    require(isNamed(path), "the run made a file that no parameter names");
    std::string name = lastComponent(path);
    require(name == lower(name), "a new file's name is not in small letters");
    unlink((work + "/" + path).c_str());
  }
  if (changed)
    for (const auto& [name, contents] : FixtureFiles)
      fuzzing::writeFile(work + "/" + name, contents);
}

std::string fixtureRoot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixtureRoot = fuzzing::makeFixtureDirectory("command-line-fuzz");
  buildFixture(fixtureRoot);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (arguments.size() == MaxParameters) break;
      arguments.emplace_back();
    } else {
      arguments.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (size == 0) arguments.clear();
  std::vector<std::string> parameters = dosParameters(arguments);
  for (const std::string& p : parameters)
    if (leavesFixture(p)) return -1;  // not added to the corpus

  int status;
  {
    fuzzing::InFixture inFixture;
    require(chdir(Work.c_str()) == 0, "cannot enter the working directory");
    platform::MemoryHost host;
    status = platform::runInProcess(host, arguments, driver::runProgram);
  }
  require(definedStatus(status), "the run ended with a status outside the defined set");
  checkAndRestore(fixtureRoot, parameters);
  return 0;
}
