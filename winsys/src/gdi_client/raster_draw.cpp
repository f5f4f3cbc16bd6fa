// Fills, frames, rectangles, icons and text on display, window and memory
// DCs; system-colour brushes; GetCurrentObject.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "../internal.h"
#include "display.h"
#include "raster.h"

namespace winsys::gdi {

namespace {

// GetSysColorBrush's handles: stock-like (outside the handle table, never
// deleted), one per system colour index.
constexpr int kSysColors = 31;
uintptr_t SysBrushHandle(int index) {
  return kStockHandleBit | (static_cast<uintptr_t>(ObjectType::Brush) << 24) | (static_cast<uintptr_t>(0x400 + index) << 2) |
         1;
}

// The brush FillRect and FrameRect take: a handle, or a system colour index + 1.
std::shared_ptr<BrushObject> FillBrush(HBRUSH hbr) {
  const auto v = reinterpret_cast<uintptr_t>(hbr);
  if (v >= 1 && v <= kSysColors) return SysColorBrush(reinterpret_cast<void*>(SysBrushHandle(static_cast<int>(v - 1))));
  if (auto b = FindAs<BrushObject>(hbr, ObjectType::Brush)) return b;
  if (auto b = StockBrush(hbr)) return b;
  return SysColorBrush(hbr);
}

struct Drawing {
  std::shared_ptr<Dc> dc;
  RasterTarget target;
};

// A raster DC: false with ERROR_INVALID_HANDLE for a bad handle,
// ERROR_NOT_SUPPORTED for a printer DC.
bool Raster(HDC hdc, Drawing* d) {
  d->dc = FindDc(hdc);
  if (!d->dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!TargetOf(*d->dc, &d->target)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}

// FillRect's and FrameRect's arguments: a raster DC, a rectangle, a brush.
bool BrushCall(HDC hdc, const RECT* rect, HBRUSH hbr, Drawing* d, std::shared_ptr<BrushObject>* brush) {
  if (!Raster(hdc, d)) return false;
  *brush = FillBrush(hbr);
  if (!rect || !*brush) {
    SetLastError(rect ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// A drawing over a DC the caller holds; false (ERROR_NOT_SUPPORTED) for a printer DC.
bool RasterOf(Dc& dc, Drawing* d) {
  d->dc = std::shared_ptr<Dc>(&dc, [](Dc*) {});
  if (TargetOf(dc, &d->target)) return true;
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

void Fill(Drawing& d, const RECT& device, const BrushAttrs& brush) {
  RasterPatternFill(*d.dc, d.target, device, brush, 0xF0);  // PATCOPY
}

// Whether text is smoothed: with grey levels blended into what it is drawn
// on, unless its font asks for none (NONANTIALIASED_QUALITY) or the bitmap
// has 256 colours or fewer, where a blend has no colour to land on. Other
// qualities follow the system's font smoothing, which is on as Windows
// installs it; ClearType's qualities are smoothed in grey too.
bool SmoothsText(const DcState& st, const BitmapObject& target) {
  return SelectedFont(st)->lf.lfQuality != NONANTIALIASED_QUALITY && target.bitCount > 8;
}

// `cover` (1 to 254) of 255 of colour `ink` over colour `under` (0x00RRGGBB).
uint32_t Blend(uint32_t under, uint32_t ink, uint32_t cover) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (under >> shift) & 0xFF, b = (ink >> shift) & 0xFF;
    out |= ((a * (255 - cover) + b * cover + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

std::shared_ptr<BrushObject> SysColorBrush(const void* h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  for (int i = 0; i < kSysColors; ++i) {
    if (v != SysBrushHandle(i)) continue;
    auto b = std::make_shared<BrushObject>();
    b->type = ObjectType::Brush;
    b->attrs.style = BS_SOLID;
    b->attrs.color = GetSysColor(i) & 0xFFFFFF;
    return b;
  }
  return nullptr;
}

// A rectangle with the pen's outline (one device pixel, or the pen's
// width, inside the rectangle) and the brush inside; without a pen the
// brush fills the rectangle less its right column and bottom row.
BOOL RasterRectangle(Dc& dc, int left, int top, int right, int bottom) {
  Drawing d;
  if (!RasterOf(dc, &d)) return FALSE;
  RECT r;
  if (!RasterRect(dc, d.target, left, top, right, bottom, &r)) return FALSE;
  if (r.left == r.right || r.top == r.bottom) return TRUE;
  const PenAttrs& pen = dc.state.pen;
  if (pen.style == PS_NULL) {
    Fill(d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, dc.state.brush);
    return TRUE;
  }
  const LONG w = std::max(1, pen.width);
  Fill(d, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, dc.state.brush);
  BrushAttrs ink;
  ink.color = pen.color;
  for (const RECT& edge : {RECT{r.left, r.top, r.right, std::min(r.top + w, r.bottom)},
                           RECT{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom},
                           RECT{r.left, r.top, std::min(r.left + w, r.right), r.bottom},
                           RECT{std::max(r.right - w, r.left), r.top, r.right, r.bottom}})
    Fill(d, edge, ink);
  return TRUE;
}

BOOL RasterArc(Dc& dc, const RECT& box, POINT from, POINT to, int closing) {
  Drawing d;
  if (!RasterOf(dc, &d)) return FALSE;
  RECT r;
  if (!RasterRect(dc, d.target, box.left, box.top, box.right, box.bottom, &r)) return FALSE;
  if (r.left == r.right || r.top == r.bottom) return TRUE;  // empty: nothing to draw
  // The radial points in the same device pixels.
  POINT a{}, b{};
  {
    RECT one;
    if (!RasterRect(dc, d.target, from.x, from.y, from.x, from.y, &one)) return FALSE;
    a = {one.left, one.top};
    if (!RasterRect(dc, d.target, to.x, to.y, to.x, to.y, &one)) return FALSE;
    b = {one.left, one.top};
  }
  // Pixel centres: the ellipse runs through the box's outer pixels.
  const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
  auto angle = [&](POINT p) {
    const double dx = p.x - cx, dy = cy - p.y;
    return std::atan2(ry > 0 ? dy / ry : dy, rx > 0 ? dx / rx : dx);
  };
  constexpr double kTurn = 6.283185307179586;
  const double start = angle(a);
  double sweep = angle(b) - start;
  while (sweep <= 1e-12) sweep += kTurn;
  const int steps = std::max(8, static_cast<int>(sweep * std::max(rx, ry)));
  std::vector<RasterFigure> figure(1);
  auto& outline = figure[0].points;
  for (int i = 0; i <= steps; ++i) {
    const double t = start + sweep * i / steps;
    outline.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  if (closing == 2) outline.push_back({cx, cy});
  figure[0].closed = closing != 0;
  const DcState& st = dc.state;
  return RasterFigures(dc, figure, st.pen.style == PS_NULL ? nullptr : &st.pen,
                       closing == 0 || st.brush.style == BS_NULL ? nullptr : &st.brush, false);
}

BOOL RasterFigures(Dc& dc, const std::vector<RasterFigure>& figures, const PenAttrs* pen, const BrushAttrs* brush,
                   bool winding) {
  Drawing d;
  if (!RasterOf(dc, &d)) return FALSE;
  double top = INFINITY, bottom = -INFINITY;
  for (const RasterFigure& f : figures)
    for (const auto& p : f.points) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  if (brush && top <= bottom) {
    // Spans between the edges' crossings of each row of pixel centres.
    struct Crossing {
      double x;
      int direction;
    };
    for (LONG y = static_cast<LONG>(std::ceil(top)); y <= static_cast<LONG>(std::floor(bottom)); ++y) {
      const double yc = y;
      std::vector<Crossing> xs;
      for (const RasterFigure& f : figures) {
        for (size_t i = 0; i < f.points.size(); ++i) {
          const auto& p = f.points[i];
          const auto& q = f.points[(i + 1) % f.points.size()];
          if ((p.second <= yc) == (q.second <= yc)) continue;
          xs.push_back({p.first + (yc - p.second) * (q.first - p.first) / (q.second - p.second), q.second > p.second ? 1 : -1});
        }
      }
      std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int inside = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        inside += winding ? xs[i].direction : 1;
        if (winding ? inside == 0 : inside % 2 == 0) continue;
        const LONG x0 = static_cast<LONG>(std::ceil(xs[i].x)), x1 = static_cast<LONG>(std::floor(xs[i + 1].x)) + 1;
        if (x0 < x1) Fill(d, RECT{x0, y, x1, y + 1}, *brush);
      }
    }
  }
  if (!pen) return TRUE;
  BrushAttrs ink;
  ink.color = pen->color;
  // A pen wider than a pixel puts a round dot of its width at each pixel of the line.
  const int width = std::max(1, pen->width);
  const double reach = width / 2.0;
  const LONG span = (width - 1) / 2 + 1;
  auto plot = [&](LONG x, LONG y) {
    if (width == 1) {
      Fill(d, RECT{x, y, x + 1, y + 1}, ink);
      return;
    }
    for (LONG j = -span; j <= span; ++j) {
      LONG run = -1;
      for (LONG i = -span; i <= span; ++i) {
        const bool in = static_cast<double>(i * i + j * j) <= reach * reach;
        if (in && run < 0) run = i;
        if (!in && run >= 0) {
          Fill(d, RECT{x + run, y + j, x + i, y + j + 1}, ink);
          run = -1;
        }
      }
      if (run >= 0) Fill(d, RECT{x + run, y + j, x + span + 1, y + j + 1}, ink);
    }
  };
  auto line = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    for (;;) {
      plot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const LONG e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  };
  for (const RasterFigure& f : figures) {
    const size_t n = f.points.size();
    if (n == 1) line(std::lround(f.points[0].first), std::lround(f.points[0].second), std::lround(f.points[0].first),
                     std::lround(f.points[0].second));
    const size_t segments = f.closed ? n : n - 1;
    for (size_t i = 0; n > 1 && i < segments; ++i) {
      const auto& p = f.points[i];
      const auto& q = f.points[(i + 1) % n];
      line(std::lround(p.first), std::lround(p.second), std::lround(q.first), std::lround(q.second));
    }
  }
  return TRUE;
}

BOOL RasterTextOut(Dc& dc, HDC hdc, int x, int y, UINT options, const RECT* logicalRect, const WCHAR* text, UINT count,
                   const INT* dx) {
  Drawing d;
  d.dc = std::shared_ptr<Dc>(&dc, [](Dc*) {});
  if (!TargetOf(dc, &d.target)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  DcState& st = dc.state;
  RECT box{};
  if (logicalRect && (options & (ETO_OPAQUE | ETO_CLIPPED)) &&
      !RasterRect(dc, d.target, logicalRect->left, logicalRect->top, logicalRect->right, logicalRect->bottom, &box))
    return FALSE;
  BrushAttrs back;
  back.color = st.bkColor & 0xFFFFFF;
  if (logicalRect && (options & ETO_OPAQUE)) Fill(d, box, back);
  if (count == 0) return TRUE;
  RenderedText rendered;
  if (!RenderText(hdc, st, text, count, dx, SmoothsText(st, *d.target.bitmap), &rendered)) return FALSE;
  POINT ref{x, y};
  if (st.textAlign & TA_UPDATECP) ref = st.position;
  std::vector<POINT> device;
  if (!DevicePoints(st, &ref, 1, &device)) return FALSE;
  LONG left = device[0].x, baseline = device[0].y;
  switch (st.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT: left -= rendered.width; break;
    case TA_CENTER: left -= rendered.width / 2; break;
  }
  switch (st.textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BOTTOM: baseline -= rendered.descent; break;
    case TA_BASELINE: break;
    default: baseline += rendered.ascent;
  }
  const RECT textBox{left, baseline - rendered.ascent, left + rendered.width, baseline + rendered.descent};
  if (st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    RECT fill = textBox;
    if (options & ETO_CLIPPED) {
      fill = RECT{std::max(fill.left, box.left), std::max(fill.top, box.top), std::min(fill.right, box.right),
                  std::min(fill.bottom, box.bottom)};
    }
    Fill(d, fill, back);
  }
  BitmapObject& bm = *d.target.bitmap;
  const uint32_t inkRgb = RgbOf(st.textColor) & 0xFFFFFF;
  const uint32_t ink = RgbToRaw(bm, inkRgb);
  for (const GlyphImage& g : rendered.glyphs) {
    RECT at{left + g.penX + g.left, baseline - g.top, left + g.penX + g.left + g.width, baseline - g.top + g.rows};
    if (options & ETO_CLIPPED) {
      at = RECT{std::max(at.left, box.left), std::max(at.top, box.top), std::min(at.right, box.right),
                std::min(at.bottom, box.bottom)};
    }
    const LONG gx = left + g.penX + g.left, gy = baseline - g.top;
    ForEachPixel(dc, d.target, at, [&](int px, int py) {
      const int ix = px - d.target.origin.x - gx, iy = py - d.target.origin.y - gy;
      const uint8_t cover = g.ink[static_cast<size_t>(iy) * static_cast<size_t>(g.width) + static_cast<size_t>(ix)];
      if (cover == 255)
        WriteRaw(bm, px, py, ink);
      else if (cover)
        WriteRaw(bm, px, py, RgbToRaw(bm, Blend(RawToRgb(bm, ReadRaw(bm, px, py)), inkRgb, cover)));
    });
  }
  if (st.textAlign & TA_UPDATECP) {
    // The current position moves on by the string's width in logical units.
    const bool scaled = st.mapMode == MM_ANISOTROPIC && st.viewportExt.cx;
    const int64_t logical = scaled ? int64_t{rendered.width} * std::abs(st.windowExt.cx) / std::abs(st.viewportExt.cx)
                                   : rendered.width;
    st.position.x = static_cast<LONG>(std::clamp<int64_t>(st.position.x + logical, INT_MIN, INT_MAX));
  }
  return TRUE;
}

}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex >= kSysColors) return nullptr;
  return reinterpret_cast<HBRUSH>(SysBrushHandle(nIndex));
}

// Fills left..right-1, top..bottom-1 with the brush (a handle, or a system
// colour index + 1), whatever brush the DC has selected.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Drawing d;
  std::shared_ptr<BrushObject> brush;
  if (!BrushCall(hDC, lprc, hbr, &d, &brush)) return 0;
  RECT r;
  if (!RasterRect(*d.dc, d.target, lprc->left, lprc->top, lprc->right, lprc->bottom, &r)) return 0;
  Fill(d, r, brush->attrs);
  return 1;
}

// A frame one logical unit wide inside the rectangle; an empty rectangle
// draws nothing.
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Drawing d;
  std::shared_ptr<BrushObject> brush;
  if (!BrushCall(hDC, lprc, hbr, &d, &brush)) return 0;
  const RECT& l = *lprc;
  if (l.right <= l.left || l.bottom <= l.top) return 1;
  for (const RECT& e : {RECT{l.left, l.top, l.right, l.top + 1}, RECT{l.left, l.bottom - 1, l.right, l.bottom},
                        RECT{l.left, l.top, l.left + 1, l.bottom}, RECT{l.right - 1, l.top, l.right, l.bottom}}) {
    RECT r;
    if (!RasterRect(*d.dc, d.target, e.left, e.top, e.right, e.bottom, &r)) return 0;
    Fill(d, r, brush->attrs);
  }
  return 1;
}

// Every other pixel of the rectangle's edge is inverted, so a second call
// takes the focus rectangle away.
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
  Drawing d;
  if (!Raster(hDC, &d)) return FALSE;
  if (!lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT r;
  if (!RasterRect(*d.dc, d.target, lprc->left, lprc->top, lprc->right, lprc->bottom, &r)) return FALSE;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  BitmapObject& bm = *d.target.bitmap;
  const uint32_t mask = RawMask(bm);
  const LONG ox = d.target.origin.x, oy = d.target.origin.y;
  ForEachPixel(*d.dc, d.target, r, [&](int x, int y) {
    const LONG dx = x - ox, dy = y - oy;
    const bool edge = dx == r.left || dx == r.right - 1 || dy == r.top || dy == r.bottom - 1;
    if (edge && ((dx + dy) & 1)) WriteRaw(bm, x, y, ReadRaw(bm, x, y) ^ mask);
  });
  return TRUE;
}

// DI_NORMAL ANDs the mask onto the DC and XORs the colour bitmap on;
// DI_MASK or DI_IMAGE alone copies that part; the icon is stretched to cx x cy (0: the
// icon's size, or the system's icon size with DI_DEFAULTSIZE). On a
// right-to-left DC the icon is mirrored unless DI_NOMIRROR.
BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH flickerFree,
                       UINT diFlags) {
  Drawing d;
  if (!Raster(hdc, &d)) return FALSE;
  std::shared_ptr<const BitmapObject> mask, color;
  if (!IconBitmaps(hIcon, &mask, &color)) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (!(diFlags & DI_NORMAL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int iw = mask->width, ih = color ? mask->height : mask->height / 2;
  if (cxWidth <= 0) cxWidth = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : iw;
  if (cyWidth <= 0) cyWidth = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ih;
  RECT r;
  if (!RasterRect(*d.dc, d.target, xLeft, yTop, int64_t{xLeft} + cxWidth > INT_MAX ? INT_MAX : xLeft + cxWidth,
                  int64_t{yTop} + cyWidth > INT_MAX ? INT_MAX : yTop + cyWidth, &r))
    return FALSE;
  // With a flicker-free brush the icon is drawn over that brush's fill of
  // its whole rectangle (Windows draws it off screen on the brush, then
  // copies the rectangle).
  if (flickerFree) {
    std::shared_ptr<BrushObject> brush = FindAs<BrushObject>(flickerFree, ObjectType::Brush);
    if (!brush) brush = StockBrush(flickerFree);
    if (brush) Fill(d, r, brush->attrs);
  }
  const bool mirror = (d.dc->state.layout & LAYOUT_RTL) && !(diFlags & DI_NOMIRROR);
  BitmapObject& bm = *d.target.bitmap;
  const uint32_t all = RawMask(bm);
  const uint32_t black = RgbToRaw(bm, 0), white = RgbToRaw(bm, 0xFFFFFF);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  ForEachPixel(*d.dc, d.target, r, [&](int x, int y) {
    LONG i = x - d.target.origin.x - r.left;
    const LONG j = y - d.target.origin.y - r.top;
    if (mirror) i = w - 1 - i;
    const int sx = static_cast<int>(int64_t{i} * iw / w), sy = static_cast<int>(int64_t{j} * ih / h);
    uint32_t v = ReadRaw(bm, x, y);
    const bool keep = ReadRaw(*mask, sx, sy) != 0;
    const uint32_t image = color ? RgbToRaw(bm, RawToRgb(*color, ReadRaw(*color, sx, sy)))
                                 : (ReadRaw(*mask, sx, sy + ih) ? white : black);
    if ((diFlags & DI_NORMAL) == DI_NORMAL) v = (v & (keep ? all : 0)) ^ image;
    else v = (diFlags & DI_MASK) ? (keep ? white : black) : image;
    WriteRaw(bm, x, y, v & all);
  });
  return TRUE;
}

// The icon at the system's icon size.
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (type) {
    case OBJ_PEN: return dc->state.penHandle ? dc->state.penHandle : GetStockObject(BLACK_PEN);
    case OBJ_BRUSH: return dc->state.brushHandle ? dc->state.brushHandle : GetStockObject(WHITE_BRUSH);
    case OBJ_FONT: return dc->state.fontHandle ? dc->state.fontHandle : GetStockObject(SYSTEM_FONT);
    case OBJ_BITMAP: return dc->state.bitmapHandle ? dc->state.bitmapHandle : DefaultBitmap();
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

}  // extern "C"
