// A name from the command line in the two forms the program uses: as the user typed it, for
// searching and opening, and in capitals, for messages.
#pragma once

#include "platform/short_string.h"

struct GivenName {
  String255 typed;
  String255 capitals;

  bool empty() const { return typed.empty(); }
};
