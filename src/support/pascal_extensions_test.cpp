/*
 * Runs a table of names through the extension lookup, checking both the entry found and its Free
 * Pascal mark.
 */
#include "support/pascal_extensions.h"

#include <gtest/gtest.h>

namespace {

TEST(PascalExtensions, TheExtensionAfterTheLastPeriodInAnyLetterCase) {
  struct Case {
    const char* name;
    const char* extension;  // null: no Pascal extension
    bool freePascal;
  };
  // Edge cases include a Pascal extension that is not the last ("a.pas.bak"), a name without a
  // period ("pas"), and one that is nothing but an extension (".pp").
  const Case cases[] = {
      {"a.pas", "PAS", false},    {"A.PaS", "PAS", false},   {"a.p", "P", false},
      {"a.pp", "PP", true},       {"a.INC", "INC", true},    {"a.lpr", "LPR", true},
      {"a.Dpr", "DPR", true},     {"a.b.pas", "PAS", false}, {"a.pas.bak", nullptr, false},
      {"a.pas.", nullptr, false}, {"pas", nullptr, false},   {"a.pass", nullptr, false},
      {".pp", "PP", true},        {"", nullptr, false},
  };
  for (const Case& c : cases) {
    const pascal_extensions::Extension* found = pascal_extensions::extensionOf(c.name);
    if (c.extension == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
      continue;
    }
    // ASSERT ends the test here on null, before the lines below dereference the pointer.
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->text, c.extension) << c.name;
    EXPECT_EQ(found->freePascal, c.freePascal) << c.name;
  }
}

}  // namespace
