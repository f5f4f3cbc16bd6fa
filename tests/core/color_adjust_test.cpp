#include "core/color_adjust.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorAdjust, NeutralSettingsGiveTheIdentity) {
  ColorAdjustMatrix m;
  ASSERT_EQ(0, icc_BuildColorAdjust(&m, 0, 0, 0));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(i % 4 == 0 ? 65536 : 0, m.m[i]) << i;
  for (INT32 o : m.offset) EXPECT_EQ(0, o);
  EXPECT_EQ(-1, icc_BuildColorAdjust(nullptr, 0, 0, 0));

  const BYTE in[6] = {0, 1, 128, 200, 254, 255};
  BYTE out[6];
  icc_ApplyColorAdjust(&m, in, out, 2);
  const BYTE expected[6] = {0, 1, 128, 200, 254, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], out[i]) << i;
}

TEST(ColorAdjust, SaturationFactorAndClamping) {
  ColorAdjustMatrix m;
  struct Case {
    int saturation;
    INT32 m0;  // 0.7 sat + 0.3 in 16.16
  } cases[] = {{-100, 42598}, {-250, 42598}, {100, 111411}, {250, 111411}, {0, 65536}};
  for (const Case& c : cases) {
    icc_BuildColorAdjust(&m, 0, c.saturation, 0);
    EXPECT_EQ(c.m0, m.m[0]) << c.saturation;
  }
  icc_BuildColorAdjust(&m, -100, 0, 0);
  EXPECT_EQ(-50 * 65536, m.offset[0]);
}

TEST(ColorAdjust, ApplyUsesWideProducts) {
  // Strong saturation and contrast: widened channel x coefficient exceeds 32 bits.
  struct Case {
    int b, s, c;
    BYTE in[3], out[3];  // B, G, R
  } cases[] = {
      {0, 100, 100, {40, 60, 200}, {0, 0, 254}},
      {0, 100, 100, {10, 200, 250}, {0, 188, 255}},
      {0, 100, 100, {100, 100, 100}, {53, 53, 53}},
      {20, 50, -30, {10, 200, 250}, {0, 218, 255}},
      {20, 50, -30, {30, 60, 90}, {38, 83, 128}},
      {-100, 0, 0, {10, 200, 250}, {0, 150, 200}},
  };
  for (const Case& c : cases) {
    ColorAdjustMatrix m;
    icc_BuildColorAdjust(&m, c.b, c.s, c.c);
    BYTE out[3];
    icc_ApplyColorAdjust(&m, c.in, out, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.out[i], out[i]) << c.b << "," << c.s << "," << c.c << " byte " << i;
  }
}

TEST(ColorAdjust, NoMatrixCopies) {
  const BYTE in[6] = {1, 2, 3, 4, 5, 6};
  BYTE out[6] = {};
  icc_ApplyColorAdjust(nullptr, in, out, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(in[i], out[i]);
}

TEST(Grey, Conversion) {
  const BYTE in[] = {0, 0, 255, 10, 10, 10, 255, 0, 0, 0, 255, 0, 255, 255, 254};
  BYTE out[5] = {};
  gfx_RgbToGrey(in, out, 5, 1);
  const BYTE expected[] = {84, 10, 84, 85, 254};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], out[i]) << i;
  BYTE rows[2] = {};
  gfx_RgbToGrey(in, rows, 1, 2);  // rows follow each other without padding
  EXPECT_EQ(84, rows[0]);
  EXPECT_EQ(10, rows[1]);
}

}  // namespace
