#include "core/units_paper.h"

#include <gtest/gtest.h>

namespace {

TEST(Units, Conversions) {
  const int mmToInch[][2] = {{2970, 1169}, {-2970, -1169}, {2100, 827}, {0, 0}, {1, 0}, {2, 1}, {254, 100}};
  for (auto& c : mmToInch) EXPECT_EQ(c[1], paper_Mm10ToInch100(c[0])) << c[0];
  const int inchToMm[][2] = {{1169, 2969}, {-1169, -2969}, {850, 2159}, {1100, 2794}, {0, 0}, {1, 3}};
  for (auto& c : inchToMm) EXPECT_EQ(c[1], paper_Inch100ToMm10(c[0])) << c[0];
  // Large values do not overflow on the way.
  EXPECT_EQ(845275591, paper_Mm10ToInch100(2147000000));
}

TEST(Units, RoundTripsStayWithinOneStep) {
  for (int v = -5000; v <= 5000; v += 7) {
    EXPECT_NEAR(v, paper_Inch100ToMm10(paper_Mm10ToInch100(v)), 2) << v;
    EXPECT_EQ(v, paper_Mm10ToInch100(paper_Inch100ToMm10(v))) << v;
  }
}

TEST(Units, SplitHundredths) {
  struct Case {
    int oneDigit, value, whole, fraction;
  } cases[] = {{0, 1234, 12, 34}, {1, 1234, 12, 3}, {0, 5, 0, 5}, {1, 99, 0, 9}, {0, -1, 655, 35}, {0, 65636, 1, 0}};
  for (const Case& c : cases) {
    int whole = -1, fraction = -1;
    EXPECT_EQ(1, paper_SplitHundredths(c.oneDigit, c.value, &whole, &fraction));
    EXPECT_EQ(c.whole, whole) << c.value;
    EXPECT_EQ(c.fraction, fraction) << c.value;
  }
  int whole;
  EXPECT_EQ(0, paper_SplitHundredths(0, 1, &whole, nullptr));
}

TEST(TrayTable, Lookups) {
  WORD ids[TRAY_ITEM_COUNT];
  ASSERT_EQ(1, paper_GetTrayItemIds(257, ids));
  const WORD expected[] = {6148, 6163, 6178, 6193, 6208};
  for (int i = 0; i < TRAY_ITEM_COUNT; ++i) EXPECT_EQ(expected[i], ids[i]);
  ASSERT_EQ(1, paper_GetTrayItemIds(273, ids));
  EXPECT_EQ(6280, ids[4]);
  EXPECT_EQ(0, paper_GetTrayItemIds(4, ids));
  EXPECT_EQ(0, paper_GetTrayItemIds(274, ids));

  struct Case {
    int paper;
    int ok;
    WORD width, length;
  } cases[] = {{6148, 1, 6193, 6208}, {6145, 1, 6190, 6205}, {6220, 1, 6265, 6280}, {6160, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    WORD w = 0, l = 0;
    EXPECT_EQ(c.ok, paper_GetTrayCustomSizeIds(c.paper, &w, &l)) << c.paper;
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.length, l);
  }
}

}  // namespace
