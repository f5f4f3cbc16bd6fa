// The engine's drawing objects made by hand, for tests that call a driver's
// drawing entry points directly (the GDI client makes the same objects for
// an application's calls). Each object lives until its Delete call; a
// brush's realization is freed with it.
#pragma once
#include <vector>

#include "../winddi.h"

namespace winsys::sim {

struct PathRecord {
  FLONG flags = 0;  // PD_* bits
  std::vector<POINTFIX> points;
};
WINSYS_API PATHOBJ* CreatePathObj(FLONG fl, const std::vector<PathRecord>& records);
WINSYS_API void DeletePathObj(PATHOBJ* path);
WINSYS_API BRUSHOBJ* CreateBrushObj(ULONG solidColor);
WINSYS_API void DeleteBrushObj(BRUSHOBJ* brush);
// A clip of the given complexity: DC_TRIVIAL, or DC_RECT/DC_COMPLEX over
// `rects` (bounds: their union).
WINSYS_API CLIPOBJ* CreateClipObj(BYTE complexity, const RECTL& bounds, const std::vector<RECTL>& rects);
WINSYS_API void DeleteClipObj(CLIPOBJ* clip);
WINSYS_API XFORMOBJ* CreateXformObj(const XFORML& matrix);
WINSYS_API void DeleteXformObj(XFORMOBJ* xform);

}  // namespace winsys::sim
