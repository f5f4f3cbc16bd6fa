// A small printer graphics driver for the GDI client's tests: it records the
// DDI calls it gets and does what the test's script says. The test loads the
// same library and reaches the script through the export "fakedrv_Script".
#pragma once
#include <string>
#include <vector>

#include <windows.h>
#include <winddi.h>

struct FakeDriverScript {
  std::vector<std::string> calls;  // "DrvEnablePDEV", "DrvEndDoc 1" ...
  bool failEnableDriver = false;
  bool failEnablePdev = false;
  bool failEnableSurface = false;
  bool failStartDoc = false;
  bool failResetPdev = false;
  bool leakPalette = false;    // DrvEnablePDEV makes a palette DrvDisablePDEV does not delete
  bool kernelMode = false;     // DrvQueryDriverInfo says the driver is not a user-mode one
  std::vector<BYTE> lastDevmode;  // the DEVMODE of the last DrvEnablePDEV
  HANDLE lastPrinter = nullptr;
  DWORD lastJobId = 0;
  GDIINFO caps{};                 // what DrvEnablePDEV reports
  bool failDrawing = false;       // the path entry points answer FALSE
  PATHOBJ* lastPath = nullptr;    // the objects of the last path call, kept
  BRUSHOBJ* lastBrush = nullptr;  // past it to show they die with the call
  FLONG hooks = 0;                // besides HOOK_BITBLT, for EngAssociateSurface
  bool leaveToEngine = false;     // the blit entry points hand the call to EngBitBlt / EngStretchBltROP
  std::vector<BYTE> copiedBits;   // DrvCopyBits: the source's rows (3 bytes a pixel), top first
  bool realizeBrushes = true;     // DrvRealizeBrush answers TRUE
  std::vector<ULONG> indexedPalette;  // the device palette is PAL_INDEXED with these colours (else PAL_BGR)
};
typedef FakeDriverScript*(WINAPI* PFN_fakedrv_Script)(void);
