// The command line: fills the listing options or ends the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace command_line {

void readCommandLine();

// The source pattern and the output name in capitals, as the messages quote them, and as the
// user typed them, so that the platform finds a name in its own spelling first. Each is held
// whole, however long: a name that does not fit is refused where it is used, never cut.
std::string_view sourceSpec();
std::string_view typedSourceSpec();
std::string_view outputSpec();
std::string_view typedOutputSpec();
uint8_t condensed();

}  // namespace command_line
