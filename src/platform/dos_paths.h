// DOS paths on Linux: "\" and "/" both separate directories, letter case is ignored one
// component at a time, and a drive prefix names nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/short_string.h"

namespace dos {

// The longest source pattern, directory part, opened path or output name (Linux names run to
// 255 bytes, so the DOS limits of 67 and 79 do not hold here). A longer name is refused, never
// cut: a shortened name could be another file.
constexpr std::size_t MaxPathLength = 255;

struct PathParts {
  String255 directory;  // with its trailing "\", "/" or ":"; empty when there is none
  ShortString<8> name;
  ShortString<4> extension;  // with its period
};

// Pure text: the directory part, the name and the extension of path (of at most MaxPathLength
// bytes). The extension starts at the last period of the last component; "." and ".." are names.
PathParts splitPath(std::string_view path);

bool isPathSeparator(char c);
// "A:" and the like: a drive, which names nothing on Linux.
bool hasDrivePrefix(std::string_view dosPath);
// Letter case as DOS ignores it: only the ASCII letters.
using ascii_case::equalIgnoringCase;
using ascii_case::lowerCaseLetter;

// Resolves a DOS path to the Linux path of an existing entry, one component at a time: the
// component as written first (the program passes names as the user typed them), otherwise the
// first case-insensitive match in byte order, which is the name in capitals when that exists.
// Returns 0 and the Linux path, or the DOS code: 2 when the last component is missing, 3 when a
// directory on the way is missing or not a directory, the path is longer than MaxPathLength, or
// the path has a drive prefix; 5 when a directory on the way may not be searched.
uint8_t resolveExisting(std::string_view dosPath, std::string& linuxPath);

// Where a directory may be searched but not read there are no names to compare a name with:
// the spellings a user means by `name` are tried instead, in this order: as typed, with its
// extension in small letters, all in small letters, all in capitals (the last two are how this
// program makes and shows names). True, with the first that names an entry of the directory on
// `directoryFd` in `found`, when there is one.
bool findMeantSpelling(int directoryFd, std::string_view name, std::string& found);

// Resolves the directory part of a DOS path ("." when there is none) as resolveExisting does and
// gives the last component as written. 3 when the directory is missing or not a directory, the
// path is longer than MaxPathLength, has a drive prefix, or its last component holds a byte 0.
uint8_t resolveParent(std::string_view dosPath, std::string& linuxDirectory,
                      std::string& lastComponent);

// directory + "/" + name, without doubling a separator.
std::string joinLinuxPath(std::string_view directory, std::string_view name);

}  // namespace dos
