// The GDI client's drawing: pens and brushes, lines, polylines, polygons,
// rectangles, ellipses, Beziers and path brackets on a printer DC become
// paths handed to the driver's DrvStrokePath / DrvFillPath /
// DrvStrokeAndFillPath; on display, window and memory DCs they are drawn
// into pixels. Logical points are mapped to device units and reach
// the driver as 28.4 fixed point, so one that cannot be represented fails
// the call instead of wrapping.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../internal.h"
#include "dc.h"
#include "display.h"
#include "raster.h"
#include "winsys/sim_gdi_draw.h"

namespace winsys::gdi {
namespace {

bool ToFix(const POINT& pt, POINTFIX* out) {
  if (pt.x > kMaxFixCoordinate || pt.x < -kMaxFixCoordinate || pt.y > kMaxFixCoordinate ||
      pt.y < -kMaxFixCoordinate) {
    return false;
  }
  *out = POINTFIX{pt.x * 16, pt.y * 16};
  return true;
}

// One axis of the logical-to-device mapping, in 64 bits and rounded to the
// nearest device unit; false when the answer does not fit an int.
bool MapAxis(LONG v, LONG windowOrg, LONG windowExt, LONG viewportExt, LONG viewportOrg, bool scaled, LONG* out) {
  // The offset is under 2^32 and an extent at most 2^31 in size, so the
  // product and its rounding stay inside 64 bits.
  int64_t d = static_cast<int64_t>(v) - windowOrg;
  if (scaled) {
    const int64_t num = d * viewportExt;
    const int64_t den = windowExt;
    const int64_t half = (den < 0 ? -den : den) / 2;
    // round half away from zero: move the numerator away from zero first
    d = ((num < 0) != (den < 0)) ? (num - (den < 0 ? -half : half)) / den : (num + (den < 0 ? -half : half)) / den;
  }
  d += viewportOrg;
  if (d > INT_MAX || d < INT_MIN) return false;
  *out = static_cast<LONG>(d);
  return true;
}

bool ToDevice(const DcState& s, const POINT& in, POINT* out) {
  if (!WorldIsIdentity(s)) return WorldToDevice(s, in.x, in.y, out);
  const bool scaled = s.mapMode == MM_ANISOTROPIC;
  return MapAxis(in.x, s.windowOrg.x, s.windowExt.cx, s.viewportExt.cx, s.viewportOrg.x, scaled, &out->x) &&
         MapAxis(in.y, s.windowOrg.y, s.windowExt.cy, s.viewportExt.cy, s.viewportOrg.y, scaled, &out->y);
}

bool ToLogical(const DcState& s, const POINT& in, POINT* out) {
  if (!WorldIsIdentity(s)) return DeviceToWorld(s, in, out);
  const bool scaled = s.mapMode == MM_ANISOTROPIC;
  return MapAxis(in.x, s.viewportOrg.x, s.viewportExt.cx, s.windowExt.cx, s.windowOrg.x, scaled, &out->x) &&
         MapAxis(in.y, s.viewportOrg.y, s.viewportExt.cy, s.windowExt.cy, s.windowOrg.y, scaled, &out->y);
}

// LPtoDP and DPtoLP: every point or none is changed.
BOOL MapPoints(HDC hdc, LPPOINT pts, int count, bool (*map)(const DcState&, const POINT&, POINT*)) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (count < 0 || (count && !pts)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINT> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!map(dc->state, pts[i], &out[static_cast<size_t>(i)])) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
  }
  std::copy(out.begin(), out.end(), pts);
  return TRUE;
}

std::shared_ptr<Dc> DrawingDc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// ---- figures: the records of a path ----
// A figure starts with a PD_BEGINSUBPATH record holding its first point,
// then line points; Bezier runs are PD_BEZIERS records of three points a
// curve (the first record takes them too when it holds only the start
// point); the last record of a figure carries PD_ENDSUBPATH, and
// PD_CLOSEFIGURE when the figure is closed.
using Records = std::vector<sim::PathRecord>;

bool FigureOpen(const Records& r) { return !r.empty() && !(r.back().flags & PD_ENDSUBPATH); }

void EndFigure(Records& r, bool closed) {
  if (FigureOpen(r)) r.back().flags |= PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
}

void StartFigure(Records& r, POINTFIX at) {
  EndFigure(r, false);
  sim::PathRecord rec;
  rec.flags = PD_BEGINSUBPATH | PD_RESETSTYLE;
  rec.points.push_back(at);
  r.push_back(std::move(rec));
}

void AddLines(Records& r, const POINTFIX* pts, size_t n) {
  if (!(r.back().flags & PD_BEZIERS)) {
    r.back().points.insert(r.back().points.end(), pts, pts + n);
    return;
  }
  sim::PathRecord rec;
  rec.points.assign(pts, pts + n);
  r.push_back(std::move(rec));
}

void AddBeziers(Records& r, const POINTFIX* pts, size_t n) {
  sim::PathRecord& last = r.back();
  if ((last.flags & PD_BEZIERS) || ((last.flags & PD_BEGINSUBPATH) && last.points.size() == 1)) {
    last.flags |= PD_BEZIERS;
    last.points.insert(last.points.end(), pts, pts + n);
    return;
  }
  sim::PathRecord rec;
  rec.flags = PD_BEZIERS;
  rec.points.assign(pts, pts + n);
  r.push_back(std::move(rec));
}

// Device points to 28.4; false (ERROR_ARITHMETIC_OVERFLOW) when one does not fit.
bool FixPoints(const std::vector<POINT>& in, std::vector<POINTFIX>* out) {
  out->resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (!ToFix(in[i], &(*out)[i])) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return false;
    }
  }
  return true;
}

bool HasBeziers(const Records& r) {
  return std::any_of(r.begin(), r.end(), [](const sim::PathRecord& rec) { return rec.flags & PD_BEZIERS; });
}

// The figures of path records in device pixels, each Bezier flattened to
// lines about two pixels long; mirrored about a right-to-left DC's width.
std::vector<RasterFigure> PixelFigures(const Dc& dc, const Records& records) {
  RasterTarget target;
  const bool mirror = (dc.state.layout & LAYOUT_RTL) && PlaceOf(dc, &target);
  auto at = [&](const POINTFIX& p) {
    const double x = p.x / 16.0, y = p.y / 16.0;
    return std::pair<double, double>{mirror ? target.width - 1 - x : x, y};
  };
  std::vector<RasterFigure> figures;
  for (const sim::PathRecord& rec : records) {
    size_t i = 0;
    if ((rec.flags & PD_BEGINSUBPATH) || figures.empty()) {
      figures.emplace_back();
      if (rec.points.empty()) continue;
      figures.back().points.push_back(at(rec.points[0]));
      i = 1;
    }
    auto& points = figures.back().points;
    if (rec.flags & PD_BEZIERS) {
      for (; i + 3 <= rec.points.size(); i += 3) {
        const auto p0 = points.back(), p1 = at(rec.points[i]), p2 = at(rec.points[i + 1]), p3 = at(rec.points[i + 2]);
        const double length = std::hypot(p1.first - p0.first, p1.second - p0.second) +
                              std::hypot(p2.first - p1.first, p2.second - p1.second) +
                              std::hypot(p3.first - p2.first, p3.second - p2.second);
        const int steps = std::clamp(static_cast<int>(length / 2), 4, 256);
        for (int k = 1; k <= steps; ++k) {
          const double t = static_cast<double>(k) / steps, u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
          points.push_back({a * p0.first + b * p1.first + c * p2.first + e * p3.first,
                            a * p0.second + b * p1.second + c * p2.second + e * p3.second});
        }
      }
    } else {
      for (; i < rec.points.size(); ++i) points.push_back(at(rec.points[i]));
    }
    if (rec.flags & PD_CLOSEFIGURE) figures.back().closed = true;
  }
  return figures;
}

// Hands finished figures to the driver, or draws them into a raster DC's
// pixels: stroked with the pen, and filled with the brush when `fill`.
BOOL DrawRecords(Dc& dc, const Records& records, bool stroke, bool fill, FLONG extra = 0) {
  PathDraw draw;
  if (stroke && dc.state.pen.style != PS_NULL) draw.pen = &dc.state.pen;
  if (fill && dc.state.brush.style != BS_NULL) draw.brush = &dc.state.brush;
  draw.fillMode = dc.state.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  if (!draw.pen && !draw.brush) return TRUE;  // nothing visible to draw
  if (!dc.printer)
    return RasterFigures(dc, PixelFigures(dc, records), draw.pen, draw.brush, draw.fillMode == FP_WINDINGMODE);
  const EngineLink* e = Engine();
  if (!e) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  PATHOBJ* path = e->createPath((HasBeziers(records) ? PO_BEZIERS : 0) | extra, records);
  const BOOL ok = PrinterDrawPath(dc, path, draw);
  e->deletePath(path);
  return ok;
}

// One shape: added to the open path bracket, or drawn at once (a closed
// shape is filled with the brush, every one stroked with the pen).
BOOL Shape(Dc& dc, Records shape, bool closed, FLONG extra = 0) {
  if (dc.path.phase == PathPhase::Open) {
    EndFigure(dc.path.records, false);
    dc.path.records.insert(dc.path.records.end(), shape.begin(), shape.end());
    return TRUE;
  }
  return DrawRecords(dc, shape, true, closed, extra);
}

// A figure of straight lines through device points.
BOOL DrawFigure(Dc& dc, const std::vector<POINT>& device, bool closed) {
  std::vector<POINTFIX> fix;
  if (!FixPoints(device, &fix)) return FALSE;
  Records shape;
  StartFigure(shape, fix[0]);
  AddLines(shape, fix.data() + 1, fix.size() - 1);
  EndFigure(shape, closed);
  return Shape(dc, std::move(shape), closed);
}

// A rectangle's corners in device units, left/top before right/bottom
// whichever way round they were given (false when they do not map).
bool DeviceRect(const DcState& state, int* left, int* top, int* right, int* bottom) {
  const POINT corners[2] = {{*left, *top}, {*right, *bottom}};
  std::vector<POINT> device;
  if (!DevicePoints(state, corners, 2, &device)) return false;
  *left = std::min(device[0].x, device[1].x);
  *right = std::max(device[0].x, device[1].x);
  *top = std::min(device[0].y, device[1].y);
  *bottom = std::max(device[0].y, device[1].y);
  return true;
}

// Polyline and Polygon: the same figure, open or closed.
BOOL DrawPointList(HDC hdc, const POINT* apt, int cpt, bool closed) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINT> device;
  if (!DevicePoints(dc->state, apt, static_cast<size_t>(cpt), &device)) return FALSE;
  return DrawFigure(*dc, device, closed);
}

// The three path calls that draw the bracket's figures and end it.
BOOL DrawPath(HDC hdc, bool stroke, bool fill) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (dc->path.phase != PathPhase::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  Records records = std::move(dc->path.records);
  dc->path = PathBracket{};
  if (records.empty()) return TRUE;
  if (fill) {
    for (sim::PathRecord& r : records)  // a fill closes every open figure
      if (r.flags & PD_ENDSUBPATH) r.flags |= PD_CLOSEFIGURE;
  }
  return DrawRecords(*dc, records, stroke, fill);
}

// The pen's attributes from CreatePen or ExtCreatePen; false for a style,
// width or style array GDI refuses.
bool MakePen(DWORD style, DWORD width, COLORREF color, DWORD count, const DWORD* dashes, PenAttrs* out) {
  const DWORD kind = style & PS_STYLE_MASK;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if ((style & PS_TYPE_MASK) > PS_GEOMETRIC || (kind > PS_DASHDOTDOT && kind != PS_NULL && kind != PS_USERSTYLE) ||
      width > static_cast<DWORD>(INT_MAX)) {
    return false;
  }
  if (kind == PS_USERSTYLE) {
    // A user style needs its dash and gap lengths, at most 16 of them.
    if (count == 0 || count > 16 || !dashes) return false;
    out->userStyle.assign(dashes, dashes + count);
    if (std::all_of(dashes, dashes + count, [](DWORD d) { return d == 0; })) return false;
  } else if (count || dashes) {
    return false;
  }
  out->style = static_cast<int>(kind);
  out->width = static_cast<int>(width);
  out->color = color & 0xFFFFFF;
  out->geometric = geometric;
  switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: out->endCap = ENDCAP_SQUARE; break;
    case PS_ENDCAP_FLAT: out->endCap = ENDCAP_BUTT; break;
    default: out->endCap = ENDCAP_ROUND;
  }
  switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: out->join = JOIN_BEVEL; break;
    case PS_JOIN_MITER: out->join = JOIN_MITER; break;
    default: out->join = JOIN_ROUND;
  }
  return true;
}

HBRUSH AddBrush(const BrushAttrs& attrs) {
  auto brush = std::make_shared<BrushObject>();
  brush->attrs = attrs;
  return reinterpret_cast<HBRUSH>(AddObject(brush, ObjectType::Brush));
}

// The stock pens and brushes, by their GetStockObject index.
struct StockEntry {
  int index;
  ObjectType type;
  std::shared_ptr<GdiObject> object;
};
const std::vector<StockEntry>& StockEntries() {
  static const auto* entries = [] {
    auto* all = new std::vector<StockEntry>;
    auto brush = [&](int index, UINT style, COLORREF color) {
      auto b = std::make_shared<BrushObject>();
      b->type = ObjectType::Brush;
      b->attrs.style = style;
      b->attrs.color = color;
      all->push_back({index, ObjectType::Brush, b});
    };
    auto pen = [&](int index, int style, COLORREF color) {
      auto p = std::make_shared<PenObject>();
      p->type = ObjectType::Pen;
      p->attrs.style = style;
      p->attrs.color = color;
      all->push_back({index, ObjectType::Pen, p});
    };
    brush(WHITE_BRUSH, BS_SOLID, 0xFFFFFF);
    brush(LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0);
    brush(GRAY_BRUSH, BS_SOLID, 0x808080);
    brush(DKGRAY_BRUSH, BS_SOLID, 0x404040);
    brush(BLACK_BRUSH, BS_SOLID, 0);
    brush(NULL_BRUSH, BS_NULL, 0);
    pen(WHITE_PEN, PS_SOLID, 0xFFFFFF);
    pen(BLACK_PEN, PS_SOLID, 0);
    pen(NULL_PEN, PS_NULL, 0);
    return all;
  }();
  return *entries;
}
uintptr_t StockEntryHandle(size_t i) {
  return kStockHandleBit | (static_cast<uintptr_t>(StockEntries()[i].type) << 24) | ((i + 1) << 2) | 1;
}
template <class T>
std::shared_ptr<T> StockOf(const void* h, ObjectType type) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  if (!(v & kStockHandleBit)) return nullptr;
  for (size_t i = 0; i < StockEntries().size(); ++i)
    if (StockEntries()[i].type == type && v == StockEntryHandle(i))
      return std::static_pointer_cast<T>(StockEntries()[i].object);
  return nullptr;
}
HGDIOBJ StockHandleOf(int index) {
  for (size_t i = 0; i < StockEntries().size(); ++i)
    if (StockEntries()[i].index == index) return reinterpret_cast<HGDIOBJ>(StockEntryHandle(i));
  return nullptr;
}

}  // namespace

BOOL DrawShape(Dc& dc, std::vector<sim::PathRecord> shape, bool closed) { return Shape(dc, std::move(shape), closed); }

std::shared_ptr<PenObject> StockPen(const void* h) { return StockOf<PenObject>(h, ObjectType::Pen); }
std::shared_ptr<BrushObject> StockBrush(const void* h) {
  if (auto sys = SysColorBrush(h)) return sys;  // GetSysColorBrush's
  return StockOf<BrushObject>(h, ObjectType::Brush);
}
HGDIOBJ StockDrawingObject(int index) { return StockHandleOf(index); }

// Logical points to device points; false (ERROR_ARITHMETIC_OVERFLOW) when
// one does not fit.
bool DevicePoints(const DcState& s, const POINT* in, size_t count, std::vector<POINT>* out) {
  out->resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ToDevice(s, in[i], &(*out)[i])) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return false;
    }
  }
  return true;
}

HBRUSH PackedDibBrush(const void* packed, size_t size, UINT usage) {
  const auto* info = static_cast<const BITMAPINFO*>(packed);
  auto bmp = std::make_shared<BitmapObject>();
  DWORD headerSize = 0;
  if (info && size >= sizeof headerSize) std::memcpy(&headerSize, info, sizeof headerSize);
  // What the header declares must lie in the block: header, colours (as
  // ReadDib reads them), then the rows.
  const auto holds = [&](size_t at, size_t bytes) { return at <= size && bytes <= size - at; };
  size_t colors = 0;
  if (headerSize >= sizeof(BITMAPINFOHEADER) && holds(0, headerSize)) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount <= 8) {
      const uint32_t entries = 1u << h.biBitCount;
      colors = (h.biClrUsed == 0 || h.biClrUsed > entries ? entries : h.biClrUsed) * sizeof(RGBQUAD);
    }
  }
  if (!info || size < sizeof headerSize || !holds(headerSize, colors)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!ReadDib(info, usage, bmp.get(), size - headerSize - colors)) return nullptr;
  std::memcpy(bmp->bits.data(), static_cast<const BYTE*>(packed) + headerSize + colors, bmp->bits.size());
  BrushAttrs attrs;
  attrs.style = BS_DIBPATTERNPT;
  attrs.pattern = std::move(bmp);
  return AddBrush(attrs);
}

}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  PenAttrs attrs;
  if (iStyle < 0 || iStyle == PS_USERSTYLE || iStyle > PS_NULL ||
      !MakePen(static_cast<DWORD>(iStyle), cWidth < 0 ? 0 : static_cast<DWORD>(cWidth), color, 0, nullptr, &attrs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<PenObject>();
  pen->attrs = attrs;
  return reinterpret_cast<HPEN>(AddObject(pen, ObjectType::Pen));
}

// A cosmetic pen is one pixel wide and solid-coloured; a geometric one has
// a width, ends and joins. PS_USERSTYLE takes up to 16 dash and gap lengths.
HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  PenAttrs attrs;
  const bool cosmetic = (iPenStyle & PS_TYPE_MASK) == PS_COSMETIC;
  if (!plbrush || plbrush->lbStyle != BS_SOLID || (cosmetic && cWidth != 1) ||
      !MakePen(iPenStyle, cWidth, plbrush->lbColor, cStyle, pstyle, &attrs)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<PenObject>();
  pen->attrs = attrs;
  return reinterpret_cast<HPEN>(AddObject(pen, ObjectType::Pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  BrushAttrs attrs;
  attrs.color = color & 0xFFFFFF;
  return AddBrush(attrs);
}

// Styles beyond HS_DIAGCROSS are taken too (Windows keeps more patterns
// than it documents); they draw as the background.
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch >= kHatchStyles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BrushAttrs attrs;
  attrs.style = BS_HATCHED;
  attrs.hatch = iHatch;
  attrs.color = color & 0xFFFFFF;
  return AddBrush(attrs);
}

// The brush keeps its own copy of the bitmap's pixels.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
  auto bmp = FindAs<BitmapObject>(hbm, ObjectType::Bitmap);
  if (!bmp) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  BrushAttrs attrs;
  attrs.style = BS_PATTERN;
  attrs.patternSource = reinterpret_cast<ULONG_PTR>(hbm);
  auto copy = std::make_shared<BitmapObject>();
  copy->width = bmp->width;
  copy->height = bmp->height;
  copy->bitCount = bmp->bitCount;
  copy->topDown = bmp->topDown;
  copy->stride = bmp->stride;
  copy->palette = bmp->palette;
  copy->bits = bmp->bits;
  attrs.pattern = std::move(copy);
  return AddBrush(attrs);
}

// A packed DIB: the BITMAPINFO, its colours, then the rows.
HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID* lpPackedDIB, UINT iUsage) {
  return PackedDibBrush(lpPackedDIB, SIZE_MAX, iUsage);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return nullptr;
  struct Sweep {
    ~Sweep() { SweepPendingDeletes(); }  // what this DC let go of may have been deleted
  } sweep;
  auto pen = FindAs<PenObject>(h, ObjectType::Pen);
  if (!pen) pen = StockPen(h);
  if (pen) {
    HGDIOBJ previous = dc->state.penHandle;
    dc->state.pen = pen->attrs;
    dc->state.penHandle = h;
    return previous ? previous : StockHandleOf(BLACK_PEN);  // the default pen
  }
  auto brush = FindAs<BrushObject>(h, ObjectType::Brush);
  if (!brush) brush = StockBrush(h);
  if (brush) {
    HGDIOBJ previous = dc->state.brushHandle;
    dc->state.brush = brush->attrs;
    dc->state.brushHandle = h;
    return previous ? previous : StockHandleOf(WHITE_BRUSH);  // the default brush
  }
  HGDIOBJ previousBitmap = nullptr;
  if (SelectBitmap(*dc, hdc, h, &previousBitmap)) return previousBitmap;
  HGDIOBJ previousFont = nullptr;
  if (SelectFont(dc->state, h, &previousFont)) return previousFont;
  if (FindAs<RegionObject>(h, ObjectType::Region)) {
    const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(kind == ERROR ? GDI_ERROR : kind));
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  const auto value = reinterpret_cast<uintptr_t>(ho);
  if (StockPen(ho) || StockBrush(ho)) return TRUE;  // stock objects stay
  if (winsys::gdi::DeleteBitmap(ho)) return TRUE;  // one still selected waits for its DC
  if (winsys::gdi::DeferDelete(ho)) return TRUE;    // so do selected pens, brushes and fonts
  for (ObjectType type : {ObjectType::Pen, ObjectType::Brush, ObjectType::Region})
    if (RemoveObject(value, type)) return TRUE;
  if (winsys::gdi::DeleteDisplayObject(value)) return TRUE;  // logical palettes
  if (winsys::gdi::DeleteFontObject(ho)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Narrows the clip to the rectangle (right and bottom outside it); answers
// the kind of region left.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return ERROR;
  if (!DeviceRect(dc->state, &left, &top, &right, &bottom)) return ERROR;
  const Region cut = RegionFromRect(left, top, right, bottom);
  dc->state.clip =
      std::make_shared<const Region>(dc->state.clip ? CombineRegions(*dc->state.clip, cut, RGN_AND) : cut);
  return RegionKind(*dc->state.clip);
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) { return MapPoints(hdc, lppt, c, &ToDevice); }

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) { return MapPoints(hdc, lppt, c, &ToLogical); }

int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return 0;
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int previous = dc->state.polyFillMode;
  dc->state.polyFillMode = mode;
  return previous;
}

// In a path bracket a move ends the figure; the next line starts another.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->state.position;
  dc->state.position = POINT{x, y};
  if (dc->path.phase == PathPhase::Open) EndFigure(dc->path.records, false);
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  const POINT pts[2] = {dc->state.position, POINT{x, y}};
  std::vector<POINT> device;
  std::vector<POINTFIX> fix;
  if (!DevicePoints(dc->state, pts, 2, &device) || !FixPoints(device, &fix)) return FALSE;
  BOOL ok = TRUE;
  if (dc->path.phase == PathPhase::Open) {
    Records& r = dc->path.records;
    if (!FigureOpen(r)) StartFigure(r, fix[0]);
    AddLines(r, &fix[1], 1);
  } else {
    ok = DrawFigure(*dc, device, false);
  }
  if (ok) dc->state.position = pts[1];
  return ok;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) { return DrawPointList(hdc, apt, cpt, false); }

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) { return DrawPointList(hdc, apt, cpt, true); }

// The rectangle covers left..right-1 and top..bottom-1 in device units (its
// right and bottom edges are outside it), whichever way round the corners
// are given.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (dc->state.graphicsMode == GM_ADVANCED) {
    // Both edges belong to the rectangle, and its corners pass the world transform.
    if (left == right || top == bottom) return TRUE;
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    std::vector<POINT> device;
    if (!DevicePoints(dc->state, corners, 4, &device)) return FALSE;
    return DrawFigure(*dc, device, true);
  }
  if (!dc->printer && dc->path.phase != PathPhase::Open) return RasterRectangle(*dc, left, top, right, bottom);
  if (!DeviceRect(dc->state, &left, &top, &right, &bottom)) return FALSE;
  if (left == right || top == bottom) return TRUE;  // empty: nothing to draw
  return DrawFigure(*dc, {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}}, true);
}

// The ellipse inside the rectangle (right and bottom outside it) as four
// Bezier arcs, counter-clockwise from its rightmost point, in one closed
// figure; the path is marked PO_ELLIPSE.
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  // In GM_ADVANCED the arcs are laid out in logical units, both edges
  // included, and every point passes the world transform; otherwise in
  // device 28.4.
  const bool world = dc->state.graphicsMode == GM_ADVANCED;
  if (!world && !DeviceRect(dc->state, &left, &top, &right, &bottom)) return FALSE;
  if (left == right || top == bottom) return TRUE;
  std::vector<POINTFIX> corners;
  if (!world && !FixPoints({{left, top}, {right - 1, bottom - 1}}, &corners)) return FALSE;
  // centre, radii and the control distance of a quarter arc
  const double l = world ? left : corners[0].x, t = world ? top : corners[0].y;
  const double r = world ? right : corners[1].x, b = world ? bottom : corners[1].y;
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  constexpr double kKappa = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
  const double kx = (r - l) / 2 * kKappa, ky = (b - t) / 2 * kKappa;
  const double arc[13][2] = {{r, cy},      {r, cy - ky}, {cx + kx, t}, {cx, t},      {cx - kx, t},
                             {l, cy - ky}, {l, cy},      {l, cy + ky}, {cx - kx, b}, {cx, b},
                             {cx + kx, b}, {r, cy + ky}, {r, cy}};
  std::vector<POINTFIX> pts;
  for (const auto& p : arc) {
    POINT d{};
    if (world && !WorldToDeviceFix(dc->state, p[0], p[1], &d)) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
    pts.push_back(world ? POINTFIX{d.x, d.y} : POINTFIX{static_cast<FIX>(std::lround(p[0])), static_cast<FIX>(std::lround(p[1]))});
  }
  Records shape;
  StartFigure(shape, pts[0]);
  AddBeziers(shape, pts.data() + 1, 12);
  EndFigure(shape, true);
  return Shape(*dc, std::move(shape), true, PO_ELLIPSE);
}

// A start point and three points a curve; stroked only.
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 4 || (cpt - 1) % 3 != 0 || cpt > static_cast<DWORD>(INT_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINT> device;
  std::vector<POINTFIX> fix;
  if (!DevicePoints(dc->state, apt, cpt, &device) || !FixPoints(device, &fix)) return FALSE;
  Records shape;
  StartFigure(shape, fix[0]);
  AddBeziers(shape, fix.data() + 1, fix.size() - 1);
  EndFigure(shape, false);
  return Shape(*dc, std::move(shape), false);
}

// ---- path brackets ----
// BeginPath drops any path and opens a bracket: the drawing calls then add
// figures to it instead of drawing. EndPath closes the bracket; StrokePath,
// FillPath and StrokeAndFillPath draw its figures and drop it.
BOOL WINAPI BeginPath(HDC hdc) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  dc->path = PathBracket{};
  dc->path.phase = PathPhase::Open;
  return TRUE;
}

BOOL WINAPI EndPath(HDC hdc) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (dc->path.phase != PathPhase::Open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  EndFigure(dc->path.records, false);
  dc->path.phase = PathPhase::Closed;
  return TRUE;
}

BOOL WINAPI AbortPath(HDC hdc) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  dc->path = PathBracket{};
  return TRUE;
}

BOOL WINAPI CloseFigure(HDC hdc) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (dc->path.phase != PathPhase::Open || !FigureOpen(dc->path.records)) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  EndFigure(dc->path.records, true);
  return TRUE;
}

BOOL WINAPI StrokePath(HDC hdc) { return DrawPath(hdc, true, false); }

BOOL WINAPI FillPath(HDC hdc) { return DrawPath(hdc, false, true); }

BOOL WINAPI StrokeAndFillPath(HDC hdc) { return DrawPath(hdc, true, true); }

// Origins count in every mapping mode; extents only in MM_ANISOTROPIC
// (elsewhere setting one is accepted and ignored). A zero extent fails.
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->state.windowOrg;
  dc->state.windowOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->state.viewportOrg;
  dc->state.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->state.windowOrg;
  return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->state.viewportOrg;
  return TRUE;
}

// The mix mode is kept and answered (R2_BLACK to R2_WHITE); what reaches the
// driver is always a copy.
int WINAPI SetROP2(HDC hdc, int rop2) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return 0;
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int old = dc->state.rop2;
  dc->state.rop2 = rop2;
  return old;
}

int WINAPI GetROP2(HDC hdc) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  return dc ? dc->state.rop2 : 0;
}

static BOOL SetExtent(HDC hdc, int x, int y, LPSIZE lpsz, SIZE DcState::*extent) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (lpsz) *lpsz = dc->state.*extent;
  if (dc->state.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state.*extent = SIZE{x, y};
  return TRUE;
}

BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { return SetExtent(hdc, x, y, lpsz, &DcState::windowExt); }

BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  return SetExtent(hdc, x, y, lpsz, &DcState::viewportExt);
}

}  // extern "C"
