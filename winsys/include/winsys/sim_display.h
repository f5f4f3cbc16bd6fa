// The display side of the GDI client's control API (winsys/src/gdi_client/display_*.cpp):
// the screen that display DCs, system metrics and dialog layout report.
#pragma once
#include <cstddef>

#include "../windows.h"

namespace winsys::sim {

// The screen: size in pixels, dots per inch (LOGPIXELSX and LOGPIXELSY) and
// colour depth (8 makes a palette device). Reset gives 1024 x 768, 96 dpi,
// 32 bits.
struct Display {
  int width = 1024;
  int height = 768;
  int dpi = 96;
  int bitsPerPixel = 32;
};
// FALSE (and nothing changes) for a depth other than 8, 16, 24 or 32, a dpi
// outside 48..480 or a size outside 1..16384.
WINSYS_API BOOL SetDisplay(const Display& display);
WINSYS_API Display GetDisplay();
// Overrides the colour GetSysColor answers for one index (until Reset).
WINSYS_API void SetSysColor(int index, COLORREF color);

// The bytes of pixels the top-level windows' own surfaces hold now (the
// desktop's aside): a window has one from its first drawing while it can be
// seen until it goes.
WINSYS_API size_t WindowSurfaceBytes();
// Called on a drawing thread after a window DC's drawing found its window on
// the screen and before it takes the window's surface (tests make other
// threads act there); null stops it. Reset stops it.
using WindowSurfaceHook = void (*)(HWND window, void* context);
WINSYS_API void SetWindowSurfaceHook(WindowSurfaceHook hook, void* context);

}  // namespace winsys::sim
