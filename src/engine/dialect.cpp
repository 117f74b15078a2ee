/*
 * Answers the questions that decide a file's dialect, from the setting's text, the file name or
 * the leading bytes, and keeps no state between calls.
 */
#include "engine/dialect.h"

#include <cstring>

#include "platform/ascii_case.h"
#include "support/pascal_extensions.h"

namespace dialect {

std::optional<Dialect> fromSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  if (ascii_case::equalIgnoringCase(value, "TP")) return Dialect::TurboPascal;
  if (ascii_case::equalIgnoringCase(value, "FPC")) return Dialect::FreePascal;
  return std::nullopt;
}

bool hasFreePascalExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  // A slash after the last dot puts that dot in a directory name: "dir.pp/x" has no extension.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  const pascal_extensions::Extension* extension = pascal_extensions::extensionOf(name);
  return extension != nullptr && extension->freePascal;
}

bool holdsModeDirective(const uint8_t* bytes, std::size_t count) {
  constexpr std::string_view Directive = "{$MODE";
  if (count < Directive.size()) return false;
  // The last place where the six bytes still fit; the size check above keeps it from lying before
  // bytes.
  const uint8_t* last = bytes + count - Directive.size();
  for (const uint8_t* at = bytes; at <= last; ++at) {
    // After a mismatch the search goes on one byte later, so "{{$MODE" is found at its second
    // brace.
    at = static_cast<const uint8_t*>(std::memchr(at, '{', static_cast<std::size_t>(last - at) + 1));
    if (at == nullptr) return false;
    if (ascii_case::equalIgnoringCase(
            std::string_view(reinterpret_cast<const char*>(at), Directive.size()), Directive))
      return true;
  }
  return false;
}

}  // namespace dialect
