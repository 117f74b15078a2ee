#include "platform/dos_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos_directory.h"
#include "platform/dos_paths.h"
#include "platform/runtime.h"

// A search keeps no list of the directory. Each refill reads the whole directory again and keeps
// the BatchSize smallest matching names above the last one returned, in a fixed buffer, so
// memory stays the same for any directory and a listing of n names costs about n / BatchSize
// reads of the directory.

namespace dos {

namespace {

constexpr std::size_t BatchSize = 1024;
constexpr std::size_t SearchSlots = 4;
constexpr std::size_t NameCapacity = 255;

// A directory entry's name, kept with a terminating byte 0 for the Linux calls.
struct Name {
  uint8_t length = 0;
  char bytes[NameCapacity + 1];
  std::string_view view() const { return std::string_view(bytes, length); }
  const char* terminated() const { return bytes; }
  void assign(std::string_view text) {
    length = static_cast<uint8_t>(text.size());
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
  }
};

}  // namespace

struct SearchRecord::State {
  bool inUse = false;
  uint32_t id = 0;
  uint64_t lastUse = 0;
  int directoryFd = -1;
  uint8_t mask = 0;
  ShortString<79> pattern;
  bool started = false;  // `last` holds the last name returned
  Name last;
  // The next names to return: batch[order[0..count)] in ascending order.
  Name batch[BatchSize];
  uint16_t order[BatchSize];
  std::size_t count = 0;
  std::size_t next = 0;
  bool moreBeyondBatch = false;  // the last refill left matching names out
};

namespace {

SearchRecord::State slots[SearchSlots];
uint32_t lastSearchId = 0;
uint64_t useClock = 0;
uint8_t lastDosError = 0;

bool isDotEntry(std::string_view name) {
  return name == "." || name == "..";
}

// "*" any run of characters (periods too), "?" exactly one, letters in any case.
bool matchesWildcards(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || lowerCaseLetter(static_cast<uint8_t>(pattern[p])) ==
                                         lowerCaseLetter(static_cast<uint8_t>(name[n])))) {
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

// Keeps `name` if it is among the BatchSize smallest seen so far.
void offer(SearchRecord::State& state, std::string_view name) {
  std::size_t low = 0, high = state.count;
  while (low < high) {
    std::size_t middle = (low + high) / 2;
    if (state.batch[state.order[middle]].view() < name)
      low = middle + 1;
    else
      high = middle;
  }
  uint16_t slot;
  if (state.count < BatchSize) {
    slot = static_cast<uint16_t>(state.count);
  } else {
    state.moreBeyondBatch = true;
    if (low == BatchSize) return;
    slot = state.order[BatchSize - 1];  // the largest kept name gives way
    state.count = BatchSize - 1;
  }
  std::memmove(&state.order[low + 1], &state.order[low], (state.count - low) * sizeof(uint16_t));
  state.order[low] = slot;
  ++state.count;
  state.batch[slot].assign(name);
}

void refill(SearchRecord::State& state) {
  runtime::checkBreak();
  state.count = 0;
  state.next = 0;
  state.moreBeyondBatch = false;
  forEachEntry(state.directoryFd, [&](std::string_view name, unsigned char type) {
    if (state.started && name <= state.last.view()) return;
    if (!matchesPattern(state.pattern.view(), name)) return;
    mode_t mode;
    if (!entryMode(state.directoryFd, name, type, mode)) return;
    if (!foundWith(specialAttributes(name, mode), state.mask)) return;
    offer(state, name);
  });
}

void release(SearchRecord::State& state) {
  if (state.directoryFd >= 0) close(state.directoryFd);
  state.directoryFd = -1;
  state.inUse = false;
}

// Gives the next matching entry that still exists; false when there is none.
bool advance(SearchRecord::State& state, SearchRecord& record) {
  for (;;) {
    if (state.next == state.count) {
      if (state.started && !state.moreBeyondBatch) return false;
      refill(state);
      if (state.count == 0) return false;
    }
    const Name& name = state.batch[state.order[state.next++]];
    state.last = name;
    state.started = true;
    struct stat st;
    if (fstatat(state.directoryFd, name.terminated(), &st, 0) != 0 &&
        fstatat(state.directoryFd, name.terminated(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // removed since the directory was read
    uint8_t attributes = specialAttributes(name.view(), st.st_mode);
    if (!foundWith(attributes, state.mask)) continue;  // replaced since the directory was read
    if (S_ISREG(st.st_mode)) attributes |= Archive;
    if (mayNotWrite(state.directoryFd, name.terminated())) attributes |= ReadOnly;
    record.name = name.view();
    record.attributes = attributes;
    record.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    record.device = st.st_dev;
    record.inode = st.st_ino;
    return true;
  }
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

// The directory that a search pattern names: its part up to the last separator.
int openSearchDirectory(std::string_view spec, std::string_view& pattern) {
  std::size_t cut = spec.size();
  while (cut > 0 && !isPathSeparator(spec[cut - 1])) --cut;
  pattern = spec.substr(cut);
  std::string linuxDirectory = ".";
  if (cut > 0 && resolveExisting(spec.substr(0, cut), linuxDirectory) != 0) return -1;
  return open(linuxDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

void findFirst(const ShortString<79>& spec, uint8_t attributes, SearchRecord& record) {
  runtime::checkBreak();
  SearchRecord::State& state = slotFor(record);
  release(state);
  record.state = nullptr;
  std::string_view pattern;
  if (hasDrivePrefix(spec.view())) {
    lastDosError = 3;
    return;
  }
  int fd = openSearchDirectory(spec.view(), pattern);
  if (fd < 0) {
    lastDosError = 3;
    return;
  }
  state.inUse = true;
  state.id = ++lastSearchId;
  state.lastUse = ++useClock;
  state.directoryFd = fd;
  state.mask = attributes;
  state.pattern = pattern;
  state.started = false;
  state.count = state.next = 0;
  state.moreBeyondBatch = false;
  record.state = &state;
  record.searchId = state.id;
  if (advance(state, record)) {
    lastDosError = 0;
  } else {
    release(state);
    lastDosError = 2;
  }
}

void findNext(SearchRecord& record) {
  runtime::checkBreak();
  SearchRecord::State* state = record.state;
  if (!state || !state->inUse || state->id != record.searchId) {
    lastDosError = 18;
    return;
  }
  state->lastUse = ++useClock;
  if (advance(*state, record)) {
    lastDosError = 0;
  } else {
    release(*state);
    lastDosError = 18;
  }
}

uint8_t dosError() {
  return lastDosError;
}

void resetSearches() {
  for (auto& slot : slots) release(slot);
  lastDosError = 0;
}

}  // namespace dos
