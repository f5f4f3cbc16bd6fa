// The ICC profile reader and the colour transforms: profiles built in code and
// read from files of the simulated Windows, the reader's answers for broken
// files, the curves, the monitor simulation and the pixel arithmetic.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/device/icc_profile.h"
#include "tests/render/icc_profile_builder.h"
#include "tests/render/profile_file.h"

namespace {

using namespace icc_test;

constexpr const char* kPath = "C:\\profiles\\test.icc";

struct Transform {
  ColorTransform t{};
  Transform() { t.kind = ICC_KIND_NONE; }
  ~Transform() { icc_Release(&t); }
  int Read(const Bytes& bytes) {
    WriteProfileFile(TEXT("C:\\profiles\\test.icc"), bytes);
    return icc_ReadProfile(&t, kPath);
  }
  // One pixel given as red, green, blue; answered the same way.
  std::vector<int> Apply(int r, int g, int b) const {
    const uint8_t in[3] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
    uint8_t out[3];
    icc_Apply(&t, in, out, 1);
    return {out[2], out[1], out[0]};
  }
};

constexpr double kZero[3] = {0, 0, 0};

Profile Srgb() { return MatrixProfile(kSrgbPrimaries, Curve({0x0233})); }

TEST(IccRead, AnswersForBrokenProfiles) {
  const Bytes good = Srgb().Build();
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    int expected;
  } cases[] = {
      {"the sRGB-like display profile", [&] { return good; }, ICC_READ_OK},
      {"131 bytes", [&] { return Bytes(good.begin(), good.begin() + 131); }, ICC_READ_SHORT},
      {"no acsp", [&] { Bytes b = good; b[36] = 'x'; return b; }, ICC_READ_NOT_PROFILE},
      {"CMYK data", [&] { Profile p = Srgb(); p.colourSpace = "CMYK"; return p.Build(); }, ICC_READ_WRONG_DEVICE},
      {"printer class", [&] { Profile p = Srgb(); p.deviceClass = "prtr"; return p.Build(); }, ICC_READ_WRONG_DEVICE},
      {"display with Lab", [&] { Profile p = Srgb(); p.connectionSpace = "Lab "; return p.Build(); },
       ICC_READ_WRONG_DEVICE},
      {"scanner with Lab", [&] { Profile p = Srgb(); p.deviceClass = "scnr"; p.connectionSpace = "Lab "; return p.Build(); },
       ICC_READ_OK},
      {"another connection space", [&] { Profile p = Srgb(); p.connectionSpace = "Luv "; return p.Build(); },
       ICC_READ_NO_TRANSFORM},
      {"no white point", [&] { return Srgb().Remove("wtpt").Build(); }, ICC_READ_NO_TRANSFORM},
      {"no blue curve", [&] { return Srgb().Remove("bTRC").Build(); }, ICC_READ_NO_TRANSFORM},
      {"zero white point", [&] { return MatrixProfile(kSrgbPrimaries, Curve({}), kZero).Build(); },
       ICC_READ_NO_TRANSFORM},
      {"zero primaries in a row",
       [&] {
         const double flat[3][3] = {{0.4, 0.2, 0}, {0.4, 0.7, 0}, {0.1, 0.1, 0}};
         return MatrixProfile(flat, Curve({})).Build();
       },
       ICC_READ_NO_TRANSFORM},
      // The tag table and every tag lie inside the file, every curve inside its tag.
      {"no tags", [&] { Bytes b(good.begin(), good.begin() + 132); PutU32(b, 128, 0); return b; }, ICC_READ_NO_TRANSFORM},
      {"tag count 0xFFFFFFFF", [&] { Bytes b = good; PutU32(b, 128, 0xFFFFFFFFu); return b; }, ICC_READ_SHORT},
      {"tag table past the end", [&] { Bytes b = good; PutU32(b, 128, (b.size() - 132) / 12 + 1); return b; },
       ICC_READ_SHORT},
      {"tag table to the end", [&] { Bytes b(good.begin(), good.begin() + 132 + 7 * 12); return b; },
       ICC_READ_SHORT},
      {"tag one byte past the end", [&] { Bytes b = good; PutU32(b, 132 + 8, b.size() - (b[132 + 7] | b[132 + 6] << 8) + 1); return b; },
       ICC_READ_SHORT},
      {"unused tag past the end",
       [&] { Profile p = Srgb(); p.Add("desc", Bytes(12)); Bytes b = p.Build(); PutU32(b, 132 + 7 * 12 + 8, 13 + b.size()); return b; },
       ICC_READ_SHORT},
      {"curve count one past its tag",
       [&] { Profile p = Srgb(); Bytes c = Curve({0, 40000, 65535}); PutU32(c, 8, 4); p.Remove("gTRC").Add("gTRC", c); return p.Build(); },
       ICC_READ_SHORT},
      {"curve count that fits its tag",
       [&] { Profile p = Srgb(); Bytes c = Curve({0, 40000, 65535}); c.resize(c.size() + 2); PutU32(c, 8, 4); p.Remove("gTRC").Add("gTRC", c); return p.Build(); },
       ICC_READ_OK},
      {"XYZ tag of 19 bytes",
       [&] { Profile p = Srgb(); Bytes x = Xyz(0.9642, 1, 0.8249); x.pop_back(); p.Remove("wtpt").Add("wtpt", x); return p.Build(); },
       ICC_READ_SHORT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform t;
    EXPECT_EQ(c.expected, t.Read(c.make()));
    EXPECT_EQ(c.expected == ICC_READ_OK ? ICC_KIND_MATRIX : ICC_KIND_NONE, t.t.kind);
  }
}

TEST(IccRead, LutDimensionsAreCheckedAgainstTheTag) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> edit;  // on the A2B0 tag's bytes
    int expected;
    int kind;
  } cases[] = {
      {"as built", [](Bytes&) {}, ICC_READ_OK, ICC_KIND_GRID},
      {"last output entry cut", [](Bytes& t) { t.resize(t.size() - 1); }, ICC_READ_SHORT, ICC_KIND_NONE},
      {"grid of 6 points in a 5-point tag", [](Bytes& t) { t[10] = 6; }, ICC_READ_SHORT, ICC_KIND_NONE},
      {"input entries one more", [](Bytes& t) { PutU16(t, 48, 257); }, ICC_READ_SHORT, ICC_KIND_NONE},
      {"output entries one more", [](Bytes& t) { PutU16(t, 50, 257); }, ICC_READ_SHORT, ICC_KIND_NONE},
      {"no room for the entry counts", [](Bytes& t) { t.resize(50); }, ICC_READ_SHORT, ICC_KIND_NONE},
      // A lut that cannot serve leaves the profile without a transform.
      {"one grid point", [](Bytes& t) { t[10] = 1; }, ICC_READ_NO_TRANSFORM, ICC_KIND_NONE},
      {"four output channels", [](Bytes& t) { t[9] = 4; }, ICC_READ_NO_TRANSFORM, ICC_KIND_NONE},
      {"one input entry", [](Bytes& t) { PutU16(t, 48, 1); }, ICC_READ_NO_TRANSFORM, ICC_KIND_NONE},
      {"another lut type", [](Bytes& t) { std::memcpy(t.data(), "mAB ", 4); }, ICC_READ_NO_TRANSFORM, ICC_KIND_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Profile p = GridProfile(true, true, 5);
    Bytes tag = p.tags[0].second;
    c.edit(tag);
    p.tags[0].second = tag;
    Transform t;
    EXPECT_EQ(c.expected, t.Read(p.Build()));
    EXPECT_EQ(c.kind, t.t.kind);
    EXPECT_EQ(c.kind == ICC_KIND_GRID, t.t.grid != nullptr);
  }
  // lut8 tables: 256 entries each, the grid between them.
  Profile p8 = GridProfile(false, false, 3);
  p8.tags[0].second.resize(p8.tags[0].second.size() - 1);
  Transform t8;
  EXPECT_EQ(ICC_READ_SHORT, t8.Read(p8.Build()));
}

TEST(IccRead, TransformChoice) {
  // A scanner lut with a white point makes a grid even without matrix tags;
  // without the white point it needs every matrix tag.
  Transform grid;
  EXPECT_EQ(ICC_READ_OK, grid.Read(GridProfile(true, false).Build()));
  EXPECT_EQ(ICC_KIND_GRID, grid.t.kind);
  Transform none;
  EXPECT_EQ(ICC_READ_NO_TRANSFORM, none.Read(GridProfile(true, false).Remove("wtpt").Build()));
  Profile both = Srgb();
  both.deviceClass = "scnr";
  both.Remove("wtpt");
  both.Add("A2B0", GridProfile(true, false).tags[0].second);
  Transform matrixOnly;
  EXPECT_EQ(ICC_READ_NO_TRANSFORM, matrixOnly.Read(both.Build()));  // the matrix also needs the white point
  both.Add("wtpt", Xyz(kD50[0], kD50[1], kD50[2]));
  Transform chosen;
  EXPECT_EQ(ICC_READ_OK, chosen.Read(both.Build()));
  EXPECT_EQ(ICC_KIND_GRID, chosen.t.kind);
  // A lut with a white point without chromaticity cannot be adapted.
  Transform zeroWhite;
  Profile zero = GridProfile(true, false);
  zero.Remove("wtpt").Add("wtpt", Xyz(0, 0, 0));
  EXPECT_EQ(ICC_READ_NO_MEMORY, zeroWhite.Read(zero.Build()));
  EXPECT_EQ(nullptr, zeroWhite.t.grid);
  // A display profile with a lut takes the matrix.
  both.deviceClass = "mntr";
  Transform display;
  EXPECT_EQ(ICC_READ_OK, display.Read(both.Build()));
  EXPECT_EQ(ICC_KIND_MATRIX, display.t.kind);

  // A failed read after a good one frees the grid it had.
  EXPECT_EQ(ICC_READ_NOT_PROFILE, grid.Read(Bytes(200, 0)));
  EXPECT_EQ(ICC_KIND_NONE, grid.t.kind);
  EXPECT_EQ(nullptr, grid.t.grid);
}

TEST(IccRead, FileAndArgumentErrors) {
  ColorTransform t{};
  EXPECT_EQ(ICC_READ_NULL, icc_ReadProfile(nullptr, kPath));
  EXPECT_EQ(ICC_READ_NULL, icc_ReadProfile(&t, nullptr));
  EXPECT_EQ(ICC_READ_CANNOT_OPEN, icc_ReadProfile(&t, "C:\\profiles\\missing.icc"));
  EXPECT_EQ(ICC_KIND_NONE, t.kind);
  EXPECT_EQ(ICC_READ_NULL, icc_ReadProfileBytes(nullptr, nullptr, 0));
  EXPECT_EQ(ICC_READ_SHORT, icc_ReadProfileBytes(&t, nullptr, 500));
  EXPECT_EQ(-1, icc_Release(nullptr));
}

TEST(IccCurves, ResamplingOfCurveCounts) {
  struct Case {
    const char* what;
    std::vector<uint16_t> entries;
    std::vector<std::pair<int, int>> expected;  // (index, value)
  } cases[] = {
      {"identity", {}, {{0, 0}, {1, 257}, {128, 128 * 257}, {255, 65535}}},
      // gamma 0x0233 / 256 = 2.19921875
      {"gamma", {0x0233}, {{0, 0}, {128, static_cast<int>(65535 * std::pow(128 / 255.0, 2.19921875))}, {255, 65535}}},
      {"256 entries as they are", std::vector<uint16_t>(256, 1234), {{0, 1234}, {77, 1234}, {255, 1234}}},
      // three entries: index i sits at i * 2 / 255 between them
      {"three entries", {100, 40000, 1000}, {{0, 100}, {1, 100 + 39900 * 2 / 255}, {127, 100 + 39900 * 254 / 255},
                                             {128, 39847 /* 40000 - 39000 / 255 = 39847.06 */}, {254, 1000 + 39000 * 2 / 255}, {255, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform t;
    Profile p = Srgb();
    p.Remove("gTRC").Add("gTRC", Curve(c.entries));
    ASSERT_EQ(ICC_READ_OK, t.Read(p.Build()));
    for (const auto& [index, value] : c.expected) EXPECT_EQ(value, t.t.curve[1][index]) << index;
  }
}

TEST(IccMonitor, SimulationOfTemperatureAndGamma) {
  Transform t;
  ASSERT_EQ(0, icc_BuildMonitor(&t.t, 6500, 10));
  EXPECT_EQ(ICC_KIND_MATRIX, t.t.kind);
  EXPECT_EQ(0, t.t.nearWhite);
  // Linear light encoded for sRGB.
  EXPECT_EQ((std::vector<int>{188, 188, 188}), t.Apply(128, 128, 128));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), t.Apply(0, 0, 0));
  // 9300 K pushes blue past white; white stays white, near white blends into it.
  ASSERT_EQ(0, icc_BuildMonitor(&t.t, 9300, 22));
  EXPECT_EQ(1, t.t.nearWhite);
  EXPECT_EQ((std::vector<int>{255, 255, 255}), t.Apply(255, 255, 255));
  EXPECT_EQ(0xFFFF, t.t.corner[7 * 3 + 2]);
  const std::vector<int> nearWhite = t.Apply(254, 254, 254);
  EXPECT_GE(nearWhite[2], 250);
  ASSERT_EQ(0, icc_BuildMonitor(&t.t, 5000, 18));
  EXPECT_EQ(1, t.t.nearWhite);
  EXPECT_EQ(static_cast<uint16_t>(std::lround(65535 * std::pow(100 / 255.0, 1.8))), t.t.curve[0][100]);
  // Only the table's temperatures and gammas.
  for (const auto& [temperature, gamma] : std::vector<std::pair<int, int>>{{5500, 10}, {6500, 12}, {6500, 30}, {0, 0}}) {
    EXPECT_EQ(-1, icc_BuildMonitor(&t.t, temperature, gamma));
    EXPECT_EQ(ICC_KIND_NONE, t.t.kind);
  }
  EXPECT_EQ(-1, icc_BuildMonitor(nullptr, 6500, 10));
}

TEST(IccApply, WithoutATransformPixelsAreCopied) {
  const uint8_t in[6] = {1, 2, 3, 250, 128, 7};
  uint8_t out[6] = {};
  icc_Apply(nullptr, in, out, 2);
  EXPECT_EQ(0, std::memcmp(in, out, 6));
  ColorTransform none{};
  none.kind = ICC_KIND_NONE;
  uint8_t same[6] = {9, 9, 9, 9, 9, 9};
  icc_Apply(&none, in, same, 2);
  EXPECT_EQ(0, std::memcmp(in, same, 6));
}

TEST(IccApply, WideGamutSumsDoNotWrap) {
  // The wide-gamut red lies far outside sRGB: its matrix sums pass 2^31
  // and must clamp, not wrap into a small or negative value.
  Transform t;
  ASSERT_EQ(ICC_READ_OK, t.Read(MatrixProfile(kWidePrimaries, Curve({})).Build()));
  const std::vector<int> red = t.Apply(255, 0, 0);
  EXPECT_EQ(255, red[0]);
  EXPECT_EQ(0, red[1]);
  EXPECT_EQ(0, red[2]);
  EXPECT_EQ((std::vector<int>{255, 255, 255}), t.Apply(255, 255, 255));
}

// A profile read whole whose file then fails to close is refused and leaves
// no transform; a read that failed already keeps its own answer.
TEST(IccRead, FailedCloseRefusesTheProfile) {
  Transform good;
  winsys::sim::FailCall("_close", ERROR_DISK_FULL);
  EXPECT_EQ(ICC_READ_CLOSE_FAILED, good.Read(Srgb().Build()));
  EXPECT_EQ(ICC_KIND_NONE, good.t.kind);
  EXPECT_EQ(1u, winsys::sim::InjectedFaults("_close"));
  EXPECT_EQ(ICC_READ_OK, good.Read(Srgb().Build()));
  EXPECT_NE(ICC_KIND_NONE, good.t.kind);

  Transform broken;
  winsys::sim::FailCall("_close", ERROR_DISK_FULL);
  EXPECT_EQ(ICC_READ_SHORT, broken.Read(Bytes(20, 0)));
  EXPECT_EQ(2u, winsys::sim::InjectedFaults("_close"));
}

}  // namespace
