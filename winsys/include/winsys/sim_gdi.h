// Control API of the GDI engine and client (winsys/src/gdi, winsys/src/gdi_client):
// the job DEVMODE a printer DC enables its PDEV with, the engine's call log
// and faults, the driver calls the client made, and GDI leak reports.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../windows.h"

namespace winsys::sim {

// Where a printer DC's job DEVMODE comes from. On Windows the driver's user
// interface hands it to GDI in a document event; until that exists a test (or
// tolvprint) supplies it here: the source gets the printer handle the DC
// opened, the printer's name and the application's DEVMODE (null when none)
// and answers the bytes GDI passes to DrvEnablePDEV and DrvResetPDEV. Without
// a source, the application's DEVMODE (else the printer's) goes as it is.
using JobDevmodeSource =
    std::function<std::vector<BYTE>(HANDLE printer, const std::u16string& printerName, const DEVMODEW* application)>;
WINSYS_API void SetJobDevmodeSource(JobDevmodeSource source);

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

// One line per PDEV whose driver kept engine objects after DrvDisablePDEV
// ("PDEV of Printer X: 1 palette"), since the last Reset.
WINSYS_API std::vector<std::string> GdiLeakReports();
// GDI objects alive now (DCs, PDEVs, surfaces, palettes, engine memory).
WINSYS_API size_t LiveGdiObjects();
// Printer-driver libraries the GDI client holds (enabled, not yet disabled).
WINSYS_API size_t LoadedGraphicsDrivers();

}  // namespace winsys::sim
