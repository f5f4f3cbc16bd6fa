// The string object a driver's DrvTextOut reads (STROBJ_vEnumStart and
// STROBJ_bEnum) and EngFindResource over a module's resources.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winsys/resources.h>
#include <winsys/sim.h>

#include <cmath>
#include <vector>

#ifdef WINSYS_TESTS_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace sim = winsys::sim;

namespace {

std::vector<GLYPHPOS> Positions(size_t n) {
  std::vector<GLYPHPOS> glyphs(n);
  for (size_t i = 0; i < n; ++i) glyphs[i] = GLYPHPOS{static_cast<HGLYPH>(100 + i), nullptr, {LONG(10 * i), 50}};
  return glyphs;
}

// Every glyph is handed out once, in order, in chunks no longer than the
// engine's; the last chunk answers FALSE; a restart starts over.
TEST(GdiText, StringsAreEnumeratedInChunks) {
  const ULONG chunk = sim::kStrObjChunk;
  const size_t lengths[] = {1, chunk, chunk + 1, 3 * chunk + 5};
  for (size_t n : lengths) {
    const std::vector<GLYPHPOS> glyphs = Positions(n);
    STROBJ* so = sim::CreateStrObj(std::u16string(n, u'x'), glyphs, SO_HORIZONTAL, 0, RECTL{0, 0, 10, 10});
    ASSERT_NE(nullptr, so);
    EXPECT_EQ(n, so->cGlyphs);
    EXPECT_EQ(n <= chunk, so->pgp != nullptr) << n;
    for (int pass = 0; pass < 2; ++pass) {
      STROBJ_vEnumStart(so);
      std::vector<HGLYPH> seen;
      BOOL more = TRUE;
      while (more) {
        ULONG count = 0;
        GLYPHPOS* pos = nullptr;
        more = STROBJ_bEnum(so, &count, &pos);
        ASSERT_LE(count, chunk);
        ASSERT_TRUE(count == 0 || pos != nullptr);
        for (ULONG i = 0; i < count; ++i) {
          EXPECT_EQ(LONG(10 * seen.size()), pos[i].ptl.x);
          seen.push_back(pos[i].hg);
        }
        if (more) {
          EXPECT_EQ(chunk, count);
        }
      }
      ASSERT_EQ(n, seen.size()) << n;
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(100 + i, seen[i]);
    }
    sim::DeleteStrObj(so);
  }
}

TEST(GdiText, ForeignStringsAreRefused) {
  STROBJ fake{};
  ULONG count = 7;
  GLYPHPOS* pos = reinterpret_cast<GLYPHPOS*>(&fake);
  EXPECT_FALSE(STROBJ_bEnum(&fake, &count, &pos));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, pos);
  STROBJ_vEnumStart(&fake);  // ignored
  STROBJ* so = sim::CreateStrObj(u"a", Positions(1), 0, 0, RECTL{});
  EXPECT_FALSE(STROBJ_bEnum(so, nullptr, &pos));
  sim::DeleteStrObj(so);
}

TEST(GdiText, FindResourceAnswersBytesAndSize) {
  alignas(4) static const unsigned char table[] = {1, 2, 3, 4, 5, 6};
  static const winsys_resource resources[] = {{MAKEINTRESOURCEW(260), MAKEINTRESOURCEW(6), 0, sizeof table, table}};
  ASSERT_TRUE(winsys_RegisterResources(resources, resources, 1));
  HMODULE self = GetModuleHandleW(nullptr);
  ULONG size = 99;
  const void* bytes = EngFindResource(self, 6, 260, &size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ(sizeof table, size);
  EXPECT_EQ(0, memcmp(bytes, table, sizeof table));

  struct Case {
    HANDLE module;
    int name, type;
  } refused[] = {{self, 7, 260}, {self, 6, 261}, {nullptr, 6, 260}, {self, 0, 260}, {self, 6, 0}, {self, 0x10006, 260}};
  for (const Case& c : refused) {
    size = 99;
    EXPECT_EQ(nullptr, EngFindResource(c.module, c.name, c.type, &size)) << c.name << " " << c.type;
    EXPECT_EQ(0u, size);
  }
  EXPECT_EQ(nullptr, EngFindResource(self, 6, 260, nullptr));
  ASSERT_TRUE(sim::FailCall("EngFindResource", ERROR_NOT_ENOUGH_MEMORY, 1, 0));
  EXPECT_EQ(nullptr, EngFindResource(self, 6, 260, &size));
  EXPECT_NE(nullptr, EngFindResource(self, 6, 260, &size));
  winsys_UnregisterResources(resources, resources);
}

#ifdef WINSYS_TESTS_HAVE_FREETYPE
// FreeType's own answer for one glyph, to hold the engine's against.
struct Reference {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit Reference(LONG emPixels) {
    EXPECT_EQ(0, FT_Init_FreeType(&library));
    EXPECT_EQ(0, FT_New_Face(library, sim::kDejaVuSans, 0, &face));
    EXPECT_EQ(0, FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)));
  }
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
};

// Deletes the font when a check gives up early.
struct Font {
  FONTOBJ* fo;
  ~Font() { sim::DeleteFontObj(fo); }
};

struct Contour {
  std::vector<POINTFIX> points;
  bool closed = false;
};
std::vector<Contour> Contours(PATHOBJ* po) {
  std::vector<Contour> out;
  PATHOBJ_vEnumStart(po);
  PATHDATA pd{};
  BOOL more = TRUE;
  while (more) {
    more = PATHOBJ_bEnum(po, &pd);
    if (pd.flags & PD_BEGINSUBPATH) out.emplace_back();
    if (out.empty()) break;
    out.back().points.insert(out.back().points.end(), pd.pptfx, pd.pptfx + pd.count);
    if ((pd.flags & PD_ENDSUBPATH) && (pd.flags & PD_CLOSEFIGURE)) out.back().closed = true;
  }
  return out;
}

// The outline of a glyph made only of straight lines is FreeType's points,
// in 28.4 with y down; the bitmap is FreeType's monochrome rendering, row
// for row; both for two sizes.
TEST(GdiText, GlyphsAreFreeTypesOutlinesAndBitmaps) {
  for (LONG em : {LONG{20}, LONG{50}}) {
    FONTOBJ* fo = sim::CreateFontObj(sim::kDejaVuSans, em, 300, 0, 7);
    ASSERT_NE(nullptr, fo);
    Font guard{fo};
    Reference ref(em);
    EXPECT_EQ(7u, fo->iUniq);
    HGLYPH hg = sim::GlyphOf(fo, U'H');
    ASSERT_EQ(FT_Get_Char_Index(ref.face, 'H'), hg);
    void* out = nullptr;
    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, &out));
    const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(out);
    ASSERT_EQ(0, FT_Load_Glyph(ref.face, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING));
    const FT_Outline& o = ref.face->glyph->outline;
    EXPECT_EQ(hg, gd->hg);
    EXPECT_EQ(ref.face->glyph->advance.x / 4, gd->fxD);
    EXPECT_EQ(gd->fxD, gd->ptqD.x.u.HighPart);
    const std::vector<Contour> contours = Contours(gd->gdf.ppo);
    ASSERT_EQ(size_t(o.n_contours), contours.size());
    size_t k = 0;
    for (short c = 0; c < o.n_contours; ++c) {
      EXPECT_TRUE(contours[c].closed);
      const size_t n = size_t(o.contours[c]) + 1 - k;
      ASSERT_EQ(n, contours[c].points.size()) << "contour " << c;
      for (size_t i = 0; i < n; ++i, ++k) {
        EXPECT_EQ(o.points[k].x / 4, contours[c].points[i].x);
        EXPECT_EQ(-o.points[k].y / 4, contours[c].points[i].y);
      }
    }
    // 'o' is two closed contours of curves.
    HGLYPH round = sim::GlyphOf(fo, U'o');
    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &round, &out));
    const std::vector<Contour> rings = Contours(static_cast<GLYPHDATA*>(out)->gdf.ppo);
    ASSERT_EQ(2u, rings.size());
    EXPECT_TRUE(rings[0].closed && rings[1].closed);
    EXPECT_EQ(PO_BEZIERS, static_cast<GLYPHDATA*>(out)->gdf.ppo->fl & PO_BEZIERS);

    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out));
    const GLYPHBITS* gb = static_cast<GLYPHDATA*>(out)->gdf.pgb;
    ASSERT_EQ(0, FT_Load_Glyph(ref.face, hg, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
    const FT_Bitmap& b = ref.face->glyph->bitmap;
    EXPECT_EQ(LONG(b.width), gb->sizlBitmap.cx);
    EXPECT_EQ(LONG(b.rows), gb->sizlBitmap.cy);
    EXPECT_EQ(ref.face->glyph->bitmap_left, gb->ptlOrigin.x);
    EXPECT_EQ(-ref.face->glyph->bitmap_top, gb->ptlOrigin.y);
    const size_t stride = (b.width + 7) / 8;
    for (unsigned r = 0; r < b.rows; ++r) {
      EXPECT_EQ(0, memcmp(gb->aj + r * stride, b.buffer + r * b.pitch, stride)) << "row " << r;
    }
  }
}

// The metrics are the face's, the transform scales font units to pixels.
TEST(GdiText, FontMetricsAndTransform) {
  FONTOBJ* fo = sim::CreateFontObj(sim::kDejaVuSans, 40, 300, FO_SIM_BOLD, 1);
  ASSERT_NE(nullptr, fo);
  Font guard{fo};
  Reference ref(40);
  const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  ASSERT_NE(nullptr, ifi);
  EXPECT_EQ(ref.face->units_per_EM, ifi->fwdUnitsPerEm);
  EXPECT_EQ(ref.face->ascender, ifi->fwdWinAscender);
  EXPECT_EQ(-ref.face->descender, ifi->fwdWinDescender);
  EXPECT_EQ(700, ifi->usWinWeight);
  EXPECT_EQ(FM_SEL_REGULAR, ifi->fsSelection);  // the book face, made bold by simulation
  EXPECT_EQ(FO_SIM_BOLD, fo->flFontType & FO_SIM_BOLD);
  const auto* family = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  EXPECT_EQ(u"DejaVu Sans", std::u16string(family));
  EXPECT_LE(ifi->dpwszUniqueName, PTRDIFF(ifi->cjThis));
  XFORML m{};
  EXPECT_EQ(ULONG(GX_SCALE), XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m));
  EXPECT_FLOAT_EQ(40.0f / ref.face->units_per_EM, m.eM11);
  // The em in 28.4 device units, and back.
  POINTL em{0, ref.face->units_per_EM}, fx{}, back{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOFX, 1, &em, &fx));
  EXPECT_EQ(0, fx.x);
  EXPECT_EQ(40 * 16, fx.y);
  ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_INV_FXTOL, 1, &fx, &back));
  EXPECT_EQ(em.y, back.y);
  EXPECT_FALSE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_INV_FXTOL + 1, 1, &em, &fx));
  // Bold widens the outline: its ink box is wider than the plain glyph's.
  FONTOBJ* plain = sim::CreateFontObj(sim::kDejaVuSans, 40, 300, 0, 2);
  Font plainGuard{plain};
  HGLYPH hg = sim::GlyphOf(fo, U'l');
  void* out = nullptr;
  ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, &out));
  RECTFX bold{}, thin{};
  PATHOBJ_vGetBounds(static_cast<GLYPHDATA*>(out)->gdf.ppo, &bold);
  ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(plain, FO_PATHOBJ, 1, &hg, &out));
  PATHOBJ_vGetBounds(static_cast<GLYPHDATA*>(out)->gdf.ppo, &thin);
  EXPECT_GT(bold.xRight - bold.xLeft, thin.xRight - thin.xLeft);
}

// Requests the engine cannot answer are refused, not read past.
TEST(GdiText, BadGlyphRequestsAreRefused) {
  FONTOBJ* fo = sim::CreateFontObj(sim::kDejaVuSans, 30, 300, 0, 3);
  ASSERT_NE(nullptr, fo);
  Font guard{fo};
  HGLYPH two[2] = {sim::GlyphOf(fo, U'a'), sim::GlyphOf(fo, U'b')};
  HGLYPH beyond = 0x7FFFFFFF;
  void* out = reinterpret_cast<void*>(1);
  struct Case {
    FONTOBJ* font;
    ULONG mode, count;
    HGLYPH* glyphs;
  } cases[] = {{fo, FO_PATHOBJ, 2, two},   {fo, FO_PATHOBJ, 0, two},   {fo, 9, 1, two},
               {fo, FO_GLYPHBITS, 1, &beyond}, {fo, FO_PATHOBJ, 1, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(0u, FONTOBJ_cGetGlyphs(c.font, c.mode, c.count, c.glyphs, &out)) << c.mode << " " << c.count;
  }
  FONTOBJ copy = *fo;
  EXPECT_EQ(0u, FONTOBJ_cGetGlyphs(&copy, FO_PATHOBJ, 1, two, &out));
  EXPECT_EQ(nullptr, FONTOBJ_pifi(&copy));
  EXPECT_EQ(nullptr, FONTOBJ_pxoGetXform(&copy));
  for (LONG em : {LONG{0}, LONG{-1}, LONG{0x8000}}) {
    EXPECT_EQ(nullptr, sim::CreateFontObj(sim::kDejaVuSans, em, 300, 0, 1)) << em;
  }
  EXPECT_EQ(nullptr, sim::CreateFontObj("/nonexistent.ttf", 30, 300, 0, 1));
}
#endif

}  // namespace
