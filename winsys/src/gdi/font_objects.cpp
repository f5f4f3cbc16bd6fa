// The realized font a driver's DrvTextOut is handed: its metrics
// (FONTOBJ_pifi), its transform (FONTOBJ_pxoGetXform) and its glyphs
// (FONTOBJ_cGetGlyphs), outlines as PATHOBJs and one-bit bitmaps, read with
// FreeType. A build without FreeType makes no fonts.
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../gdi_client/face_pool.h"
#include "../internal.h"
#include "engine_state.h"
#include "winsys/sim.h"
#include "winsys/sim_font_engine.h"
#include "winsys/sim_gdi_draw.h"
#include "winsys/sim_gdi_text.h"

#ifdef WINSYS_HAS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#endif

using winsys::gdi::EngineFault;
using winsys::gdi::LogEngineCall;

namespace {

// The glyphs drivers have asked the engine to make (outlines and bitmaps),
// for tests that count what a string cost.
std::atomic<size_t> g_glyphsMade{0};

#ifdef WINSYS_HAS_FREETYPE
struct EngFont {
  FONTOBJ fo;  // first: the driver's FONTOBJ* is the record's address
  winsys::gdi::FaceLease lease;
  FT_Face face = nullptr;  // the lease's
  FLONG simulations = 0;
  std::vector<unsigned char> ifi;  // IFIMETRICS, then its names
  XFORMOBJ* xform = nullptr;
  GLYPHDATA data{};
  GLYPHDEF def{};
  PATHOBJ* path = nullptr;  // the last glyph's outline, until the next call
  std::vector<unsigned char> bits;  // the last glyph's GLYPHBITS
};

winsys::gdi::LiveRecords<EngFont>& Fonts() {
  static winsys::gdi::LiveRecords<EngFont> r;
  return r;
}
EngFont* FindFont(FONTOBJ* p) { return Fonts().Find(p); }
std::vector<std::string> FontLines() { return Fonts().Lines("font object not deleted"); }
winsys::sim::LeakReporterRegistration g_fontLeaks("font object", &FontLines);

// FreeType's 26.6 pixels, y up, to the engine's 28.4, y down.
POINTFIX Fix(const FT_Vector& v) { return POINTFIX{static_cast<FIX>(v.x / 4), static_cast<FIX>(-v.y / 4)}; }

struct OutlineSink {
  std::vector<winsys::sim::PathRecord> records;
  FT_Vector last{};
  bool curves = false;
  size_t start = 0;  // the current subpath's first record
  // FreeType ends a contour with a line back to its start; a closed figure
  // does not repeat its first point.
  void Close() {
    if (records.empty()) return;
    const POINTFIX first = records[start].points.front();
    winsys::sim::PathRecord& tail = records.back();
    if (records.size() - 1 > start && tail.flags == 0 && tail.points.back().x == first.x &&
        tail.points.back().y == first.y) {
      tail.points.pop_back();
      if (tail.points.empty()) records.pop_back();
    }
    records.back().flags |= PD_ENDSUBPATH | PD_CLOSEFIGURE;
  }
  std::vector<POINTFIX>& Open(FLONG flags) {
    if (records.empty() || records.back().flags != flags || (flags & PD_BEGINSUBPATH)) records.push_back({flags, {}});
    return records.back().points;
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->Close();
  s->start = s->records.size();
  s->records.push_back({PD_BEGINSUBPATH, {Fix(*to)}});
  s->last = *to;
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->Open(0).push_back(Fix(*to));
  s->last = *to;
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  std::vector<POINTFIX>& p = s->Open(PD_BEZIERS);
  p.push_back(Fix(*c1));
  p.push_back(Fix(*c2));
  p.push_back(Fix(*to));
  s->curves = true;
  s->last = *to;
  return 0;
}
// A quadratic segment is the cubic with control points two thirds of the way
// to the quadratic control point.
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const FT_Vector a = s->last;
  const FT_Vector c1{a.x + 2 * (c->x - a.x) / 3, a.y + 2 * (c->y - a.y) / 3};
  const FT_Vector c2{to->x + 2 * (c->x - to->x) / 3, to->y + 2 * (c->y - to->y) / 3};
  return CubicTo(&c1, &c2, to, user);
}

void PutName(std::vector<unsigned char>& buf, PTRDIFF& field, const std::u16string& name) {
  field = static_cast<PTRDIFF>(buf.size());
  for (char16_t w : name)
    buf.insert(buf.end(), reinterpret_cast<const unsigned char*>(&w), reinterpret_cast<const unsigned char*>(&w) + 2);
  buf.insert(buf.end(), 2, 0);
}

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; s && *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return out;
}

FWORD Clamp(long v) { return static_cast<FWORD>(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v); }

void BuildMetrics(EngFont& f, const winsys::sim::FontObjSpec& spec) {
  FT_Face face = f.face;
  const LONG dpi = spec.dpi;
  IFIMETRICS m{};
  m.jWinCharSet = 0;  // ANSI_CHARSET
  m.jWinPitchAndFamily = FT_IS_FIXED_WIDTH(face) ? 0x31 : 0x22;  // modern fixed / swiss variable
  m.usWinWeight = spec.weight                                                           ? spec.weight
                  : (face->style_flags & FT_STYLE_FLAG_BOLD) || (f.simulations & FO_SIM_BOLD) ? 700
                                                                                          : 400;
  m.flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
             FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED;
  if (FT_IS_FIXED_WIDTH(face)) m.flInfo |= FM_INFO_CONSTANT_WIDTH;
  m.fsSelection = static_cast<USHORT>(((face->style_flags & FT_STYLE_FLAG_ITALIC) ? FM_SEL_ITALIC : 0) |
                                      ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FM_SEL_BOLD : 0));
  if (!m.fsSelection) m.fsSelection = FM_SEL_REGULAR;
  m.fsType = 0;
  m.fwdUnitsPerEm = Clamp(face->units_per_EM);
  m.fwdWinAscender = m.fwdMacAscender = m.fwdTypoAscender = Clamp(face->ascender);
  m.fwdWinDescender = Clamp(-face->descender);
  m.fwdMacDescender = m.fwdTypoDescender = Clamp(face->descender);
  m.fwdMacLineGap = m.fwdTypoLineGap = Clamp(face->height - face->ascender + face->descender);
  m.fwdMaxCharInc = Clamp(face->max_advance_width);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  m.fwdAveCharWidth = os2 ? Clamp(os2->xAvgCharWidth) : Clamp(face->max_advance_width / 2);
  if (os2) {
    m.fwdCapHeight = Clamp(os2->sCapHeight);
    m.fwdXHeight = Clamp(os2->sxHeight);
    std::memcpy(m.achVendId, os2->achVendID, 4);
  }
  m.fwdUnderscoreSize = Clamp(face->underline_thickness);
  m.fwdUnderscorePosition = Clamp(face->underline_position);
  m.fwdStrikeoutSize = m.fwdUnderscoreSize;
  m.fwdStrikeoutPosition = Clamp(m.fwdXHeight / 2);
  m.chFirstChar = 0x20;
  m.chLastChar = 0xFF;
  m.chDefaultChar = 0x1F;
  m.chBreakChar = 0x20;
  m.wcFirstChar = 0x20;
  m.wcLastChar = 0xFFFD;
  m.wcDefaultChar = 0x1F;
  m.wcBreakChar = 0x20;
  m.ptlBaseline = POINTL{1, 0};
  m.ptlAspect = POINTL{dpi, dpi};
  m.ptlCaret = POINTL{0, 1};
  m.rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                      static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
  m.panose.bWeight = static_cast<BYTE>(m.usWinWeight / 100 + 1);
  f.ifi.assign(sizeof m, 0);
  const std::u16string family = spec.familyName.empty() ? Widen(face->family_name) : spec.familyName;
  const std::u16string style = Widen(face->style_name);
  const std::u16string face_ = !spec.faceName.empty()                                   ? spec.faceName
                               : style == u"Book" || style == u"Regular" || style.empty() ? family
                                                                                          : family + u" " + style;
  PutName(f.ifi, m.dpwszFamilyName, family);
  PutName(f.ifi, m.dpwszStyleName, style);
  PutName(f.ifi, m.dpwszFaceName, face_);
  PutName(f.ifi, m.dpwszUniqueName, family + u" " + style);
  f.ifi.resize((f.ifi.size() + 7) & ~size_t{7}, 0);
  m.cjThis = static_cast<ULONG>(f.ifi.size());
  std::memcpy(f.ifi.data(), &m, sizeof m);
}

bool LoadOutline(EngFont& f, HGLYPH hg) {
  if (FT_Load_Glyph(f.face, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
      f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  FT_Outline& outline = f.face->glyph->outline;
  if (f.simulations & FO_SIM_BOLD) FT_Outline_EmboldenXY(&outline, f.face->size->metrics.x_ppem * 2, 0);
  static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  OutlineSink sink;
  if (FT_Outline_Decompose(&outline, &funcs, &sink) != 0) return false;
  sink.Close();
  if (f.path) winsys::sim::DeletePathObj(f.path);
  f.path = winsys::sim::CreatePathObj(sink.curves ? PO_BEZIERS : 0, sink.records);
  f.def.ppo = f.path;
  return f.path != nullptr;
}

// Whether a one-bit bitmap of this size could be described to a driver.
bool Describable(size_t width, size_t rows) {
  const size_t stride = (width + 7) / 8;
  return width <= 0xFFFF && rows <= 0xFFFF && stride * rows <= (size_t{1} << 24);
}

// The whole pixels an outline's box surely covers, whatever the rounding of
// the rasterizer (its box in 26.6 pixels, rounded inwards).
size_t PixelsWithin(FT_Pos low, FT_Pos high) {
  const FT_Pos from = (low + 63) & ~FT_Pos{63}, to = high & ~FT_Pos{63};
  return to > from ? static_cast<size_t>((to - from) >> 6) : 0;
}

bool LoadBits(EngFont& f, HGLYPH hg) {
  if (FT_Load_Glyph(f.face, hg, FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = f.face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // A glyph too large for a bitmap is refused from its outline, before the
    // rasterizer allocates and clears its pixels.
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (!Describable(PixelsWithin(box.xMin, box.xMax), PixelsWithin(box.yMin, box.yMax))) return false;
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& b = slot->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.rows != 0) return false;
  // A glyph whose bitmap could not be described to a driver is refused.
  if (!Describable(b.width, b.rows)) return false;
  const size_t stride = (size_t{b.width} + 7) / 8;
  f.bits.assign(offsetof(GLYPHBITS, aj) + (stride * b.rows > 0 ? stride * b.rows : 1), 0);
  GLYPHBITS gb{};
  gb.ptlOrigin = POINTL{slot->bitmap_left, -slot->bitmap_top};
  gb.sizlBitmap = SIZEL{static_cast<LONG>(b.width), static_cast<LONG>(b.rows)};
  std::memcpy(f.bits.data(), &gb, offsetof(GLYPHBITS, aj));
  for (unsigned row = 0; row < b.rows; ++row)
    std::memcpy(f.bits.data() + offsetof(GLYPHBITS, aj) + row * stride, b.buffer + static_cast<ptrdiff_t>(row) * b.pitch,
                stride);
  f.def.pgb = reinterpret_cast<GLYPHBITS*>(f.bits.data());
  return true;
}

void FillData(EngFont& f, HGLYPH hg) {
  const FT_Glyph_Metrics& gm = f.face->glyph->metrics;
  GLYPHDATA& d = f.data;
  d = GLYPHDATA{};
  d.gdf = f.def;
  d.hg = hg;
  d.fxD = static_cast<FIX>(f.face->glyph->advance.x / 4);
  d.fxA = static_cast<FIX>(gm.horiBearingX / 4);
  d.fxAB = static_cast<FIX>((gm.horiBearingX + gm.width) / 4);
  d.fxInkTop = static_cast<FIX>(gm.horiBearingY / 4);
  d.fxInkBottom = static_cast<FIX>((gm.horiBearingY - gm.height) / 4);
  d.rclInk = RECTL{static_cast<LONG>(gm.horiBearingX >> 6), static_cast<LONG>(-(gm.horiBearingY >> 6)),
                   static_cast<LONG>((gm.horiBearingX + gm.width + 63) >> 6),
                   static_cast<LONG>((gm.height - gm.horiBearingY + 63) >> 6)};
  d.ptqD.x.u.HighPart = d.fxD;
}
#endif

}  // namespace

extern "C" {

// One glyph a call, as the engine hands them out; the GLYPHDATA and its
// outline or bits stay valid until the next call on the same font.
WINSYS_API ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
#ifdef WINSYS_HAS_FREETYPE
  EngFont* f = FindFont(pfo);
  if (!f || cGlyph != 1 || !phg || !ppvGlyph || (iMode != FO_PATHOBJ && iMode != FO_GLYPHBITS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *ppvGlyph = nullptr;
  if (*phg >= static_cast<HGLYPH>(f->face->num_glyphs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  g_glyphsMade.fetch_add(1, std::memory_order_relaxed);
  const bool ok = iMode == FO_PATHOBJ ? LoadOutline(*f, *phg) : LoadBits(*f, *phg);
  if (!ok) {
    LogEngineCall("FONTOBJ_cGetGlyphs", "(glyph " + std::to_string(*phg) + ") -> failed", true);
    return 0;
  }
  FillData(*f, *phg);
  *ppvGlyph = &f->data;
  return 1;
#else
  (void)pfo, (void)iMode, (void)cGlyph, (void)phg;
  if (ppvGlyph) *ppvGlyph = nullptr;
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
#endif
}

WINSYS_API IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo) {
#ifdef WINSYS_HAS_FREETYPE
  if (EngFont* f = FindFont(pfo)) return reinterpret_cast<IFIMETRICS*>(f->ifi.data());
#else
  (void)pfo;
#endif
  return nullptr;
}

WINSYS_API XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
#ifdef WINSYS_HAS_FREETYPE
  if (EngFont* f = FindFont(pfo)) return f->xform;
#else
  (void)pfo;
#endif
  return nullptr;
}

}  // extern "C"

namespace winsys::sim {

FONTOBJ* CreateFontObj(const std::string& fontFile, LONG emPixels, LONG dpi, FLONG simulations, ULONG iUniq) {
  if (emPixels <= 0 || emPixels > 0x7FFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  FontObjSpec spec;
  spec.file = fontFile;
  spec.em64 = emPixels * 64;
  spec.dpi = dpi;
  spec.simulations = simulations;
  spec.iUniq = iUniq;
  return CreateFontObjFor(spec);
}

FONTOBJ* CreateFontObjFor(const FontObjSpec& spec) {
#ifdef WINSYS_HAS_FREETYPE
  if (spec.em64 <= 0 || spec.em64 > 0x7FFF * 64 || spec.dpi <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* f = new EngFont{};
  // At 72 dots per inch a point is a pixel: the em is em64 / 64 pixels.
  f->lease = winsys::gdi::FaceLease(spec.file);
  f->face = f->lease.get();
  if (!f->face || !FT_IS_SCALABLE(f->face) || FT_Set_Char_Size(f->face, 0, spec.em64, 72, 72) != 0) {
    delete f;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const FLONG simulations = spec.simulations;
  // The glyphs turn counter-clockwise by the escapement (tenths of a degree),
  // after the italic simulation's slant of about 12 degrees.
  const double angle = spec.escapement * 3.14159265358979323846 / 1800.0;
  const double c = spec.escapement ? std::cos(angle) : 1.0, sn = spec.escapement ? std::sin(angle) : 0.0;
  const double slant = (simulations & FO_SIM_ITALIC) ? 0x0366A / 65536.0 : 0.0;
  if (spec.escapement || slant != 0.0) {
    auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
    FT_Matrix turn{fixed(c), fixed(c * slant - sn), fixed(sn), fixed(sn * slant + c)};
    FT_Set_Transform(f->face, &turn, nullptr);
  }
  f->simulations = simulations & (FO_SIM_BOLD | FO_SIM_ITALIC);
  f->fo.iUniq = spec.iUniq;
  f->fo.iFace = 1;
  f->fo.cxMax = static_cast<ULONG>(FT_MulFix(f->face->max_advance_width, f->face->size->metrics.x_scale) >> 6);
  f->fo.flFontType = FO_TYPE_TRUETYPE | f->simulations;
  f->fo.sizLogResPpi = SIZE{spec.dpi, spec.dpi};
  f->fo.ulStyleSize = 0;
  BuildMetrics(*f, spec);
  // Font units to device pixels.
  const FLOATL scale = static_cast<FLOATL>(spec.em64) / 64.0f / static_cast<FLOATL>(f->face->units_per_EM);
  const FLOATL sc = scale * static_cast<FLOATL>(c), ss = scale * static_cast<FLOATL>(sn);
  f->xform = CreateXformObj(XFORML{sc, -ss, ss, sc, 0, 0});
  Fonts().Add(f);
  return &f->fo;
#else
  (void)spec;
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
#endif
}

void DeleteFontObj(FONTOBJ* font) {
#ifdef WINSYS_HAS_FREETYPE
  if (!Fonts().Remove(font)) return;
  auto* f = reinterpret_cast<EngFont*>(font);
  if (f->path) DeletePathObj(f->path);
  DeleteXformObj(f->xform);
  delete f;
#else
  (void)font;
#endif
}

size_t FontEngineGlyphs() { return g_glyphsMade.exchange(0); }

HGLYPH GlyphOf(FONTOBJ* font, char32_t c) {
#ifdef WINSYS_HAS_FREETYPE
  if (EngFont* f = FindFont(font)) return FT_Get_Char_Index(f->face, c);
#else
  (void)font, (void)c;
#endif
  return 0;
}

}  // namespace winsys::sim
