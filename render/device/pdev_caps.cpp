// What the driver tells GDI about its device: GDIINFO and DEVINFO.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "render/device/pdev.h"
#include "render/job/app_escapes.h"

namespace {

constexpr ULONG kGdiInfoSize = 320;
constexpr ULONG kDevInfoSize = 312;
static_assert(sizeof(GDIINFO) == kGdiInfoSize || sizeof(void*) != 8, "GDIINFO as GDI knows it");
static_assert(sizeof(DEVINFO) == kDevInfoSize || sizeof(void*) != 8, "DEVINFO as GDI knows it");

ULONG HalftonePatternSize(int32_t dpi) {
  if (dpi < 180) return 3;
  if (dpi < 400) return 5;
  if (dpi < 900) return 7;
  if (dpi < 1200) return 9;
  if (dpi < 1800) return 11;
  if (dpi < 2400) return 13;
  return 15;
}

// The device's primaries and dyes, fixed for the model family.
const COLORINFO kColorInfo = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0},  {2000, 2450, 0}, {5210, 2100, 0},
    {4750, 5100, 0}, {3127, 3290, 0}, 12500,           12500,           12500,
    585,             120,             0,               0,               0,
    10000,
};

void SetFace(LOGFONTW* font, const WCHAR* face) {
  memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  for (int i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) font->lfFaceName[i] = face[i];
}

}  // namespace

int pdev_FillGdiInfo(Pdev* pdev, ULONG capsSize, GDIINFO* caps) {
  PrintableArea area;
  if (!pdev_GetPrintableArea(pdev, 0, &area)) return 0;
  const int32_t dpi = pdev_GetValue(pdev, 20);
  const int32_t scale = pdev_GetScale(pdev);
  const bool color = pdev_GetValue(pdev, 15) == DMCOLOR_COLOR;
  GDIINFO g;
  memset(&g, 0, sizeof g);
  g.ulVersion = 0x400;
  g.ulTechnology = DT_RASPRINTER;
  g.ulHorzSize = static_cast<ULONG>(area.printableWidth * 10 / scale);
  g.ulVertSize = static_cast<ULONG>(area.printableHeight * 10 / scale);
  g.ulHorzRes = static_cast<ULONG>(area.printableWidth * dpi / 254);
  g.ulVertRes = static_cast<ULONG>(area.printableHeight * dpi / 254);
  g.cBitsPixel = color ? 24 : 1;
  g.cPlanes = 1;
  g.ulNumColors = color ? (pdev_GetValue(pdev, 464) == 1 ? 0xFFFFFF : 16) : 2;
  g.flRaster = 0;
  g.ulLogPixelsX = g.ulLogPixelsY = pdev->logicalResolution;
  g.flTextCaps = 0x19F7;
  g.ulAspectX = g.ulAspectY = static_cast<ULONG>(dpi);
  g.ulAspectXY = static_cast<ULONG>(dpi * 1414 / 1000);
  g.xStyleStep = g.yStyleStep = 1;
  g.denStyleStep = dpi / 25;
  g.ptlPhysOffset.x = area.offsetX * dpi / 254;
  g.ptlPhysOffset.y = area.offsetY * dpi / 254;
  g.szlPhysSize.cx = area.paperWidth * dpi / 254;
  g.szlPhysSize.cy = area.paperHeight * dpi / 254;
  g.ciDevice = kColorInfo;
  g.ulHTPatternSize = HalftonePatternSize(dpi);
  g.ulHTOutputFormat = color ? (pdev_GetValue(pdev, 270) == 1 ? 0 : 2) : 0;
  g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  memcpy(caps, &g, capsSize < kGdiInfoSize ? capsSize : kGdiInfoSize);
  // The application escapes start from the job's settings; a model whose
  // colour class cannot be read still prints (the overrides stay cleared).
  esc_InitAppState(pdev);
  return 1;
}

int pdev_FillDevInfo(Pdev* pdev, ULONG devInfoSize, DEVINFO* devInfo) {
  const int32_t dpi = pdev_GetValue(pdev, 20);
  DEVINFO d;
  memset(&d, 0, sizeof d);
  d.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE |
                     GCAPS_OPAQUERECT;
  if (!pdev_GetBool(pdev, 1333)) d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  d.lfDefaultFont.lfHeight = -(10 * dpi / 72);
  d.lfDefaultFont.lfCharSet = DEFAULT_CHARSET;
  d.lfAnsiVarFont = d.lfDefaultFont;
  d.lfAnsiVarFont.lfCharSet = ANSI_CHARSET;
  d.lfAnsiVarFont.lfPitchAndFamily = 0x22;
  SetFace(&d.lfAnsiVarFont, TEXT("Helvetica"));
  d.lfAnsiFixFont = d.lfDefaultFont;
  d.lfAnsiFixFont.lfCharSet = ANSI_CHARSET;
  d.lfAnsiFixFont.lfPitchAndFamily = 0x31;
  SetFace(&d.lfAnsiFixFont, TEXT("Courier"));
  d.cFonts = 0;
  d.iDitherFormat = BMF_24BPP;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (!pdev->palette) return 0;
  d.hpalDefault = pdev->palette;
  memcpy(devInfo, &d, devInfoSize < kDevInfoSize ? devInfoSize : kDevInfoSize);
  return 1;
}
