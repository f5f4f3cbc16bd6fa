// The text and font entry points, until their own code exists: each
// checks its PDEV and answers as the engine would for a device that draws
// nothing of its own (no device fonts).
#include <windows.h>
#include <winddi.h>

#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/pdev.h"

// cFonts is 0: GDI asks for no device fonts.
DDI_EXPORT PVOID APIENTRY DrvQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*) {
  trc_Enter(TEXT("DrvQueryFont"));
  SetLastError(ERROR_INVALID_PARAMETER);
  trc_Leave(TEXT("DrvQueryFont RetValue = 0x%08X"), 0u);
  return nullptr;
}

DDI_EXPORT PVOID APIENTRY DrvQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) {
  trc_Enter(TEXT("DrvQueryFontTree"));
  SetLastError(ERROR_INVALID_PARAMETER);
  trc_Leave(TEXT("DrvQueryFontTree RetValue = 0x%08X"), 0u);
  return nullptr;
}

DDI_EXPORT LONG APIENTRY DrvQueryFontData(DHPDEV, void*, ULONG, HGLYPH, void*, PVOID, ULONG) {
  trc_Enter(TEXT("DrvQueryFontData"));
  const LONG result = -1;  // FD_ERROR
  trc_Leave(TEXT("DrvQueryFontData RetValue = %ld"), static_cast<long>(result));
  return result;
}

DDI_EXPORT BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV, void*, ULONG, HGLYPH*, PVOID, ULONG) {
  trc_Enter(TEXT("DrvQueryAdvanceWidths"));
  const BOOL result = FALSE;
  trc_Leave(TEXT("DrvQueryAdvanceWidths RetValue = %d"), result);
  return result;
}
