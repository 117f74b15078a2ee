// DOS paths on Linux: "\" and "/" both separate directories, letter case is ignored one
// component at a time, and a drive prefix names nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/short_string.h"

namespace dos {

struct PathParts {
  ShortString<67> directory;  // with its trailing "\", "/" or ":"; empty when there is none
  ShortString<8> name;
  ShortString<4> extension;  // with its period
};

// Pure text: the directory part, the name and the extension of path.
PathParts splitPath(const ShortString<79>& path);

// Resolves a DOS path to the Linux path of an existing entry, one component at a time: an exact
// match first, otherwise the first case-insensitive match in byte order. Returns 0 and the Linux
// path, or the DOS code: 2 when the last component is missing, 3 when a directory on the way is
// missing or not a directory, the name is too long, or the path has a drive prefix.
uint8_t resolveExisting(std::string_view dosPath, std::string& linuxPath);

// Resolves the directory part of a DOS path and gives the Linux path that a new entry named by
// its last component would have (the last component as written). Same codes as resolveExisting
// for the directories on the way.
uint8_t resolveParent(std::string_view dosPath, std::string& linuxDirectory,
                      std::string& lastComponent);

}  // namespace dos
