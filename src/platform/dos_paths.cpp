#include "platform/dos_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/ascii_case.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"

namespace dos {

namespace {

constexpr std::size_t NameMax = 255;

// Outcome of looking one component up in a directory.
enum class Lookup { Found, Missing, Failed };

// Finds `component` in the Linux directory `directory`: the exact name when it exists, otherwise
// the smallest name in byte order that equals it ignoring case. On Failed, `code` is the DOS
// code of what stopped the lookup.
Lookup findComponent(const std::string& directory, std::string_view component, std::string& found,
                     uint8_t& code) {
  std::string exact = joinLinuxPath(directory, component);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) {
    found.assign(component);
    return Lookup::Found;
  }
  if (errno != ENOENT) {
    code = errno == ENOTDIR ? 3 : openErrorCode(errno);
    return Lookup::Failed;
  }
  int fd = open(directory.empty() ? "." : directory.c_str(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  // A directory that may be searched but not read: the name is found in a spelling it means, so
  // that an output made there in small letters never lands on a file that was not looked at.
  if (fd < 0 && errno == EACCES) {
    fd = open(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const bool any = fd >= 0 && findMeantSpelling(fd, component, found);
    if (fd >= 0) close(fd);
    return any ? Lookup::Found : Lookup::Missing;
  }
  if (fd < 0) {
    code = errno == ENOENT || errno == ENOTDIR ? 3 : openErrorCode(errno);
    return Lookup::Failed;
  }
  bool any = false;
  forEachEntry(fd, [&](std::string_view name, unsigned char) {
    if (!equalIgnoringCase(name, component)) return;
    if (!any || name < std::string_view(found)) found.assign(name);
    any = true;
  });
  close(fd);
  return any ? Lookup::Found : Lookup::Missing;
}

// The Linux path that the components of `dosPath` resolve to, each found ignoring case.
uint8_t resolveComponents(std::string_view dosPath, std::string& linuxPath) {
  if (hasDrivePrefix(dosPath)) return PathNotFound;
  if (dosPath.size() > MaxPathLength) return PathNotFound;
  if (dosPath.empty()) return FileNotFound;
  if (dosPath.find('\0') != std::string_view::npos) return FileNotFound;
  linuxPath.clear();
  if (isPathSeparator(dosPath[0])) linuxPath.push_back('/');
  std::string found;
  std::size_t at = 0;
  while (at < dosPath.size()) {
    while (at < dosPath.size() && isPathSeparator(dosPath[at])) ++at;
    if (at == dosPath.size()) break;
    std::size_t end = at;
    while (end < dosPath.size() && !isPathSeparator(dosPath[end])) ++end;
    std::string_view component = dosPath.substr(at, end - at);
    bool last =
        end == dosPath.size() || dosPath.find_first_not_of("\\/", end) == std::string_view::npos;
    at = end;
    if (component.size() > NameMax) return PathNotFound;
    if (component == "." || component == "..") {
      linuxPath = joinLinuxPath(linuxPath, component);
      struct stat st;
      if (stat(linuxPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
      continue;
    }
    uint8_t code = 0;
    switch (findComponent(linuxPath, component, found, code)) {
      case Lookup::Found:
        linuxPath = joinLinuxPath(linuxPath, found);
        break;
      case Lookup::Missing:
        return last ? 2 : 3;
      case Lookup::Failed:
        return code;
    }
    if (linuxPath.size() >= PATH_MAX) return PathNotFound;
  }
  if (linuxPath.empty()) linuxPath.push_back('.');
  // A trailing separator asks for a directory; Linux checks that when the path is used.
  if (isPathSeparator(dosPath.back()) && linuxPath.back() != '/') linuxPath.push_back('/');
  return 0;
}

}  // namespace

bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool hasDrivePrefix(std::string_view dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return false;
  char c = dosPath[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string joinLinuxPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

PathParts splitPath(std::string_view text) {
  std::size_t nameStart = 0;
  for (std::size_t i = text.size(); i > 0; --i) {
    char c = text[i - 1];
    if (isPathSeparator(c) || c == ':') {
      nameStart = i;
      break;
    }
  }
  PathParts parts;
  parts.directory = text.substr(0, nameStart);
  std::string_view rest = text.substr(nameStart);
  std::size_t period = rest == "." || rest == ".." ? std::string_view::npos : rest.rfind('.');
  parts.name = rest.substr(0, period);
  if (period != std::string_view::npos) parts.extension = rest.substr(period);
  return parts;
}

bool findMeantSpelling(int directoryFd, std::string_view name, std::string& found) {
  std::string typed(name), lowerExtension(name), lower(name), upper(name);
  const std::size_t period = name.rfind('.');
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<uint8_t>(name[i]);
    lower[i] = static_cast<char>(ascii_case::lowerCaseLetter(byte));
    upper[i] = static_cast<char>(ascii_case::upperCaseLetter(byte));
    if (period != std::string_view::npos && i > period) lowerExtension[i] = lower[i];
  }
  std::string* const spellings[] = {&typed, &lowerExtension, &lower, &upper};
  for (std::size_t i = 0; i < std::size(spellings); ++i) {
    std::string& spelling = *spellings[i];
    // Most names read the same in several spellings: each is looked up once.
    bool tried = false;
    for (std::size_t before = 0; before < i; ++before) tried |= *spellings[before] == spelling;
    struct stat st;
    if (!tried && fstatat(directoryFd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = std::move(spelling);
      return true;
    }
  }
  return false;
}

uint8_t resolveExisting(std::string_view dosPath, std::string& linuxPath) {
  return resolveComponents(dosPath, linuxPath);
}

uint8_t resolveParent(std::string_view dosPath, std::string& linuxDirectory,
                      std::string& lastComponent) {
  if (hasDrivePrefix(dosPath)) return PathNotFound;
  if (dosPath.size() > MaxPathLength) return PathNotFound;
  std::size_t cut = dosPath.size();
  while (cut > 0 && !isPathSeparator(dosPath[cut - 1])) --cut;
  lastComponent.assign(dosPath.substr(cut));
  // Linux names hold no byte 0: a name with one cannot be made.
  if (lastComponent.find('\0') != std::string::npos) return PathNotFound;
  std::string_view directoryPart = dosPath.substr(0, cut);
  if (directoryPart.empty()) {
    linuxDirectory.assign(1, '.');
    return 0;
  }
  std::size_t end = directoryPart.find_last_not_of("\\/");
  if (end != std::string_view::npos) directoryPart = directoryPart.substr(0, end + 1);
  uint8_t code = resolveComponents(directoryPart, linuxDirectory);
  if (code != 0) return code == FileNotFound ? uint8_t{PathNotFound} : code;
  struct stat st;
  if (stat(linuxDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
  return 0;
}

}  // namespace dos
