// The ICC transforms against an independent colour engine (lcms2, where it is
// installed): profiles built in code go through both over a lattice of the RGB
// cube, and every channel must agree within 2 levels of 8 bits or, near
// black where the sRGB encoding magnifies the smallest difference, within
// 0.002 of linear light (the reader's grid interpolates linear RGB where
// lcms2 interpolates the lut's own Lab values, and its linear intermediate
// has 12 bits).
//
// The reader adapts the profile's white to D65 in its own adaptation space,
// which lcms2 (Bradford) does not share; the profiles here have a D65 white,
// where that adaptation is the identity, so what is compared is the reading
// of curves, colorants and luts, the grid and the integer arithmetic. On the
// oracle's side the target is an RGB profile whose colorant matrix is the
// inverse of XYZ-to-sRGB after the reader's scaling of the connection space
// by the white point (different for Lab and XYZ luts: the reader's D50 Z is
// 0.8294 where it decodes XYZ), with the sRGB tone curve. The luts are made
// so that this target brings them back inside the RGB cube: a grid keeps
// linear RGB clamped at its nodes, lcms2 clamps at the end, and the two
// part near the cube's faces otherwise. A lut8 to Lab is left out: the
// reader widens 8-bit lut values by 256, lcms2 by 257, which moves a and b
// by up to half a unit and shows in dark saturated colours.
#if TOLV_HAVE_LCMS2
#include <gtest/gtest.h>
#include <lcms2.h>
#include <windows.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/device/icc_profile.h"
#include "tests/render/icc_profile_builder.h"
#include "tests/render/profile_file.h"

namespace {

using namespace icc_test;

constexpr int kTolerance = 2;
constexpr double kLinearTolerance = 0.002;

double Linear(int v) {
  const double x = v / 255.0;
  return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}
constexpr double kD65[3] = {0.9505, 1.0, 1.089};
constexpr double kXyzToSrgb[3][3] = {{3.241, -1.5374, -0.4986}, {-0.9692, 1.876, 0.0416}, {0.0556, -0.204, 1.057}};

using Mat = Matrix3;
Mat Inverse(const Mat& m) {
  const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
               h = m[2][1], i = m[2][2];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
           {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
           {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

std::vector<uint16_t> SrgbDecodingTable() {
  std::vector<uint16_t> table(1024);
  for (size_t i = 0; i < table.size(); ++i) {
    const double x = i / 1023.0;
    table[i] = static_cast<uint16_t>(std::lround(65535 * (x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4))));
  }
  return table;
}

// The oracle's target: linear RGB = XYZ-to-sRGB x diag(scale) x PCS, sRGB-encoded.
Bytes TargetProfile(const double scale[3]) {
  Mat toRgb{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) toRgb[r][c] = kXyzToSrgb[r][c] * scale[c];
  const Mat colorants = Inverse(toRgb);  // columns: the XYZ of red, green, blue
  double primaries[3][3];
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 3; ++k) primaries[p][k] = colorants[k][p];
  Profile target = MatrixProfile(primaries, Curve(SrgbDecodingTable()), kD65);
  return target.Build();
}

// Primaries scaled so that each XYZ row sums to the D65 white (the reader
// scales them so; here they already are).
Profile D65Matrix(const double primaries[3][3], const Bytes& curve) {
  double scaled[3][3];
  for (int k = 0; k < 3; ++k) {
    const double sum = primaries[0][k] + primaries[1][k] + primaries[2][k];
    for (int p = 0; p < 3; ++p) scaled[p][k] = primaries[p][k] * kD65[k] / sum;
  }
  return MatrixProfile(scaled, curve, kD65);
}

// A scanner lut whose grid, after the reader's scaling by `scale` and
// XYZ-to-sRGB, gives back linear RGB inside the cube (so that neither side
// clamps), with a D65 white.
Profile D65Grid(const double scale[3], bool wide, bool lab, int points, int tableEntries = 256,
                double inputGamma = 1.0) {
  Mat toRgb{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) toRgb[r][c] = kXyzToSrgb[r][c] * scale[c];
  Profile p = GridProfile(wide, lab, points, tableEntries, inputGamma, Inverse(toRgb));
  p.Remove("wtpt").Add("wtpt", Xyz(kD65[0], kD65[1], kD65[2]));
  return p;
}

struct Outcome {
  int worst = 0;
  std::string where;
};

Outcome Compare(const Bytes& profile, const Bytes& target) {
  Outcome o;
  WriteProfileFile(TEXT("C:\\profiles\\oracle.icc"), profile);
  ColorTransform ours{};
  ours.kind = ICC_KIND_NONE;
  if (icc_ReadProfile(&ours, "C:\\profiles\\oracle.icc") != ICC_READ_OK) return {999, "not read"};

  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE out = cmsOpenProfileFromMem(target.data(), static_cast<cmsUInt32Number>(target.size()));
  cmsHTRANSFORM oracle = in && out ? cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                                        cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOWHITEONWHITEFIXUP)
                                   : nullptr;
  if (!oracle) {
    o = {999, "lcms2 refused the profile"};
  } else {
    std::vector<uint8_t> pixels;
    for (int r = 0; r < 256; r += 15)
      for (int g = 0; g < 256; g += 15)
        for (int b = 0; b < 256; b += 15) pixels.insert(pixels.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
    const size_t n = pixels.size() / 3;
    std::vector<uint8_t> mine(pixels.size()), theirs(pixels.size());
    icc_Apply(&ours, pixels.data(), mine.data(), n);
    cmsDoTransform(oracle, pixels.data(), theirs.data(), static_cast<cmsUInt32Number>(n));
    for (size_t i = 0; i < pixels.size(); ++i) {
      int d = std::abs(mine[i] - theirs[i]);
      if (d > kTolerance && std::fabs(Linear(mine[i]) - Linear(theirs[i])) <= kLinearTolerance) d = kTolerance;
      if (d > o.worst) {
        const size_t p = i / 3 * 3;
        char text[120];
        std::snprintf(text, sizeof text, "BGR %d,%d,%d: ours %d,%d,%d, lcms2 %d,%d,%d", pixels[p], pixels[p + 1],
                      pixels[p + 2], mine[p], mine[p + 1], mine[p + 2], theirs[p], theirs[p + 1], theirs[p + 2]);
        o = {d, text};
      }
    }
    cmsDeleteTransform(oracle);
  }
  if (in) cmsCloseProfile(in);
  if (out) cmsCloseProfile(out);
  icc_Release(&ours);
  return o;
}

TEST(IccOracle, BuiltProfilesAgreeWithAnIndependentEngine) {
  // What the reader does to the connection space before its adaptation: the
  // matrix takes the colorants as they are; a lut's values are scaled by the
  // white over the D50 it assumes.
  const double none[3] = {1, 1, 1};
  const double lab[3] = {kD65[0] / 0.9642, kD65[1], kD65[2] / 0.8249};
  const double xyz[3] = {kD65[0] / 0.9642, kD65[1], kD65[2] / 0.8294};
  struct Case {
    const char* what;
    Bytes profile;
    const double* scale;
  } cases[] = {
      {"display, sRGB primaries, gamma 2.2", D65Matrix(kSrgbPrimaries, Curve({0x0233})).Build(), none},
      {"display, sRGB primaries, 1024-entry sRGB curve", D65Matrix(kSrgbPrimaries, Curve(SrgbDecodingTable())).Build(),
       none},
      {"display, wide primaries, gamma 1.8", D65Matrix(kWidePrimaries, Curve({0x01CD})).Build(), none},
      {"display, wide primaries, linear", D65Matrix(kWidePrimaries, Curve({})).Build(), none},
      {"display, three-entry curves", D65Matrix(kSrgbPrimaries, Curve({0, 12000, 65535})).Build(), none},
      {"scanner, lut16 to Lab, 17 points", D65Grid(lab, true, true, 17).Build(), lab},
      {"scanner, lut16 to XYZ, 9 points", D65Grid(xyz, true, false, 9).Build(), xyz},
      {"scanner, lut16 to XYZ, 4096-entry gamma 2.2 input tables", D65Grid(xyz, true, false, 17, 4096, 2.2).Build(), xyz},
      {"scanner, lut16 to Lab, 2-entry input tables", D65Grid(lab, true, true, 17, 2).Build(), lab},
      {"scanner, lut8 to XYZ, 5 points", D65Grid(xyz, false, false, 5).Build(), xyz},
  };
  for (const Case& c : cases) {
    const Outcome o = Compare(c.profile, TargetProfile(c.scale));
    EXPECT_LE(o.worst, kTolerance) << c.what << ": " << o.where;
  }
}

}  // namespace
#endif
