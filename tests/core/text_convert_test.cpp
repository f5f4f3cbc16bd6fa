#include "core/text_convert.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumber, Table) {
  struct Case {
    const WCHAR* text;
    int ok;
    DWORD value;
  } cases[] = {
      {TEXT("0x1F"), 1, 31},  {TEXT("0X1f"), 1, 31},      {TEXT("017"), 1, 17},      {TEXT("0"), 1, 0},
      {TEXT("4294967295"), 1, 0xFFFFFFFF}, {TEXT("0xFFFFFFFF"), 1, 0xFFFFFFFF},
      {TEXT("0x"), 0, 0},     {TEXT("12a"), 0, 0},        {TEXT("-1"), 0, 0},        {TEXT(""), 0, 0},
      {TEXT(" 1"), 0, 0},     {TEXT("+1"), 0, 0},         {TEXT("0x1G"), 0, 0},      {TEXT("4294967296"), 0, 0},
      {TEXT("0x100000000"), 0, 0},
  };
  for (const Case& c : cases) {
    DWORD v = 0;
    EXPECT_EQ(c.ok, txt_ParseNumber(c.text, &v));
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
  DWORD v;
  EXPECT_EQ(0, txt_ParseNumber(nullptr, &v));
}

TEST(BoundedLength, StopsAtMaximum) {
  const WCHAR unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(3, txt_BoundedLength(unterminated, 3));
  EXPECT_EQ(2, txt_BoundedLength(TEXT("ab"), 10));
  EXPECT_EQ(0, txt_BoundedLength(nullptr, 10));
  const char narrow[2] = {'x', 'y'};
  EXPECT_EQ(2, txt_BoundedLengthA(narrow, 2));
  EXPECT_EQ(1, txt_BoundedLengthA("x", 5));
}

}  // namespace
