// The simulated screen: its capabilities for display, window and memory DCs,
// the system metrics that follow its dots per inch, and the system colours.
#include <array>
#include <mutex>

#include "../internal.h"
#include "display.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct DisplayState {
  std::mutex lock;
  sim::Display display;
  std::array<COLORREF, 31> colors{};
  std::array<bool, 31> overridden{};
};

DisplayState& D() {
  static auto* d = new DisplayState;
  return *d;
}

sim::Display Current() {
  std::lock_guard<std::mutex> g(D().lock);
  return D().display;
}

internal::ResetHook g_resetDisplayMetrics([] {
  std::lock_guard<std::mutex> g(D().lock);
  D().display = sim::Display{};
  D().overridden.fill(false);
});

// The colours of a freshly installed system, by COLOR_* index (0x00BBGGRR).
constexpr COLORREF kDefaultColors[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

int AtDpi(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

}  // namespace

int DisplayDeviceCaps(int index) {
  const sim::Display d = Current();
  const bool palette = d.bitsPerPixel == 8;
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case BITSPIXEL: return d.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return d.dpi;
    case HORZRES: return d.width;
    case VERTRES: return d.height;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
  }
  return 0;
}

}  // namespace winsys::gdi

namespace winsys::sim {

BOOL SetDisplay(const Display& display) {
  const int bpp = display.bitsPerPixel;
  if ((bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || display.dpi < 48 || display.dpi > 480 ||
      display.width < 1 || display.width > 16384 || display.height < 1 || display.height > 16384)
    return FALSE;
  std::lock_guard<std::mutex> g(gdi::D().lock);
  gdi::D().display = display;
  return TRUE;
}

Display GetDisplay() { return gdi::Current(); }

void SetSysColor(int index, COLORREF color) {
  if (index < 0 || index >= static_cast<int>(gdi::D().colors.size())) return;
  std::lock_guard<std::mutex> g(gdi::D().lock);
  gdi::D().colors[static_cast<size_t>(index)] = color;
  gdi::D().overridden[static_cast<size_t>(index)] = true;
}

}  // namespace winsys::sim

extern "C" {

// Metrics of the simulated screen; the sizes of frames, bars and icons grow
// with its dots per inch as on Windows. Unknown indexes answer 0.
int WINAPI GetSystemMetrics(int nIndex) {
  const winsys::sim::Display d = winsys::gdi::Current();
  using winsys::gdi::AtDpi;
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return d.width;
    case SM_CYSCREEN: return d.height;
    case SM_CYFULLSCREEN: return d.height - AtDpi(23, d.dpi);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return AtDpi(17, d.dpi);
    case SM_CYCAPTION: return AtDpi(23, d.dpi);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return AtDpi(32, d.dpi);
    case SM_CXSMICON:
    case SM_CYSMICON: return AtDpi(16, d.dpi);
    case SM_CYMENU: return AtDpi(20, d.dpi);
    case SM_CMONITORS: return 1;
  }
  return 0;
}

// A system colour (COLOR_*); 0 for an index Windows does not know.
DWORD WINAPI GetSysColor(int nIndex) {
  auto& d = winsys::gdi::D();
  if (nIndex < 0 || nIndex >= static_cast<int>(d.colors.size())) return 0;
  std::lock_guard<std::mutex> g(d.lock);
  const auto i = static_cast<size_t>(nIndex);
  return d.overridden[i] ? d.colors[i] : winsys::gdi::kDefaultColors[i];
}

}  // extern "C"
