// Device fonts of a PDEV: the IFIMETRICS a font block becomes, which DDD
// font records are offered, and the font entry points GDI may call.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/ddd_reader.h"
#include "render/device/ddi_entry.h"
#include "render/device/device_fonts.h"
#include "render/device/pdev.h"
#include "tests/render/output_fixture.h"
#include "tests/render/text_font_block.h"
#include "tools/ddd/ddd_writer.h"
#include <winsys/sim_gdi_text.h>

namespace sim = winsys::sim;
using textfixture::FontBlock;

namespace {

const WCHAR* Name(const IFIMETRICS* ifi, PTRDIFF at) {
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + at);
}
std::u16string Text(const WCHAR* w) { return std::u16string(reinterpret_cast<const char16_t*>(w)); }

FONTDIFF Diff(const IFIMETRICS* ifi, PTRDIFF at) {
  FONTDIFF d;
  std::memcpy(&d, reinterpret_cast<const BYTE*>(ifi) + ifi->dpFontSim + at, sizeof d);
  return d;
}

// The block's extended metrics are the bytes 1..52, so a 16-bit field at
// offset k reads (k + 1) | (k + 2) << 8.
constexpr int16_t Etm(int k) { return static_cast<int16_t>((k + 1) | (k + 2) << 8); }

TEST(TextFontRecord, IfiMetricsNamesAndSimulationsFromOneBlock) {
  const std::vector<uint8_t> block = FontBlock();
  std::vector<uint8_t> built;
  ASSERT_EQ(FNT_OK, fnt_BuildDeviceFontRecord(block.data(), block.size(), built));
  DeviceFontRecord head;
  std::memcpy(&head, built.data(), sizeof head);
  EXPECT_EQ(0x10000u, head.version);
  EXPECT_EQ(built.size(), head.totalSize);
  EXPECT_EQ(0x1A2Fu, head.fontId);
  EXPECT_EQ(700, head.widths[0]);
  EXPECT_EQ(300, head.widths['D']);
  ASSERT_EQ(block.size(), head.blockSize);
  EXPECT_EQ(0, std::memcmp(block.data(), built.data() + head.blockAt, block.size()));
  // One kerning pair, then the all-zero pair that ends the list.
  ASSERT_EQ(1u, head.kernCount);
  FD_KERNINGPAIR pairs[2];
  std::memcpy(pairs, built.data() + head.kernAt, sizeof pairs);
  EXPECT_EQ(0x20AC, pairs[0].wcFirst);
  EXPECT_EQ(u'V', pairs[0].wcSecond);
  EXPECT_EQ(-80, pairs[0].fwdKern);
  EXPECT_EQ(0, pairs[1].wcFirst | pairs[1].wcSecond | pairs[1].fwdKern);

  const IFIMETRICS* ifi = reinterpret_cast<const IFIMETRICS*>(built.data() + head.ifiAt);
  EXPECT_EQ(u"Mincho", Text(Name(ifi, ifi->dpwszFaceName)));
  EXPECT_EQ(u"Serif", Text(Name(ifi, ifi->dpwszFamilyName)));
  EXPECT_EQ(u"", Text(Name(ifi, ifi->dpwszStyleName)));
  EXPECT_EQ(ifi->dpwszStyleName, ifi->dpwszUniqueName);
  EXPECT_EQ(ifi->dpFontSim + sizeof(FONTSIM) + 3 * sizeof(FONTDIFF), ifi->cjThis);
  EXPECT_LE(ifi->dpwszStyleName + 2, ifi->dpFontSim);
  EXPECT_EQ(0x22, ifi->jWinPitchAndFamily);  // swiss, variable pitch
  EXPECT_EQ(400, ifi->usWinWeight);
  EXPECT_EQ(static_cast<ULONG>(FM_INFO_ARB_XFORMS | FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED), ifi->flInfo);
  EXPECT_EQ(FM_SEL_STRIKEOUT, ifi->fsSelection);
  EXPECT_EQ(FM_NO_EMBEDDING, ifi->fsType);
  EXPECT_EQ(1000, ifi->fwdUnitsPerEm);
  EXPECT_EQ(Etm(8), ifi->fwdLowestPPEm);
  EXPECT_EQ(800, ifi->fwdWinAscender);
  EXPECT_EQ(300, ifi->fwdWinDescender);
  EXPECT_EQ(-300, ifi->fwdTypoDescender);
  EXPECT_EQ(50, ifi->fwdTypoLineGap);
  EXPECT_EQ(375, ifi->fwdAveCharWidth);
  EXPECT_EQ(650, ifi->fwdMaxCharInc);
  EXPECT_EQ(Etm(24), ifi->fwdSuperscriptYOffset);
  EXPECT_EQ(Etm(26), ifi->fwdSubscriptYOffset);
  EXPECT_EQ(Etm(28), ifi->fwdSuperscriptYSize);
  EXPECT_EQ(Etm(30), ifi->fwdSubscriptYSize);
  EXPECT_EQ(0, ifi->fwdSubscriptXSize | ifi->fwdSuperscriptXOffset);
  EXPECT_EQ(Etm(46), ifi->fwdStrikeoutSize);
  EXPECT_EQ(Etm(18) / 4, ifi->fwdStrikeoutPosition);  // a lower-case ascent above 880
  EXPECT_EQ('C', ifi->chDefaultChar);
  EXPECT_EQ(u'C', ifi->wcDefaultChar);
  EXPECT_EQ(0, ifi->wcFirstChar);
  EXPECT_EQ(0x2122, ifi->wcLastChar);  // the largest code of code page 1252
  EXPECT_EQ(300, ifi->ptlAspect.x);
  EXPECT_EQ(600, ifi->ptlAspect.y);
  EXPECT_EQ(Etm(22), ifi->lItalicAngle);
  EXPECT_EQ(1, ifi->ptlCaret.x);
  EXPECT_EQ(2, ifi->ptlCaret.y);
  EXPECT_EQ(800, ifi->rclFontBox.top);
  EXPECT_EQ(-300, ifi->rclFontBox.bottom);
  EXPECT_EQ(650, ifi->rclFontBox.right);
  EXPECT_EQ(0, std::memcmp(ifi->achVendId, "Unkn", 4));
  EXPECT_EQ(1u, ifi->cKerningPairs);
  EXPECT_EQ(5, ifi->panose.bWeight);

  FONTSIM simulations;
  std::memcpy(&simulations, reinterpret_cast<const BYTE*>(ifi) + ifi->dpFontSim, sizeof simulations);
  const FONTDIFF bold = Diff(ifi, simulations.dpBold), italic = Diff(ifi, simulations.dpItalic),
                 both = Diff(ifi, simulations.dpBoldItalic);
  EXPECT_EQ(700, bold.usWinWeight);
  EXPECT_EQ(6, bold.bWeight);
  EXPECT_EQ(FM_SEL_STRIKEOUT | FM_SEL_BOLD, bold.fsSelection);
  EXPECT_EQ(376, bold.fwdAveCharWidth);
  EXPECT_EQ(651, bold.fwdMaxCharInc);
  EXPECT_EQ(400, italic.usWinWeight);
  EXPECT_EQ(FM_SEL_STRIKEOUT | FM_SEL_ITALIC, italic.fsSelection);
  EXPECT_EQ(3, italic.ptlCaret.y);
  EXPECT_EQ(700, both.usWinWeight);
  EXPECT_EQ(FM_SEL_STRIKEOUT | FM_SEL_BOLD | FM_SEL_ITALIC, both.fsSelection);
  EXPECT_EQ(3, both.ptlCaret.y);
}

// Fixed pitch, and the double-byte sets' own flags and Shift-JIS characters.
TEST(TextFontRecord, FixedPitchAndShiftJis) {
  const struct {
    uint8_t charSet;
    ULONG flags;
    uint8_t breakChar, defaultChar;
    WCHAR wcBreak, wcDefault, wcLast;
  } cases[] = {
      {0, FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_CPI, 'B', 'C', u'B', u'C', 0x2122},
      {0x80, FM_INFO_OPTICALLY_FIXED_CPI | FM_INFO_DBCS_FIXED_PITCH, 0x20, 0xA5, 0x20, 0xFF65, 0xFFE5},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> block = FontBlock();
    block[30] = 0x30;  // modern, fixed pitch
    block[25] = c.charSet;
    std::vector<uint8_t> built;
    ASSERT_EQ(FNT_OK, fnt_BuildDeviceFontRecord(block.data(), block.size(), built));
    DeviceFontRecord head;
    std::memcpy(&head, built.data(), sizeof head);
    const IFIMETRICS* ifi = reinterpret_cast<const IFIMETRICS*>(built.data() + head.ifiAt);
    const ULONG base = FM_INFO_ARB_XFORMS | FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED;
    EXPECT_EQ(base | c.flags, ifi->flInfo) << int(c.charSet);
    EXPECT_EQ(0x31, ifi->jWinPitchAndFamily);
    EXPECT_EQ(c.breakChar, ifi->chBreakChar);
    EXPECT_EQ(c.defaultChar, ifi->chDefaultChar);
    EXPECT_EQ(c.wcBreak, ifi->wcBreakChar);
    EXPECT_EQ(c.wcDefault, ifi->wcDefaultChar);
    EXPECT_EQ(c.wcLast, ifi->wcLastChar);
    EXPECT_EQ(9, ifi->panose.bProportion);
  }
  std::vector<uint8_t> built;
  std::vector<uint8_t> bad = FontBlock();
  bad[36] = 'A' - 1;  // last character below the first
  EXPECT_EQ(FNT_BAD_RANGE, fnt_BuildDeviceFontRecord(bad.data(), bad.size(), built));
}

// A PDEV over a DDD with font records, its device fonts built as at enable.
class DeviceFontPdev : public testing::Test {
 protected:
  void SetUp() override {
    DRVENABLEDATA ded{};
    ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
    outputtest::Settings() = {{20, 600}, {21, 600}};
    ddm_BindValueAccess(outputtest::GetSetting, nullptr);
  }
  void TearDown() override {
    if (font) sim::DeleteFontObj(font);
    if (pdev.heap) HeapDestroy(pdev.heap);
    ddd_CloseBoth(&main, &linked);
    ddm_BindValueAccess(nullptr, nullptr);
    DrvDisableDriver();
  }
  // Records: {family stand-in, first TrueType name, block}.
  void Build(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& records) {
    using namespace dddw;
    DddFile f;
    f.modelName = "Fonts";
    uint16_t key = 1;
    for (const auto& r : records) {
      Font font;
      font.name = S("Device");
      font.names1 = {S(r.first)};
      font.data = r.second;
      f.Add(11, key++, font);
    }
    bytes = f.Build();
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    pdev.magic = pdev.magicEnd = kPdevMagic;
    pdev.heap = HeapCreate(0, 0, 0);
    pdev.mainDdd = &main;
    pdev.linkedDdd = &linked;
    built = fnt_BuildDeviceFonts(&pdev);
  }
  DHPDEV Dh() { return reinterpret_cast<DHPDEV>(&pdev); }

  std::vector<uint8_t> bytes;
  DddImage main{}, linked{};
  Pdev pdev{};
  int built = -1;
  FONTOBJ* font = nullptr;
};

std::vector<uint8_t> FamilyBlock(const char* family) {
  std::vector<uint8_t> b = FontBlock();
  std::memset(b.data() + 107, 0, 6);
  std::memcpy(b.data() + 107, family, std::strlen(family));
  return b;
}

// A repeated family and a font whose TrueType face is installed are not
// offered; every record still has its name.
TEST_F(DeviceFontPdev, OfferedFontsAndTheEntryPoints) {
  Build({{"Not Installed", FamilyBlock("Serif")},
         {"Also Missing", FamilyBlock("Serif")},
         {"Arial", FamilyBlock("Sans")},
         {"Missing Too", FamilyBlock("Mono")}});
  ASSERT_EQ(1, built);
  ASSERT_NE(nullptr, pdev.deviceFonts);
  EXPECT_EQ(2u, pdev.deviceFonts->count);
  EXPECT_EQ(4u, pdev.deviceFonts->nameCount);
  EXPECT_EQ(u"Mincho", Text(pdev.deviceFonts->names[2].faceName));
  EXPECT_EQ(1, pdev.deviceFonts->names[2].italic);

  ULONG_PTR id = 99;
  const IFIMETRICS* first = static_cast<const IFIMETRICS*>(DrvQueryFont(Dh(), 0, 1, &id));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0u, id);
  EXPECT_EQ(u"Serif", Text(Name(first, first->dpwszFamilyName)));
  const IFIMETRICS* second = static_cast<const IFIMETRICS*>(DrvQueryFont(Dh(), 0, 2, &id));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(u"Mono", Text(Name(second, second->dpwszFamilyName)));
  for (ULONG face : {0u, 3u}) {
    SetLastError(0);
    EXPECT_EQ(nullptr, DrvQueryFont(Dh(), 0, face, &id)) << face;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError()) << face;
  }
  Pdev stale{};
  EXPECT_EQ(nullptr, DrvQueryFont(reinterpret_cast<DHPDEV>(&stale), 0, 1, &id));

  const auto* pairs = static_cast<const FD_KERNINGPAIR*>(DrvQueryFontTree(Dh(), 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(nullptr, pairs);
  EXPECT_EQ(u'V', pairs[0].wcSecond);
  EXPECT_EQ(ddi_SharedGlyphSet(), DrvQueryFontTree(Dh(), 0, 1, QFT_GLYPHSET, &id));
  SetLastError(0);
  EXPECT_EQ(nullptr, DrvQueryFontTree(Dh(), 0, 1, QFT_LIGATURES, &id));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(nullptr, DrvQueryFontTree(Dh(), 0, 3, QFT_GLYPHSET, &id));
}

// A block that cannot be read leaves the PDEV without device fonts.
TEST_F(DeviceFontPdev, AnUnreadableBlockLeavesNoDeviceFonts) {
  std::vector<uint8_t> truncated = FontBlock();
  truncated.resize(60);
  Build({{"Not Installed", FontBlock()}, {"Missing", truncated}});
  EXPECT_EQ(0, built);
  EXPECT_EQ(nullptr, pdev.deviceFonts);
  EXPECT_EQ(0, fnt_BuildDeviceFonts(nullptr));
  EXPECT_EQ(nullptr, DrvQueryFont(Dh(), 0, 1, nullptr));
}

// A Shift-JIS font gets the resource file's Unicode glyph table, which the
// stand-in resource file lacks: no glyph set rather than an empty one.
TEST_F(DeviceFontPdev, AShiftJisFontWithoutTheUnicodeTableHasNoGlyphSet) {
  std::vector<uint8_t> block = FontBlock();
  block[25] = 0x80;
  Build({{"Not Installed", block}});
  ASSERT_EQ(1, built);
  ULONG_PTR id = 99;
  EXPECT_EQ(nullptr, DrvQueryFontTree(Dh(), 0, 1, QFT_GLYPHSET, &id));
}

// Widths and glyph metrics in 28.4 under the font's transform: a font of
// 128 pixels to a 2048-unit em maps (4096, 0) to 4096 (256 pixels), so a
// width of w units is ((4096 x w) >> 12) + 8 with the low bits cleared.
TEST_F(DeviceFontPdev, AdvanceWidthsAndGlyphDataUnderTheFontTransform) {
  Build({{"Not Installed", FontBlock()}});
  ASSERT_EQ(1, built);
  font = sim::CreateFontObj(sim::kDejaVuSans, 128, 600, 0, 3);
  ASSERT_NE(nullptr, font);
  font->iFace = 1;
  HGLYPH glyphs[3] = {1, 2, 3};
  USHORT widths[3] = {};
  ASSERT_TRUE(DrvQueryAdvanceWidths(Dh(), font, QAW_GETWIDTHS, glyphs, widths, 3));
  for (USHORT w : widths) EXPECT_EQ(368, w);  // 375 + 8, low bits cleared
  EXPECT_TRUE(DrvQueryAdvanceWidths(Dh(), font, QAW_GETEASYWIDTHS, glyphs, nullptr, 0));
  SetLastError(0);
  EXPECT_FALSE(DrvQueryAdvanceWidths(Dh(), font, 2, glyphs, widths, 3));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

  GLYPHDATA gd{};
  ASSERT_EQ(0, DrvQueryFontData(Dh(), font, QFD_GLYPHANDBITMAP, 5, &gd, nullptr, 0));
  EXPECT_EQ(5u, gd.hg);
  EXPECT_EQ(368, gd.fxD);
  EXPECT_EQ(368, gd.fxAB);
  EXPECT_EQ(800, gd.fxInkTop);      // the font box top, 50 pixels
  EXPECT_EQ(-304, gd.fxInkBottom);  // -300: -18.75 pixels, rounded to -19
  EXPECT_EQ(368, gd.ptqD.x.u.HighPart);
  EXPECT_EQ(0, gd.ptqD.y.u.HighPart);

  EXPECT_EQ(0, DrvQueryFontData(Dh(), font, QFD_GLYPHANDBITMAP, 5, nullptr, nullptr, 0));

  FD_DEVICEMETRICS dm{};
  ASSERT_EQ(static_cast<LONG>(sizeof dm), DrvQueryFontData(Dh(), font, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm));
  EXPECT_FLOAT_EQ(1.0f, dm.pteBase.x);
  EXPECT_FLOAT_EQ(0.0f, dm.pteBase.y);
  EXPECT_EQ(0, dm.lD);  // variable pitch
  EXPECT_EQ(800, dm.fxMaxAscender);
  EXPECT_EQ(static_cast<LONG>(sizeof dm), DrvQueryFontData(Dh(), font, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0));
  EXPECT_EQ(-1, DrvQueryFontData(Dh(), font, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm - 1));
  EXPECT_EQ(-1, DrvQueryFontData(Dh(), font, QFD_GLYPHANDOUTLINE, 0, &gd, nullptr, 0));
  font->iFace = 2;
  EXPECT_EQ(-1, DrvQueryFontData(Dh(), font, QFD_GLYPHANDBITMAP, 5, &gd, nullptr, 0));
  EXPECT_FALSE(DrvQueryAdvanceWidths(Dh(), font, QAW_GETWIDTHS, glyphs, widths, 3));
}

// Maximum extents and leading. The device font's em is 1000 units, its box
// from -300 to 800, a swiss family; under a font of E pixels to a 2048-unit
// em, 1000 units are e = 1000 x E / 2048 pixels (whole, in 28.4 >> 4), p =
// e x 72 / 600 points. The external leading is 2 points up to 12, 3 at 13,
// 4 from 14; the internal one (800 + 300 - 1000) x e / 1000 pixels; both go
// out in 28.4, the external one less the internal.
TEST_F(DeviceFontPdev, MaxExtentsAndLeading) {
  Build({{"Not Installed", FontBlock()}});
  ASSERT_EQ(1, built);
  const struct {
    LONG em;
    LONG internal, external;  // pixels
  } cases[] = {
      {128, 6, 16 - 6},   // e 62, 7 points: 2 points are 16 pixels at 600 dpi
      {226, 11, 25 - 11}, // e 110, 13 points: 3 points are 25 pixels
      {300, 14, 33 - 14}, // e 146, 17 points: 4 points are 33 pixels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.em);
    font = sim::CreateFontObj(sim::kDejaVuSans, c.em, 600, 0, 3);
    ASSERT_NE(nullptr, font);
    font->iFace = 1;
    FD_DEVICEMETRICS dm{};
    ASSERT_EQ(static_cast<LONG>(sizeof dm), DrvQueryFontData(Dh(), font, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm));
    EXPECT_EQ(16 * c.internal, dm.lNonLinearIntLeading);
    EXPECT_EQ(16 * c.external, dm.lNonLinearExtLeading);
    sim::DeleteFontObj(font);
    font = nullptr;
  }
}

// A fixed-pitch font: the width is the maximum one, the descender spans
// |bottom| + em + bottom - top units (200: 12.5 pixels at 128, rounded to
// 13), and no non-linear leading.
TEST_F(DeviceFontPdev, FixedPitchExtents) {
  std::vector<uint8_t> block = FontBlock();
  block[30] = 0x30;
  Build({{"Not Installed", block}});
  ASSERT_EQ(1, built);
  font = sim::CreateFontObj(sim::kDejaVuSans, 128, 600, 0, 3);
  ASSERT_NE(nullptr, font);
  font->iFace = 1;
  FD_DEVICEMETRICS dm{};
  ASSERT_EQ(static_cast<LONG>(sizeof dm), DrvQueryFontData(Dh(), font, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm));
  EXPECT_EQ(static_cast<LONG>(dm.cxMax), dm.lD);
  EXPECT_GT(dm.lD, 0);
  EXPECT_EQ(208, dm.fxMaxDescender);
  EXPECT_EQ(0, dm.lNonLinearIntLeading);
  EXPECT_EQ(0, dm.lNonLinearExtLeading);
}

// The Unicode glyph set points each run at its own handles and is refused
// when its runs do not fit the storage.
TEST(TextFontRecord, UnicodeGlyphSetRunsPointAtTheirHandles) {
  std::vector<uint8_t> resource(16 + 2 * 8 + 5 * 4, 0);
  MutableByteSpan w(resource.data(), resource.size());
  w.PutU32(0, static_cast<uint32_t>(resource.size()));
  w.PutU32(4, 1);
  w.PutU32(8, 5);
  w.PutU32(12, 2);
  w.PutU16(16, 0x20);
  w.PutU16(18, 2);
  w.PutU16(24, 0x3000);
  w.PutU16(26, 3);
  for (uint32_t i = 0; i < 5; ++i) w.PutU32(32 + 4 * i, 100 + i);
  auto table = std::make_unique<GlyphTable>();
  ASSERT_EQ(FNT_OK, fnt_ReadGlyphTable(resource.data(), resource.size(), *table));
  std::vector<uint8_t> storage(kUnicodeGlyphSetBytes);
  FD_GLYPHSET* set = fnt_MakeUnicodeGlyphSet(*table, storage.data(), storage.size());
  ASSERT_NE(nullptr, set);
  EXPECT_EQ(offsetof(FD_GLYPHSET, awcrun) + 2 * sizeof(WCRUN), set->cjThis);
  EXPECT_EQ(5u, set->cGlyphsSupported);
  EXPECT_EQ(2u, set->cRuns);
  EXPECT_EQ(0x3000, set->awcrun[1].wcLow);
  EXPECT_EQ(3, set->awcrun[1].cGlyphs);
  EXPECT_EQ(102u, set->awcrun[1].phg[0]);
  EXPECT_EQ(104u, set->awcrun[1].phg[2]);
  const size_t needed = offsetof(FD_GLYPHSET, awcrun) + 2 * sizeof(WCRUN);
  EXPECT_NE(nullptr, fnt_MakeUnicodeGlyphSet(*table, storage.data(), needed));
  EXPECT_EQ(nullptr, fnt_MakeUnicodeGlyphSet(*table, storage.data(), needed - 1));
  EXPECT_EQ(nullptr, fnt_MakeUnicodeGlyphSet(*table, nullptr, needed));
}

}  // namespace
