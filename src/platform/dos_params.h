// The command-line parameters, split as DOS splits its command tail.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace dos {

// The program's arguments (argv[1..]) joined with single blanks, then split again at every byte
// of value 32 or below. Replaces the parameters of any earlier call.
void setArguments(int argc, const char* const* argv);

int paramCount();
// Parameter i, 1-based; a parameter longer than 255 bytes keeps its first 255. paramStr(0) and
// indexes beyond paramCount give an empty string.
String255 paramStr(int i);
// Parameter i whole, however long, as the user typed it (the platform needs the spelling and the
// length of a name: a name longer than 255 bytes is refused, never cut).
std::string_view paramText(int i);

}  // namespace dos
