// Start-up of the DOS services: every module-level state of the DOS layer back to its first
// value (no open channels, ioResult 0, no search in progress). The platform's start-up calls it.
#pragma once

namespace dos {

void initDosServices();

}  // namespace dos
