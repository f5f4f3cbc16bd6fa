// Regions of the GDI client: sets of device pixels kept as non-overlapping
// rectangles sorted into bands (top to bottom, then left to right), the form
// a CLIPOBJ enumerates. Right and bottom edges are outside a rectangle.
#pragma once
#include <vector>

#include "gdi_objects.h"

namespace winsys::gdi {

struct Region {
  std::vector<RECT> rects;
};

// A rectangle as a region (corners either way round; empty when it has no area).
Region RegionFromRect(int x1, int y1, int x2, int y2);
// RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF of two regions.
Region CombineRegions(const Region& a, const Region& b, int mode);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const Region& r);
// The smallest rectangle holding the region ({0,0,0,0} when empty).
RECT RegionBox(const Region& r);

struct RegionObject : GdiObject {
  Region region;
};

}  // namespace winsys::gdi
