// Arc, Pie and Chord: an elliptic arc inside a rectangle (right and bottom
// outside it, as for Ellipse), from where the radial through the first
// point meets the ellipse, counter-clockwise as seen on the page, to where
// the radial through the second point meets it; the whole ellipse when the
// two radials coincide. The arc is made of Bezier curves, one for each
// quarter turn or less it spans, in 28.4 device units. Arc strokes the
// open arc; Chord closes it with a line between its ends and Pie with two
// lines through the centre, and both fill it with the brush. None of them
// uses or moves the current position. Raster DCs draw them into pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../internal.h"
#include "dc.h"
#include "raster.h"
#include "winsys/sim_gdi_draw.h"

namespace winsys::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Closing { Open, Chord, Pie };

// A device point in 28.4 units; false (ERROR_ARITHMETIC_OVERFLOW) when it
// does not fit a FIX.
bool Fixed(const POINT& p, double* x, double* y) {
  if (p.x > kMaxFixCoordinate || p.x < -kMaxFixCoordinate || p.y > kMaxFixCoordinate || p.y < -kMaxFixCoordinate) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return false;
  }
  *x = p.x * 16.0;
  *y = p.y * 16.0;
  return true;
}

POINTFIX Fix(double x, double y) { return POINTFIX{static_cast<FIX>(std::lround(x)), static_cast<FIX>(std::lround(y))}; }

BOOL DrawArc(HDC hdc, const RECT& box, POINT from, POINT to, Closing closing) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Display, window and memory DCs draw the figure into their pixels.
  if (!dc->printer && dc->path.phase != PathPhase::Open)
    return RasterArc(*dc, box, from, to, closing == Closing::Open ? 0 : closing == Closing::Chord ? 1 : 2);
  const POINT logical[4] = {{box.left, box.top}, {box.right, box.bottom}, from, to};
  std::vector<POINT> device;
  if (!DevicePoints(dc->state, logical, 4, &device)) return FALSE;
  if (device[0].x == device[1].x || device[0].y == device[1].y) return TRUE;  // empty: nothing to draw
  // The box's last pixels: its right and bottom edges lie outside it.
  const POINT last{std::max(device[0].x, device[1].x) - 1, std::max(device[0].y, device[1].y) - 1};
  const POINT first{std::min(device[0].x, device[1].x), std::min(device[0].y, device[1].y)};
  double l, t, r, b, x1, y1, x2, y2;
  if (!Fixed(first, &l, &t) || !Fixed(last, &r, &b) || !Fixed(device[2], &x1, &y1) || !Fixed(device[3], &x2, &y2))
    return FALSE;
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // The angle of a radial in the ellipse's own measure (y grows upwards):
  // a point p on the ellipse is (cx + rx cos a, cy - ry sin a).
  auto angle = [&](double x, double y) {
    const double dx = x - cx, dy = cy - y;
    return std::atan2(ry > 0 ? dy / ry : dy, rx > 0 ? dx / rx : dx);
  };
  const double start = angle(x1, y1);
  double sweep = angle(x2, y2) - start;
  while (sweep <= 0) sweep += 2 * kPi;
  const int parts = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2) - 1e-9)));
  const double step = sweep / parts;
  const double k = 4.0 / 3.0 * std::tan(step / 4);  // control distance of one part, in radii
  auto at = [&](double a) { return Fix(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
  std::vector<POINTFIX> curve{at(start)};
  for (int i = 0; i < parts; ++i) {
    const double a = start + step * i, e = a + step;
    curve.push_back(Fix(cx + rx * (std::cos(a) - k * std::sin(a)), cy - ry * (std::sin(a) + k * std::cos(a))));
    curve.push_back(Fix(cx + rx * (std::cos(e) + k * std::sin(e)), cy - ry * (std::sin(e) - k * std::cos(e))));
    curve.push_back(at(e));
  }
  std::vector<sim::PathRecord> shape(1);
  shape[0].flags = PD_BEGINSUBPATH | PD_RESETSTYLE | PD_BEZIERS;
  shape[0].points = std::move(curve);
  if (closing == Closing::Pie) {
    sim::PathRecord centre;
    centre.points.push_back(Fix(cx, cy));
    shape.push_back(std::move(centre));
  }
  shape.back().flags |= PD_ENDSUBPATH | (closing == Closing::Open ? 0 : PD_CLOSEFIGURE);
  return DrawShape(*dc, std::move(shape), closing != Closing::Open);
}

}  // namespace
}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArc(hdc, RECT{x1, y1, x2, y2}, POINT{x3, y3}, POINT{x4, y4}, Closing::Open);
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return DrawArc(hdc, RECT{left, top, right, bottom}, POINT{xr1, yr1}, POINT{xr2, yr2}, Closing::Pie);
}

BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArc(hdc, RECT{x1, y1, x2, y2}, POINT{x3, y3}, POINT{x4, y4}, Closing::Chord);
}

}  // extern "C"
