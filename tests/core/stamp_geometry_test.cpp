#include "core/stamp_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StampLayout, SinglePlacementAnchors) {
  struct Case {
    int anchor;
    float x, y;
  } cases[] = {{0x101, 0, 0}, {0x203, 40, 190}, {0x302, 80, 95}, {0x202, 40, 95}, {0x400, 0, 0}};
  for (const Case& c : cases) {
    StampLayout l;
    EXPECT_EQ(1, gfx_ComputeStampLayout(100, 200, 20, 10, 0, 0, c.anchor, &l)) << std::hex << c.anchor;
    EXPECT_FLOAT_EQ(c.x, l.offsetX) << std::hex << c.anchor;
    EXPECT_FLOAT_EQ(c.y, l.offsetY) << std::hex << c.anchor;
    EXPECT_EQ(0, l.columns);
    EXPECT_EQ(0, l.rows);
  }
}

TEST(StampLayout, RotatedBoundingBox) {
  StampLayout l;
  // 90 degrees about the corner: the box turns to 10 x 20, lifted by the stamp's width.
  ASSERT_EQ(1, gfx_ComputeStampLayout(100, 200, 20, 10, 90, 0, 0x101, &l));
  EXPECT_NEAR(10, l.cellWidth, 1e-4);
  EXPECT_NEAR(20, l.cellHeight, 1e-4);
  EXPECT_NEAR(0, l.offsetX, 1e-4);
  EXPECT_NEAR(20, l.offsetY, 1e-4);
  EXPECT_NEAR(1, l.m12, 1e-6);
  EXPECT_NEAR(-1, l.m21, 1e-6);
  // A negative angle shifts right by h sin b instead; the matrix keeps the signed angle.
  ASSERT_EQ(1, gfx_ComputeStampLayout(100, 200, 20, 10, -90, 0, 0x101, &l));
  EXPECT_NEAR(10, l.offsetX, 1e-4);
  EXPECT_NEAR(0, l.offsetY, 1e-4);
  EXPECT_NEAR(-1, l.m12, 1e-6);
  // Mode 2 turns about the centre and keeps the stamp's own cell.
  ASSERT_EQ(1, gfx_ComputeStampLayout(100, 200, 20, 10, 90, 2, 0x101, &l));
  EXPECT_NEAR(5, l.offsetX, 1e-4);   // -(0 + 5 - 10)
  EXPECT_NEAR(15, l.offsetY, 1e-4);  // -(-10 + 0 - 5)
  EXPECT_FLOAT_EQ(20, l.cellWidth);
}

TEST(StampLayout, TilingAndMapping) {
  StampLayout l;
  ASSERT_EQ(100, gfx_ComputeStampLayout(100, 200, 20, 10, 0, 0, 0, &l));
  EXPECT_EQ(5, l.columns);
  EXPECT_EQ(20, l.rows);
  EXPECT_EQ(12, gfx_ComputeStampLayout(100, 200, 30, 70, 0, 0, 0, &l));  // ceil: 4 x 3

  ASSERT_EQ(100, gfx_ComputeStampLayout(100, 200, 20, 10, 0, 0, 0, &l));
  StampPoint p;
  ASSERT_EQ(0, gfx_MapStampPoint(&l, 1, 2, 7, &p));  // column 2, row 1
  EXPECT_FLOAT_EQ(41, p.x);
  EXPECT_FLOAT_EQ(12, p.y);
  EXPECT_EQ(-1, gfx_MapStampPoint(&l, 1, 2, 100, &p));
  EXPECT_EQ(-1, gfx_MapStampPoint(&l, 1, 2, -1, &p));
  EXPECT_EQ(-1, gfx_MapStampPoint(nullptr, 1, 2, 0, &p));
}

TEST(StampLayout, EmptyCellCannotTile) {
  StampLayout l;
  EXPECT_EQ(-1, gfx_ComputeStampLayout(100, 200, 0, 10, 0, 0, 0, &l));
  EXPECT_EQ(-1, gfx_ComputeStampLayout(100, 200, 20, 0, 0, 0, 0, &l));
  EXPECT_EQ(-1, gfx_ComputeStampLayout(100, 200, 0, 0, 0, 2, 0, &l));
  EXPECT_EQ(-1, gfx_ComputeStampLayout(100, 200, 20, 10, 0, 0, 0, nullptr));
  // A tiny cell on a huge page: counts saturate instead of wrapping.
  EXPECT_EQ(0x7FFFFFF, gfx_ComputeStampLayout(1e9f, 1e9f, 1, 1, 0, 0, 0, &l));
  EXPECT_EQ(0xFFFF, l.columns);
}

}  // namespace
