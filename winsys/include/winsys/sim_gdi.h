// Control API of the GDI engine and client (winsys/src/gdi, winsys/src/gdi_client):
// the document events a printer DC sent, the engine's call log
// and faults, the driver calls the client made, and GDI leak reports.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../windows.h"

namespace winsys::sim {

// Document events the GDI client sent to the printers' user-interface
// libraries (the drivers' configuration files), in order, since the last
// Reset: the printer, the event (DOCUMENTEVENT_*) and what the library
// answered. A configuration file without DrvDocumentEvent gets none.
struct DocumentEventCall {
  std::u16string printer;
  int event = 0;
  int result = 0;
};
WINSYS_API std::vector<DocumentEventCall> DocumentEventCalls();

// Engine services the drivers called, in order: the function name and a
// short account of its arguments and result ("EngCreatePalette(mode 8) -> ok").
struct EngineCall {
  std::string function;
  std::string detail;
  bool failed = false;
};
WINSYS_API std::vector<EngineCall> EngineCalls();
// Each engine service is a fault point under its own name
// ("EngCreatePalette", "EngCreateDeviceSurface", "EngAssociateSurface",
// "EngDeleteSurface", "EngDeletePalette", "EngEraseSurface",
// "EngComputeGlyphSet") and of the group "gdi.engine" (see FailCall).

// Driver entry points the GDI client called, in order, each with its answer:
// "DrvEnablePDEV -> ok", "DrvEndDoc(1) -> ok", "DrvStartDoc -> failed".
WINSYS_API std::vector<std::string> DriverCalls();

// Empties the three logs above; the leak reports below stay. For a program
// that draws on one printer DC for a long time (each log grows with every
// call until the next Reset).
WINSYS_API void ForgetGdiCalls();

// One line per PDEV whose driver kept engine objects after DrvDisablePDEV
// ("PDEV of Printer X: 1 palette"), since the last Reset.
WINSYS_API std::vector<std::string> GdiLeakReports();
// GDI objects alive now (DCs, PDEVs, surfaces, palettes, engine memory).
WINSYS_API size_t LiveGdiObjects();
// Printer-driver libraries the GDI client holds (enabled, not yet disabled).
WINSYS_API size_t LoadedGraphicsDrivers();
// A printer's driver is handed only the glyphs of a string whose ink can
// reach the device's surface. Off, it is handed every glyph: the reference a
// test compares what reaches the page with. Reset turns it on.
WINSYS_API void SetGlyphCull(bool on);

}  // namespace winsys::sim
