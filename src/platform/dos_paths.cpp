// Placeholder until the DOS services land.
#include "platform/dos_paths.h"

namespace dos {
PathParts splitPath(const ShortString<79>&) { return {}; }
uint8_t resolveExisting(std::string_view, std::string&) { return 2; }
uint8_t resolveParent(std::string_view, std::string&, std::string&) { return 3; }
}  // namespace dos
