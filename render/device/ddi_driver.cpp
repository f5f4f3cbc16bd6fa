// Driver enable and disable: the function table GDI gets, the process-wide
// locks and the shared glyph set, and the driver information query.
#include <windows.h>
#include <winddi.h>

#include "core/module_locks.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/device_fonts.h"

namespace {

constexpr ULONG kMinimumEngineVersion = 0x20000;
constexpr ULONG kDriverVersion = 0x20000;
constexpr ULONG kMinimumBuffer = 16;  // a DRVENABLEDATA

PFN Fn(void* function) { return reinterpret_cast<PFN>(function); }

// The table in the order GDI gets it.
const DRVFN kFunctions[] = {
    {INDEX_DrvEnablePDEV, Fn(reinterpret_cast<void*>(&DrvEnablePDEV))},
    {INDEX_DrvResetPDEV, Fn(reinterpret_cast<void*>(&DrvResetPDEV))},
    {INDEX_DrvCompletePDEV, Fn(reinterpret_cast<void*>(&DrvCompletePDEV))},
    {INDEX_DrvDisablePDEV, Fn(reinterpret_cast<void*>(&DrvDisablePDEV))},
    {INDEX_DrvEnableSurface, Fn(reinterpret_cast<void*>(&DrvEnableSurface))},
    {INDEX_DrvDisableSurface, Fn(reinterpret_cast<void*>(&DrvDisableSurface))},
    {INDEX_DrvBitBlt, Fn(reinterpret_cast<void*>(&DrvBitBlt))},
    {INDEX_DrvStretchBlt, Fn(reinterpret_cast<void*>(&DrvStretchBlt))},
    {INDEX_DrvCopyBits, Fn(reinterpret_cast<void*>(&DrvCopyBits))},
    {INDEX_DrvTextOut, Fn(reinterpret_cast<void*>(&DrvTextOut))},
    {INDEX_DrvQueryFont, Fn(reinterpret_cast<void*>(&DrvQueryFont))},
    {INDEX_DrvQueryFontTree, Fn(reinterpret_cast<void*>(&DrvQueryFontTree))},
    {INDEX_DrvQueryFontData, Fn(reinterpret_cast<void*>(&DrvQueryFontData))},
    {INDEX_DrvQueryAdvanceWidths, Fn(reinterpret_cast<void*>(&DrvQueryAdvanceWidths))},
    {INDEX_DrvSendPage, Fn(reinterpret_cast<void*>(&DrvSendPage))},
    {INDEX_DrvStrokePath, Fn(reinterpret_cast<void*>(&DrvStrokePath))},
    {INDEX_DrvFillPath, Fn(reinterpret_cast<void*>(&DrvFillPath))},
    {INDEX_DrvStrokeAndFillPath, Fn(reinterpret_cast<void*>(&DrvStrokeAndFillPath))},
    {INDEX_DrvRealizeBrush, Fn(reinterpret_cast<void*>(&DrvRealizeBrush))},
    {INDEX_DrvStartPage, Fn(reinterpret_cast<void*>(&DrvStartPage))},
    {INDEX_DrvStartDoc, Fn(reinterpret_cast<void*>(&DrvStartDoc))},
    {INDEX_DrvEscape, Fn(reinterpret_cast<void*>(&DrvEscape))},
    {INDEX_DrvEndDoc, Fn(reinterpret_cast<void*>(&DrvEndDoc))},
    {INDEX_DrvGetGlyphMode, Fn(reinterpret_cast<void*>(&DrvGetGlyphMode))},
    {INDEX_DrvStretchBltROP, Fn(reinterpret_cast<void*>(&DrvStretchBltROP))},
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == 25, "the driver function table has 25 entries");

CRITICAL_SECTION g_fontLock;
bool g_fontLockMade = false;
FD_GLYPHSET* g_glyphSet = nullptr;

void DeleteCoreLocks() {
  for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
}

}  // namespace

FD_GLYPHSET* ddi_SharedGlyphSet() { return g_glyphSet; }
void ddi_EnterFontLock() {
  if (g_fontLockMade) EnterCriticalSection(&g_fontLock);
}
void ddi_LeaveFontLock() {
  if (g_fontLockMade) LeaveCriticalSection(&g_fontLock);
}

// Refuses an engine older than 0x20000 or a buffer under 16 bytes
// (ERROR_BAD_DRIVER_LEVEL). Otherwise fills the table and creates the locks
// and the shared glyph set; TRUE only when all of them exist. GDI does not
// call DrvDisableDriver after a failure, so a failure keeps nothing.
DDI_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  trc_Enter(TEXT("DrvEnableDriver"));
  BOOL result = FALSE;
  if (iEngineVersion < kMinimumEngineVersion || cj < kMinimumBuffer || !pded) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
  } else {
    pded->iDriverVersion = kDriverVersion;
    pded->c = sizeof kFunctions / sizeof kFunctions[0];
    pded->pdrvfn = const_cast<DRVFN*>(kFunctions);
    bool locks = true;
    for (LockId id = 0; id < LOCK_COUNT; ++id) locks = mod_InitLock(id) && locks;
    if (locks) {
      g_fontLockMade = InitializeCriticalSectionAndSpinCount(&g_fontLock, 4000) != FALSE;
      if (g_fontLockMade) {
        EnterCriticalSection(&g_fontLock);
        g_glyphSet = EngComputeGlyphSet(0, 0, 256);
        LeaveCriticalSection(&g_fontLock);
      }
    }
    result = g_glyphSet ? TRUE : FALSE;
    if (!result) {
      if (g_fontLockMade) DeleteCriticalSection(&g_fontLock);
      g_fontLockMade = false;
      DeleteCoreLocks();
    }
  }
  trc_Leave(TEXT("DrvEnableDriver RetValue = %d"), result);
  return result;
}

DDI_EXPORT void APIENTRY DrvDisableDriver(void) {
  trc_Enter(TEXT("DrvDisableDriver"));
  DeleteCoreLocks();
  if (g_fontLockMade) {
    EnterCriticalSection(&g_fontLock);
    if (g_glyphSet) EngFreeMem(g_glyphSet);
    g_glyphSet = nullptr;
    fnt_ForgetUnicodeGlyphSet();
    LeaveCriticalSection(&g_fontLock);
    DeleteCriticalSection(&g_fontLock);
    g_fontLockMade = false;
  }
  trc_Leave(TEXT("DrvDisableDriver"));
}

// DRVQUERY_USERMODE: 4 bytes needed; TRUE stored in a buffer of at least 4.
DDI_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  trc_Enter(TEXT("DrvQueryDriverInfo"));
  BOOL result = FALSE;
  if (dwMode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
    } else {
      const DWORD userMode = TRUE;
      memcpy(pBuffer, &userMode, sizeof userMode);
      result = TRUE;
    }
  }
  trc_Leave(TEXT("DrvQueryDriverInfo RetValue = %d"), result);
  return result;
}

DDI_EXPORT ULONG APIENTRY DrvGetGlyphMode(DHPDEV, void*) {
  trc_Enter(TEXT("DrvGetGlyphMode"));
  const ULONG mode = FO_HGLYPHS;
  trc_Leave(TEXT("DrvGetGlyphMode RetValue = %ld"), static_cast<long>(mode));
  return mode;
}
