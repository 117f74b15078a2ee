/*
 * Matches the end of a file name against a fixed table, ignoring letter case; the pointer returned
 * refers to that static table, so callers never free it.
 */
#include "support/pascal_extensions.h"

#include "platform/ascii_case.h"

namespace pascal_extensions {

namespace {
constexpr Extension Known[] = {
    {"PAS", false}, {"P", false}, {"PP", true}, {"INC", true}, {"LPR", true}, {"DPR", true},
};
}  // namespace

const Extension* extensionOf(std::string_view name) {
  std::size_t period = name.rfind('.');
  if (period == std::string_view::npos) return nullptr;
  // "a.pas." leaves an empty extension here, which matches no entry.
  std::string_view extension = name.substr(period + 1);
  for (const Extension& known : Known)
    if (ascii_case::equalIgnoringCase(extension, known.text)) return &known;
  return nullptr;
}

}  // namespace pascal_extensions
