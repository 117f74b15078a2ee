// A name from the command line in the two forms the program uses: as the user typed it, for
// searching and opening, and in capitals, for messages. Both are held whole, however long: a name
// longer than the 255 bytes that the platform takes is refused where it is used, never cut into a
// shorter name that could be another file.
#pragma once

#include <string>

struct GivenName {
  std::string typed;
  std::string capitals;

  bool empty() const { return typed.empty(); }
};
