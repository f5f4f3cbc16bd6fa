// Fuzz target: the lines and shapes an application draws on a printer DC of
// the sample model, through winsys's GDI client to the renderer's
// DrvStrokePath, DrvFillPath and DrvStrokeAndFillPath, with pens of every
// style, width, end and join (and styles of the application's own), solid,
// hatched and DIB pattern brushes, both fill modes, under clips of one and
// of several rectangles that repeat from call to call (the page's clip
// cache) and under transforms.
//
// Input: a byte picking the job mode, then steps, each led by a byte (its
// value mod 12): 0 a pen selected (a style byte, an i16 width, a colour, an
// end-and-join byte, a count byte and as many u8 dash lengths for a style of
// the application's), 1 a brush selected, 2 Polygon, 3 Polyline, 4
// PolyBezier (a count byte, then i16 points), 5 Rectangle, 6 Ellipse, 7 Arc,
// Pie or Chord (a byte picking which, then eight i16 values), 8 a path
// bracket (a byte of figures, each a count byte and i16 points, moved to and
// drawn as lines or Beziers, some closed; then a byte picking stroke, fill
// or both), 9 the fill mode, 10 a clip, 11 a transform.
//
// Guarantees checked, besides those of the drawing world (the page and job
// end whole, everything the page took is given back: paths, clips and
// realized brushes included): the application's points are left as they
// were.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/drawing_dc_world.h"

namespace {

using drawing::Check;
using drawing::Objects;
using drawing::Reader;

constexpr int kMaxSteps = 32;
constexpr size_t kMaxPoints = 64;

std::vector<POINT> ReadPoints(Reader& in, size_t count) {
  std::vector<POINT> points(count);
  for (POINT& p : points) {
    p.x = in.I16();
    p.y = in.I16();
  }
  return points;
}

HPEN ReadPen(Reader& in, Objects& objects) {
  static const DWORD kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_USERSTYLE};
  const uint8_t style = in.Byte();
  const int width = in.I16();
  const COLORREF colour = in.U32() & 0xFFFFFF;
  const uint8_t shape = in.Byte();
  std::vector<DWORD> dashes(in.Byte() % 17);
  for (DWORD& d : dashes) d = in.Byte();
  const DWORD kind = style & 0x80 ? PS_GEOMETRIC : PS_COSMETIC;
  const DWORD ends[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
  const DWORD joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
  const DWORD pen = kind | kStyles[style % 7] | ends[shape % 3] | joins[(shape >> 2) % 3];
  if (style & 0x40) return objects.Keep(CreatePen(static_cast<int>(kStyles[style % 6]), width, colour));
  LOGBRUSH lb{BS_SOLID, colour, 0};
  if ((style & 0x20) && kind == PS_GEOMETRIC) lb = LOGBRUSH{BS_HATCHED, colour, static_cast<ULONG_PTR>(shape % 6)};
  const bool user = (pen & PS_STYLE_MASK) == PS_USERSTYLE;
  return objects.Keep(ExtCreatePen(pen, static_cast<DWORD>(width), &lb, user ? static_cast<DWORD>(dashes.size()) : 0,
                                   user && !dashes.empty() ? dashes.data() : nullptr));
}

// Draws a list of points with `draw`, and checks they are left as they were.
template <class Draw>
void Points(Reader& in, Draw draw) {
  const std::vector<POINT> points = ReadPoints(in, in.Byte() % (kMaxPoints + 1));
  const std::vector<POINT> given = points;
  draw(points.data(), points.size());
  Check(std::equal(points.begin(), points.end(), given.begin(),
                   [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }));
}

void Bracket(HDC dc, Reader& in) {
  BeginPath(dc);
  const int figures = in.Byte() % 5;
  for (int f = 0; f < figures; ++f) {
    const uint8_t shape = in.Byte();
    const std::vector<POINT> points = ReadPoints(in, 1 + in.Byte() % kMaxPoints);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    if (shape & 1)
      PolyBezier(dc, points.data(), static_cast<DWORD>(points.size()));
    else
      for (size_t i = 1; i < points.size(); ++i) LineTo(dc, points[i].x, points[i].y);
    if (shape & 2) CloseFigure(dc);
  }
  EndPath(dc);
  switch (in.Byte() % 4) {
    case 0: StrokePath(dc); break;
    case 1: FillPath(dc); break;
    case 2: StrokeAndFillPath(dc); break;
    default: AbortPath(dc); break;
  }
}

void Step(HDC dc, Reader& in, Objects& objects) {
  switch (in.Byte() % 12) {
    case 0: {
      HPEN pen = ReadPen(in, objects);
      if (pen) SelectObject(dc, pen);
      break;
    }
    case 1: SelectObject(dc, drawing::ReadBrush(in, objects)); break;
    case 2: Points(in, [&](const POINT* p, size_t n) { Polygon(dc, p, static_cast<int>(n)); }); break;
    case 3: Points(in, [&](const POINT* p, size_t n) { Polyline(dc, p, static_cast<int>(n)); }); break;
    case 4: Points(in, [&](const POINT* p, size_t n) { PolyBezier(dc, p, static_cast<DWORD>(n)); }); break;
    case 5: {
      const int l = in.I16(), t = in.I16(), r = in.I16(), b = in.I16();
      Rectangle(dc, l, t, r, b);
      break;
    }
    case 6: {
      const int l = in.I16(), t = in.I16(), r = in.I16(), b = in.I16();
      Ellipse(dc, l, t, r, b);
      break;
    }
    case 7: {
      const uint8_t which = in.Byte() % 3;
      int v[8];
      for (int& x : v) x = in.I16();
      if (which == 0) Arc(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      if (which == 1) Pie(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      if (which == 2) Chord(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
      break;
    }
    case 8: Bracket(dc, in); break;
    case 9: SetPolyFillMode(dc, in.Byte() & 1 ? WINDING : ALTERNATE); break;
    case 10: drawing::Clip(dc, in, objects); break;
    default: drawing::Transform(dc, in); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  drawing::Initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return drawing::DrawInput(data, size, kMaxSteps, Step);
}
