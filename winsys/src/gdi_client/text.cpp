// Fonts and text of the GDI client: logical fonts (CreateFontIndirectW, the
// stock fonts, SelectObject / DeleteObject / GetObjectW of fonts), their
// realization on a DC over a DejaVu face, the metrics an application asks
// for (GetTextMetricsW, GetTextExtentPoint32W), and TextOutW / ExtTextOutW,
// which hand the printer's driver one DrvTextOut with a string and a font
// object that live for that call only; on display, window and memory DCs they
// draw the glyphs' pixels (raster_draw.cpp), smoothed where Windows smooths.
//
// Realization: the face name picks a DejaVu face (its own names, or an
// installed alias such as "Arial" that reports its own name); an unknown name
// falls back by the pitch and family bits (fixed or modern: DejaVu Sans Mono,
// roman: DejaVu Serif, else DejaVu Sans). A weight of 600 or more takes the
// bold face, lfItalic the oblique one; a face without such files is
// simulated (FO_SIM_BOLD, FO_SIM_ITALIC). Heights are in logical units:
// negative the em height, positive the cell height (ascent plus descent from
// the face's Windows metrics), 0 twelve points. Advances are the face's
// unhinted advances rounded to whole device pixels (one more for simulated
// bold), so a string's extent is the sum of its glyphs' advances and the
// glyph positions a driver receives add up to it. Without FreeType (the i386
// tree) fonts can be made and selected but not measured or drawn.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "../internal.h"
#include "dc.h"
#include "face_pool.h"
#include "raster.h"
#include "winsys/sim.h"

#ifdef WINSYS_HAS_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#endif

namespace winsys::gdi {

namespace {

// ---- logical fonts ----


struct StockFont {
  int index;
  LONG height, width, weight;
  BYTE pitchAndFamily, charSet;
  const char16_t* face;
};
constexpr StockFont kStockFonts[] = {
    {OEM_FIXED_FONT, 12, 8, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET, u"Terminal"},
    {ANSI_FIXED_FONT, 12, 9, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, u"Courier"},
    {ANSI_VAR_FONT, 12, 9, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"MS Sans Serif"},
    {SYSTEM_FONT, 16, 7, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"System"},
    {DEVICE_DEFAULT_FONT, 16, 7, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, u"System"},
    {SYSTEM_FIXED_FONT, 15, 8, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, u"Fixedsys"},
    {DEFAULT_GUI_FONT, -11, 0, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, DEFAULT_CHARSET, u"MS Shell Dlg"},
};
constexpr size_t kStockCount = sizeof kStockFonts / sizeof kStockFonts[0];
constexpr size_t kSystemFont = 3;

uintptr_t StockHandle(size_t i) {
  return kStockHandleBit | (static_cast<uintptr_t>(ObjectType::Font) << 24) | ((i + 1) << 2) | 1;
}

const std::shared_ptr<const FontObject>& StockObject(size_t i) {
  static const auto* fonts = [] {
    auto* all = new std::vector<std::shared_ptr<const FontObject>>;
    for (size_t k = 0; k < kStockCount; ++k) {
      auto f = std::make_shared<FontObject>();
      f->type = ObjectType::Font;
      f->id = static_cast<ULONG>(k + 1);
      f->lf.lfHeight = kStockFonts[k].height;
      f->lf.lfWidth = kStockFonts[k].width;
      f->lf.lfWeight = kStockFonts[k].weight;
      f->lf.lfCharSet = kStockFonts[k].charSet;
      f->lf.lfPitchAndFamily = kStockFonts[k].pitchAndFamily;
      const std::u16string_view face = kStockFonts[k].face;
      std::copy(face.begin(), face.end(), f->lf.lfFaceName);
      all->push_back(std::move(f));
    }
    return all;
  }();
  return (*fonts)[i];
}

std::optional<size_t> StockIndex(const void* h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  for (size_t i = 0; i < kStockCount; ++i)
    if (v == StockHandle(i)) return i;
  return std::nullopt;
}

std::shared_ptr<const FontObject> FindFont(const void* h) {
  if (auto i = StockIndex(h)) return StockObject(*i);
  return FindAs<FontObject>(h, ObjectType::Font);
}

std::atomic<ULONG> g_nextFontId{100};
// Whether ExtTextOutW leaves out the glyphs the page cannot show.
std::atomic<bool> g_cullGlyphs{true};

// Each realization (a font at one em size with its simulations) has its own
// iUniq, the same every time the font is drawn at that size.
struct Realizations {
  std::mutex lock;
  std::map<std::tuple<ULONG, LONG, FLONG>, ULONG> ids;
  ULONG next = 1;
};
Realizations& R() {
  static auto* r = new Realizations;
  return *r;
}
internal::ResetHook g_resetText([] {
  g_cullGlyphs = true;
  Realizations& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  r.ids.clear();
  r.next = 1;
});

ULONG UniqueOf(ULONG font, LONG em64, FLONG sims) {
  Realizations& r = R();
  std::lock_guard<std::mutex> g(r.lock);
  auto [it, added] = r.ids.emplace(std::make_tuple(font, em64, sims), r.next);
  if (added) ++r.next;
  return it->second;
}

// ---- the face ----

enum Kind { kSans, kSerif, kMono };
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Regular, bold, italic, bold italic.
constexpr const char* kFiles[3][4] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
};
constexpr const char16_t* kFamilies[3] = {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"};
constexpr BYTE kFamilyBits[3] = {FF_SWISS, FF_ROMAN, FF_MODERN};

struct Alias {
  const char16_t* name;
  Kind kind;
  bool styled;  // the face has bold and italic files; otherwise they are simulated
};
constexpr Alias kAliases[] = {
    {u"DejaVu Sans", kSans, true},
    {u"DejaVu Serif", kSerif, true},
    {u"DejaVu Sans Mono", kMono, true},
    {u"Arial", kSans, true},
    {u"Times New Roman", kSerif, true},
    {u"Courier New", kMono, true},
    // Two Chinese faces a printer driver may treat specially when they are
    // simulated bold: stand-ins over the plain face, every style simulated.
    {u"\u6977\u4F53_GB2312", kSans, false},
    {u"\u4EFF\u5B8B_GB2312", kSans, false},
};

struct Face {
  std::string file;
  std::u16string family;
  Kind kind = kSans;
  FLONG sims = 0;
  USHORT weight = FW_NORMAL;
  bool italic = false;
};

Face ChooseFace(const LOGFONTW& lf) {
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  const std::u16string_view name(lf.lfFaceName, n);
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  const bool italic = lf.lfItalic != 0;
  Face face;
  bool styled = true;
  const Alias* alias = nullptr;
  for (const Alias& a : kAliases)
    if (internal::EqualNoCase(a.name, name)) alias = &a;
  if (alias) {
    face.kind = alias->kind;
    face.family = alias->name;
    styled = alias->styled;
  } else {
    const BYTE family = lf.lfPitchAndFamily & 0xF0;
    face.kind = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN ? kMono
                : family == FF_ROMAN                                             ? kSerif
                                                                                 : kSans;
    face.family = kFamilies[face.kind];
  }
  const int style = styled ? (bold ? 1 : 0) + (italic ? 2 : 0) : 0;
  face.file = std::string(kFontFolder) + kFiles[face.kind][style];
  if (!styled) face.sims = (bold ? FO_SIM_BOLD : 0) | (italic ? FO_SIM_ITALIC : 0);
  face.weight = bold ? FW_BOLD : FW_NORMAL;
  face.italic = italic;
  return face;
}

// Device units per logical unit along each axis (lengths, so positive).
struct Scale {
  double x = 1, y = 1;
};
Scale ScaleOf(const DcState& s) {
  Scale k;
  if (s.mapMode == MM_ANISOTROPIC && s.windowExt.cx && s.windowExt.cy) {
    k.x = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    k.y = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
  }
  return k;
}

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

// A font realized on a DC: its face, em size and metrics in device pixels.
class Realized {
 public:
  Face face;
  LOGFONTW lf{};
  ULONG fontId = 0;
  LONG em64 = 0;
  LONG dpi = 96;
  LONG ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  LONG aveWidth = 0, maxWidth = 0;
  LONG underlinePos = 0, underlineSize = 1;  // below the baseline
  LONG strikeoutPos = 0, strikeoutSize = 1;  // above the baseline
  bool fixedPitch = false;

  Realized() = default;
  Realized(const Realized&) = delete;
  Realized& operator=(const Realized&) = delete;
  ~Realized() = default;

  // False (with the last error) when the face cannot be read or the size
  // cannot be made.
  bool Open(const DcState& state, int dpiY) {
#ifdef WINSYS_HAS_FREETYPE
    ft_ = FaceLease(face.file);
    if (!ft_) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    const double upem = ft_->units_per_EM;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft_.get(), FT_SFNT_OS2));
    const double winAscent = os2 ? os2->usWinAscent : ft_->ascender;
    const double winDescent = os2 ? os2->usWinDescent : -ft_->descender;
    const double cellUnits = winAscent + winDescent;
    if (upem <= 0 || cellUnits <= 0) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    dpi = dpiY > 0 ? dpiY : 96;
    // The requested height in device pixels.
    const double h = lf.lfHeight == 0 ? 12.0 * dpi / 72.0 : std::fabs(lf.lfHeight * ScaleOf(state).y);
    if (h > 0x7FFF * 2.0) {
      SetLastError(ERROR_INVALID_PARAMETER);  // no face is drawn that large
      return false;
    }
    double em = 0;
    if (lf.lfHeight > 0) {
      const LONG cell = std::max<LONG>(1, Round(h));
      em = cell * upem / cellUnits;
      ascent = Round(cell * winAscent / cellUnits);
      descent = cell - ascent;
    } else {
      em = std::max(1.0, std::round(h));
      ascent = Round(winAscent * em / upem);
      descent = Round(winDescent * em / upem);
    }
    if (em * 64 > 0x7FFF * 64.0) {
      SetLastError(ERROR_INVALID_PARAMETER);  // no face is drawn that large
      return false;
    }
    em64 = std::max<LONG>(1, Round(em * 64));
    const double k = em / upem;
    internalLeading = std::max<LONG>(0, ascent + descent - Round(em));
    const double lineGap = ft_->height - (ft_->ascender - ft_->descender);
    externalLeading = std::max<LONG>(0, Round((lineGap - (cellUnits - (ft_->ascender - ft_->descender))) * k));
    aveWidth = Round((os2 ? os2->xAvgCharWidth : ft_->max_advance_width / 2) * k);
    maxWidth = Round(ft_->max_advance_width * k);
    underlinePos = Round(-ft_->underline_position * k);
    underlineSize = std::max<LONG>(1, Round(ft_->underline_thickness * k));
    strikeoutPos = Round((os2 ? os2->yStrikeoutPosition : ft_->ascender / 4) * k);
    strikeoutSize = std::max<LONG>(1, Round((os2 ? os2->yStrikeoutSize : ft_->underline_thickness) * k));
    fixedPitch = FT_IS_FIXED_WIDTH(ft_.get());
    if (FT_Set_Char_Size(ft_.get(), 0, em64, 72, 72) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    return true;
#else
    (void)state, (void)dpiY;
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
#endif
  }

  HGLYPH Glyph(char16_t c) const {
#ifdef WINSYS_HAS_FREETYPE
    return FT_Get_Char_Index(ft_.get(), c);
#else
    (void)c;
    return 0;
#endif
  }

  // The advance of a glyph in whole device pixels.
  LONG Advance(HGLYPH g) const {
#ifdef WINSYS_HAS_FREETYPE
    FT_Fixed advance = 0;  // 16.16 pixels
    if (g >= static_cast<HGLYPH>(ft_->num_glyphs) || FT_Get_Advance(ft_.get(), g, FT_LOAD_NO_HINTING, &advance) != 0)
      return 0;
    return static_cast<LONG>((advance + 0x8000) >> 16) + ((face.sims & FO_SIM_BOLD) ? 1 : 0);
#else
    (void)g;
    return 0;
#endif
  }

  // The glyph's pixels at the realized size: one-bit (FreeType's monochrome
  // rendering, unhinted) or, `smooth`, grey levels of coverage with the
  // outline fitted to the pixel rows only (light hinting moves nothing
  // sideways, so the glyphs stay at their unhinted advances); false when it
  // cannot be rendered.
  bool Image(HGLYPH g, bool smooth, GlyphImage* out) const {
#ifdef WINSYS_HAS_FREETYPE
    const FT_Int32 load = smooth ? FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT
                                 : FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING;
    if (g >= static_cast<HGLYPH>(ft_->num_glyphs) || FT_Load_Glyph(ft_.get(), g, load) != 0) return false;
    const FT_Bitmap& b = ft_->glyph->bitmap;
    const bool grey = b.pixel_mode == FT_PIXEL_MODE_GRAY && b.num_grays == 256;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO && !grey) return false;
    out->left = ft_->glyph->bitmap_left;
    out->top = ft_->glyph->bitmap_top;
    out->width = static_cast<int>(b.width);
    out->rows = static_cast<int>(b.rows);
    out->ink.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->rows), 0);
    for (int y = 0; y < out->rows; ++y) {
      const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
      for (int x = 0; x < out->width; ++x)
        out->ink[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] =
            grey ? row[x] : ((row[x / 8] >> (7 - x % 8)) & 1) * 255;
    }
    return true;
#else
    (void)g, (void)smooth, (void)out;
    return false;
#endif
  }

  // The turn and slant the engine gives this font's glyphs (the same matrix,
  // so the same hinted bitmaps and outlines), for the glyphs' ink to be
  // looked at. The face is this call's own; it goes back to the pool without
  // the transform.
  void TurnGlyphs() const {
#ifdef WINSYS_HAS_FREETYPE
    const LONG escapement = lf.lfEscapement % 3600;
    const double slant = (face.sims & FO_SIM_ITALIC) ? 0x0366A / 65536.0 : 0.0;
    if (!escapement && slant == 0.0) return;
    const double a = escapement * 3.14159265358979323846 / 1800.0;
    const double c = std::cos(a), sn = std::sin(a);
    auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
    FT_Matrix turn{fixed(c), fixed(c * slant - sn), fixed(sn), fixed(sn * slant + c)};
    FT_Set_Transform(ft_.get(), &turn, nullptr);
#endif
  }

  // Whether glyph `g` with its origin at `at` inks some of `area`, as the
  // engine hands it to a driver: its one-bit bitmap (hinted; its box is
  // known before it is rendered) or its outline (unhinted, emboldened for
  // simulated bold), whichever the driver asks for. A glyph that cannot be
  // loaded is kept: the driver asks the engine for it as it would without
  // this test.
  bool InksArea(HGLYPH g, const POINTL& at, const RECT& area) const {
#ifdef WINSYS_HAS_FREETYPE
    FT_Face f = ft_.get();
    if (FT_Load_Glyph(f, g, FT_LOAD_TARGET_MONO) != 0) return true;
    const FT_Bitmap& bits = f->glyph->bitmap;
    const int64_t left = int64_t{at.x} + f->glyph->bitmap_left, top = int64_t{at.y} - f->glyph->bitmap_top;
    if (left + bits.width > area.left && left < area.right && top + bits.rows > area.top && top < area.bottom)
      return true;
    if (FT_Load_Glyph(f, g, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return true;
    FT_Outline& outline = f->glyph->outline;
    if (outline.n_points == 0) return false;
    if (face.sims & FO_SIM_BOLD) FT_Outline_EmboldenXY(&outline, f->size->metrics.x_ppem * 2, 0);
    FT_BBox box{};
    FT_Outline_Get_CBox(&outline, &box);
    const double right = at.x + box.xMax / 64.0, bottom = at.y - box.yMin / 64.0;
    return right >= area.left && at.x + box.xMin / 64.0 <= area.right && bottom >= area.top &&
           at.y - box.yMax / 64.0 <= area.bottom;
#else
    (void)g, (void)at, (void)area;
    return true;
#endif
  }

  sim::FontObjSpec Spec() const {
    sim::FontObjSpec spec;
    spec.file = face.file;
    spec.em64 = em64;
    spec.dpi = dpi;
    spec.simulations = face.sims;
    spec.iUniq = UniqueOf(fontId, em64, face.sims);
    spec.familyName = face.family;
    spec.faceName = face.family;
    spec.weight = face.weight;
    spec.escapement = lf.lfEscapement % 3600;
    return spec;
  }

 private:
#ifdef WINSYS_HAS_FREETYPE
  FaceLease ft_;
#endif
};

std::unique_ptr<Realized> Realize(HDC hdc, const DcState& state) {
  const std::shared_ptr<const FontObject> font = SelectedFont(state);
  auto r = std::make_unique<Realized>();
  r->lf = font->lf;
  r->fontId = font->id;
  r->face = ChooseFace(font->lf);
  if (!r->Open(state, GetDeviceCaps(hdc, LOGPIXELSY))) return nullptr;
  return r;
}

std::shared_ptr<Dc> DcOrFail(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// The direction of the baseline: exact for the four right angles.
struct Turn {
  double c = 1, s = 0;
  bool level = true;  // no escapement
};
Turn TurnOf(LONG escapement) {
  const LONG tenths = ((escapement % 3600) + 3600) % 3600;
  switch (tenths) {
    case 0: return Turn{};
    case 900: return Turn{0, 1, false};
    case 1800: return Turn{-1, 0, false};
    case 2700: return Turn{0, -1, false};
  }
  const double a = tenths * 3.14159265358979323846 / 1800.0;
  return Turn{std::cos(a), std::sin(a), false};
}

// The longest string ExtTextOutW draws in one call.
constexpr UINT kMaxTextLength = 8192;

bool FitsFix(double v) { return v <= kMaxFixCoordinate && v >= -kMaxFixCoordinate; }

// A logical rectangle in device units, ordered; false when it does not map.
bool DeviceRectOf(const DcState& s, const RECT& r, RECTL* out) {
  const POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  std::vector<POINT> d;
  if (!DevicePoints(s, corners, 2, &d)) return false;
  *out = RECTL{std::min(d[0].x, d[1].x), std::min(d[0].y, d[1].y), std::max(d[0].x, d[1].x),
               std::max(d[0].y, d[1].y)};
  return true;
}

// Notes a text drawn into an owner-drawn item (internal.h): the box its
// characters take as the DC's text alignment places them, in logical units.
void NoteOwnerDrawn(HDC hdc, int x, int y, const RECT* clip, const WCHAR* text, UINT count, const INT* dx) {
  // A text whose extent cannot be measured is noted all the same, with an
  // empty box at its place: the record still says what was drawn.
  SIZE size{};
  if (!GetTextExtentPoint32W(hdc, text, static_cast<int>(count), &size)) size = SIZE{};
  if (dx) {
    int64_t width = 0;
    for (UINT i = 0; i < count; ++i) width += dx[i];
    size.cx = static_cast<LONG>(std::clamp<int64_t>(width, INT_MIN / 2, INT_MAX / 2));
  }
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(hdc, &tm)) tm.tmAscent = size.cy;
  const UINT align = GetTextAlign(hdc);
  POINT at{x, y};
  if (align != GDI_ERROR && (align & TA_UPDATECP))
    if (auto dc = FindDc(hdc)) at = dc->state.position;
  const LONG left = (align & TA_CENTER) == TA_CENTER ? at.x - size.cx / 2 : (align & TA_RIGHT) ? at.x - size.cx : at.x;
  const LONG top = (align & TA_BASELINE) == TA_BASELINE ? at.y - tm.tmAscent : (align & TA_BOTTOM) ? at.y - size.cy : at.y;
  winsys::user::NoteOwnerDrawnText(hdc, text, count, RECT{left, top, left + size.cx, top + size.cy}, clip,
                                   tDrawTextCut);
}

}  // namespace

std::shared_ptr<const FontObject> SelectedFont(const DcState& state) {
  return state.font ? state.font : StockObject(kSystemFont);
}

bool SelectFont(DcState& state, HGDIOBJ h, HGDIOBJ* previous) {
  auto font = FindFont(h);
  if (!font) return false;
  *previous = state.fontHandle ? state.fontHandle : reinterpret_cast<HGDIOBJ>(StockHandle(kSystemFont));
  state.font = std::move(font);
  state.fontHandle = h;
  return true;
}

// Stock fonts stay; deleting one succeeds and changes nothing.
bool DeleteFontObject(HGDIOBJ h) {
  if (StockIndex(h)) return true;
  return RemoveObject(reinterpret_cast<uintptr_t>(h), ObjectType::Font);
}

// GetObjectW: the LOGFONTW, or as much of it as the buffer holds.
int FontObjectInfo(HGDIOBJ h, int c, void* pv) {
  auto font = FindFont(h);
  if (!font) return -1;
  if (!pv) return sizeof(LOGFONTW);
  const int n = std::clamp(c, 0, static_cast<int>(sizeof(LOGFONTW)));
  std::memcpy(pv, &font->lf, static_cast<size_t>(n));
  return n;
}

bool SelectedFontMeasure(HDC hdc, int* lineHeight, std::function<int(char16_t)>* advance) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->state.font) return false;
  std::shared_ptr<Realized> font = Realize(hdc, dc->state);
  if (!font) return false;
  const double k = ScaleOf(dc->state).x;
  *lineHeight = Round((font->ascent + font->descent) / ScaleOf(dc->state).y);
  *advance = [font, k](char16_t c) { return Round(font->Advance(font->Glyph(c)) / k); };
  return true;
}

bool RenderText(HDC hdc, const DcState& state, const WCHAR* text, UINT count, const INT* dx, bool smooth,
                RenderedText* out) {
  auto font = Realize(hdc, state);
  if (!font) return false;
  const double k = ScaleOf(state).x;
  out->ascent = font->ascent;
  out->descent = font->descent;
  int64_t pen = 0, logical = 0;
  for (UINT i = 0; i < count; ++i) {
    GlyphImage g;
    const HGLYPH glyph = font->Glyph(text[i]);
    if (font->Image(glyph, smooth, &g)) {
      g.penX = static_cast<LONG>(pen);
      out->glyphs.push_back(std::move(g));
    }
    if (dx) {
      logical += dx[i];
      pen = Round(static_cast<double>(logical) * k);
    } else {
      pen += font->Advance(glyph);
    }
    if (pen > INT_MAX / 2 || pen < INT_MIN / 2) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return false;
    }
  }
  out->width = static_cast<LONG>(pen);
  return true;
}

}  // namespace winsys::gdi

namespace winsys::sim {

void SetGlyphCull(bool on) { gdi::g_cullGlyphs = on; }

}  // namespace winsys::sim

using winsys::gdi::Dc;
using winsys::gdi::DcOrFail;
using winsys::gdi::Realize;

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_shared<winsys::gdi::FontObject>();
  font->lf = *lplf;  // a face name of 32 characters has no terminating zero, and keeps none
  font->id = winsys::gdi::g_nextFontId++;
  return reinterpret_cast<HFONT>(winsys::gdi::AddObject(font, winsys::gdi::ObjectType::Font));
}

HGDIOBJ WINAPI GetStockObject(int i) {
  if (HGDIOBJ drawing = winsys::gdi::StockDrawingObject(i)) return drawing;
  for (size_t k = 0; k < winsys::gdi::kStockCount; ++k)
    if (winsys::gdi::kStockFonts[k].index == i) return reinterpret_cast<HGDIOBJ>(winsys::gdi::StockHandle(k));
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Metrics in logical units of the DC's mapping.
BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  if (!lptm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto r = Realize(hdc, dc->state);
  if (!r) return FALSE;
  const winsys::gdi::Scale k = winsys::gdi::ScaleOf(dc->state);
  auto ly = [&](LONG v) { return winsys::gdi::Round(v / k.y); };
  auto lx = [&](LONG v) { return winsys::gdi::Round(v / k.x); };
  TEXTMETRICW tm{};
  tm.tmHeight = ly(r->ascent + r->descent);
  tm.tmAscent = ly(r->ascent);
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = ly(r->internalLeading);
  tm.tmExternalLeading = ly(r->externalLeading);
  tm.tmAveCharWidth = lx(r->aveWidth);
  tm.tmMaxCharWidth = lx(r->maxWidth);
  tm.tmWeight = r->face.weight;
  tm.tmDigitizedAspectX = GetDeviceCaps(hdc, LOGPIXELSX);
  tm.tmDigitizedAspectY = r->dpi;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = r->face.italic ? 0xFF : 0;
  tm.tmUnderlined = r->lf.lfUnderline ? 0xFF : 0;
  tm.tmStruckOut = r->lf.lfStrikeOut ? 0xFF : 0;
  // The low bit set means variable pitch.
  tm.tmPitchAndFamily = static_cast<BYTE>(winsys::gdi::kFamilyBits[r->face.kind] | TMPF_VECTOR | TMPF_TRUETYPE |
                                          (r->fixedPitch ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = r->lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : r->lf.lfCharSet;
  *lptm = tm;
  return TRUE;
}

// The width is the sum of the characters' advances; the height the cell's.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  if (c < 0 || !psizl || (c > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto r = Realize(hdc, dc->state);
  if (!r) return FALSE;
  int64_t width = 0;
  for (int i = 0; i < c; ++i) width += r->Advance(r->Glyph(lpString[i]));
  const winsys::gdi::Scale k = winsys::gdi::ScaleOf(dc->state);
  const double cx = static_cast<double>(width) / k.x;
  if (cx > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return FALSE;
  }
  psizl->cx = winsys::gdi::Round(cx);
  psizl->cy = winsys::gdi::Round((r->ascent + r->descent) / k.y);
  return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// One DrvTextOut for the string: the glyphs at their pen positions on the
// baseline (the reference point placed by the text alignment), lpDx giving
// the logical distance from each character to the next in place of its
// advance; the opaque rectangle (ETO_OPAQUE's, else the text's box in
// OPAQUE background mode) in the background colour; ETO_CLIPPED narrows the
// DC's clip to the rectangle. lfEscapement turns the baseline and the glyphs
// counter-clockwise; turned text has no opaque box of its own (only
// ETO_OPAQUE's rectangle), no underline or strike-out rectangles and no
// SO_HORIZONTAL. Display, window and memory DCs draw pixels instead.
// ETO_PDY is not taken (ERROR_NOT_SUPPORTED).
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT* lpDx) {
  using namespace winsys::gdi;
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  if (c > kMaxTextLength || (c && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (options & ETO_PDY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!dc->printer && dc->kind != DcKind::Printer) {  // display, window and memory DCs draw pixels
    if (winsys::user::RecordingOwnerDrawn(hdc) && !(options & ETO_GLYPH_INDEX))
      NoteOwnerDrawn(hdc, x, y, (options & ETO_CLIPPED) ? lprect : nullptr, lpString, c, lpDx);
    return RasterTextOut(*dc, hdc, x, y, options, lprect, lpString, c, lpDx);
  }
  DcState& st = dc->state;
  std::optional<RECTL> rect;
  if (lprect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    RECTL r{};
    if (!DeviceRectOf(st, *lprect, &r)) return FALSE;
    rect = r;
  }
  const EngineLink* e = Engine();
  if (!dc->printer || !e) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (c == 0) {
    // Only the opaque rectangle, as a pattern blit in the background colour.
    if (!rect || !(options & ETO_OPAQUE)) return TRUE;
    BrushAttrs background;
    background.color = st.bkColor & 0xFFFFFF;
    BlitDraw blit;
    blit.dest = *rect;
    blit.rop4 = 0xF0F0;  // PATCOPY
    blit.brush = &background;
    return PrinterBlit(*dc, blit);
  }
  auto font = Realize(hdc, st);
  if (!font) return FALSE;

  POINT ref{x, y};
  if (st.textAlign & TA_UPDATECP) ref = st.position;
  std::vector<POINT> deviceRef;
  if (!DevicePoints(st, &ref, 1, &deviceRef)) return FALSE;

  // Pen positions of the glyphs (and the end) relative to the reference, in device units.
  std::vector<GLYPHPOS> glyphs(c);
  std::vector<int64_t> pen(c + 1, 0);
  std::vector<LONG> advances(c);
  int64_t logicalWidth = 0;
  for (UINT i = 0; i < c; ++i) {
    glyphs[i].hg = (options & ETO_GLYPH_INDEX) ? static_cast<HGLYPH>(lpString[i]) : font->Glyph(lpString[i]);
    advances[i] = font->Advance(glyphs[i].hg);
  }
  for (UINT i = 0; i < c; ++i) {
    if (lpDx) {
      logicalWidth += lpDx[i];
      const int64_t lx = static_cast<int64_t>(ref.x) + logicalWidth;
      std::vector<POINT> mapped;
      if (lx > INT_MAX || lx < INT_MIN) {
        SetLastError(ERROR_ARITHMETIC_OVERFLOW);
        return FALSE;
      }
      const POINT at{static_cast<LONG>(lx), ref.y};
      if (!DevicePoints(st, &at, 1, &mapped)) return FALSE;
      pen[i + 1] = static_cast<int64_t>(mapped[0].x) - deviceRef[0].x;
    } else {
      pen[i + 1] = pen[i] + advances[i];
    }
  }
  const int64_t width = pen[c];
  const UINT align = st.textAlign;
  const int64_t shift = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_RIGHT) ? -width : 0;
  const int64_t lift = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -font->descent : font->ascent;
  // Along the baseline and down from it, turned by the escapement (y grows
  // downwards on the device, so a positive angle turns the text up).
  const Turn turn = TurnOf(font->lf.lfEscapement);
  auto place = [&](int64_t along, int64_t down, POINTL* out) {
    const double x = deviceRef[0].x + along * turn.c + down * turn.s;
    const double y = deviceRef[0].y - along * turn.s + down * turn.c;
    if (!FitsFix(x) || !FitsFix(y)) return false;
    *out = POINTL{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    return true;
  };
  const int64_t first = shift + std::min<int64_t>(0, width), last = shift + std::max<int64_t>(0, width);
  POINTL corners[4];
  if (!place(first, lift - font->ascent, &corners[0]) || !place(last, lift - font->ascent, &corners[1]) ||
      !place(first, lift + font->descent, &corners[2]) || !place(last, lift + font->descent, &corners[3])) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return FALSE;
  }
  RECTL box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINTL& p : corners) {
    box = RECTL{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  }
  bool evenSteps = true;
  for (UINT i = 0; i < c; ++i) {
    if (!place(shift + pen[i], lift, &glyphs[i].ptl)) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
    evenSteps = evenSteps && advances[i] == advances[0];
  }
  const LONG baseline = glyphs[0].ptl.y;
  // What the page can show: a glyph whose ink cannot reach the device's
  // surface is not handed to the driver, which would have the engine make
  // its outline or bitmap for nothing (a glyph of a huge font is megabytes
  // of pixels, made and cleared). A glyph whose origin lies on the surface
  // is kept at once; any other is settled by what the driver would get of
  // it, its bitmap and its outline, never by a margin (hinting moves a tiny
  // glyph's pixels well past its outline); one without ink shows nothing
  // there. The string keeps the characters of the glyphs it keeps, in
  // order, at their own places.
  const RECT surface = PrinterBounds(*dc);
  std::u16string shown;
  std::vector<GLYPHPOS> kept;
  const bool cull = g_cullGlyphs.load(std::memory_order_relaxed);
  font->TurnGlyphs();
  for (UINT i = 0; i < c; ++i) {
    const POINTL at = glyphs[i].ptl;
    const bool onSurface = at.x >= surface.left && at.x < surface.right && at.y >= surface.top && at.y < surface.bottom;
    if (cull && !onSurface && !font->InksArea(glyphs[i].hg, at, surface)) continue;
    shown += static_cast<char16_t>(lpString[i]);
    kept.push_back(glyphs[i]);
  }
  // A fixed-pitch font drawn at its own advances steps by one increment
  // (from the first glyph, so only while every glyph is kept).
  const ULONG charInc = !lpDx && font->fixedPitch && evenSteps && turn.level && kept.size() == c
                            ? static_cast<ULONG>(advances[0])
                            : 0;
  const FLONG accel = (turn.level ? SO_HORIZONTAL : 0) | (lpDx ? 0 : SO_FLAG_DEFAULT_PLACEMENT);
  STROBJ* str = e->createString(shown, kept, accel, charInc, box);
  FONTOBJ* fo = e->createFont(font->Spec());
  if (!str || !fo) {
    const DWORD error = GetLastError();
    e->deleteString(str);
    e->deleteFont(fo);
    SetLastError(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }

  TextDraw draw;
  draw.font = fo;
  draw.str = str;
  draw.fore = st.textColor & 0xFFFFFF;
  const COLORREF back = st.bkColor & 0xFFFFFF;
  RECTL opaque{};
  if (rect && (options & ETO_OPAQUE)) {
    opaque = *rect;
    draw.opaque = &opaque;
  } else if (st.bkMode == OPAQUE && turn.level) {
    opaque = box;
    draw.opaque = &opaque;
  }
  draw.back = &back;
  if (rect && (options & ETO_CLIPPED)) draw.clipTo = &*rect;
  const LONG base = baseline;
  if (font->lf.lfUnderline && turn.level)
    draw.extra.push_back(RECTL{box.left, base + font->underlinePos, box.right,
                               base + font->underlinePos + font->underlineSize});
  if (font->lf.lfStrikeOut && turn.level)
    draw.extra.push_back(RECTL{box.left, base - font->strikeoutPos, box.right,
                               base - font->strikeoutPos + font->strikeoutSize});
  draw.mix = ((st.bkMode == OPAQUE ? R2_COPYPEN : R2_NOP) << 8) | R2_COPYPEN;
  const BOOL ok = PrinterTextOut(*dc, draw);
  e->deleteString(str);
  e->deleteFont(fo);
  if (ok && (align & TA_UPDATECP)) {
    const double advance = lpDx ? static_cast<double>(logicalWidth) : static_cast<double>(width) / ScaleOf(st).x;
    st.position.x = static_cast<LONG>(std::clamp<double>(std::round(ref.x + advance * turn.c), INT_MIN, INT_MAX));
    st.position.y = static_cast<LONG>(std::clamp<double>(std::round(ref.y - advance * turn.s), INT_MIN, INT_MAX));
  }
  return ok;
}

}  // extern "C"
