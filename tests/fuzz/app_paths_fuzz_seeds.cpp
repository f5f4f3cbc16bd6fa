// Writes the seed corpus of the application-path fuzz target into the
// folder given: in each printer job mode, lines of cosmetic and geometric
// pens of each style (and one of the application's own dashes), polygons in
// both fill modes, Beziers, rectangles, ellipses, arcs, pies and chords with
// solid, hatched and DIB pattern brushes, path brackets stroked and filled,
// the same shapes again under one complex clip kept for several calls, and
// under a turned world transform.
#include <cstdint>
#include <vector>

#include "seed_files.h"
#include "tests/fuzz/drawing_seeds.h"

namespace {

using drawseeds::Bytes;
using drawseeds::Input;
using drawseeds::Pattern;

enum : uint8_t {
  kPen, kBrush, kPolygon, kPolyline, kPolyBezier, kRectangle, kEllipse, kArcs, kBracket, kFillMode, kClip, kTransform
};
constexpr uint8_t kGeometric = 0x80, kHatchedPen = 0x20, kPlainPen = 0x40;
enum : uint8_t { kSolid, kDash, kDot, kDashDot, kDashDotDot, kNull, kUserStyle };

Input& Pen(Input& in, uint8_t style, int width, uint32_t colour, uint8_t shape, const Bytes& dashes = {}) {
  in.Byte(kPen).Byte(style).I16(width).U32(colour).Byte(shape).Byte(static_cast<uint8_t>(dashes.size()));
  return in.Raw(dashes);
}

Input& Points(Input& in, uint8_t step, std::initializer_list<int> xy) {
  in.Byte(step).Byte(static_cast<uint8_t>(xy.size() / 2));
  return in.Values(xy);
}

Input& Shapes(Input& in) {
  Points(in, kPolygon, {100, 100, 600, 150, 350, 500, 120, 480, 600, 300});
  in.Byte(kFillMode).Byte(1);
  Points(in, kPolygon, {700, 100, 1200, 150, 950, 500, 720, 480, 1200, 300});
  Points(in, kPolyline, {100, 700, 400, 900, 700, 700, 1000, 900});
  Points(in, kPolyBezier, {100, 1000, 300, 800, 500, 1200, 700, 1000, 900, 800, 1100, 1200, 1300, 1000});
  in.Byte(kRectangle).Values({1400, 100, 1900, 400});
  in.Byte(kEllipse).Values({1400, 500, 1900, 900});
  for (uint8_t which = 0; which < 3; ++which)
    in.Byte(kArcs).Byte(which).Values({100 + 500 * which, 1300, 500 + 500 * which, 1700, 300, 1300, 100, 1500});
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::vector<Bytes> seeds;
  for (uint8_t mode = 0; mode < drawseeds::kPrinterModes; ++mode) {
    Input pens(mode);
    for (uint8_t style = 0; style < kUserStyle; ++style) {
      Pen(pens, style, 1, 0x0000FF * style, 0);
      Points(pens, kPolyline, {100, 100 + 80 * style, 1500, 140 + 80 * style});
      Pen(pens, static_cast<uint8_t>(kGeometric | style), 12, 0x00FF00 + style, static_cast<uint8_t>(style % 3 | (style % 3) << 2));
      Points(pens, kPolyline, {100, 800 + 80 * style, 800, 900 + 80 * style, 1500, 800 + 80 * style});
    }
    Pen(pens, kUserStyle, 1, 0x123456, 0, {4, 2, 1, 2});
    Points(pens, kPolyline, {100, 1500, 1500, 1700});
    Pen(pens, static_cast<uint8_t>(kGeometric | kHatchedPen | kSolid), 30, 0x654321, 3);
    Points(pens, kPolyline, {100, 1800, 1500, 2000});
    Pen(pens, static_cast<uint8_t>(kPlainPen | kDash), 1, 0x808080, 0);
    pens.Byte(kRectangle).Values({200, 2100, 900, 2400});
    seeds.push_back(pens.bytes);

    Input shapes(mode);
    Pen(shapes, kGeometric | kSolid, 6, 0x202020, 5);
    shapes.Byte(kBrush).Byte(0).U32(0x3399CC);
    Shapes(shapes);
    shapes.Byte(kBrush).Byte(1).U32(0xCC3300).Byte(5);
    Shapes(shapes);
    shapes.Byte(kBrush).Byte(2).U32(0).Dib(2, 8, 8, 4, Pattern(8, true));
    Shapes(shapes);
    seeds.push_back(shapes.bytes);

    Input clipped(mode);
    clipped.Byte(kClip).Byte(2).Values({50, 50, 1000, 600, 400, 300});
    Pen(clipped, kDash, 1, 0, 0);
    clipped.Byte(kBrush).Byte(0).U32(0x99CC33);
    Shapes(clipped);
    clipped.Byte(kBracket).Byte(3);
    clipped.Byte(2).Byte(4).Values({200, 200, 800, 200, 800, 800, 200, 800});
    clipped.Byte(3).Byte(7).Values({300, 300, 400, 100, 600, 500, 700, 300, 800, 100, 900, 500, 1000, 300});
    clipped.Byte(0).Byte(3).Values({100, 900, 500, 1000, 900, 900});
    clipped.Byte(2);
    clipped.Byte(kTransform).Byte(0).Values({3547, 2048, -2048, 3547, 800, 100});
    Shapes(clipped);
    clipped.Byte(kBracket).Byte(1).Byte(2).Byte(3).Values({0, 0, 500, 0, 250, 400}).Byte(1);
    seeds.push_back(clipped.bytes);
  }
  return fuzz_WriteSeeds(argv[1], seeds);
}
