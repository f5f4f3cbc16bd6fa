// Glyph records handed to the drawing library: outline operations and their
// packing, bitmap record sizes, emboldening and the bitmap-or-outline choice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/byte_access.h"
#include "render/device/glyph_records.h"

namespace text_glyph_records_test {

namespace {

float F32(const std::vector<uint8_t>& r, size_t at) {
  uint32_t bits = 0;
  EXPECT_TRUE(ByteSpan(r.data(), r.size()).U32(at, bits));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
uint16_t U16(const std::vector<uint8_t>& r, size_t at) {
  uint16_t v = 0;
  EXPECT_TRUE(ByteSpan(r.data(), r.size()).U16(at, v));
  return v;
}
uint32_t U32(const std::vector<uint8_t>& r, size_t at) {
  uint32_t v = 0;
  EXPECT_TRUE(ByteSpan(r.data(), r.size()).U32(at, v));
  return v;
}

constexpr FLONG kClosed = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;

TEST(TextGlyphRecords, TwoClosedContoursPackOperationsHighNibbleFirst) {
  POINTFIX a[3] = {{16, 32}, {160, 32}, {160, -48}};
  POINTFIX b[3] = {{0, 0}, {8, 0}, {8, 8}};
  PATHDATA pd[2] = {{kClosed, 3, a}, {kClosed, 3, b}};
  std::vector<uint8_t> r;
  ASSERT_EQ(glyph_BuildOutline(pd, 2, 12.5f, 0, true, r), GLYPH_OK);
  // 9 operations (5 bytes), 6 points: (5 + 48 + 19) / 4 * 4.
  ASSERT_EQ(r.size(), 72u);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(U32(r, 4), 72u);
  EXPECT_EQ(F32(r, 8), 12.5f);
  EXPECT_EQ(U16(r, 12), 6);
  EXPECT_EQ(U16(r, 14), 9);
  EXPECT_EQ(F32(r, 16), 1.0f);
  EXPECT_EQ(F32(r, 20), 2.0f);
  EXPECT_EQ(F32(r, 16 + 8 * 2 + 4), -3.0f);
  EXPECT_EQ(F32(r, 16 + 8 * 4), 0.5f);
  const std::vector<uint8_t> ops(r.begin() + 64, r.begin() + 69);
  EXPECT_EQ(ops, (std::vector<uint8_t>{0x12, 0x25, 0x12, 0x25, 0x60}));
}

TEST(TextGlyphRecords, OperationCountsAndSizes) {
  POINTFIX pts[7] = {};
  struct Case {
    const char* name;
    FLONG flags;
    ULONG count;
    std::vector<uint8_t> ops;  // packed
    size_t size;
  };
  const Case cases[] = {
      // 3 operations: 2 bytes, the third in the high nibble of the second.
      {"open line", PD_BEGINSUBPATH | PD_ENDSUBPATH, 2, {0x12, 0x60}, 36},
      {"bezier", kClosed | PD_BEZIERS, 7, {0x14, 0x45, 0x60}, 76},
      {"end without close", PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS, 4, {0x14, 0x60}, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PATHDATA pd{c.flags, c.count, pts};
    std::vector<uint8_t> r;
    ASSERT_EQ(glyph_BuildOutline(&pd, 1, 1.0f, 0, false, r), GLYPH_OK);
    EXPECT_EQ(r.size(), c.size);
    const size_t at = 16 + 8 * c.count;
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + at, r.begin() + at + c.ops.size()), c.ops);
  }
}

TEST(TextGlyphRecords, MalformedAndOversizedOutlinesFail) {
  std::vector<POINTFIX> pts(70000);
  struct Case {
    FLONG flags;
    ULONG count;
    int expected;
  };
  const Case cases[] = {
      {PD_BEGINSUBPATH | PD_BEZIERS, 3, GLYPH_BAD_BEZIER},
      {PD_BEZIERS, 4, GLYPH_BAD_BEZIER},
      // Points: a Bezier contour of 1 + 3k points has k + 2 operations.
      {PD_BEGINSUBPATH | PD_BEZIERS, 65533, GLYPH_OK},
      {PD_BEGINSUBPATH | PD_BEZIERS, 65536, GLYPH_TOO_LARGE},
      // Operations: a line contour of p points has p + 1 operations.
      {PD_BEGINSUBPATH, 65534, GLYPH_OK},
      {PD_BEGINSUBPATH, 65535, GLYPH_TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PATHDATA pd{c.flags, c.count, pts.data()};
    std::vector<uint8_t> r;
    EXPECT_EQ(glyph_BuildOutline(&pd, 1, 1.0f, 0, false, r), c.expected);
  }
}

TEST(TextGlyphRecords, BitmapRecordSizesAndFill) {
  const uint8_t rows[6] = {0xFF, 0xC0, 0x80, 0x40, 0x01, 0x00};
  std::vector<uint8_t> r;
  ASSERT_EQ(glyph_BuildBitmap(-1.5f, 7.0f, 10, 3, rows, r), GLYPH_OK);
  ASSERT_EQ(r.size(), 28u);
  EXPECT_EQ(U32(r, 0), 2u);
  EXPECT_EQ(U32(r, 4), 28u);
  EXPECT_EQ(F32(r, 8), -1.5f);
  EXPECT_EQ(F32(r, 12), 7.0f);
  EXPECT_EQ(U16(r, 16), 3);
  EXPECT_EQ(U16(r, 18), 10);
  EXPECT_EQ(r[20], 2);
  EXPECT_EQ(r[21], 1);
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 22, r.end()), std::vector<uint8_t>(rows, rows + 6));

  const uint8_t one = 0x80;
  ASSERT_EQ(glyph_BuildBitmap(0, 0, 1, 1, &one, r), GLYPH_OK);
  EXPECT_EQ(r, (std::vector<uint8_t>{2, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0x80, 0x11}));

  // Bytes per row are stored in a u8: 2040 pixels fit, 2041 do not.
  std::vector<uint8_t> wide(256);
  EXPECT_EQ(glyph_BuildBitmap(0, 0, 2040, 1, wide.data(), r), GLYPH_OK);
  EXPECT_EQ(r[20], 255);
  EXPECT_EQ(glyph_BuildBitmap(0, 0, 2041, 1, wide.data(), r), GLYPH_TOO_LARGE);
  // Rows and width are stored in u16s.
  std::vector<uint8_t> tall(65536);
  EXPECT_EQ(glyph_BuildBitmap(0, 0, 8, 65535, tall.data(), r), GLYPH_OK);
  EXPECT_EQ(glyph_BuildBitmap(0, 0, 8, 65536, tall.data(), r), GLYPH_TOO_LARGE);
}

TEST(TextGlyphRecords, EmboldenValue) {
  struct Case {
    uint32_t boldSwitch;
    float em;
    int32_t dpi, osClass;
    uint8_t expected;
  };
  const Case cases[] = {
      {0, 10, 600, 3, 0},       // later systems without the switch: none
      {0, 10, 600, 1, 10},      // 1000 / 485 rounds to 2
      {1, 10, 600, 2, 11},      // 1000 / 360 rounds to 3
      {1, 10, 600, 3, 10},      // 1000 / 640 rounds to 2
      {0, 29, 600, 1, 14},      // x = 2900: still the rounded quotient (5.98)
      {1, 100, 600, 3, 23},     // (10000 - 2900) / 600 + 2900 / 640 = 11 + 4
      {1, 10000, 1200, 3, 255}, // limited to 247
      {0, 1, 1, 1, 0},          // nothing to embolden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.boldSwitch << " " << c.em << " " << c.dpi << " " << c.osClass);
    EXPECT_EQ(glyph_EmboldenValue(c.boldSwitch, c.em, c.dpi, c.osClass), c.expected);
  }
}

TEST(TextGlyphRecords, BitmapGlyphsOnlyForBoldChineseFacesOnXpAndLater) {
  const WCHAR kai[] = {0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  const WCHAR atKai[] = {u'@', 0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  const WCHAR fang[] = {0x4EFF, 0x5B8B, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
  const WCHAR kaiShort[] = {0x6977, 0x4F53, u'_', u'G', u'B', 0};
  struct Case {
    DWORD major, minor;
    bool bold;
    const WCHAR *family, *face;
    bool expected;
  };
  const Case cases[] = {
      {5, 1, true, kai, kai, true},       {6, 0, true, atKai, kai, true},   {5, 1, true, fang, fang, true},
      {5, 1, false, kai, kai, false},     {5, 0, true, kai, kai, false},    {4, 9, true, kai, kai, false},
      {5, 1, true, kai, fang, false},     {5, 1, true, kaiShort, kai, false}, {5, 1, true, u"Arial", u"Arial", false},
      {5, 1, true, nullptr, kai, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(glyph_UseBitmaps(c.major, c.minor, c.bold, c.family, c.face), c.expected);
  }
}

}  // namespace

}  // namespace text_glyph_records_test
