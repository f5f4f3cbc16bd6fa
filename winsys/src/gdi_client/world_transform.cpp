// World transforms of the GDI client: the graphics mode, the world-to-page
// transform that GM_ADVANCED allows (SetWorldTransform, ModifyWorldTransform,
// GetWorldTransform), the mapping of logical points through it, and the
// whole world-to-device transform that a driver's stroke is handed.
#include <climits>
#include <cmath>

#include "dc.h"

namespace winsys::gdi {
namespace {

constexpr XFORM kIdentity{1, 0, 0, 1, 0, 0};

// a, then b: the transform that applies a first and b to its result.
XFORM Combine(const XFORM& a, const XFORM& b) {
  XFORM r;
  r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
  r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
  r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
  r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
  r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
  r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
  return r;
}

// The window-to-viewport mapping of one axis: its scale and offset. The
// extents count only in MM_ANISOTROPIC, as in the integer mapping of draw.cpp.
struct Axis {
  double scale, offset;
};
Axis PageAxis(const DcState& s, LONG windowOrg, LONG windowExt, LONG viewportExt, LONG viewportOrg) {
  const double scale = s.mapMode == MM_ANISOTROPIC ? static_cast<double>(viewportExt) / windowExt : 1.0;
  return Axis{scale, viewportOrg - windowOrg * scale};
}
Axis PageX(const DcState& s) { return PageAxis(s, s.windowOrg.x, s.windowExt.cx, s.viewportExt.cx, s.viewportOrg.x); }
Axis PageY(const DcState& s) { return PageAxis(s, s.windowOrg.y, s.windowExt.cy, s.viewportExt.cy, s.viewportOrg.y); }

// Rounded to the nearest whole unit, halves up; false when it does not fit
// an int.
bool Whole(double v, LONG* out) {
  const double r = std::floor(v + 0.5);
  if (!(r >= INT_MIN && r <= INT_MAX)) return false;
  *out = static_cast<LONG>(r);
  return true;
}

std::shared_ptr<Dc> DcOrFail(HDC hdc) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

bool Degenerate(const XFORM& x) { return x.eM11 * x.eM22 - x.eM12 * x.eM21 == 0.0f; }

}  // namespace

bool WorldIsIdentity(const DcState& s) {
  const XFORM& w = s.world;
  return w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0;
}

namespace {
// A logical point in device units, unrounded.
void DeviceOf(const DcState& s, double x, double y, double* dx, double* dy) {
  const XFORM& w = s.world;
  const double px = x * w.eM11 + y * w.eM21 + w.eDx, py = x * w.eM12 + y * w.eM22 + w.eDy;
  const Axis ax = PageX(s), ay = PageY(s);
  *dx = px * ax.scale + ax.offset;
  *dy = py * ay.scale + ay.offset;
}
}  // namespace

bool WorldToDevice(const DcState& s, double x, double y, POINT* out) {
  double dx, dy;
  DeviceOf(s, x, y, &dx, &dy);
  return Whole(dx, &out->x) && Whole(dy, &out->y);
}

bool WorldToDeviceFix(const DcState& s, double x, double y, POINT* out) {
  double dx, dy;
  DeviceOf(s, x, y, &dx, &dy);
  const double limit = static_cast<double>(kMaxFixCoordinate) * 16;
  if (!(std::fabs(dx * 16) <= limit && std::fabs(dy * 16) <= limit)) return false;
  return Whole(dx * 16, &out->x) && Whole(dy * 16, &out->y);
}

bool DeviceToWorld(const DcState& s, const POINT& in, POINT* out) {
  const XFORM& w = s.world;
  const Axis ax = PageX(s), ay = PageY(s);
  const double px = (in.x - ax.offset) / ax.scale - w.eDx, py = (in.y - ay.offset) / ay.scale - w.eDy;
  const double det = static_cast<double>(w.eM11) * w.eM22 - static_cast<double>(w.eM12) * w.eM21;
  if (det == 0) return false;
  return Whole((px * w.eM22 - py * w.eM21) / det, &out->x) && Whole((py * w.eM11 - px * w.eM12) / det, &out->y);
}

XFORML WorldToDeviceXform(const DcState& s) {
  const Axis ax = PageX(s), ay = PageY(s);
  const XFORM page{static_cast<FLOAT>(ax.scale), 0, 0, static_cast<FLOAT>(ay.scale), static_cast<FLOAT>(ax.offset),
                   static_cast<FLOAT>(ay.offset)};
  const XFORM m = Combine(s.world, page);
  return XFORML{m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy};
}

}  // namespace winsys::gdi

using winsys::gdi::Combine;
using winsys::gdi::DcOrFail;

extern "C" {

// GDI goes back to GM_COMPATIBLE whatever the world transform, and keeps
// the transform.
int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int old = dc->state.graphicsMode;
  dc->state.graphicsMode = iMode;
  return old;
}

int WINAPI GetGraphicsMode(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->state.graphicsMode : 0;
}

// A transform that flattens the plane (its determinant 0) is refused.
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf) {
  auto dc = DcOrFail(hdc);
  if (!dc || !lpxf || dc->state.graphicsMode != GM_ADVANCED || winsys::gdi::Degenerate(*lpxf)) return FALSE;
  dc->state.world = *lpxf;
  return TRUE;
}

// Unlike SetWorldTransform, GDI takes it in either graphics mode, and with
// mode 4 (beyond the documented three) the given transform replaces the
// world transform.
BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
  constexpr DWORD kSet = 4;
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  XFORM& world = dc->state.world;
  switch (mode) {
    case MWT_IDENTITY: world = winsys::gdi::kIdentity; return TRUE;
    case kSet:
      if (!lpxf) return FALSE;
      world = *lpxf;
      return TRUE;
    case MWT_LEFTMULTIPLY:
      if (!lpxf) return FALSE;
      world = Combine(*lpxf, world);
      return TRUE;
    case MWT_RIGHTMULTIPLY:
      if (!lpxf) return FALSE;
      world = Combine(world, *lpxf);
      return TRUE;
    default: return FALSE;
  }
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf) {
  auto dc = DcOrFail(hdc);
  if (!dc || !lpxf) return FALSE;
  *lpxf = dc->state.world;
  return TRUE;
}

}  // extern "C"
