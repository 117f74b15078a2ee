// Keeps the printer output off the sources and the console: an output name that would overwrite
// a Pascal source, a file the listing reads under another name, or the file standard output
// writes to, is refused before anything is opened.
#pragma once

#include <string_view>

namespace output_guard {

// True when outputName names an existing file that opening it for writing would destroy as a
// source: a file whose extension, or whose link target's extension, is .PAS, .PP, .P, .INC,
// .LPR or .DPR (any letter case), or the same file (device and inode, links followed) as a file
// that the listing's search over sourcePattern finds under another name. A file that the search
// finds under the output's own name is not refused: the listing passes over its own output.
// Device names (PRN, LPT1 to LPT3, NUL) and names of no existing regular file are never
// refused here. Both names are given as the user typed them.
bool wouldDestroySource(std::string_view outputName, std::string_view sourcePattern);

// True when outputName names the regular file that standard output writes to (`quorlix a
// a.lst /o=epson > a.lst`): the console's messages would be written over the listing.
bool isConsoleFile(std::string_view outputName);

// The extensions of Pascal sources, any letter case.
bool hasPascalExtension(std::string_view name);

}  // namespace output_guard
