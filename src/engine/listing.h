// The listing pass: every file that matches the source pattern, in search order, through one
// output device.
#pragma once

#include <cstdint>
#include <optional>

#include "devices/output_device.h"
#include "engine/dialect.h"
#include "engine/scanner.h"
#include "support/fatal.h"
#include "support/given_name.h"

namespace listing {

// Lists every ordinary file that matches the pattern, a page eject between two of them. Gives the
// message when a file cannot be opened or read; the files before it stay listed. Each file is
// scanned by the rules of `dialectSetting` (QUORLIX_DIALECT) when there is one; otherwise its
// name, then its first bytes, decide.
std::optional<Fatal> listAllSources(const GivenName& sourcePattern, Scanner& scanner,
                                    OutputDevice& device,
                                    std::optional<Dialect> dialectSetting = std::nullopt);
// Lists the file open in the scanner, from its first byte to its end: 0, or the DOS code of a
// failed block read, after which nothing more of the file is written.
uint8_t listSource(Scanner& scanner, OutputDevice& device);

}  // namespace listing
