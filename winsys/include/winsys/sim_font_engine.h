// The font engine's memory (FreeType, under the engine's fonts and the GDI
// client's), for tests that count the work a glyph took. Not included by
// winsys/sim.h: the tests that count include it.
#pragma once
#include <cstddef>

#include "../windows.h"

namespace winsys::sim {

// The largest block the font engine asked for since the last call, in bytes;
// the count starts again at 0.
WINSYS_API size_t LargestFontEngineBlock();
// The glyphs (outlines and bitmaps) drivers have asked the engine to make
// since the last call; the count starts again at 0.
WINSYS_API size_t FontEngineGlyphs();

}  // namespace winsys::sim
