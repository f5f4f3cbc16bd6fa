// Device fonts: names, widths and kerning pairs from one font block, and
// every offset of the block checked against its size.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/byte_access.h"
#include "render/device/device_fonts.h"
#include "tests/render/text_font_block.h"

namespace {

using textfixture::FontBlock;

TEST(TextDeviceFonts, ReadsNamesWidthsAndKerningFromOneBlock) {
  const std::vector<uint8_t> b = FontBlock();
  DeviceFontMetrics m;
  ASSERT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), FNT_OK);
  EXPECT_EQ(m.faceName, u"Mincho");
  EXPECT_EQ(m.familyName, u"Serif");
  EXPECT_EQ(m.fontId, 0x1A2Fu);
  EXPECT_EQ(m.weight, 400);  // 0 reads as normal
  EXPECT_EQ(m.defaultChar, 'C');
  EXPECT_EQ(m.breakChar, 'B');
  EXPECT_FALSE(m.fixedPitch);
  EXPECT_EQ(m.extMetrics[0], 1);
  EXPECT_EQ(m.extMetrics[51], 52);
  // Codes outside 'A'..'D' take the default character's width; a set high
  // bit counts as no width.
  EXPECT_EQ(m.widths[0], 700);
  EXPECT_EQ(m.widths[255], 700);
  EXPECT_EQ(m.widths['A'], 500);
  EXPECT_EQ(m.widths['B'], 0);
  EXPECT_EQ(m.widths['D'], 300);
  EXPECT_EQ(m.aveCharWidth, 375);  // (500 + 0 + 700 + 300) / 4
  EXPECT_EQ(m.maxCharInc, 650);
  ASSERT_EQ(m.kerning.size(), 1u);
  EXPECT_EQ(m.kerning[0].first, 0x20AC);  // 0x80 by the ANSI code page
  EXPECT_EQ(m.kerning[0].second, u'V');
  EXPECT_EQ(m.kerning[0].amount, -80);
}

TEST(TextDeviceFonts, ReportedMetricsFollowTheBlock) {
  struct Case {
    const char* name;
    uint8_t pitch;
    int16_t lowerAscent, slant;
    uint16_t externalLeading;
    uint8_t pitchAndFamily, panoseFamily, proportion;
    int16_t strikeoutPosition, lineGap;
    int32_t caretX, caretY;
  };
  const Case cases[] = {
      {"swiss, variable", 0x21, 880, 0, 150, 0x22, 1, 0, 440, 50, 0, 1},
      {"fixed, no family", 0x00, 881, 12, 50, 0x01, 0, 9, 220, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = FontBlock();
    MutableByteSpan w(b.data(), b.size());
    w.PutU8(30, c.pitch);
    w.PutU16(18, c.externalLeading);
    w.PutU16(120 + 18, static_cast<uint16_t>(c.lowerAscent));
    w.PutU16(120 + 22, static_cast<uint16_t>(c.slant));
    w.PutU16(120 + 34, 51);
    DeviceFontMetrics m;
    ASSERT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), FNT_OK);
    DeviceFontIfiValues v;
    fnt_IfiValues(m, v);
    EXPECT_EQ(v.pitchAndFamily, c.pitchAndFamily);
    EXPECT_EQ(v.panoseFamily, c.panoseFamily);
    EXPECT_EQ(v.panoseProportion, c.proportion);
    EXPECT_EQ(v.panoseWeight, 5);
    EXPECT_EQ(v.strikeoutPosition, c.strikeoutPosition);
    EXPECT_EQ(v.lineGap, c.lineGap);
    EXPECT_EQ(v.caretX, c.caretX);
    EXPECT_EQ(v.caretY, c.caretY);
    EXPECT_EQ(v.ascender, 800);
    EXPECT_EQ(v.descender, 300);  // 1000 + 100 - 800
    EXPECT_EQ(v.boxBottom, -300);
    EXPECT_EQ(v.underscorePosition, -25);
  }
}

TEST(TextDeviceFonts, WithoutAWidthTableEveryCodeHasTheMaximumWidth) {
  struct Case {
    uint8_t charSet;
    uint16_t avg;
    uint16_t width;
    int32_t ave, maxInc;
  };
  const Case cases[] = {
      {0, 0, 650, 650, 650},
      {0x80, 0, 325, 325, 650},    // halved for double-byte sets
      {0x86, 900, 325, 900, 900},  // the maximum is at least the average
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.charSet));
    std::vector<uint8_t> b = FontBlock();
    MutableByteSpan w(b.data(), b.size());
    w.PutU32(63, 0);
    w.PutU8(25, c.charSet);
    w.PutU16(31, c.avg);
    DeviceFontMetrics m;
    ASSERT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), FNT_OK);
    EXPECT_EQ(m.widths[0], c.width);
    EXPECT_EQ(m.widths['B'], c.width);
    EXPECT_EQ(m.aveCharWidth, c.ave);
    EXPECT_EQ(m.maxCharInc, c.maxInc);
  }
}

TEST(TextDeviceFonts, OffsetsAndRangesAreCheckedAgainstTheBlock) {
  struct Case {
    const char* name;
    size_t at;
    int width;  // 1, 2 or 4 bytes
    uint32_t value;
    int expected;
  };
  const Case cases[] = {
      {"last equals first", 36, 1, 'A', FNT_OK},
      {"last below first", 36, 1, '@', FNT_BAD_RANGE},
      {"metrics end at the block's end", 59, 4, 134, FNT_OK},
      {"metrics past the end", 59, 4, 135, FNT_BAD_BLOCK},
      {"widths end at the block's end", 63, 4, 178, FNT_OK},
      {"widths past the end", 63, 4, 179, FNT_BAD_BLOCK},
      {"kerning pairs end at the block's end", 180, 2, 2, FNT_OK},
      {"kerning pairs past the end", 180, 2, 3, FNT_BAD_BLOCK},
      {"kerning table outside", 71, 4, 0xFFFFFFFF, FNT_BAD_BLOCK},
      {"face name outside", 45, 4, 186, FNT_BAD_BLOCK},
      {"family name past the end", 45, 4, 185, FNT_BAD_BLOCK},
      {"font id outside", 79, 4, 186, FNT_BAD_BLOCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> b = FontBlock();
    MutableByteSpan w(b.data(), b.size());
    if (c.width == 1) w.PutU8(c.at, static_cast<uint8_t>(c.value));
    if (c.width == 2) w.PutU16(c.at, static_cast<uint16_t>(c.value));
    if (c.width == 4) w.PutU32(c.at, c.value);
    DeviceFontMetrics m;
    EXPECT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), c.expected);
  }
  const std::vector<uint8_t> b = FontBlock();
  DeviceFontMetrics m;
  EXPECT_EQ(fnt_ReadFontBlock(b.data(), 82, m), FNT_BAD_BLOCK);
  EXPECT_EQ(fnt_ReadFontBlock(b.data(), 190, m), FNT_BAD_BLOCK);  // the id text loses its end
  EXPECT_EQ(fnt_ReadFontBlock(nullptr, 192, m), FNT_BAD_BLOCK);
}

TEST(TextDeviceFonts, WeightsAndLongNamesAreBounded) {
  struct Case {
    uint16_t weight, read;
  };
  for (const Case& c : {Case{1000, 1000}, Case{1001, 400}, Case{700, 700}}) {
    std::vector<uint8_t> b = FontBlock();
    MutableByteSpan(b.data(), b.size()).PutU16(23, c.weight);
    DeviceFontMetrics m;
    ASSERT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), FNT_OK);
    EXPECT_EQ(m.weight, c.read);
  }
  // A 33-character face name keeps its first 32; the family follows it.
  std::vector<uint8_t> b = FontBlock();
  b.resize(300, 0);
  MutableByteSpan w(b.data(), b.size());
  w.PutU32(45, 194);
  w.Put(200, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\0Fam", 38);
  DeviceFontMetrics m;
  ASSERT_EQ(fnt_ReadFontBlock(b.data(), b.size(), m), FNT_OK);
  EXPECT_EQ(m.faceName, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  EXPECT_EQ(m.familyName, u"Fam");
}

}  // namespace

namespace {

TEST(TextDeviceFonts, VectorLengthIsTheCeilingOfTheLength) {
  struct Case {
    int32_t x, y;
    uint32_t length;
  };
  const Case cases[] = {
      {0, 0, 0},  {-5, 0, 5},  {0, -7, 7},  {3, 4, 5},  {-6, 8, 10},
      {1, 1, 2},  {2, 3, 4},   {10, 1, 11}, {4096, 4096, 5793},
      {INT32_MIN, INT32_MIN, 3037000500u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(fnt_VectorLength(c.x, c.y), c.length);
  }
}

TEST(TextDeviceFonts, GlyphTableResourcesAreCheckedBeforeTheyAreKept) {
  auto table = std::make_unique<GlyphTable>();
  std::vector<uint8_t> r = textfixture::GlyphResource();
  ASSERT_EQ(fnt_ReadGlyphTable(r.data(), r.size(), *table), FNT_OK);
  EXPECT_EQ(table->runCount, 2u);
  EXPECT_EQ(table->glyphCount, 3u);
  EXPECT_EQ(table->runs[1].first, 0x3000);
  EXPECT_EQ(table->handles[2], 0x20u);

  EXPECT_EQ(fnt_ReadGlyphTable(r.data(), r.size() - 1, *table), FNT_BAD_BLOCK);
  EXPECT_EQ(table->glyphCount, 0u);
  r = textfixture::GlyphResource(2, 2);  // the runs hold three glyphs
  EXPECT_EQ(fnt_ReadGlyphTable(r.data(), r.size(), *table), FNT_BAD_BLOCK);

  // More runs or glyphs than the storage holds: refused before any is read.
  struct Case {
    uint32_t runs, glyphs;
  };
  for (const Case& c : {Case{kGlyphTableMaxRuns + 1, 3}, Case{2, kGlyphTableMaxGlyphs + 1}}) {
    std::vector<uint8_t> big(16 + 8 * size_t{c.runs} + 4 * size_t{c.glyphs}, 0);
    MutableByteSpan w(big.data(), big.size());
    w.PutU32(8, c.glyphs);
    w.PutU32(12, c.runs);
    w.PutU16(18, static_cast<uint16_t>(c.glyphs));
    EXPECT_EQ(fnt_ReadGlyphTable(big.data(), big.size(), *table), FNT_BAD_BLOCK);
  }
  // At the limit the table is full, not overrun.
  std::vector<uint8_t> full(16 + 8 * size_t{kGlyphTableMaxRuns} + 4 * size_t{kGlyphTableMaxGlyphs}, 0);
  MutableByteSpan w(full.data(), full.size());
  w.PutU32(8, kGlyphTableMaxGlyphs);
  w.PutU32(12, kGlyphTableMaxRuns);
  for (uint32_t i = 0; i < kGlyphTableMaxRuns; ++i) w.PutU16(18 + 8 * i, kGlyphTableMaxGlyphs / kGlyphTableMaxRuns);
  EXPECT_EQ(fnt_ReadGlyphTable(full.data(), full.size(), *table), FNT_OK);
}

}  // namespace
