/*
 * Checks, partly at compile time, that ShortString cuts at its capacity, narrows only on request
 * and holds zero bytes.
 */
#include "platform/short_string.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

TEST(ShortString, KeepsOnlyTheBytesThatFit) {
  ShortString<5> s("abcdefgh");
  EXPECT_EQ(s.view(), "abcde");
  s = "xy";
  EXPECT_EQ(s.view(), "xy");
  // Three bytes of room are left, so "123" goes in and '4' is dropped.
  s.append("1234");
  EXPECT_EQ(s.view(), "xy123");
  s.append('z');
  EXPECT_EQ(s.view(), "xy123");
  EXPECT_TRUE(s.full());
}

TEST(ShortString, NarrowingIsWrittenOutAndCuts) {
  String255 long_text(std::string(300, 'q'));
  EXPECT_EQ(long_text.length(), 255u);
  ShortString<67> directory(long_text);
  EXPECT_EQ(directory.length(), 67u);
  // Narrowing is never implicit; widening is.
  static_assert(!std::is_convertible_v<String255, ShortString<67>>);
  // The requires clause removes the narrowing operator=, and the explicit constructor cannot step
  // in.
  static_assert(!std::is_assignable_v<ShortString<67>&, String255>);
  static_assert(std::is_convertible_v<ShortString<67>, String255>);
}

TEST(ShortString, JoiningKeepsTheFirst255Bytes) {
  String255 a(std::string(200, 'a'));
  String255 b(std::string(100, 'b'));
  String255 joined = a + b;
  EXPECT_EQ(joined.length(), 255u);
  // Of the 255 bytes 200 are 'a', so from index 195 come 5 'a' and 55 'b'.
  EXPECT_EQ(joined.view().substr(195), std::string(5, 'a') + std::string(55, 'b'));
  EXPECT_EQ((ShortString<4>("ab") + "cd").view(), "abcd");
}

TEST(ShortString, HoldsAnyByte) {
  // The length is given because a plain const char* would end at the leading zero byte.
  String255 s(std::string_view("\0\x9c\xff", 3));
  ASSERT_EQ(s.length(), 3u);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 0x9c);
  EXPECT_EQ(s[2], 0xff);
}
