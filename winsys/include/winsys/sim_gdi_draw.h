// The engine's drawing objects made by hand, for tests that call a driver's
// drawing entry points directly (the GDI client makes the same objects for
// an application's calls). Each object lives until its Delete call; a
// brush's realization is freed with it.
#pragma once
#include <functional>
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

// A brush that is not a solid colour (iSolidColor 0xFFFFFFFF): the first
// BRUSHOBJ_pvGetRbrush that finds no realization calls `realize`, as the
// engine calls the driver's DrvRealizeBrush.
using BrushRealizer = std::function<BOOL(BRUSHOBJ*)>;
WINSYS_API BRUSHOBJ* CreatePatternBrushObj(BrushRealizer realize);
// An engine bitmap (STYPE_BITMAP) of a BMF_ format: `bits` holds its rows,
// each padded to 4 bytes, the top row first when topDown, else the bottom
// row first (null: zero-filled). Null when the format is unknown or the
// size is not positive or too large.
WINSYS_API SURFOBJ* CreateBitmapObj(SIZEL size, ULONG format, bool topDown, const void* bits);
WINSYS_API void DeleteBitmapObj(SURFOBJ* bitmap);
// A colour translation from one palette kind (PAL_INDEXED with `table`,
// PAL_RGB, PAL_BGR) to another; XO_TRIVIAL when nothing changes. An indexed
// destination without a table answers the nearest of `destinationColors`
// (red in the low byte).
WINSYS_API XLATEOBJ* CreateXlateObj(USHORT sourceType, USHORT destinationType, const std::vector<ULONG>& table,
                                    const std::vector<ULONG>& destinationColors = {});
WINSYS_API void DeleteXlateObj(XLATEOBJ* xlate);
// Paths a driver took with CLIPOBJ_ppoGetPath and has not yet given back
// with EngDeletePath (each is also a leak at the end of a test).
WINSYS_API size_t LiveClipPaths();

}  // namespace winsys::sim
