// Start-up of the DOS services: every module-level state of the DOS layer back to its first
// value (no open channels or byte files, ioResult 0, dosError 0, fileMode 2, no search in
// progress). The parameters are left alone: setArguments replaces them. The platform's start-up
// calls it for every run.
#pragma once

namespace dos {

void initDosServices();

}  // namespace dos
