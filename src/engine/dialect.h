// The two sets of lexical rules a source file may be scanned by, and how a file gets one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Dialect : uint8_t { TurboPascal, FreePascal };

namespace dialect {

// How many leading bytes of a file are searched for a mode directive.
constexpr std::size_t ModeLookLength = 4096;

// The value of QUORLIX_DIALECT: "tp" or "fpc" in any letter case chooses for every file; any
// other value, or none (null), leaves the choice to each file.
std::optional<Dialect> fromSetting(const char* value);

// Free Pascal's own extensions: .pp, .lpr, .dpr and .inc in any letter case.
bool hasFreePascalExtension(std::string_view name);

// The text "{$MODE" in any letter case lies wholly within bytes[0 .. count - 1].
bool holdsModeDirective(const uint8_t* bytes, std::size_t count);

// The choice for a file whose name does not decide: the setting when there is one, else the
// extension, else whether its first bytes hold a mode directive (asked only when needed).
template <typename LookForMode>
Dialect choose(std::optional<Dialect> setting, std::string_view name, LookForMode lookForMode) {
  if (setting) return *setting;
  if (hasFreePascalExtension(name)) return Dialect::FreePascal;
  return lookForMode() ? Dialect::FreePascal : Dialect::TurboPascal;
}

}  // namespace dialect
