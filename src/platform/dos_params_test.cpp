/*
 * Checks how arguments become parameters, using only the public calls. splitAsDos passes a list to
 * setArguments and reads every parameter back through paramStr, so tests can compare plain lists
 * of strings. The parameters are shared by the whole process, and each call replaces those of the
 * call before.
 */
#include "platform/dos_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> splitAsDos(std::vector<std::string> arguments) {
  // Fills argv[0], which setArguments skips; without it the first argument would be lost.
  std::vector<const char*> argv{"quorlix"};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  dos::setArguments(static_cast<int>(argv.size()), argv.data());
  std::vector<std::string> parameters;
  for (int i = 1; i <= dos::paramCount(); ++i) parameters.push_back(dos::paramStr(i).str());
  return parameters;
}

using Strings = std::vector<std::string>;

TEST(Parameters, AreTheJoinedArgumentsSplitAtEveryByteUpTo32) {
  // One literal is broken after \x01 because the hex escape would otherwise take the d as another
  // digit.
  struct Case {
    Strings arguments;
    Strings parameters;
  } cases[] = {
      {{}, {}},
      {{"x.pas"}, {"x.pas"}},
      {{"x.pas", "LPT1", "/C"}, {"x.pas", "LPT1", "/C"}},
      {{"a b", "c"}, {"a", "b", "c"}},  // a blank inside an argument splits it
      {{"a\tb\nc\x01"
        "d"},
       {"a", "b", "c", "d"}},                // so does every control byte
      {{"", "  ", "x"}, {"x"}},              // empty and blank arguments vanish
      {{"\x7f\xa0\xff"}, {"\x7f\xa0\xff"}},  // bytes above 32 never split
      {{"/C/O=EPSON"}, {"/C/O=EPSON"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitAsDos(c.arguments), c.parameters);
}

TEST(Parameters, KeepTheirFirst255Bytes) {
  std::string longOne(300, 'p');
  // Marks the last byte kept, index 254, so that a cut one byte early shows.
  longOne[254] = 'e';
  Strings got = splitAsDos({longOne, "next"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], longOne.substr(0, 255));
  EXPECT_EQ(got[1], "next");
}

TEST(Parameters, OutsideTheRangeAreEmpty) {
  splitAsDos({"one", "two"});
  EXPECT_EQ(dos::paramCount(), 2);
  EXPECT_TRUE(dos::paramStr(0).empty());
  EXPECT_TRUE(dos::paramStr(3).empty());
  EXPECT_TRUE(dos::paramStr(-1).empty());
  splitAsDos({});  // a later call replaces the parameters
  EXPECT_EQ(dos::paramCount(), 0);
  EXPECT_TRUE(dos::paramStr(1).empty());
}

}  // namespace
