// Keeps the printer output off the sources: an output name that is one of the files the
// listing would read is refused before anything is opened.
#pragma once

#include "platform/short_string.h"

namespace output_guard {

// True when outputName names an existing file that the listing's directory search over
// sourcePattern finds (the same file by its Linux identity, whatever name reaches it). Device names
// (PRN, LPT1 to LPT3, NUL) never name a source.
bool namesListedSource(const String255& outputName, const String255& sourcePattern);

}  // namespace output_guard
