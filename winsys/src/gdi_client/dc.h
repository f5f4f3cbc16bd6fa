// The DC table of the GDI client: window, display, memory and printer DCs,
// their state and its saved copies. A printer DC also holds the driver it
// loaded and the PDEV and surface the driver enabled (printer_dc.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gdi_objects.h"

namespace winsys::gdi {

struct DcState {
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
int PrinterEscape(Dc& dc, int escape, int cjIn, const void* in, int cjOut, void* out);

}  // namespace winsys::gdi
