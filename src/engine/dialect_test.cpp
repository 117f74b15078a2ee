/*
 * Checks each source a file's dialect may come from, and then the order in which choose asks them.
 */
#include "engine/dialect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Dialect, SettingNamesOneOfTheTwoInAnyLetterCase) {
  EXPECT_EQ(dialect::fromSetting("tp"), Dialect::TurboPascal);
  EXPECT_EQ(dialect::fromSetting("Tp"), Dialect::TurboPascal);
  EXPECT_EQ(dialect::fromSetting("FPC"), Dialect::FreePascal);
  EXPECT_EQ(dialect::fromSetting("fpC"), Dialect::FreePascal);
  // Near misses: the whole value has to match, with no spaces trimmed and no prefix accepted.
  for (const char* other : {"", "t", "tpx", " fpc", "fpc ", "delphi", "objfpc"})
    EXPECT_EQ(dialect::fromSetting(other), std::nullopt) << '"' << other << '"';
  EXPECT_EQ(dialect::fromSetting(nullptr), std::nullopt);
}

TEST(Dialect, ExtensionsOfFreePascalSources) {
  for (const char* name : {"a.pp", "A.PP", "x.Lpr", "prog.dpr", "defs.INC", "dir.pas/x.pp"})
    EXPECT_TRUE(dialect::hasFreePascalExtension(name)) << name;
  // In "dir.pp/x" the dot belongs to the directory, and in "a.pp.pas" the last extension counts.
  for (const char* name : {"a.pas", "pp", "a.ppu", "a.p", "a.", "inc", "dir.pp/x", "a.pp.pas"})
    EXPECT_FALSE(dialect::hasFreePascalExtension(name)) << name;
}

TEST(Dialect, ModeDirectiveMustLieWhollyInTheBytesLookedAt) {
  auto holds = [](const std::string& text) {
    return dialect::holdsModeDirective(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  EXPECT_TRUE(holds("{$MODE"));
  // The first brace fails to match and the search resumes at the second.
  EXPECT_TRUE(holds("x{{$mOdE delphi}"));
  EXPECT_FALSE(holds("{$MOD"));
  EXPECT_FALSE(holds("{ $MODE}"));
  EXPECT_FALSE(holds("(*$MODE*)"));
  EXPECT_FALSE(holds(""));
}

TEST(Dialect, TheSettingThenTheNameThenTheFirstBytesDecide) {
  int looks = 0;
  auto look = [&looks](bool answer) {
    // The answer is copied because the parameter is gone by the time the returned lambda runs;
    // looks outlives it and counts the calls.
    return [&looks, answer] {
      ++looks;
      return answer;
    };
  };
  // The name and the look both speak for the other dialect here, so the setting alone gives the
  // result.
  EXPECT_EQ(dialect::choose(Dialect::TurboPascal, "a.pp", look(true)), Dialect::TurboPascal);
  EXPECT_EQ(dialect::choose(Dialect::FreePascal, "a.pas", look(false)), Dialect::FreePascal);
  EXPECT_EQ(dialect::choose(std::nullopt, "a.pp", look(false)), Dialect::FreePascal);
  EXPECT_EQ(looks, 0) << "the file is read ahead only when its name does not decide";
  EXPECT_EQ(dialect::choose(std::nullopt, "a.pas", look(true)), Dialect::FreePascal);
  EXPECT_EQ(dialect::choose(std::nullopt, "a.pas", look(false)), Dialect::TurboPascal);
  EXPECT_EQ(looks, 2);
}

}  // namespace
