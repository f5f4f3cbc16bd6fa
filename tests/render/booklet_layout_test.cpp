// Booklet arithmetic: sheet sides of a page range, the page at each half of
// a side, the division into sub-booklets, and a page's axis in its half.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/job/layout_transforms.h"

namespace {

constexpr uint16_t B = kBookletBlank;

TEST(BookletTest, SidesOfAPageRange) {
  struct Case {
    int first, last, cover, sides;
  } cases[] = {{0, 9, 0, 6}, {0, 9, 1, 5}, {0, 7, 0, 4}, {4, 7, 0, 2}, {4, 7, 1, 2},
               {0, 0, 0, 2}, {0, 0, 1, 1}, {0, 11, 0, 6}, {0, 11, 1, 7}, {0, 5, 1, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(c.sides, bkl_Sides(c.first, c.last, c.cover)) << c.first << "-" << c.last << " cover " << c.cover;
}

TEST(BookletTest, PagesOfEachSide) {
  struct Case {
    const char* what;
    int first, last, binding, mirrored, cover;
    std::vector<std::vector<uint16_t>> sides;  // positions 0 and 1 of each side
  } cases[] = {
      // Not mirrored: the innermost sheet comes first.
      {"8 pages", 0, 7, 2, 0, 0, {{4, 3}, {2, 5}, {6, 1}, {0, 7}}},
      {"8 pages, binding 1", 0, 7, 1, 0, 0, {{3, 4}, {5, 2}, {1, 6}, {7, 0}}},
      {"8 pages mirrored", 0, 7, 2, 1, 0, {{0, 7}, {6, 1}, {2, 5}, {4, 3}}},
      {"a range that starts later", 8, 15, 2, 1, 0, {{8, 15}, {14, 9}, {10, 13}, {12, 11}}},
      // Pages past the range's end stay blank.
      {"10 pages", 0, 9, 2, 1, 0, {{0, B}, {B, 1}, {2, 9}, {8, 3}, {4, 7}, {6, 5}}},
      {"5 pages", 0, 4, 2, 1, 0, {{0, B}, {B, 1}, {2, B}, {4, 3}}},
      // A one-sided cover takes one side less and shifts the pairing.
      {"6 pages, one-sided cover", 0, 5, 2, 0, 1, {{3, 2}, {1, 4}, {0, 5}}},
      {"6 pages, one-sided cover, mirrored", 0, 5, 2, 1, 1, {{0, 5}, {1, 4}, {3, 2}}},
  };
  for (const Case& c : cases) {
    const int sides = bkl_Sides(c.first, c.last, c.cover);
    ASSERT_EQ(static_cast<int>(c.sides.size()), sides) << c.what;
    for (int side = 0; side < sides; ++side)
      for (int position = 0; position < 2; ++position)
        EXPECT_EQ(c.sides[side][position],
                  bkl_PageOfSide(c.first, c.last, side, c.binding, position, c.mirrored, c.cover))
            << c.what << ", side " << side << " position " << position;
  }
}

TEST(BookletTest, DivisionIntoSubBooklets) {
  struct Case {
    const char* what;
    int pages, reverse, sheets;
    std::vector<BookletRange> ranges;
  } cases[] = {
      {"10 pages, 1 sheet each", 10, 0, 1, {{0, 3}, {4, 7}, {8, 9}}},
      {"reverse stores from the last entry", 10, 1, 1, {{8, 9}, {4, 7}, {0, 3}}},
      {"10 sheets by 3: the first ranges take the extra sheets", 40, 0, 3, {{0, 11}, {12, 23}, {24, 31}, {32, 39}}},
      {"one range when the booklet is short", 6, 0, 4, {{0, 5}}},
      {"no sub-booklet size keeps the booklet whole", 10, 0, 0, {{0, 9}}},
      {"a negative size as well", 10, 0, -2, {{0, 9}}},
      {"no pages, no range", 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    const int count = bkl_Divide(c.pages, c.reverse, c.sheets, nullptr);
    ASSERT_EQ(static_cast<int>(c.ranges.size()), count) << c.what;
    if (count == 0) continue;
    std::vector<BookletRange> got(static_cast<size_t>(count), BookletRange{0xFFFF, 0xFFFF});
    EXPECT_EQ(0, bkl_Divide(c.pages, c.reverse, c.sheets, got.data())) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(c.ranges[i].first, got[i].first) << c.what << ", range " << i;
      EXPECT_EQ(c.ranges[i].last, got[i].last) << c.what << ", range " << i;
    }
  }
}

TEST(BookletTest, SubBookletComplete) {
  struct Case {
    int first, last, sheets, cover, done;
  } cases[] = {{0, 7, 2, 0, 1}, {0, 6, 2, 0, 2}, {8, 15, 2, 0, 1}, {8, 14, 2, 0, 2}, {0, 5, 2, 1, 1},
               {0, 4, 2, 1, 2},  {4, 9, 2, 1, 2}, {0, 100, 0, 0, 2}, {0, 3, 1, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.done, bkl_SubBookletDone(c.first, c.last, c.sheets, c.cover))
        << c.first << "-" << c.last << " by " << c.sheets << " cover " << c.cover;
}

TEST(BookletTest, OddPagesMirrorTheirAlignmentAcrossTheFold) {
  struct Case {
    int32_t kind;
    int page, landscape;
    int32_t want;
  } cases[] = {{1, 0, 0, 1}, {1, 1, 0, 0}, {2, 3, 0, 3}, {1, 1, 1, 2}, {0, 5, 1, 3},
               {4, 1, 0, 4}, {4, 1, 1, 4}, {5, 0, 0, 4}, {-1, 1, 0, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, bkl_PageAlignment(c.kind, c.page, c.landscape))
        << "kind " << c.kind << ", page " << c.page << ", landscape " << c.landscape;
}

// An A4 sheet at 254 dpi (a tenth of a millimetre is a pixel), printable
// 2016 x 2886 at (42, 42), holding portrait pages.
BookletPageInput A4Half(int half) {
  BookletPageInput in{};
  in.paperWidth = in.width = 2100;
  in.paperLength = in.length = 2970;
  in.x0 = in.cx0 = 42;
  in.y0 = in.cy0 = 42;
  in.x1 = in.cx1 = 2058;
  in.y1 = in.cy1 = 2928;
  in.marginLeft = in.marginRight = in.marginTop = in.marginBottom = 42;
  in.resolutionX = in.resolutionY = 254;
  in.half = half;
  return in;
}

void ExpectMatrix(const LayoutMatrix& want, const LayoutMatrix& got, const char* what) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(want.m[i], got.m[i], 0.01) << what << " entry " << i;
}

TEST(BookletTest, PageAxisInItsHalf) {
  // Worked by hand: the half is 1443 wide across the sheet's length and 2016
  // along its width, so the page (2016 x 2886) is fitted by 2016 / 2886 and
  // turned by a quarter; page (0, 0) lands at the sheet's left foot.
  const float f = 2016.0f / 2886.0f;
  LayoutMatrix m{};
  ASSERT_EQ(0, bkl_PageMatrix(&m, A4Half(0)));
  ExpectMatrix({{0, -f, f, 0, 42, 2927}}, m, "half 0");
  // The other half sits a half-length higher on the sheet, at the fold.
  ASSERT_EQ(0, bkl_PageMatrix(&m, A4Half(1)));
  ExpectMatrix({{0, -f, f, 0, 42, 2927 - 1443}}, m, "half 1");
  // A gutter beyond the fold pushes each half away from it and fits the
  // page into what is left.
  BookletPageInput in = A4Half(0);
  in.gutterExtra = 100;
  ASSERT_EQ(0, bkl_PageMatrix(&m, in));
  for (float v : m.m) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(-f, m.m[1], 0.001);  // the fit flag is off: the cell moves, its size stays
  EXPECT_NEAR(2927 + 100, m.m[5], 0.01);
  // Bound on the second edge, the page is turned the other way.
  in = A4Half(0);
  in.binding2 = 1;
  ASSERT_EQ(0, bkl_PageMatrix(&m, in));
  EXPECT_NEAR(f, m.m[1], 0.001);
  EXPECT_NEAR(-f, m.m[2], 0.001);
  EXPECT_EQ(-1, bkl_PageMatrix(nullptr, A4Half(0)));
}

}  // namespace
