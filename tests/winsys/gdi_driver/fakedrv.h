// A small printer graphics driver for the GDI client's tests: it records the
// DDI calls it gets and does what the test's script says. The test loads the
// same library and reaches the script through the export "fakedrv_Script".
#pragma once
#include <string>
#include <vector>

#include <windows.h>
#include <winddi.h>

// What one DrvTextOut was handed.
// One glyph as the driver is handed it: its bitmap and the box of its
// outline's points (28.4, y down), both relative to the glyph's origin.
struct FakeGlyph {
  POINTL bitsOrigin{};
  SIZEL bitsSize{};
  std::vector<BYTE> bits;  // rows of (cx + 7) / 8 bytes
  bool outline = false;    // the outline has points
  RECTL outlineBox{};
};

struct FakeTextCall {
  std::u16string text;           // the STROBJ's string
  std::vector<HGLYPH> glyphs;    // by STROBJ_bEnum
  std::vector<POINTL> positions;
  bool inPgp = false;            // the glyphs also stood in STROBJ.pgp
  FLONG accel = 0;
  ULONG charInc = 0;
  RECTL background{};
  ULONG iUniq = 0;
  FLONG fontType = 0;
  std::u16string family, face;   // of FONTOBJ_pifi
  USHORT weight = 0;
  SHORT unitsPerEm = 0;
  LONG emFix = 0;                // the font transform of (0, fwdUnitsPerEm), XF_LTOFX: the em in 28.4
  LONG emFixX = 0;               // and its x part (not 0 when the text is turned)
  ULONG fore = 0;
  bool opaque = false;
  RECTL opaqueRect{};
  ULONG opaqueColor = 0;
  std::vector<RECTL> extra;      // up to the all-zero end
  std::string clip;              // " clip l,t,r,b ..." as for the path calls
  MIX mix = 0;
  // The first glyph: its outline (28.4, y down, relative to its origin) and bitmap.
  std::vector<POINTFIX> outline;
  size_t contours = 0;
  SIZEL bitsSize{};
  POINTL bitsOrigin{};
  std::vector<BYTE> bits;
  std::vector<FakeGlyph> every;  // each glyph, when the script asks for them
};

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
  SIZEL surfaceSize{100, 200};    // the surface DrvEnableSurface makes
  bool failDrawing = false;       // the path entry points answer FALSE
  PATHOBJ* lastPath = nullptr;    // the objects of the last path call, kept
  BRUSHOBJ* lastBrush = nullptr;  // past it to show they die with the call
  FLONG hooks = 0;                // besides HOOK_BITBLT, for EngAssociateSurface
  bool leaveToEngine = false;     // the blit entry points hand the call to EngBitBlt / EngStretchBltROP
  std::vector<BYTE> copiedBits;   // DrvCopyBits: the source's rows (3 bytes a pixel), top first
  bool realizeBrushes = true;     // DrvRealizeBrush answers TRUE
  std::vector<ULONG> indexedPalette;  // the device palette is PAL_INDEXED with these colours (else PAL_BGR)
  std::vector<FakeTextCall> texts;    // every DrvTextOut
  FONTOBJ* lastFont = nullptr;        // the last DrvTextOut's objects, kept past the call
  STROBJ* lastString = nullptr;
  bool hangFontData = false;          // DrvTextOut sets FONTOBJ.pvConsumer (DrvDestroyFont frees it)
  bool everyGlyph = false;            // DrvTextOut asks for every glyph's bitmap and outline
};
typedef FakeDriverScript*(WINAPI* PFN_fakedrv_Script)(void);
