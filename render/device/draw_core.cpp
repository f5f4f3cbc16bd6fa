// The common blit and path outputs, until the image and path output exist:
// each checks the PDEV of its surface and draws nothing of its own.
#include "render/device/draw_entry.h"
#include "render/device/pdev.h"

BOOL bmp_BlitCore(SURFOBJ* target, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, POINTL*, POINTL*,
                  BRUSHOBJ*, POINTL*, DWORD, int, void*, ULONG) {
  return pdev_FromSurface(target) ? TRUE : FALSE;
}

BOOL bmp_DrawPathCore(SURFOBJ* surface, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*,
                      ULONG, FLONG, int) {
  return pdev_FromSurface(surface) ? TRUE : FALSE;
}
