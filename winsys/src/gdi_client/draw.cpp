// The GDI client's drawing: pens and brushes, lines, polylines, polygons and
// rectangles on a printer DC become paths handed to the driver's
// DrvStrokePath / DrvFillPath / DrvStrokeAndFillPath. Coordinates are device
// units here (MM_TEXT); they reach the driver as 28.4 fixed point, so one
// that cannot be represented fails the call instead of wrapping.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "../internal.h"
#include "dc.h"
#include "display.h"
#include "winsys/sim_gdi_draw.h"

namespace winsys::gdi {
namespace {

// The largest device coordinate whose 28.4 form fits a FIX.
constexpr LONG kMaxFixCoordinate = INT_MAX >> 4;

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
  const bool scaled = s.mapMode == MM_ANISOTROPIC;
  return MapAxis(in.x, s.windowOrg.x, s.windowExt.cx, s.viewportExt.cx, s.viewportOrg.x, scaled, &out->x) &&
         MapAxis(in.y, s.windowOrg.y, s.windowExt.cy, s.viewportExt.cy, s.viewportOrg.y, scaled, &out->y);
}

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

// A DC that draws: a printer DC. Other DCs have no surface in this layer.
std::shared_ptr<Dc> DrawingDc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Draws one figure: `closed` closes it (polygons, rectangles); a closed
// figure is filled with the DC's brush, every figure stroked with its pen.
BOOL DrawFigure(Dc& dc, const POINT* pts, size_t count, bool closed) {
  sim::PathRecord record;
  record.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | (closed ? PD_CLOSEFIGURE : 0);
  record.points.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ToFix(pts[i], &record.points[i])) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
  }
  PathDraw draw;
  if (dc.state.pen.style != PS_NULL) draw.pen = &dc.state.pen;
  if (closed && dc.state.brush.style != BS_NULL) draw.brush = &dc.state.brush;
  draw.fillMode = dc.state.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  if (!draw.pen && !draw.brush) return TRUE;  // nothing visible to draw
  const EngineLink* e = Engine();
  if (!dc.printer || !e) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  PATHOBJ* path = e->createPath(0, {record});
  const BOOL ok = PrinterDrawPath(dc, path, draw);
  e->deletePath(path);
  return ok;
}

}  // namespace
}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle != PS_SOLID && iStyle != PS_DASH && iStyle != PS_DOT && iStyle != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<PenObject>();
  pen->attrs = PenAttrs{iStyle, cWidth < 0 ? 0 : cWidth, color & 0xFFFFFF};
  return reinterpret_cast<HPEN>(AddObject(pen, ObjectType::Pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<BrushObject>();
  brush->attrs = BrushAttrs{BS_SOLID, color & 0xFFFFFF};
  return reinterpret_cast<HBRUSH>(AddObject(brush, ObjectType::Brush));
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return nullptr;
  if (auto pen = FindAs<PenObject>(h, ObjectType::Pen)) {
    HGDIOBJ previous = dc->state.penHandle;
    dc->state.pen = pen->attrs;
    dc->state.penHandle = h;
    return previous ? previous : h;  // the default pen has no handle of its own
  }
  if (auto brush = FindAs<BrushObject>(h, ObjectType::Brush)) {
    HGDIOBJ previous = dc->state.brushHandle;
    dc->state.brush = brush->attrs;
    dc->state.brushHandle = h;
    return previous ? previous : h;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  const auto value = reinterpret_cast<uintptr_t>(ho);
  if (RemoveObject(value, ObjectType::Pen) || RemoveObject(value, ObjectType::Brush)) return TRUE;
  if (winsys::gdi::DeleteDisplayObject(value)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace {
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

}  // namespace

// Narrows the clip to the rectangle (right and bottom outside it); answers
// NULLREGION when nothing is left, SIMPLEREGION otherwise.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return ERROR;
  if (!DeviceRect(dc->state, &left, &top, &right, &bottom)) return ERROR;
  RECT& c = dc->state.clip;
  if (!dc->state.clipped) {
    c = RECT{left, top, right, bottom};
    dc->state.clipped = true;
  } else {
    c = RECT{std::max<LONG>(c.left, left), std::max<LONG>(c.top, top), std::min<LONG>(c.right, right),
             std::min<LONG>(c.bottom, bottom)};
  }
  if (c.left >= c.right || c.top >= c.bottom) {
    c = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  return SIMPLEREGION;
}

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

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  const POINT pts[2] = {dc->state.position, POINT{x, y}};
  std::vector<POINT> device;
  if (!DevicePoints(dc->state, pts, 2, &device)) return FALSE;
  const BOOL ok = DrawFigure(*dc, device.data(), 2, false);
  if (ok) dc->state.position = pts[1];
  return ok;
}

namespace {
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
  return DrawFigure(*dc, device.data(), device.size(), closed);
}
}  // namespace

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) { return DrawPointList(hdc, apt, cpt, false); }

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) { return DrawPointList(hdc, apt, cpt, true); }

// The rectangle covers left..right-1 and top..bottom-1 in device units (its
// right and bottom edges are outside it), whichever way round the corners
// are given.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = DrawingDc(hdc);
  if (!dc) return FALSE;
  if (!DeviceRect(dc->state, &left, &top, &right, &bottom)) return FALSE;
  if (left == right || top == bottom) return TRUE;  // empty: nothing to draw
  const POINT pts[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
  return DrawFigure(*dc, pts, 4, true);
}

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
