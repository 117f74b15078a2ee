// The command line: fills the listing options or ends the run.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace command_line {

void readCommandLine();

const String255& sourceSpec();
const String255& outputSpec();
uint8_t condensed();

}  // namespace command_line
