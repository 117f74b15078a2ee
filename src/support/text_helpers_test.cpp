/*
 * Checks which bytes upperCase changes and the digits numberText writes, 0 included.
 */
#include "support/text_helpers.h"

#include <gtest/gtest.h>

using text_helpers::numberText;
using text_helpers::upperCase;

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upperCase("=display").view(), "=DISPLAY");
  EXPECT_EQ(upperCase("begin_1").view(), "BEGIN_1");
  EXPECT_EQ(upperCase("").view(), "");
  // The neighbours of both letter ranges and two bytes above 0x7f must stay.
  EXPECT_EQ(upperCase("\x81\xa4{}`@[z").view(), "\x81\xa4{}`@[Z");
}

TEST(NumberText, GivesPlainDecimalDigits) {
  EXPECT_EQ(numberText(0).view(), "0");
  EXPECT_EQ(numberText(7).view(), "7");
  EXPECT_EQ(numberText(152).view(), "152");
  EXPECT_EQ(numberText(255).view(), "255");
}
