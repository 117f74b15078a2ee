// What an IBM 3812 font name says about the characters it sets: the number in the name is the
// pitch in characters per inch (a number followed by "pt" is a size in points), "bold" is the
// bold face and "italic" the oblique one. Proportional (PSM) fonts are set in the monospaced face
// at 12 characters per inch.
#pragma once

#include <string_view>

#include "render/carriage.h"

namespace render {

CharStyle pageprinterFontStyle(std::string_view name);

// Before any font is loaded: Courier at 10 characters per inch.
CharStyle pageprinterDefaultStyle();

}  // namespace render
