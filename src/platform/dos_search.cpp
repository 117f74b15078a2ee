#include "platform/dos_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "charset/utf8.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/growing_buffer.h"
#include "platform/runtime.h"

// A search reads its directory once, when it starts, and keeps the names that match in one
// buffer, so memory grows with the matching names (about their total length) and a listing of n
// names costs one read of the directory and one sort. The first match is picked out without
// sorting, so a search that stops there (an existence check) never sorts.

namespace dos {

namespace {

constexpr std::size_t SearchSlots = 4;

}  // namespace

struct SearchRecord::State {
  bool inUse = false;
  uint32_t id = 0;
  uint64_t lastUse = 0;
  int directoryFd = -1;
  bool unreadable = false;  // the directory may be searched (x) but not read (r)
  uint8_t mask = 0;
  // The matching names, each as its length (one byte), its bytes and a byte 0 for the Linux
  // calls; and where each starts, as 32-bit offsets.
  GrowingBuffer names;
  GrowingBuffer starts;
  std::size_t count = 0;
  std::size_t next = 0;  // names from the next-th start on are still to be returned
  bool sorted = false;   // the starts after the first are in ascending byte order of their names
  uint32_t* startList() { return reinterpret_cast<uint32_t*>(starts.data()); }
  std::string_view nameFrom(uint32_t start) const {
    const char* at = names.data() + start;
    return std::string_view(at + 1, static_cast<uint8_t>(*at));
  }
  std::string_view nameAt(std::size_t i) { return nameFrom(startList()[i]); }
};

namespace {

SearchRecord::State slots[SearchSlots];
uint32_t lastSearchId = 0;
uint64_t useClock = 0;
uint8_t lastDosError = NoError;

bool isDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

// The bytes of the character that name[at] begins: a UTF-8 sequence for one printable character
// (whatever cells a terminal would give it), otherwise the byte alone.
std::size_t characterLength(std::string_view name, std::size_t at) {
  const utf8::Decoded decoded = utf8::decode(reinterpret_cast<const uint8_t*>(name.data()) + at,
                                             name.size() - at, utf8::Cells::Ignored);
  return decoded.kind == utf8::Decoded::Kind::Character ? decoded.length : 1;
}

// "*" any run of characters (periods too), "?" exactly one, letters in any case.
bool matchesWildcards(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += characterLength(name, n);
    } else if (p < pattern.size() && lowerCaseLetter(static_cast<uint8_t>(pattern[p])) ==
                                         lowerCaseLetter(static_cast<uint8_t>(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// As DOS matches: a pattern ending in ".*" also takes names without a period ("*.*" any name).
bool matchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (matchesWildcards(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return matchesWildcards(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// The attributes that decide whether an entry is found: hidden, system, directory.
uint8_t specialAttributes(std::string_view name, mode_t mode) {
  uint8_t attributes = 0;
  if (S_ISDIR(mode))
    attributes |= Directory;
  else if (!S_ISREG(mode))
    attributes |= System;
  if (name[0] == '.' && !isDotEntry(name)) attributes |= Hidden;
  return attributes;
}

// What the entry is, following a symbolic link; a dangling link is a system entry.
bool entryMode(int directoryFd, std::string_view name, unsigned char type, mode_t& mode) {
  switch (type) {
    case DT_DIR:
      mode = S_IFDIR;
      return true;
    case DT_REG:
      mode = S_IFREG;
      return true;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      mode = S_IFIFO;
      return true;
    default:
      break;
  }
  // Directory entry names end in a byte 0.
  struct stat st;
  if (fstatat(directoryFd, name.data(), &st, 0) != 0 &&
      fstatat(directoryFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  mode = st.st_mode;
  return true;
}

// A dangling link is not read-only: writing it would make its file.
bool mayNotWrite(int directoryFd, const char* name) {
  if (faccessat(directoryFd, name, W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
}

bool foundWith(uint8_t special, uint8_t mask) {
  return (special & ~mask & (Hidden | System | Directory)) == 0;
}

// The directory's entries, or where it cannot be read the first spelling of the pattern that
// names an entry.
template <typename Visit>
void forEachCandidate(SearchRecord::State& state, std::string_view pattern, Visit&& visit) {
  if (!state.unreadable) {
    forEachEntry(state.directoryFd, visit);
    return;
  }
  // Such a directory has no list of names: a pattern without wildcards can still name its file.
  if (pattern.find_first_of("*?") != std::string_view::npos) return;
  std::string found;
  if (findMeantSpelling(state.directoryFd, pattern, found))
    visit(std::string_view(found), static_cast<unsigned char>(DT_UNKNOWN));
}

// Reads the directory once and keeps every name that the pattern and the mask take; the
// smallest goes first.
void collect(SearchRecord::State& state, std::string_view pattern) {
  runtime::checkBreak();
  forEachCandidate(state, pattern, [&](std::string_view name, unsigned char type) {
    if (!matchesPattern(pattern, name)) return;
    mode_t mode;
    if (!entryMode(state.directoryFd, name, type, mode)) return;
    if (!foundWith(specialAttributes(name, mode), state.mask)) return;
    auto start = static_cast<uint32_t>(state.names.size());
    state.starts.append(&start, sizeof start);
    char* at = state.names.extend(name.size() + 2);
    at[0] = static_cast<char>(name.size());  // Linux names are at most 255 bytes
    std::memcpy(at + 1, name.data(), name.size());
    at[name.size() + 1] = '\0';
    ++state.count;
  });
  if (state.count == 0) return;
  uint32_t* starts = state.startList();
  std::size_t smallest = 0;
  for (std::size_t i = 1; i < state.count; ++i)
    if (state.nameAt(i) < state.nameAt(smallest)) smallest = i;
  std::swap(starts[0], starts[smallest]);
}

// The rest of the names in byte order, sorted once the first has been returned.
void sortRest(SearchRecord::State& state) {
  uint32_t* starts = state.startList();
  std::sort(starts + 1, starts + state.count,
            [&](uint32_t a, uint32_t b) { return state.nameFrom(a) < state.nameFrom(b); });
  state.sorted = true;
}

void release(SearchRecord::State& state) {
  if (state.directoryFd >= 0) close(state.directoryFd);
  state.directoryFd = -1;
  state.unreadable = false;
  state.inUse = false;
  // The memory goes back: a search's names are not kept for the next one.
  state.names.clear();
  state.starts.clear();
  state.count = state.next = 0;
  state.sorted = false;
}

// Gives the next matching entry that still exists; false when there is none.
bool advance(SearchRecord::State& state, SearchRecord& record) {
  while (state.next < state.count) {
    if (state.next == 1 && !state.sorted) sortRest(state);
    std::string_view name = state.nameAt(state.next++);
    struct stat st;
    if (fstatat(state.directoryFd, name.data(), &st, 0) != 0 &&
        fstatat(state.directoryFd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // removed since the directory was read
    uint8_t attributes = specialAttributes(name, st.st_mode);
    if (!foundWith(attributes, state.mask)) continue;  // replaced since the directory was read
    if (S_ISREG(st.st_mode)) attributes |= Archive;
    if (mayNotWrite(state.directoryFd, name.data())) attributes |= ReadOnly;
    record.name = name;
    record.attributes = attributes;
    record.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    record.device = st.st_dev;
    record.inode = st.st_ino;
    return true;
  }
  return false;
}

SearchRecord::State& slotFor(SearchRecord& record) {
  if (record.state && record.state->inUse && record.state->id == record.searchId)
    return *record.state;
  SearchRecord::State* chosen = &slots[0];
  for (auto& slot : slots) {
    if (!slot.inUse) {
      chosen = &slot;
      break;
    }
    if (slot.lastUse < chosen->lastUse) chosen = &slot;
  }
  return *chosen;
}

// The directory that a search pattern names: its part up to the last separator. On failure -1,
// with the search's result in `code`.
int openSearchDirectory(std::string_view searchPath, std::string_view& pattern, uint8_t& code,
                        bool& unreadable) {
  std::size_t cut = searchPath.size();
  while (cut > 0 && !isPathSeparator(searchPath[cut - 1])) --cut;
  pattern = searchPath.substr(cut);
  std::string linuxDirectory = ".";
  code = PathNotFound;
  if (cut > 0 && resolveExisting(searchPath.substr(0, cut), linuxDirectory) != 0) return -1;
  int fd = open(linuxDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  unreadable = fd < 0 && errno == EACCES;
  if (unreadable) fd = open(linuxDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (errno == EMFILE || errno == ENFILE)) code = TooManyOpenFiles;
  return fd;
}

}  // namespace

void findFirst(std::string_view searchPath, uint8_t attributes, SearchRecord& record) {
  runtime::checkBreak();
  SearchRecord::State& state = slotFor(record);
  release(state);
  record.state = nullptr;
  std::string_view pattern;
  // A pattern too long to hold is never cut into a shorter one, which could match other files.
  if (hasDrivePrefix(searchPath) || searchPath.size() > MaxPathLength) {
    lastDosError = PathNotFound;
    return;
  }
  uint8_t code = 0;
  bool unreadable = false;
  int fd = openSearchDirectory(searchPath, pattern, code, unreadable);
  if (fd < 0) {
    lastDosError = code;
    return;
  }
  state.inUse = true;
  state.id = ++lastSearchId;
  state.lastUse = ++useClock;
  state.directoryFd = fd;
  state.unreadable = unreadable;
  state.mask = attributes;
  collect(state, pattern);
  record.state = &state;
  record.searchId = state.id;
  if (advance(state, record)) {
    lastDosError = NoError;
  } else {
    release(state);
    lastDosError = FileNotFound;
  }
}

void findNext(SearchRecord& record) {
  runtime::checkBreak();
  SearchRecord::State* state = record.state;
  if (!state || !state->inUse || state->id != record.searchId) {
    lastDosError = NoMoreFiles;
    return;
  }
  state->lastUse = ++useClock;
  if (advance(*state, record)) {
    lastDosError = NoError;
  } else {
    release(*state);
    lastDosError = NoMoreFiles;
  }
}

SearchRecord::~SearchRecord() {
  if (state && state->inUse && state->id == searchId) release(*state);
}

uint8_t dosError() {
  return lastDosError;
}

void resetSearches() {
  for (auto& slot : slots) release(slot);
  lastDosError = NoError;
}

}  // namespace dos
