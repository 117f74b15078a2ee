// Names shown as valid UTF-8: well-formed characters kept, every other byte in code page 437.
#include "charset/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, KeepsCharactersAndShowsOtherBytesInCodePage437) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"plain ASCII", "listing.prn", "listing.prn"},
      {"a Latin-1 byte", "lat\xe9.prn", "lat\u0398.prn"},
      {"well-formed UTF-8", "caf\xc3\xa9.prn", "caf\xc3\xa9.prn"},
      {"a sequence cut by the end", "a\xe2\x94", "a\u0393\u00f6"},
      {"an overlong form", "\xc0\xaf", "\u2514\u00bb"},
      {"a bidirectional control", "x\xe2\x80\x8ey", "x\u0393\u00c7\u00c4y"},
      {"control bytes", std::string("\x01\t\x7f", 3), "\u263a\u25cb\u2302"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::shown(c.bytes), c.shown);
  }
}

}  // namespace
