// The DOS directory search: findFirst and findNext over a pattern with "*" and "?" in its last
// component and an attribute mask.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace dos {

enum Attribute : uint8_t {
  ReadOnly = 1,
  Hidden = 2,
  System = 4,
  VolumeLabel = 8,
  Directory = 16,
  Archive = 32,
};

// One search in progress and the entry it found last. The program reads only `name`.
struct SearchRecord {
  SearchRecord() = default;
  SearchRecord(const SearchRecord&) = delete;
  SearchRecord& operator=(const SearchRecord&) = delete;
  // A search still in progress ends with its record: its directory is closed, its names freed.
  ~SearchRecord();

  String255 name;  // as stored on disk, letter case kept
  uint8_t attributes = 0;
  uint64_t size = 0;
  // Linux identity of the found entry, so that the caller can tell two names of one file apart.
  uint64_t device = 0;
  uint64_t inode = 0;
  // The search's own state; callers leave it alone.
  struct State;
  State* state = nullptr;
  uint32_t searchId = 0;
};

// Starts a search; dosError() is 0 when an entry was found, otherwise 2 (no match), 3 (the
// directory is missing, or the pattern is longer than MaxPathLength), 4 (the directory cannot
// be opened for want of a file handle) or 18 (no more files).
// Matches come in ascending byte order of their names; the directory is found as resolveExisting
// finds it. A few searches may be in progress at once; starting more reuses the state of the one
// used least recently, whose findNext then gives 18.
void findFirst(std::string_view pattern, uint8_t attributes, SearchRecord& record);
void findNext(SearchRecord& record);
uint8_t dosError();

// Ends every search in progress (start-up).
void resetSearches();

}  // namespace dos
