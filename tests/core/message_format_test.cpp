#include "core/message_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WString = std::basic_string<WCHAR>;

std::string Narrow(const WCHAR* s) {
  std::string r;
  for (; *s; ++s) r += static_cast<char>(*s);
  return r;
}

TEST(FormatPositional, Placeholders) {
  struct Case {
    const WCHAR* format;
    const char* expected;
  } cases[] = {
      {TEXT("%2s-%1s"), "b-a"},        {TEXT("%S%s"), "b"},           {TEXT("100%%"), "100%"},
      {TEXT("%s and %s"), "a and b"},  {TEXT("%3s!"), "%3s!"},        {TEXT("%x %1q%"), "%x %1q%"},
      {TEXT("%%s"), "%s"},             {TEXT("%1S[%2s]"), "[b]"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    int n = mod_FormatPositional(out, 64, c.format, TEXT("a"), TEXT("b"));
    EXPECT_EQ(c.expected, Narrow(out)) << Narrow(c.format);
    EXPECT_EQ(static_cast<int>(std::string(c.expected).size()), n);
  }
}

TEST(FormatPositional, IntegersAndMixedArguments) {
  WCHAR out[64];
  // Arguments are taken by number, so %2d reads the second argument though it comes first.
  mod_FormatPositional(out, 64, TEXT("%2d of %1s, %D%s"), TEXT("file"), -42, 7, TEXT("x"));
  EXPECT_EQ("-42 of file, x", Narrow(out));
  mod_FormatPositional(out, 64, TEXT("%d/%d"), 0, 2147483647);
  EXPECT_EQ("0/2147483647", Narrow(out));
}

TEST(FormatPositional, PiecesThatDoNotFitAreLeftOut) {
  WCHAR out[8];
  // "abc" fits (3), "defgh" would reach 8 and is skipped, "ij" still fits.
  EXPECT_EQ(5, mod_FormatPositional(out, 8, TEXT("abc%sij"), TEXT("defgh")));
  EXPECT_EQ("abcij", Narrow(out));
  EXPECT_EQ(0, mod_FormatPositional(out, 1, TEXT("abc")));
  EXPECT_EQ(0, out[0]);
}

TEST(FormatPositional, ZeroCapacityWritesNothing) {
  WCHAR out[4] = {'x', 'y', 'z', 0};
  EXPECT_EQ(0, mod_FormatPositional(out, 0, TEXT("abc")));
  EXPECT_EQ('x', out[0]);
  EXPECT_EQ(0, mod_FormatPositional(nullptr, 4, TEXT("abc")));
}

TEST(FormatPositional, AtMostNineteenPieces) {
  // 10 placeholders and 10 literals = 20 pieces: the 20th (the last literal) is lost.
  WCHAR out[128];
  mod_FormatPositional(out, 128, TEXT("%s0%s1%s2%s3%s4%s5%s6%s7%s8%s9"), TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d"),
                       TEXT("e"), TEXT("f"), TEXT("g"), TEXT("h"), TEXT("i"), TEXT("j"));
  EXPECT_EQ("a0b1c2d3e4f5g6h7i8j", Narrow(out));
}

}  // namespace
