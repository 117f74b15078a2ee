// The file-name extensions of Pascal sources, in one table: the output guard will not overwrite a
// file with any of them, and a file with one marked as Free Pascal's own is listed by Free
// Pascal's rules.
#pragma once

#include <string_view>

namespace pascal_extensions {

struct Extension {
  std::string_view text;  // in capitals, without the period
  bool freePascal;        // Free Pascal's own: its sources follow Free Pascal's rules
};

// The entry for the extension of `name` (what follows its last period, in any letter case), or
// null when that is no Pascal extension or there is no period.
const Extension* extensionOf(std::string_view name);

}  // namespace pascal_extensions
