// The DC table of the GDI client: window, display, memory and printer DCs,
// their state and its saved copies. A printer DC also holds the driver it
// loaded and the PDEV and surface the driver enabled (printer_dc.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gdi_objects.h"

namespace winsys::gdi {

// A pen or brush as selected: the DC keeps its own copy, so deleting the
// object later never leaves the DC pointing at freed memory.
struct PenAttrs {
  int style = PS_SOLID;
  int width = 0;  // 0: one device pixel (cosmetic)
  COLORREF color = 0;
};
struct BrushAttrs {
  UINT style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
};
struct PenObject : GdiObject {
  PenAttrs attrs;
};
struct BrushObject : GdiObject {
  BrushAttrs attrs;
};

struct DcState {
  PenAttrs pen;
  BrushAttrs brush;
  HGDIOBJ penHandle = nullptr;    // null: the default black pen
  HGDIOBJ brushHandle = nullptr;  // null: the default white brush
  POINT position{0, 0};           // the current position, logical units
  // Logical to device: (p - windowOrg) * viewportExt / windowExt + viewportOrg;
  // the extents count only in MM_ANISOTROPIC.
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  int polyFillMode = ALTERNATE;
  bool clipped = false;  // drawing stays inside clip (device units, right and bottom outside)
  RECT clip{0, 0, 0, 0};
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int mapMode = MM_TEXT;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
};

enum class DcKind { Window, Display, Memory, Printer };

struct PrinterDevice;  // printer_dc.cpp

struct Dc : GdiObject {
  DcKind kind = DcKind::Display;
  HWND window = nullptr;  // GetDC's window (null: the desktop)
  DcState state;
  std::vector<DcState> saved;
  std::shared_ptr<PrinterDevice> printer;
  ~Dc() override;
};

std::shared_ptr<Dc> FindDc(HDC hdc);

// Printer DCs (printer_dc.cpp).
HDC CreatePrinterDc(LPCWSTR device, const DEVMODEW* devmode);
// Gives back everything the printer DC holds (document, surface, PDEV,
// printer handle, driver); called by DeleteDC and when a world is reset.
void ReleasePrinter(Dc& dc);
int PrinterDeviceCaps(const Dc& dc, int index);
// Hands one path to the printer's driver: a stroke (strokeColor set), a
// fill (fillColor set) or both. FALSE when the DC has no surface yet or the
// driver draws no paths.
struct PathDraw {
  const PenAttrs* pen = nullptr;      // stroke with this pen
  const BrushAttrs* brush = nullptr;  // fill with this brush
  FLONG fillMode = FP_ALTERNATEMODE;
};
BOOL PrinterDrawPath(Dc& dc, PATHOBJ* path, const PathDraw& draw);
int PrinterEscape(Dc& dc, int escape, int cjIn, const void* in, int cjOut, void* out);

}  // namespace winsys::gdi
