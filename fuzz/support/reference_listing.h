// What a listing must emphasise, worked out independently of the program's scanner. Under the
// Turbo Pascal rules: brace comments and string literals as the listing follows them, words of
// letters, digits and underscores that begin with a letter outside both, and the table of
// reserved words; under Free Pascal's, the tests' own reading of those sources.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

struct Span {
  std::size_t begin;
  std::size_t length;
};

// The reserved words of `source`, in order.
std::vector<Span> reservedWords(std::string_view source, bool freePascal);

// Whether a file of this name and text is listed by the Free Pascal rules (no QUORLIX_DIALECT).
bool listedAsFreePascal(std::string_view name, std::string_view source);

// The bytes that a printer receives for one source file: the emphasis-off sequence, then the
// source with `on` and `off` around each reserved word.
std::string printerListing(std::string_view source, std::string_view on, std::string_view off,
                           bool freePascal);

}  // namespace fuzzing
