// The listing pass: every file that matches the source pattern, in search order.
#pragma once

#include <optional>

#include "engine/dialect.h"

namespace listing {

// `dialectSetting` is the run's choice of rules for every file (QUORLIX_DIALECT); without one,
// each file's name, then its first bytes, decide.
void listAllSources(std::optional<Dialect> dialectSetting = std::nullopt);
void listSource();

}  // namespace listing
