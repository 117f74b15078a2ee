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
      // Printable is enough in a name, whatever cells a terminal would give it.
      {"a character newer than the C library's tables", "\xf0\x9f\xab\xa8.prn",
       "\xf0\x9f\xab\xa8.prn"},
      {"a spacing mark", "\xe0\xa4\x95\xe0\xa4\x83", "\xe0\xa4\x95\xe0\xa4\x83"},
      {"a combining accent", "e\xcc\x81.prn", "e\xcc\x81.prn"},
      {"control bytes", std::string("\x01\t\x7f", 3), "\u263a\u25cb\u2302"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::shown(c.bytes), c.shown);
  }
}

// How many cells a character takes is the terminal's own count: a spacing mark takes one, a
// Hangul vowel that joins the syllable before it none, so it is shown as its bytes.
TEST(DecodedText, CharactersTakeTheCellsTheTerminalGivesThem) {
  struct Case {
    const char* name;
    std::string bytes;
    utf8::Decoded::Kind kind;
    int width;
  };
  using Kind = utf8::Decoded::Kind;
  const Case cases[] = {
      {"a Latin letter", "\xc3\xa9", Kind::Character, 1},
      {"a CJK ideograph", "\xe4\xb8\xad", Kind::Character, 2},
      {"a precomposed Hangul syllable", "\xea\xb0\x80", Kind::Character, 2},
      {"a Devanagari spacing mark", "\xe0\xa4\x83", Kind::Character, 1},
      {"a Malayalam vowel sign", "\xe0\xb5\x87", Kind::Character, 1},
      {"a combining accent", "\xcc\x81", Kind::Byte, 0},
      {"a Hangul vowel of a decomposed syllable", "\xe1\x85\xa1", Kind::Byte, 0},
      {"the Hangul filler", "\xe1\x85\xa0", Kind::Byte, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const utf8::Decoded decoded =
        utf8::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(decoded.kind, c.kind);
    if (c.kind == Kind::Character) {
      EXPECT_EQ(decoded.width, c.width);
      EXPECT_EQ(decoded.length, c.bytes.size());
    }
  }
}

}  // namespace
