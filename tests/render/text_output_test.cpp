// DrvTextOut: refusals, the cover-only fax, and the glyph records a string
// becomes (outline records with their em size, emboldening and glyph value;
// bitmap records for the bold Chinese faces), their positions, the text
// colour, the opaque and extra rectangles, and a glyph that cannot be had.
#include <cmath>
#include <cstdio>

#include "core/byte_access.h"
#include "render/device/glyph_records.h"
#include "render/device/text_output.h"
#include "tests/render/output_fixture.h"
#include "tests/render/text_font_block.h"
#include <winsys/sim_gdi_text.h>

namespace sim = winsys::sim;

namespace {

// Bytes as the drawing double prints them: "[hex]".
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  drawdouble::Bytes(s, bytes.data(), bytes.size());
  return s;
}

std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

class TextOutputTest : public outputtest::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    outputtest::Settings()[20] = 600;  // X resolution
    brush.iSolidColor = 0;
    opaqueBrush.iSolidColor = 0xFFFFFF;
  }
  void TearDown() override {
    if (str) sim::DeleteStrObj(str);
    if (font) sim::DeleteFontObj(font);
    OutputTest::TearDown();
  }
  // A DejaVu Sans font of `emPixels` pixels to the em at 600 dpi.
  void MakeFont(LONG emPixels, FLONG simulations = 0) {
    font = sim::CreateFontObj(sim::kDejaVuSans, emPixels, 600, simulations, 7);
    ASSERT_NE(nullptr, font);
  }
  // The string at (x, y), its glyphs at the given x offsets (or placed by a
  // fixed increment when `increment` is not 0).
  void MakeString(const std::u16string& text, LONG x, LONG y, const std::vector<LONG>& offsets, ULONG increment = 0,
                  FLONG accel = SO_HORIZONTAL) {
    std::vector<GLYPHPOS> glyphs;
    for (size_t i = 0; i < text.size(); ++i) {
      const LONG dx = increment ? 0 : offsets[i];
      glyphs.push_back(GLYPHPOS{sim::GlyphOf(font, text[i]), nullptr, {x + dx, y}});
    }
    str = sim::CreateStrObj(text, glyphs, accel, increment, RECTL{x, y - 20, x + 100, y + 5});
    ASSERT_NE(nullptr, str);
  }
  // A new string of one glyph per character, all at (x, y).
  void StrObjOf(const std::u16string& text, LONG x, LONG y) {
    if (str) sim::DeleteStrObj(str);
    str = nullptr;
    MakeString(text, x, y, std::vector<LONG>(text.size(), 0));
  }
  // Writes "楷体_GB2312" over the face and family names of the font's metrics.
  void NameKaiTi() {
    IFIMETRICS* ifi = FONTOBJ_pifi(font);
    ASSERT_NE(nullptr, ifi);
    const WCHAR kaiti[] = {0x6977, 0x4F53, u'_', u'G', u'B', u'2', u'3', u'1', u'2', 0};
    for (PTRDIFF at : {ifi->dpwszFaceName, ifi->dpwszFamilyName}) {
      WCHAR* name = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(ifi) + at);
      ASSERT_GE(lstrlenW(name), 9);
      std::memcpy(name, kaiti, sizeof kaiti);
    }
  }
  BOOL Draw(RECTL* extra = nullptr, RECTL* opaque = nullptr, ULONG mix = 0x0D0D) {
    return DrvTextOut(&device, str, font, nullptr, extra, opaque, &brush, &opaqueBrush, nullptr, mix);
  }

  FONTOBJ* font = nullptr;
  STROBJ* str = nullptr;
  BRUSHOBJ brush{}, opaqueBrush{};
};

TEST_F(TextOutputTest, RefusesMissingObjectsAndFailedDocuments) {
  STROBJ stro{};
  FONTOBJ fo{};
  EXPECT_FALSE(DrvTextOut(nullptr, &stro, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, nullptr, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, &stro, nullptr, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_FALSE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D));
  // A font the engine does not know has no metrics.
  EXPECT_FALSE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  Take();
  pdev.faxJob = 1;
  pdev.job.faxCoverOnly = 1;
  pdev.state |= PS_DOC_FAILED;
  EXPECT_FALSE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
  EXPECT_TRUE(Log().empty());
}

TEST_F(TextOutputTest, CoverOnlyFaxAnswersTrueWithNothingEmitted) {
  STROBJ stro{};
  FONTOBJ fo{};
  pdev.faxJob = 1;
  pdev.job.faxCoverOnly = 1;
  RECTL opaque{0, 0, 100, 20};
  EXPECT_TRUE(DrvTextOut(&device, &stro, &fo, nullptr, nullptr, &opaque, &brush, &opaqueBrush, nullptr, 0x0D0D));
  EXPECT_TRUE(Log().empty());
}

// The hand-worked record of "l" at 128 pixels to the em.
TEST_F(TextOutputTest, AGlyphBecomesItsOutlineRecordAtItsPosition) {
  MakeFont(128);
  MakeString(u"l", 100, 200, {0});
  ASSERT_TRUE(Draw());
  const std::vector<uint8_t> expected = textfixture::DejaVuL128Record();
  const std::vector<std::string> calls = Take();
  // The glyph value is the font's iUniq (7) above the character's code.
  const std::string glyph = "ZK_DrawDataFont(100,200," + std::to_string((7u << 16) | u'l') + "," + Hex(expected) + ")";
  // A fresh page's clip is unknown: the first drawing resets it.
  EXPECT_EQ(std::vector<std::string>({"ZK_InitClip()", "ZK_SetDrawMode(2)", "ZK_SetRopMode(1,13)",
                                      "ZK_SetSolidColor(2,4,[000000])", glyph}),
            calls);
}

// Glyph positions: their own, or the first one's moved by a fixed increment
// along the string's direction; strings longer than one chunk come from the
// engine's enumeration with their codes counted over the whole string.
TEST_F(TextOutputTest, PositionsFromTheStringOrAFixedIncrement) {
  const struct {
    FLONG accel;
    ULONG index, increment;
    POINTL expected;
  } cases[] = {
      {SO_HORIZONTAL, 0, 30, {50, 60}},
      {SO_HORIZONTAL, 3, 30, {140, 60}},
      {SO_HORIZONTAL | SO_REVERSED, 3, 30, {-40, 60}},
      {SO_VERTICAL, 2, 25, {50, 110}},
      {SO_VERTICAL | SO_REVERSED, 2, 25, {50, 10}},
  };
  for (const auto& c : cases) {
    const POINTL at = txt_FixedPitchPosition(POINTL{50, 60}, c.index, c.increment, c.accel);
    EXPECT_EQ(c.expected.x, at.x) << c.accel << " " << c.index;
    EXPECT_EQ(c.expected.y, at.y) << c.accel << " " << c.index;
  }

  MakeFont(32);
  const std::u16string text = u"abcdefghijklmnopqrst";  // longer than one chunk of the engine's
  ASSERT_GT(text.size(), sim::kStrObjChunk);
  MakeString(text, 10, 40, {}, 12);
  ASSERT_TRUE(Draw());
  const std::vector<std::string> glyphs = Matching(Take(), "ZK_DrawDataFont(");
  ASSERT_EQ(text.size(), glyphs.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string head = "ZK_DrawDataFont(" + std::to_string(10 + 12 * i) + ",40," +
                             std::to_string((7u << 16) | text[i]) + ",";
    EXPECT_EQ(head, glyphs[i].substr(0, head.size())) << i;
  }
}

// Simulations: italic sets byte 3; bold sets the emboldening value, which
// depends on the system class (here Windows 2000, divisor 485 without the
// resource switch: 12 points at 600 dpi give 1200 / 485, 2, sent as 10).
TEST_F(TextOutputTest, SimulatedBoldAndItalicMarkTheRecord) {
  MakeFont(100, FO_SIM_BOLD | FO_SIM_ITALIC);  // 100 x 72 / 600 = 12 points
  MakeString(u"l", 0, 100, {0});
  pdev.graphics->osClass = 2;
  ASSERT_TRUE(Draw());
  std::vector<std::string> glyphs = Matching(Take(), "ZK_DrawDataFont(");
  ASSERT_EQ(1u, glyphs.size());
  const std::string bytes = glyphs[0].substr(glyphs[0].find('[') + 1);
  EXPECT_EQ("010a0001", bytes.substr(0, 8));
  // On later systems there is no emboldening without the switch.
  pdev.graphics->osClass = 3;
  ASSERT_TRUE(Draw());
  glyphs = Matching(Take(), "ZK_DrawDataFont(");
  ASSERT_EQ(1u, glyphs.size());
  EXPECT_EQ("01000001", glyphs[0].substr(glyphs[0].find('[') + 1, 8));

  const struct {
    const WCHAR* text;
    uint32_t value;
  } switches[] = {{nullptr, 0}, {TEXT(""), 0}, {TEXT("1"), 1}, {TEXT("0x10"), 16}, {TEXT("010"), 8}, {TEXT("12"), 12}};
  for (const auto& s : switches) EXPECT_EQ(s.value, txt_BoldSwitch(s.text));
}

// The bold simulation of a "楷体_GB2312" face goes out as bitmap records at
// the glyph's position (the face and family names are written into the
// font's metrics for the test).
TEST_F(TextOutputTest, BoldChineseFacesGoOutAsBitmaps) {
  MakeFont(32, FO_SIM_BOLD);
  NameKaiTi();
  MakeString(u"l", 30, 70, {0});
  pdev.graphics->osClass = 3;
  ASSERT_TRUE(Draw());
  HGLYPH hg = sim::GlyphOf(font, u'l');
  GLYPHDATA* data = nullptr;
  ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)));
  const GLYPHBITS* bits = data->gdf.pgb;
  std::vector<uint8_t> expected;
  ASSERT_EQ(GLYPH_OK, glyph_BuildBitmap(float(bits->ptlOrigin.x), float(bits->ptlOrigin.y),
                                        ULONG(bits->sizlBitmap.cx), ULONG(bits->sizlBitmap.cy), bits->aj, expected));
  EXPECT_EQ(std::vector<std::string>({"ZK_DrawDataFont(30,70,0," + Hex(expected) + ")"}),
            Matching(Take(), "ZK_DrawDataFont("));
  // A glyph without ink (a space) comes from the engine as one blank pixel:
  // a record of (1 x 1 + 25) / 4 x 4 = 24 bytes.
  StrObjOf(u" ", 30, 70);
  ASSERT_TRUE(Draw());
  const std::vector<std::string> space = Matching(Take(), "ZK_DrawDataFont(");
  ASSERT_EQ(1u, space.size());
  EXPECT_EQ("ZK_DrawDataFont(30,70,0,[0200000018000000", space[0].substr(0, 41));
  StrObjOf(u"l", 30, 70);
  // Before Windows XP the same face is outlined (and emboldened: 32 pixels
  // at 600 dpi are 3.84 points, 384 / 485 rounds to 1, sent as 9).
  pdev.graphics->osClass = 2;
  ASSERT_TRUE(Draw());
  EXPECT_EQ("ZK_DrawDataFont(30,70," + std::to_string((7u << 16) | u'l') + ",[0109",
            Matching(Take(), "ZK_DrawDataFont(").at(0).substr(0, 34));
}

// A bitmap whose rows are wider than the record's byte count can say
// (255 bytes, 2040 pixels) fails the call cleanly.
TEST_F(TextOutputTest, ABitmapGlyphTooWideForItsRecordFailsTheCall) {
  MakeFont(4000, FO_SIM_BOLD);
  NameKaiTi();
  MakeString(u"W", 0, 4000, {0});
  EXPECT_FALSE(Draw());
  EXPECT_TRUE(Matching(Take(), "ZK_DrawDataFont(").empty());
}

// The opaque rectangle comes first, in the opaque brush, with the mix's
// raster operation; the extra rectangles follow the glyphs in the text
// colour and end at an all-zero rectangle.
TEST_F(TextOutputTest, OpaqueAndExtraRectangles) {
  MakeFont(32);
  MakeString(u"l", 10, 40, {0});
  RECTL opaque{60, 50, 0, 10};  // normalised before it is drawn
  RECTL extra[] = {{0, 42, 20, 44}, {0, 30, 20, 31}, {0, 0, 0, 0}, {5, 5, 6, 6}};
  ASSERT_TRUE(Draw(extra, &opaque, 0x0D0D));
  std::vector<std::string> calls = Take();
  ASSERT_GE(calls.size(), 9u);
  EXPECT_EQ(std::vector<std::string>({"ZK_InitClip()", "ZK_SetRopMode(1,13)", "ZK_SetSolidColor(2,4,[ffffff])",
                                      "ZK_SetFillMode(1)", "ZK_SetDrawMode(2)", "ZK_DrawRectangle(0,10,60,50,1)",
                                      "ZK_SetSolidColor(2,4,[000000])"}),
            std::vector<std::string>(calls.begin(), calls.begin() + 7));
  // The text colour is already the fill colour: the rectangles follow the glyph.
  const std::vector<std::string> tail(calls.end() - 2, calls.end());
  EXPECT_EQ(std::vector<std::string>({"ZK_DrawRectangle(0,42,20,44,1)", "ZK_DrawRectangle(0,30,20,31,1)"}), tail);
  EXPECT_EQ(0u, calls[calls.size() - 3].find("ZK_DrawDataFont("));
}

// Colours: through the text colour pipeline (a grey answer is colour space
// 3); a stamp in the stamp colour mode is a grey mask of the colour.
TEST_F(TextOutputTest, TextColourThroughThePipelineOrAsAStampMask) {
  MakeFont(32);
  MakeString(u"l", 10, 40, {0});
  OutputServices services{};
  static int s_class = -1;
  services.convertColors = [](Pdev*, const uint8_t* in, uint8_t* out, uint32_t, uint32_t, int cls, bool) -> int {
    s_class = cls;
    out[0] = static_cast<uint8_t>(255 - in[0]);
    return kColorGrey;
  };
  out_SetServices(&services);
  brush.iSolidColor = 0x102030;
  ASSERT_TRUE(Draw());
  EXPECT_EQ(kColorText, s_class);
  EXPECT_EQ(1u, Matching(Take(), "ZK_SetSolidColor(2,3,[cf])").size());
  // A pipeline that cannot convert the colour fails the call before any glyph.
  services.convertColors = [](Pdev*, const uint8_t*, uint8_t*, uint32_t, uint32_t, int, bool) -> int { return -1; };
  out_SetServices(&services);
  brush.iSolidColor = 0x405060;
  EXPECT_FALSE(Draw());
  EXPECT_TRUE(Matching(Take(), "ZK_DrawDataFont(").empty());

  services.convertColors = nullptr;
  brush.iSolidColor = 0x102030;
  services.decorationDrawing = [](Pdev*) { return true; };
  services.stampColorMode = [](Pdev*) { return true; };
  static int s_classified = 0;
  services.classify = [](Pdev*, const uint8_t* data, uint32_t, uint32_t, const uint8_t*, uint32_t, int, int) {
    s_classified = data[0] | data[1] << 8 | data[2] << 16;
    return 0;
  };
  out_SetServices(&services);
  ASSERT_TRUE(Draw());
  EXPECT_EQ(0x102030, s_classified);
  const std::vector<std::string> masks = Matching(Take(), "ZK_SetMaskPattern(");
  ASSERT_EQ(1u, masks.size());
  EXPECT_NE(std::string::npos, masks[0].find("[302010]")) << masks[0];
}

// A glyph the font cannot give ends the call with FALSE; the glyphs before
// it stay sent, from the string's own array or from its enumeration.
TEST_F(TextOutputTest, AGlyphThatCannotBeHadFailsTheCall) {
  MakeFont(32);
  for (size_t before : {size_t{1}, size_t{sim::kStrObjChunk + 2}}) {
    SCOPED_TRACE(before);
    std::vector<GLYPHPOS> glyphs;
    for (size_t i = 0; i < before; ++i) glyphs.push_back(GLYPHPOS{sim::GlyphOf(font, u'l'), nullptr, {LONG(i), 20}});
    glyphs.push_back(GLYPHPOS{0xFFFFFF, nullptr, {50, 20}});
    glyphs.push_back(GLYPHPOS{sim::GlyphOf(font, u'l'), nullptr, {60, 20}});
    STROBJ* so = sim::CreateStrObj(std::u16string(glyphs.size(), u'l'), glyphs, SO_HORIZONTAL, 0, RECTL{0, 0, 70, 30});
    ASSERT_NE(nullptr, so);
    EXPECT_FALSE(DrvTextOut(&device, so, font, nullptr, nullptr, nullptr, &brush, nullptr, nullptr, 0x0D0D));
    EXPECT_EQ(before, Matching(Take(), "ZK_DrawDataFont(").size());
    sim::DeleteStrObj(so);
  }
}

}  // namespace
