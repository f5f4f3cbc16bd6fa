// The string and font objects a driver's DrvTextOut reads (STROBJ, FONTOBJ
// and their services), EngFindResource over a module's resources, and the
// GDI client's fonts and text: what an application's TextOutW / ExtTextOutW
// hands the fake driver.
#include <winddi.h>
#include <winsys/resources.h>
#include <winsys/sim_font_engine.h>

#include <climits>
#include <functional>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "winsys/gdi_driver/fake_printer.h"

#ifdef WINSYS_TESTS_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#endif

// Points and rectangles compare member by member and print as numbers.
inline bool operator==(const POINTL& a, const POINTL& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const SIZEL& a, const SIZEL& b) { return a.cx == b.cx && a.cy == b.cy; }
inline bool operator==(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const POINTL& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
inline void PrintTo(const POINTFIX& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
inline void PrintTo(const SIZEL& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }
inline void PrintTo(const RECTL& r, std::ostream* os) {
  *os << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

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
  explicit Reference(LONG emPixels, const char* file = sim::kDejaVuSans) {
    EXPECT_EQ(0, FT_Init_FreeType(&library));
    EXPECT_EQ(0, FT_New_Face(library, file, 0, &face));
    EXPECT_EQ(0, FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)));
  }
  // The unhinted advance in whole pixels.
  LONG Advance(char16_t c) const {
    FT_Fixed a = 0;
    EXPECT_EQ(0, FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING, &a));
    return static_cast<LONG>((a + 0x8000) >> 16);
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

// Faces are kept open between fonts: a font made while another of the same
// file lives, or after one with another size and a turned, slanted transform
// is gone, draws its glyphs as a freshly opened face does, and does not
// disturb the font that still lives.
TEST(GdiText, FontsOfOneFileDoNotShareTheirSizeOrTransform) {
  auto bits = [](FONTOBJ* fo, char32_t c) {
    HGLYPH hg = sim::GlyphOf(fo, c);
    void* out = nullptr;
    EXPECT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out));
    if (!out) return std::vector<BYTE>{};
    const GLYPHBITS* gb = static_cast<GLYPHDATA*>(out)->gdf.pgb;
    const size_t n = offsetof(GLYPHBITS, aj) + (size_t(gb->sizlBitmap.cx) + 7) / 8 * size_t(gb->sizlBitmap.cy);
    const BYTE* p = reinterpret_cast<const BYTE*>(gb);
    return std::vector<BYTE>(p, p + n);
  };
  auto expectFresh = [&](FONTOBJ* fo, LONG em) {
    Reference ref(em);
    HGLYPH hg = sim::GlyphOf(fo, U'H');
    ASSERT_EQ(0, FT_Load_Glyph(ref.face, hg, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
    const FT_Bitmap& b = ref.face->glyph->bitmap;
    const std::vector<BYTE> got = bits(fo, U'H');
    ASSERT_GE(got.size(), offsetof(GLYPHBITS, aj));
    GLYPHBITS gb{};
    std::memcpy(&gb, got.data(), offsetof(GLYPHBITS, aj));
    EXPECT_EQ(LONG(b.width), gb.sizlBitmap.cx) << em;
    EXPECT_EQ(LONG(b.rows), gb.sizlBitmap.cy) << em;
    EXPECT_EQ(ref.face->glyph->bitmap_left, gb.ptlOrigin.x) << em;
    const size_t stride = (b.width + 7) / 8;
    for (unsigned r = 0; r < b.rows; ++r)
      EXPECT_EQ(0, memcmp(got.data() + offsetof(GLYPHBITS, aj) + r * stride, b.buffer + r * b.pitch, stride)) << r;
    void* out = nullptr;
    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, &out));
    ASSERT_EQ(0, FT_Load_Glyph(ref.face, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING));
    EXPECT_EQ(ref.face->glyph->advance.x / 4, static_cast<GLYPHDATA*>(out)->fxD) << em;
  };
  sim::FontObjSpec turned;
  turned.file = sim::kDejaVuSans;
  turned.em64 = 33 * 64;
  turned.dpi = 300;
  turned.simulations = FO_SIM_ITALIC;
  turned.escapement = 450;
  FONTOBJ* first = sim::CreateFontObjFor(turned);
  ASSERT_NE(nullptr, first);
  const std::vector<BYTE> turnedH = bits(first, U'H');
  {
    FONTOBJ* other = sim::CreateFontObj(sim::kDejaVuSans, 20, 300, 0, 2);
    ASSERT_NE(nullptr, other);
    Font guard{other};
    expectFresh(other, 20);
    EXPECT_EQ(turnedH, bits(first, U'H'));
  }
  sim::DeleteFontObj(first);
  for (LONG em : {LONG{50}, LONG{33}}) {
    FONTOBJ* again = sim::CreateFontObj(sim::kDejaVuSans, em, 300, 0, 3);
    ASSERT_NE(nullptr, again);
    Font guard{again};
    expectFresh(again, em);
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
  // The em in 1/64 pixel: from one 64th up to 0x7FFF pixels.
  for (LONG em64 : {LONG{0}, LONG{1}, LONG{0x7FFF * 64}, LONG{0x7FFF * 64 + 1}}) {
    sim::FontObjSpec spec;
    spec.file = sim::kDejaVuSans;
    spec.em64 = em64;
    spec.dpi = 300;
    FONTOBJ* made = sim::CreateFontObjFor(spec);
    EXPECT_EQ(em64 >= 1 && em64 <= 0x7FFF * 64, made != nullptr) << em64;
    sim::DeleteFontObj(made);
  }
}
#endif

#ifdef WINSYS_TESTS_HAVE_FREETYPE
// ---- the GDI client: fonts and text on a printer DC ----

const std::string kFolder = "/usr/share/fonts/truetype/dejavu/";
const WCHAR kHello[] = TEXT("Hello, world");

class GdiTextOut : public GdiPrinterDc {
 protected:
  void SetUp() override {
    GdiPrinterDc::SetUp();
    script->caps.ulLogPixelsX = 600;
    script->caps.ulLogPixelsY = 600;
    // A page large enough for every glyph these tests draw.
    script->surfaceSize = SIZEL{5000, 7000};
    Open(HOOK_TEXTOUT);
  }
  void TearDown() override {
    if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : fonts) EXPECT_TRUE(DeleteObject(f));
    GdiPrinterDc::TearDown();
  }
  // Makes a font and selects it.
  HFONT Use(LONG height, const WCHAR* face, LONG weight = FW_NORMAL, BYTE pitchAndFamily = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
    HFONT f = CreateFontIndirectW(&lf);
    EXPECT_NE(nullptr, f);
    fonts.push_back(f);
    SelectObject(dc, f);
    return f;
  }
  // The last DrvTextOut.
  const FakeTextCall& Last() {
    static const FakeTextCall none;
    EXPECT_FALSE(script->texts.empty());
    return script->texts.empty() ? none : script->texts.back();
  }
  std::vector<HFONT> fonts;
};

// "Hello, world" in two faces and two sizes: the glyphs are the face's,
// each glyph sits one advance after the previous one and the advances add
// up to GetTextExtentPoint32W's width; the reference point is the top left
// of the text's box (TA_TOP); the font reports its face and em size.
TEST_F(GdiTextOut, HelloWorldReachesTheDriver) {
  struct Case {
    const WCHAR* face;
    LONG height;
    const char* file;
    LONG em;  // pixels
  } cases[] = {{TEXT("Arial"), -50, "DejaVuSans.ttf", 50},
               {TEXT("Arial"), 117, "DejaVuSans.ttf", 0},  // a cell height: the em is smaller
               {TEXT("Times New Roman"), -75, "DejaVuSerif.ttf", 75},
               {TEXT("Times New Roman"), -20, "DejaVuSerif.ttf", 20}};
  SetTextColor(dc, RGB(0x11, 0x22, 0x33));
  for (const Case& c : cases) {
    Use(c.height, c.face);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, kHello, 12, &extent));
    EXPECT_EQ(tm.tmHeight, extent.cy);
    if (c.height > 0) {
      EXPECT_EQ(c.height, tm.tmHeight);
    } else {
      EXPECT_EQ(-c.height, tm.tmHeight - tm.tmInternalLeading);
    }
    ASSERT_TRUE(TextOutW(dc, 10, 20, kHello, 12));
    const FakeTextCall& t = Last();
    EXPECT_EQ(std::u16string(u"Hello, world"), t.text);
    EXPECT_EQ(std::u16string(c.face), t.family);
    EXPECT_EQ(std::u16string(c.face), t.face);
    EXPECT_EQ(400, t.weight);
    EXPECT_EQ(0u, t.fontType & (FO_SIM_BOLD | FO_SIM_ITALIC));
    EXPECT_EQ(FLONG(SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT), t.accel);
    EXPECT_TRUE(t.inPgp);
    EXPECT_EQ(0x112233u, t.fore);  // the device's palette is BGR: red in the high byte
    Reference ref(1, (kFolder + c.file).c_str());
    // A cell height holds the face's Windows ascent and descent: the em is
    // the height's share of them, in 1/64 pixel.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ref.face, FT_SFNT_OS2));
    ASSERT_NE(nullptr, os2);
    const LONG em64 = c.em ? c.em * 64
                           : LONG(std::lround(c.height * 64.0 * ref.face->units_per_EM /
                                              (os2->usWinAscent + os2->usWinDescent)));
    ASSERT_EQ(0, FT_Set_Char_Size(ref.face, 0, em64, 72, 72));
    EXPECT_EQ(std::lround(em64 / 4.0), t.emFix) << "the em in 28.4";
    ASSERT_EQ(12u, t.glyphs.size());
    LONG x = 10;
    for (size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(FT_Get_Char_Index(ref.face, kHello[i]), t.glyphs[i]) << i;
      EXPECT_EQ((POINTL{x, 20 + tm.tmAscent}), t.positions[i]) << i;
      x += ref.Advance(kHello[i]);
    }
    EXPECT_EQ(10 + extent.cx, x);
    EXPECT_EQ((RECTL{10, 20, 10 + extent.cx, 20 + tm.tmHeight}), t.background);
    // The default background mode is OPAQUE: the text's box in the background colour.
    EXPECT_TRUE(t.opaque);
    EXPECT_EQ(t.background, t.opaqueRect);
    EXPECT_EQ(0xFFFFFFu, t.opaqueColor);
    EXPECT_EQ(MIX((R2_COPYPEN << 8) | R2_COPYPEN), t.mix);
  }
  // One font at one size is one realization; another size is another.
  ASSERT_EQ(4u, script->texts.size());
  EXPECT_NE(script->texts[0].iUniq, script->texts[1].iUniq);
  EXPECT_NE(script->texts[2].iUniq, script->texts[3].iUniq);
  ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("x"), 1));
  EXPECT_EQ(script->texts[3].iUniq, Last().iUniq);
}

// The first glyph's outline and bitmap, as the driver asks for them, are
// FreeType's at the realized size: 'H' is straight lines only, so its
// outline is FreeType's points in 28.4 with y down.
TEST_F(GdiTextOut, GlyphOutlineAndBitmapAreFreeTypes) {
  Use(-40, TEXT("DejaVu Sans"));
  ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("H"), 1));
  const FakeTextCall& t = Last();
  Reference ref(40);
  ASSERT_EQ(0, FT_Load_Glyph(ref.face, FT_Get_Char_Index(ref.face, 'H'), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING));
  const FT_Outline& o = ref.face->glyph->outline;
  EXPECT_EQ(size_t(o.n_contours), t.contours);
  ASSERT_EQ(size_t(o.n_points), t.outline.size());
  for (short i = 0; i < o.n_points; ++i) {
    EXPECT_EQ((POINTFIX{FIX(o.points[i].x / 4), FIX(-o.points[i].y / 4)}), t.outline[i]) << i;
  }
  ASSERT_EQ(0, FT_Load_Glyph(ref.face, FT_Get_Char_Index(ref.face, 'H'), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
  const FT_Bitmap& b = ref.face->glyph->bitmap;
  EXPECT_EQ((SIZEL{LONG(b.width), LONG(b.rows)}), t.bitsSize);
  EXPECT_EQ((POINTL{ref.face->glyph->bitmap_left, -ref.face->glyph->bitmap_top}), t.bitsOrigin);
  const size_t stride = (b.width + 7) / 8;
  ASSERT_EQ(stride * b.rows, t.bits.size());
  for (unsigned r = 0; r < b.rows; ++r) {
    EXPECT_EQ(0, memcmp(t.bits.data() + r * stride, b.buffer + r * b.pitch, stride)) << "row " << r;
  }
}

// Which face a LOGFONTW gets: a known name or alias keeps its name; an
// unknown one falls back by pitch and family; bold and italic take the
// face's own files, or are simulated where it has none.
TEST_F(GdiTextOut, FacesAreChosenByNameThenByFamily) {
  struct Case {
    const WCHAR* face;
    LONG weight;
    BYTE pitchAndFamily;
    const char16_t* family;
    const char* file;
    FLONG sims;
  } cases[] = {
      {TEXT("courier new"), FW_NORMAL, 0, u"Courier New", "DejaVuSansMono.ttf", 0},
      {TEXT("Arial"), FW_BOLD, 0, u"Arial", "DejaVuSans-Bold.ttf", 0},
      {TEXT("Arial"), FW_SEMIBOLD - 1, 0, u"Arial", "DejaVuSans.ttf", 0},
      {TEXT("No Such Face"), FW_NORMAL, FF_ROMAN | VARIABLE_PITCH, u"DejaVu Serif", "DejaVuSerif.ttf", 0},
      {TEXT("No Such Face"), FW_NORMAL, FIXED_PITCH, u"DejaVu Sans Mono", "DejaVuSansMono.ttf", 0},
      {TEXT(""), FW_SEMIBOLD, 0, u"DejaVu Sans", "DejaVuSans-Bold.ttf", 0},
      {u"\u6977\u4F53_GB2312", FW_BOLD, 0, u"\u6977\u4F53_GB2312", "DejaVuSans.ttf", FO_SIM_BOLD},
      {u"\u4EFF\u5B8B_GB2312", FW_NORMAL, 0, u"\u4EFF\u5B8B_GB2312", "DejaVuSans.ttf", 0},
  };
  for (const Case& c : cases) {
    Use(-30, c.face, c.weight, c.pitchAndFamily);
    ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("W"), 1));
    const FakeTextCall& t = Last();
    EXPECT_EQ(std::u16string(c.family), t.family) << c.file;
    EXPECT_EQ(c.sims, t.fontType & (FO_SIM_BOLD | FO_SIM_ITALIC)) << c.file;
    EXPECT_EQ(c.weight >= FW_SEMIBOLD ? 700 : 400, t.weight) << c.file;
    // The outline is the file's: its first point, with simulated bold widening it.
    Reference ref(30, (kFolder + c.file).c_str());
    ASSERT_EQ(0, FT_Load_Glyph(ref.face, t.glyphs[0], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING));
    const FT_Outline& o = ref.face->glyph->outline;
    ASSERT_EQ(FT_Get_Char_Index(ref.face, 'W'), t.glyphs[0]);
    ASSERT_FALSE(t.outline.empty());
    if (!c.sims) {
      EXPECT_EQ(size_t(o.n_points), t.outline.size()) << c.file;
      EXPECT_EQ(FIX(o.points[0].x / 4), t.outline[0].x) << c.file;
    }
  }
  // Simulated italic slants the plain face's outline: the top of the 'l'
  // leans right, its foot stays.
  LOGFONTW lf{};
  lf.lfHeight = -30;
  const std::u16string_view face = u"\u4EFF\u5B8B_GB2312";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT plain = CreateFontIndirectW(&lf);
  lf.lfItalic = TRUE;
  HFONT slanted = CreateFontIndirectW(&lf);
  fonts.push_back(plain);
  fonts.push_back(slanted);
  RECTFX bounds[2]{};
  for (int i = 0; i < 2; ++i) {
    SelectObject(dc, i ? slanted : plain);
    ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("l"), 1));
    EXPECT_EQ(i ? FLONG(FO_SIM_ITALIC) : 0u, Last().fontType & FO_SIM_ITALIC);
    bounds[i] = RECTFX{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const POINTFIX& p : Last().outline) {
      bounds[i] = RECTFX{std::min(bounds[i].xLeft, p.x), std::min(bounds[i].yTop, p.y), std::max(bounds[i].xRight, p.x),
                         std::max(bounds[i].yBottom, p.y)};
    }
  }
  EXPECT_EQ(bounds[0].yTop, bounds[1].yTop);
  EXPECT_GT(bounds[1].xRight, bounds[0].xRight + 16);  // more than a pixel

  // Fixed pitch at its own advances steps by one increment.
  Use(-30, TEXT("Courier New"));
  ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("il"), 2));
  EXPECT_EQ(ULONG(Last().positions[1].x - Last().positions[0].x), Last().charInc);
  EXPECT_NE(0u, Last().charInc);
  Use(-30, TEXT("Arial"));
  ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("il"), 2));
  EXPECT_EQ(0u, Last().charInc);
}

// ExtTextOutW's options: ETO_OPAQUE's rectangle in the background colour (in
// either background mode), ETO_CLIPPED narrowing the DC's clip, lpDx in place
// of the advances, underline and strike-out as extra rectangles, the
// transparent background mode's mix, and the text alignment.
TEST_F(GdiTextOut, ExtTextOutOptions) {
  Use(-20, TEXT("Arial"));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  SetBkColor(dc, RGB(0, 0, 0xFF));
  SetBkMode(dc, TRANSPARENT);
  const RECT box{5, 6, 50, 40};
  ASSERT_TRUE(ExtTextOutW(dc, 10, 10, ETO_OPAQUE, &box, TEXT("ab"), 2, nullptr));
  EXPECT_TRUE(Last().opaque);
  EXPECT_EQ((RECTL{5, 6, 50, 40}), Last().opaqueRect);
  EXPECT_EQ(0x0000FFu, Last().opaqueColor);  // blue: the BGR palette keeps red in the high byte
  EXPECT_EQ(MIX((R2_NOP << 8) | R2_COPYPEN), Last().mix);
  EXPECT_EQ("", Last().clip);
  // Transparent without ETO_OPAQUE: no opaque rectangle.
  ASSERT_TRUE(ExtTextOutW(dc, 10, 10, ETO_CLIPPED, &box, TEXT("ab"), 2, nullptr));
  EXPECT_FALSE(Last().opaque);
  EXPECT_EQ(" clip 5,6,50,40", Last().clip);
  // The DC's clip and the rectangle meet.
  IntersectClipRect(dc, 0, 0, 20, 30);
  ASSERT_TRUE(ExtTextOutW(dc, 10, 10, ETO_CLIPPED, &box, TEXT("ab"), 2, nullptr));
  EXPECT_EQ(" clip 5,6,20,30", Last().clip);
  // Nothing left to draw on: no call, and success.
  const RECT outside{60, 60, 70, 70};
  const size_t calls = script->texts.size();
  EXPECT_TRUE(ExtTextOutW(dc, 10, 10, ETO_CLIPPED, &outside, TEXT("ab"), 2, nullptr));
  EXPECT_EQ(calls, script->texts.size());
  SelectClipRgn(dc, nullptr);

  // lpDx: each character's distance to the next, in place of its advance.
  const INT dx[3] = {7, -2, 100};
  ASSERT_TRUE(ExtTextOutW(dc, 10, 10, 0, nullptr, TEXT("abc"), 3, dx));
  ASSERT_EQ(3u, Last().positions.size());
  EXPECT_EQ(10, Last().positions[0].x);
  EXPECT_EQ(17, Last().positions[1].x);
  EXPECT_EQ(15, Last().positions[2].x);
  EXPECT_EQ(FLONG(SO_HORIZONTAL), Last().accel);  // not the font's own placement
  EXPECT_EQ((RECTL{10, 10, 115, 10 + tm.tmHeight}), Last().background);

  // Alignment: the reference point is the baseline's right end.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, TEXT("ab"), 2, &extent));
  ASSERT_TRUE(TextOutW(dc, 80, 50, TEXT("ab"), 2));
  EXPECT_EQ((POINTL{80 - extent.cx, 50}), Last().positions[0]);
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  ASSERT_TRUE(TextOutW(dc, 80, 50, TEXT("ab"), 2));
  EXPECT_EQ((POINTL{80 - extent.cx / 2, 50 - tm.tmDescent}), Last().positions[0]);
  // TA_UPDATECP: from the current position, which moves past the text.
  SetTextAlign(dc, TA_UPDATECP);
  MoveToEx(dc, 3, 4, nullptr);
  ASSERT_TRUE(TextOutW(dc, 99, 99, TEXT("ab"), 2));
  EXPECT_EQ((POINTL{3, 4 + tm.tmAscent}), Last().positions[0]);
  POINT now{};
  MoveToEx(dc, 0, 0, &now);
  EXPECT_EQ(3 + extent.cx, now.x);
  SetTextAlign(dc, TA_TOP);

  // Underline and strike-out: one rectangle each across the text's box.
  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfUnderline = TRUE;
  lf.lfStrikeOut = TRUE;
  HFONT lined = CreateFontIndirectW(&lf);
  fonts.push_back(lined);
  SelectObject(dc, lined);
  ASSERT_TRUE(TextOutW(dc, 10, 10, TEXT("ab"), 2));
  ASSERT_EQ(2u, Last().extra.size());
  const RECTL under = Last().extra[0], strike = Last().extra[1];
  const LONG baseline = Last().positions[0].y;
  EXPECT_EQ(Last().background.left, under.left);
  EXPECT_EQ(Last().background.right, under.right);
  EXPECT_GT(under.top, baseline);
  EXPECT_LT(strike.bottom, baseline);
  EXPECT_LT(under.top, under.bottom);
  EXPECT_LT(strike.top, strike.bottom);

  // No characters: only the opaque rectangle, as a pattern blit.
  Calls();
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  EXPECT_EQ((Strings{"DrvBitBlt rop F0F0 5,6,50,40 brush 0000FF"}), Calls());
  EXPECT_TRUE(ExtTextOutW(dc, 0, 0, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(Calls().empty());
}

// Under MM_ANISOTROPIC the height, the positions and the metrics follow the
// mapping: two device pixels a logical unit here.
TEST_F(GdiTextOut, HeightsFollowTheMapping) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  Use(-20, TEXT("Arial"));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(20, tm.tmHeight - tm.tmInternalLeading);
  SIZE logical{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, kHello, 12, &logical));
  ASSERT_TRUE(TextOutW(dc, 5, 5, kHello, 12));
  EXPECT_EQ(40 * 16, Last().emFix);
  EXPECT_EQ(10, Last().positions[0].x);
  const LONG deviceWidth = Last().background.right - Last().background.left;
  EXPECT_NEAR(2 * logical.cx, deviceWidth, 1);
  SetMapMode(dc, MM_TEXT);
  ASSERT_TRUE(TextOutW(dc, 0, 0, kHello, 1));
  EXPECT_EQ(20 * 16, Last().emFix);
  // The default height is twelve points at the device's resolution.
  Use(0, TEXT("Arial"));
  ASSERT_TRUE(TextOutW(dc, 0, 0, kHello, 1));
  EXPECT_EQ(100 * 16, Last().emFix);
}

// Sizes and counts beyond what one call can carry are refused before the
// driver sees anything; a driver without DrvTextOut gets no text.
TEST_F(GdiTextOut, OversizedCallsAreRefused) {
  Use(-10, TEXT("Arial"));
  std::vector<WCHAR> longText(8193, u'i');
  std::vector<INT> bigDx(8193, 0x40000000);
  const INT farDx[2] = {0x8000000, 0};  // 2^27: one past the largest 28.4 coordinate
  // (Each at the same place, so that all of them are on the page.)
  const std::vector<INT> inPlace(8192, 0);
  ASSERT_TRUE(ExtTextOutW(dc, 0, 0, 0, nullptr, longText.data(), 8192, inPlace.data()));
  EXPECT_EQ(8192u, Last().glyphs.size());
  EXPECT_FALSE(Last().inPgp);  // a long string is handed out in chunks only
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, TEXT("i"), 1, &extent));
  const LONG edge = 0x7FFFFFF - extent.cx;  // the largest 28.4 coordinate minus the width
  ASSERT_TRUE(TextOutW(dc, edge, 0, TEXT("i"), 1));
  ASSERT_TRUE(TextOutW(dc, -0x7FFFFFF, 0, TEXT("i"), 1));
  Calls();
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"8193 characters", [&] { return ExtTextOutW(dc, 0, 0, 0, nullptr, longText.data(), 8193, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"negative count", [&] { return TextOutW(dc, 0, 0, TEXT("a"), -1); }, ERROR_INVALID_PARAMETER},
      {"no string", [&] { return TextOutW(dc, 0, 0, nullptr, 1); }, ERROR_INVALID_PARAMETER},
      {"past the 28.4 range", [&] { return TextOutW(dc, edge + 1, 0, TEXT("i"), 1); }, ERROR_ARITHMETIC_OVERFLOW},
      {"below the 28.4 range", [&] { return TextOutW(dc, -0x7FFFFFF - 1, 0, TEXT("i"), 1); },
       ERROR_ARITHMETIC_OVERFLOW},
      {"lpDx beyond an int",
       [&] { return ExtTextOutW(dc, 0, 0, 0, nullptr, longText.data(), 3, bigDx.data()); },
       ERROR_ARITHMETIC_OVERFLOW},
      {"lpDx beyond 28.4", [&] { return ExtTextOutW(dc, 0, 0, 0, nullptr, longText.data(), 2, farDx); },
       ERROR_ARITHMETIC_OVERFLOW},
      {"ETO_PDY", [&] { return ExtTextOutW(dc, 0, 0, ETO_PDY, nullptr, TEXT("ab"), 2, bigDx.data()); },
       ERROR_NOT_SUPPORTED},
      {"no such DC", [&] { return TextOutW(reinterpret_cast<HDC>(0x1234), 0, 0, TEXT("a"), 1); },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(c.error, GetLastError()) << c.what;
  }
  TEXTMETRICW tm{};
  SetLastError(0);
  EXPECT_FALSE(GetTextMetricsW(reinterpret_cast<HDC>(0x1234), &tm));
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(GetTextExtentPoint32W(reinterpret_cast<HDC>(0x1234), TEXT("a"), 1, &extent));
  EXPECT_FALSE(GetTextMetricsW(dc, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32W(dc, TEXT("a"), 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32W(dc, nullptr, 1, &extent));
  // A font too large to realize.
  Use(-40000, TEXT("Arial"));
  SetLastError(0);
  EXPECT_FALSE(TextOutW(dc, 0, 0, TEXT("a"), 1));
  EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(GetTextMetricsW(dc, &tm));
  // DrawTextW falls back to the dialog font's measures.
  RECT box{0, 0, 0, 0};
  EXPECT_LT(0, DrawTextW(dc, TEXT("a"), 1, &box, DT_CALCRECT | DT_SINGLELINE));
  EXPECT_LT(0, box.right);
  EXPECT_TRUE(Calls().empty());
}

// The string and font objects live for the one call: afterwards the engine
// refuses them; a driver that hung data on the font frees it in
// DrvDestroyFont. Text on a DC that cannot draw, or through a driver that
// does not hook DrvTextOut, fails with ERROR_NOT_SUPPORTED.
TEST_F(GdiTextOut, ObjectsLiveForOneCall) {
  Use(-10, TEXT("Arial"));
  script->hangFontData = true;
  ASSERT_TRUE(TextOutW(dc, 0, 0, TEXT("ab"), 2));
  EXPECT_EQ((Strings{"DrvTextOut 2 glyphs fore 000000 opaque " + std::to_string(Last().background.left) + "," +
                     std::to_string(Last().background.top) + "," + std::to_string(Last().background.right) + "," +
                     std::to_string(Last().background.bottom) + " FFFFFF",
                     "DrvDestroyFont"}),
            Calls());
  EXPECT_EQ(nullptr, FONTOBJ_pifi(script->lastFont));
  ULONG count = 9;
  GLYPHPOS* pos = nullptr;
  EXPECT_FALSE(STROBJ_bEnum(script->lastString, &count, &pos));
  EXPECT_EQ(0u, count);
  script->failDrawing = true;
  EXPECT_FALSE(TextOutW(dc, 0, 0, TEXT("ab"), 2));
  script->failDrawing = false;

}

// lfEscapement turns the baseline and the glyphs counter-clockwise: at 90
// degrees the text runs up the page, each outline point (x, y) of the level
// glyph becomes (y, -x), and the font's transform turns the em with it.
TEST_F(GdiTextOut, EscapementTurnsTheText) {
  Use(-30, TEXT("Arial"));
  SetTextAlign(dc, TA_BASELINE);
  ASSERT_TRUE(TextOutW(dc, 50, 150, TEXT("Hb"), 2));
  const FakeTextCall level = Last();
  LOGFONTW lf{};
  lf.lfHeight = -30;
  lf.lfEscapement = 900;
  HFONT up = CreateFontIndirectW(&lf);
  fonts.push_back(up);
  SelectObject(dc, up);
  ASSERT_TRUE(TextOutW(dc, 50, 150, TEXT("Hb"), 2));
  const FakeTextCall& t = Last();
  ASSERT_EQ(2u, t.positions.size());
  const LONG advance = level.positions[1].x - level.positions[0].x;
  EXPECT_EQ((POINTL{50, 150}), t.positions[0]);
  EXPECT_EQ((POINTL{50, 150 - advance}), t.positions[1]);
  EXPECT_EQ(0u, t.accel & SO_HORIZONTAL);
  EXPECT_FALSE(t.opaque);  // turned text has no opaque box of its own
  EXPECT_EQ(30 * 16, t.emFixX);
  EXPECT_EQ(0, t.emFix);
  ASSERT_EQ(level.outline.size(), t.outline.size());
  for (size_t i = 0; i < t.outline.size(); ++i) {
    EXPECT_EQ((POINTFIX{level.outline[i].y, -level.outline[i].x}), t.outline[i]) << i;
  }
  // The box holds the turned text: ascent to the left of the baseline.
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  const LONG width = level.background.right - level.background.left;
  EXPECT_EQ((RECTL{50 - tm.tmAscent, 150 - width, 50 + tm.tmDescent, 150}), t.background);
}

// What the page can show: a glyph whose ink cannot reach the surface (5000
// x 7000 here) is not handed to the driver, which would have the engine make
// its outline or bitmap for nothing; the string keeps the characters of the
// glyphs it keeps, each at its own place. A glyph that reaches over an edge
// stays. 'W' is 2966 pixels wide at a 3000-pixel em; its ink starts a few
// pixels after its origin.
TEST_F(GdiTextOut, GlyphsThePageCannotShowAreNotHandedToTheDriver) {
  const std::u16string ws(23, u'W');
  ASSERT_EQ(2966, Reference(3000).Advance(u'W'));
  struct Case {
    const char* name;
    const WCHAR* face;
    LONG escapement;
    int x, y;
    std::vector<LONG> kept;  // the string's glyphs the driver gets
  } cases[] = {
      // The third starts 932 pixels right of the page.
      {"level", TEXT("Arial"), 0, 500, 1000, {0, 1}},
      // The first two end left of the page, the third reaches into it.
      {"from the left", TEXT("Arial"), 0, 500 - 3 * 2966, 1000, {2, 3, 4}},
      // Under the page nothing is left (the call still goes, without glyphs).
      {"below", TEXT("Arial"), 0, 500, 7200, {}},
      // Running up from the page's foot: the third reaches over the top
      // edge, the fourth starts 2398 pixels above the page.
      {"turned", TEXT("Arial"), 900, 2500, 6500, {0, 1, 2}},
      // The simulated bold of a Chinese face, drawn as glyph bitmaps (each
      // advance a pixel wider).
      {"bitmaps", u"\u6977\u4F53_GB2312", 0, 500, 1000, {0, 1}},
      // Its simulated italic: upright, the first glyph would end 263 pixels
      // left of the page; slanted, its top reaches about 200 pixels in. The
      // fourth starts 698 pixels right of the page, and the slant takes its
      // top further right.
      {"slanted", u"\u6977\u4F53_GB2312", 0, -3200, 1000, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LOGFONTW lf{};
    lf.lfHeight = -3000;
    lf.lfEscapement = c.escapement;
    const bool slanted = std::string(c.name) == "slanted";
    lf.lfWeight = c.face[0] == u'A' || slanted ? FW_NORMAL : FW_BOLD;
    lf.lfItalic = slanted;
    for (size_t i = 0; c.face[i]; ++i) lf.lfFaceName[i] = c.face[i];
    HFONT font = CreateFontIndirectW(&lf);
    fonts.push_back(font);
    SelectObject(dc, font);
    // Where the first glyph goes, from a single one on the page, and the advance.
    ASSERT_TRUE(TextOutW(dc, 2500, 3500, TEXT("W"), 1));
    ASSERT_EQ(1u, Last().positions.size());
    const POINTL one = Last().positions[0];
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, TEXT("W"), 1, &extent));
    ASSERT_TRUE(TextOutW(dc, c.x, c.y, reinterpret_cast<const WCHAR*>(ws.c_str()), 23));
    const FakeTextCall& t = Last();
    EXPECT_EQ(std::u16string(c.kept.size(), u'W'), t.text);
    ASSERT_EQ(c.kept.size(), t.positions.size());
    for (size_t k = 0; k < c.kept.size(); ++k) {
      const LONG along = c.kept[k] * extent.cx;
      const POINTL at{one.x + c.x - 2500 + (c.escapement ? 0 : along), one.y + c.y - 3500 - (c.escapement ? along : 0)};
      EXPECT_EQ(at, t.positions[k]) << k;
    }
  }
  // A fixed-pitch font steps by its increment only while every glyph is kept.
  Use(-3000, TEXT("Courier New"));
  ASSERT_TRUE(TextOutW(dc, 500, 1000, TEXT("MM"), 2));
  EXPECT_NE(0u, Last().charInc);
  ASSERT_TRUE(TextOutW(dc, 500, 1000, TEXT("MMMMMMMMMMMMMMMMMMMMMMM"), 23));
  EXPECT_EQ(3u, Last().positions.size());
  EXPECT_EQ(0u, Last().charInc);
}

// The glyphs of a DrvTextOut that ink the surface, as the driver was handed
// them: a pixel of the glyph's bitmap set on the surface, or its outline's
// points around some of it. Each by its place and glyph index.
std::set<std::tuple<LONG, LONG, HGLYPH>> Reaching(const FakeTextCall& t, SIZEL surface) {
  std::set<std::tuple<LONG, LONG, HGLYPH>> reaching;
  for (size_t i = 0; i < t.every.size() && i < t.positions.size(); ++i) {
    const FakeGlyph& g = t.every[i];
    const POINTL at = t.positions[i];
    bool inks = g.outline && at.x * 16 + g.outlineBox.right > 0 && at.x * 16 + g.outlineBox.left < surface.cx * 16 &&
                at.y * 16 + g.outlineBox.bottom > 0 && at.y * 16 + g.outlineBox.top < surface.cy * 16;
    const LONG stride = (g.bitsSize.cx + 7) / 8;
    for (LONG y = 0; y < g.bitsSize.cy && !inks; ++y) {
      const LONG py = at.y + g.bitsOrigin.y + y;
      for (LONG x = 0; x < g.bitsSize.cx && !inks && py >= 0 && py < surface.cy; ++x) {
        const LONG px = at.x + g.bitsOrigin.x + x;
        inks = px >= 0 && px < surface.cx && (g.bits[size_t(y * stride + x / 8)] >> (7 - x % 8) & 1);
      }
    }
    if (inks) reaching.emplace(at.x, at.y, t.glyphs[i]);
  }
  return reaching;
}

// What reaches the page is what would reach it if every glyph went to the
// driver: strings laid across each edge of the surface at ems from one
// pixel to a few hundred, level, turned, simulated bold (drawn as bitmaps by
// the driver, emboldened outlines) and slanted, placed by their top left
// and by their bottom right, hand the driver every glyph whose hinted bitmap
// sets a pixel on the surface or whose outline lies over it, as the same
// text drawn with the cull off does; glyphs that cannot reach it are left
// out. The 'A' with a ring of a one-pixel em is hinted into a bitmap 8
// pixels wide from a pixel left of its origin: from (-5, 1500) with
// TA_BOTTOM | TA_RIGHT its origin lies 6 pixels left of the page and its
// last column on it.
TEST_F(GdiTextOut, GlyphsThatReachThePageReachTheDriver) {
  script->everyGlyph = true;
  const SIZEL page = script->surfaceSize;
  struct Style {
    const WCHAR* face;
    LONG weight;
    bool italic;
    LONG escapement;
  } styles[] = {{TEXT("Arial"), FW_NORMAL, false, 0},
                {TEXT("Arial"), FW_NORMAL, false, 900},
                {TEXT("Times New Roman"), FW_NORMAL, false, 300},
                {u"\u6977\u4F53_GB2312", FW_BOLD, false, 0},
                {u"\u6977\u4F53_GB2312", FW_NORMAL, true, 0}};
  const std::u16string text = u"\u00C5Wjg|y";
  size_t kept = 0, all = 0;
  auto draw = [&](int x, int y, bool cull, const std::u16string& str) {
    sim::SetGlyphCull(cull);
    EXPECT_TRUE(TextOutW(dc, x, y, reinterpret_cast<const WCHAR*>(str.c_str()), int(str.size())));
    sim::SetGlyphCull(true);
    return Reaching(Last(), page);
  };
  auto compare = [&](int x, int y, const std::u16string& str) {
    const std::set<std::tuple<LONG, LONG, HGLYPH>> every = draw(x, y, false, str);
    all += Last().glyphs.size();
    const std::set<std::tuple<LONG, LONG, HGLYPH>> shown = draw(x, y, true, str);
    kept += Last().glyphs.size();
    EXPECT_EQ(every, shown) << "at " << x << "," << y;
    return every;
  };

  for (const Style& style : styles) {
    for (LONG em : {1, 7, 60, 400}) {
      LOGFONTW lf{};
      lf.lfHeight = -em;
      lf.lfWeight = style.weight;
      lf.lfItalic = style.italic;
      lf.lfEscapement = style.escapement;
      for (size_t i = 0; style.face[i]; ++i) lf.lfFaceName[i] = style.face[i];
      HFONT font = CreateFontIndirectW(&lf);
      fonts.push_back(font);
      SelectObject(dc, font);
      SIZE extent{};
      ASSERT_TRUE(GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &extent));
      const LONG reach = extent.cx + 2 * em + 8;  // past the string's ink, turned any way
      for (UINT align : {UINT(TA_TOP | TA_LEFT), UINT(TA_BOTTOM | TA_RIGHT)}) {
        SetTextAlign(dc, align);
        SCOPED_TRACE(testing::Message() << "em " << em << " escapement " << style.escapement << " weight "
                                        << style.weight << " italic " << style.italic << " align " << align);
        // Across each edge, from a string's reach outside to inside it.
        for (LONG d : {-reach, -extent.cx / 2, -em, -em / 2 - 1, -1, 0, 1, em / 2 + 1, extent.cx / 2}) {
          compare(d, page.cy / 2, text);
          compare(page.cx + d, page.cy / 2, text);
          compare(page.cx / 2, d, text);
          compare(page.cx / 2, page.cy + d, text);
        }
      }
    }
  }
  EXPECT_LT(kept, all);  // the glyphs far off the page were left out

  // An 'A' with a ring at a one-pixel em, its origin 6 pixels left of the
  // page: hinted, the serif face's bitmap spans 58 pixels from 28 left of
  // the origin, the fixed-pitch face's 10 from 2 left of it; the sans face's
  // 7 from 3 left of it end short of the page.
  struct Tiny {
    const WCHAR* face;
    LONG left, width;
    size_t reaching;
  } tiny[] = {{TEXT("Times New Roman"), -28, 58, 1}, {TEXT("Courier New"), -2, 10, 1}, {TEXT("Arial"), -3, 7, 0}};
  for (const Tiny& t : tiny) {
    SCOPED_TRACE(testing::Message() << "width " << t.width);
    Use(-1, t.face);
    SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
    EXPECT_EQ(t.reaching, compare(-5, 1500, u"\u00C5").size());
    EXPECT_EQ(t.reaching, Last().glyphs.size());  // the cull kept it, or left it out
    draw(-5, 1500, false, u"\u00C5");
    ASSERT_EQ(1u, Last().every.size());
    EXPECT_EQ(-6, Last().positions[0].x);
    EXPECT_EQ(t.left, Last().every[0].bitsOrigin.x);
    EXPECT_EQ(t.width, Last().every[0].bitsSize.cx);
  }
  // A glyph the face does not have goes to the driver off the page too, as
  // it would without the cull (the engine refuses it there).
  const WCHAR missing[] = {0xFFF0};
  ASSERT_TRUE(ExtTextOutW(dc, -500, 100, ETO_GLYPH_INDEX, nullptr, missing, 1, nullptr));
  EXPECT_EQ(1u, Last().glyphs.size());
}

TEST_F(GdiPrinterDc, TextNeedsADriverThatHooksIt) {
  Open(0);
  SetLastError(0);
  EXPECT_FALSE(TextOutW(dc, 0, 0, TEXT("ab"), 2));
  EXPECT_EQ(DWORD(ERROR_NOT_SUPPORTED), GetLastError());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ("EngTextOut -> failed", sim::DriverCalls().back());
}

// A glyph whose bitmap would pass 16 MB is refused from its outline, before
// the font engine allocates its pixels ('W' takes 16.5 MB at 14,000 pixels
// to the em, 17.7 MB at 14,500, 78 MB at 30,600); glyphs under the limit
// are rendered, and the refused glyph's outline is still there for the
// asking.
TEST(GdiText, GlyphTooLargeForABitmapIsRefusedBeforeItIsRendered) {
  struct Case {
    LONG em;
    bool bits;
  } cases[] = {{8000, true}, {14000, true}, {14500, false}, {30600, false}};
  for (const Case& c : cases) {
    FONTOBJ* fo = sim::CreateFontObj(sim::kDejaVuSans, c.em, 300, FO_SIM_BOLD, 7);
    ASSERT_NE(nullptr, fo);
    Font guard{fo};
    HGLYPH hg = sim::GlyphOf(fo, U'W');
    void* out = nullptr;
    sim::LargestFontEngineBlock();
    ASSERT_EQ(c.bits ? 1u : 0u, FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &out)) << c.em;
    const size_t largest = sim::LargestFontEngineBlock();
    if (c.bits) {
      const SIZEL size = static_cast<GLYPHDATA*>(out)->gdf.pgb->sizlBitmap;
      const size_t bytes = (size_t(size.cx) + 7) / 8 * size_t(size.cy);
      EXPECT_GT(bytes, size_t{4} << 20) << c.em;
      EXPECT_LE(bytes, size_t{1} << 24) << c.em;
      EXPECT_GE(largest, bytes) << c.em;  // the rasterizer's pixels are counted
    } else {
      EXPECT_LT(largest, size_t{1} << 20) << c.em;
    }
    EXPECT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, &out)) << c.em;
  }
}
#endif

}  // namespace
