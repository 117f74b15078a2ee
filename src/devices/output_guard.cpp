#include "devices/output_guard.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_channels.h"
#include "platform/dos_paths.h"
#include "platform/dos_search.h"
#include "support/pascal_extensions.h"

namespace output_guard {

namespace {

// The listing's own search: ordinary files, read-only and archive ones included.
constexpr uint8_t ListingSearchMask = dos::ReadOnly | dos::Archive;
// Symbolic links followed at most, as Linux does.
constexpr int MaxLinks = 40;

std::string_view lastComponent(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string parentOf(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The path itself and every link on the way to the file: any of them with a Pascal extension
// marks the file as a source.
bool reachesPascalName(const std::string& linuxPath) {
  std::string path = linuxPath;
  for (int links = 0; links <= MaxLinks; ++links) {
    if (hasPascalExtension(lastComponent(path))) return true;
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return false;  // not a link: the file itself
    std::string_view next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? std::string(next) : dos::joinLinuxPath(parentOf(path), next);
  }
  return false;
}

bool sameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directory that the listing's search reads, as the search finds it.
bool searchDirectory(std::string_view sourcePattern, struct stat& directory) {
  std::size_t cut = sourcePattern.size();
  while (cut > 0 && !dos::isPathSeparator(sourcePattern[cut - 1])) --cut;
  std::string linuxDirectory = ".";
  if (cut > 0 && dos::resolveExisting(sourcePattern.substr(0, cut), linuxDirectory) != 0)
    return false;
  return stat(linuxDirectory.c_str(), &directory) == 0;
}

}  // namespace

bool isConsoleFile(std::string_view outputName) {
  if (outputName.empty() || dos::isDeviceName(outputName)) return false;
  std::string linuxPath;
  struct stat output, console;
  return dos::resolveExisting(outputName, linuxPath) == 0 &&
         stat(linuxPath.c_str(), &output) == 0 && S_ISREG(output.st_mode) &&
         fstat(STDOUT_FILENO, &console) == 0 && sameIdentity(output, console);
}

bool hasPascalExtension(std::string_view name) {
  return pascal_extensions::extensionOf(name) != nullptr;
}

bool wouldDestroySource(std::string_view outputName, std::string_view sourcePattern) {
  if (outputName.empty() || dos::isDeviceName(outputName)) return false;
  std::string linuxPath;
  if (dos::resolveExisting(outputName, linuxPath) != 0) return false;
  struct stat output;
  if (stat(linuxPath.c_str(), &output) != 0 || !S_ISREG(output.st_mode)) return false;
  if (reachesPascalName(linuxPath)) return true;

  // The output's own directory entry, which the search may find under the output's name.
  struct stat outputDirectory, searchedDirectory;
  bool ownEntryKnown = stat(parentOf(linuxPath).c_str(), &outputDirectory) == 0 &&
                       searchDirectory(sourcePattern, searchedDirectory) &&
                       sameIdentity(outputDirectory, searchedDirectory);
  std::string_view ownName = lastComponent(linuxPath);

  bool another = false;
  dos::SearchRecord record;
  // The search runs to its end, as the listing's does, so that it leaves nothing behind.
  for (dos::findFirst(sourcePattern, ListingSearchMask, record); dos::dosError() == 0;
       dos::findNext(record)) {
    if (record.device != output.st_dev || record.inode != output.st_ino) continue;
    if (ownEntryKnown && record.name.view() == ownName) continue;
    another = true;
  }
  return another;
}

}  // namespace output_guard
