// The PDEV and surface entry points: DrvEnablePDEV builds a PDEV from the job
// DEVMODE in a private heap of its own, DrvCompletePDEV records the engine's
// PDEV, DrvEnableSurface makes the device surface, DrvResetPDEV moves a
// running job to a new PDEV, and the disable calls give everything back.
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <new>

#include "core/byte_access.h"
#include "core/font_substitution.h"
#include "core/device_buffer_load.h"
#include "core/job_records.h"
#include "core/module_locks.h"
#include "core/module_state.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/dm_link.h"
#include "render/device/device_fonts.h"
#include "render/device/escape.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

namespace {

constexpr size_t kJobDevmodeSize = sizeof(JobDevmode);
constexpr uint16_t kPublicDevmodeSize = 220;
constexpr uint16_t kPdevDriverExtra = 1356;
constexpr size_t kTrailerOffset = offsetof(JobDevmode, trailerSize);
// Setting 329: 49 bytes of ANSI text at offset 693 of the settings.
constexpr size_t kCarriedTextOffset = 693;
constexpr size_t kCarriedTextSize = 49;

// A DEVMODE is a job DEVMODE when its public part is the 220-byte DEVMODEW
// (so the private part and the trailer lie where this driver put them), its
// private part makes 5576 bytes in all and the trailer says 24. dmSize is
// checked before anything past the public part is read.
bool IsJobDevmode(const DEVMODEW* devmode) {
  if (!devmode) return false;
  ByteSpan head(devmode, kPublicDevmodeSize);
  uint16_t size = 0, extra = 0, trailer = 0;
  if (!head.U16(offsetof(DEVMODEW, dmSize), size) || !head.U16(offsetof(DEVMODEW, dmDriverExtra), extra))
    return false;
  if (size != kPublicDevmodeSize || size + static_cast<size_t>(extra) != kJobDevmodeSize) return false;
  ByteSpan whole(devmode, kJobDevmodeSize);
  return whole.U16(kTrailerOffset, trailer) && trailer == kJobDevmodeTrailerSize;
}

// Takes the settings, the margin override, the DME switch and the
// model-configuration flag out of a job DEVMODE.
void ReadJobDevmode(const DEVMODEW* devmode, SettingsBuffer* settings, MarginOverride* margins, uint32_t* dme,
                    uint32_t* modelConfig) {
  ByteSpan whole(devmode, kJobDevmodeSize);
  whole.Copy(0, settings->bytes, kSettingsBufferSize);
  const uint16_t extra = kPdevDriverExtra;
  ddm_SetValue(5, settings, nullptr, DDMTYPE_WORD, sizeof extra, &extra);
  // The public DEVMODE's own field, whatever the value access makes of it.
  memcpy(settings->bytes + offsetof(DEVMODEW, dmDriverExtra), &extra, sizeof extra);
  whole.U16(offsetof(JobDevmode, paperSize), margins->paperSize);
  whole.U16(offsetof(JobDevmode, driverPaperId), margins->driverPaperId);
  for (int i = 0; i < 4; ++i)
    whole.U16(offsetof(JobDevmode, margins) + 2 * static_cast<size_t>(i), margins->margins[i]);
  whole.U32(offsetof(JobDevmode, dmeSwitch), *dme);
  whole.U32(offsetof(JobDevmode, modelConfigFlag), *modelConfig);
}

// Frees what the PDEV holds and its heap (the PDEV itself lives in the heap).
void FreePdev(Pdev* pdev) {
  if (!pdev) return;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  if (pdev->fontSubstitutes) GlobalFree(pdev->fontSubstitutes);
  pdev_FreePaper(&pdev->documentPaper);
  pdev_FreePaper(&pdev->outputPaper);
  esc_FreePdevData(pdev);
  if (pdev->model) ddm_Close(pdev->model);
  HANDLE heap = pdev->heap;
  pdev->magic = pdev->magicEnd = 0;
  HeapDestroy(heap);
}

// Initialises a PDEV whose settings are in place: device buffer, papers, font
// substitutes, copy count, logical resolution and the fax flag. 1 or 0.
int InitPdev(Pdev* pdev) {
  pdev->state = 0;
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->device = static_cast<DeviceBuffer*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, sizeof(DeviceBuffer)));
  if (!pdev->device || !prv_LoadDeviceBuffer(pdev->printer, pdev->device, pdev->model)) return 0;
  if (!pdev_ComputeDocumentPaper(pdev) || !pdev_ComputeOutputPaper(pdev)) return 0;
  pdev->fontSubstitutes = fsub_LoadStored(pdev->printer);
  if (!pdev->fontSubstitutes) pdev->fontSubstitutes = fsub_BuildDefault(pdev->model);
  if (!pdev->fontSubstitutes) return 0;
  pdev->copyCount = pdev_GetValue(pdev, 12);
  pdev->logicalResolution = static_cast<uint32_t>(pdev_GetValue(pdev, 20) * pdev_GetScale(pdev) / 100);
  pdev->faxJob = ddd_GetProductKind(pdev->mainDdd) == 2 ? 1 : 0;
  pdev->startDocAnnounced = 0;
  return 1;
}

Pdev* CheckedPdev(DHPDEV dhpdev) {
  Pdev* pdev = reinterpret_cast<Pdev*>(dhpdev);
  if (!pdev_IsValid(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

bool EnableSteps(Pdev* pdev, DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG capsSize, GDIINFO* caps,
                 ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer);

// The body of DrvEnablePDEV; every failure gives back what was taken.
Pdev* EnablePdev(DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG capsSize, GDIINFO* caps,
                 ULONG devInfoSize, DEVINFO* devInfo, HDEV hdev, HANDLE printer, bool* outOfMemory) {
  if (!caps || !devInfo || !hdev || !printer) return nullptr;
  HANDLE heap = HeapCreate(0, 8192, 0);
  if (!heap) return nullptr;
  auto* pdev = static_cast<Pdev*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(Pdev)));
  if (!pdev) {
    HeapDestroy(heap);
    return nullptr;
  }
  pdev->heap = heap;
  pdev->printer = printer;
  pdev->hdev = hdev;
  if (!dmb_Load(mod_GetModuleHandle())) {
    HeapDestroy(heap);
    return nullptr;
  }
  const int resources = mod_LoadResDll();
  auto fail = [&]() -> Pdev* {
    FreePdev(pdev);
    if (resources) mod_ReleaseResDll();
    dmb_Release();
    return nullptr;
  };
  if (!IsJobDevmode(devmode)) return fail();
  // The paper names and the device-font records are built in containers
  // that can run out of memory: the enable then fails like any other.
  try {
    return EnableSteps(pdev, devmode, patternCount, patterns, capsSize, caps, devInfoSize, devInfo, printer)
               ? pdev
               : fail();
  } catch (const std::bad_alloc&) {
    *outOfMemory = true;
    return fail();
  }
}

// The enable's steps once the PDEV, its heap, the data-access library and the
// resource file are held; false when one fails.
bool EnableSteps(Pdev* pdev, DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG capsSize, GDIINFO* caps,
                 ULONG devInfoSize, DEVINFO* devInfo, HANDLE printer) {
  SettingsBuffer input;
  ReadJobDevmode(devmode, &input, &pdev->marginOverride, &pdev->dmeSwitch, &pdev->modelConfigFlag);
  {
    ModuleLock lock(LOCK_DDD);
    pdev->model = ddm_Open(printer);
  }
  if (!pdev->model) return false;
  pdev->mainDdd = pdev->model->main;
  pdev->linkedDdd = pdev->model->linked;
  pdev->settings = input;
  // Without device fonts the PDEV still prints: text goes out as glyphs.
  fnt_BuildDeviceFonts(pdev);
  if (!InitPdev(pdev)) return false;
  if (!pdev_FillGdiInfo(pdev, capsSize, caps) || !pdev_FillDevInfo(pdev, devInfoSize, devInfo)) return false;
  if (patterns && patternCount) memset(patterns, 0, patternCount * sizeof(HSURF));
  trc_DumpItems(TRC_CAT_ENABLEPDEV, TEXT("<INPUT  DEVMODE>"), &input, pdev->device);
  trc_DumpItems(TRC_CAT_ENABLEPDEV, TEXT("<OUTPUT DEVMODE>"), &pdev->settings, pdev->device);
  return true;
}

// What the new PDEV takes from the DEVMODE it was made with when the page of
// a running job stays: its paper, orientation, source (and duplex when the
// old settings allow a change of it); the rest of the old settings stays.
void KeepOldSettings(Pdev* oldPdev, Pdev* newPdev) {
  static const uint16_t kTaken[] = {7, 8, 9, 10, 13};
  int16_t taken[5];
  for (size_t i = 0; i < 5; ++i) taken[i] = pdev_GetValue(newPdev, kTaken[i]);
  const int16_t duplex = pdev_GetValue(newPdev, 16);
  WCHAR form[CCHFORMNAME] = {};
  if (const WCHAR* f = pdev_GetString(newPdev, 19)) {
    for (size_t i = 0; i + 1 < CCHFORMNAME; ++i) {
      WCHAR c;
      memcpy(&c, reinterpret_cast<const BYTE*>(f) + 2 * i, sizeof c);
      if (!c) break;
      form[i] = c;
    }
  }
  newPdev->settings = oldPdev->settings;
  for (size_t i = 0; i < 5; ++i) pdev_SetShort(newPdev, kTaken[i], taken[i]);
  ddm_SetValue(19, &newPdev->settings, newPdev->device, DDMTYPE_STRING, -1, form);
  if (pdev_GetBool(oldPdev, 1350)) pdev_SetShort(newPdev, 16, duplex);
}

}  // namespace

DDI_EXPORT DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                                         ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR,
                                         HANDLE hDriver) {
  trc_ReloadConfig();
  trc_Enter(TEXT("DrvEnablePDEV"));
  bool outOfMemory = false;
  Pdev* pdev = EnablePdev(pdm, cPat, phsurfPatterns, cjCaps, reinterpret_cast<GDIINFO*>(pdevcaps), cjDevInfo, pdi,
                          hdev, hDriver, &outOfMemory);
  trc_Leave(TEXT("DrvEnablePDEV RetValue = 0x%08X"), static_cast<unsigned>(reinterpret_cast<uintptr_t>(pdev)));
  if (outOfMemory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<DHPDEV>(pdev);
}

DDI_EXPORT void APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  trc_Enter(TEXT("DrvCompletePDEV"));
  if (Pdev* pdev = CheckedPdev(dhpdev)) pdev->hdev = hdev;
  trc_Leave(TEXT("DrvCompletePDEV"));
}

DDI_EXPORT void APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
  trc_Enter(TEXT("DrvDisablePDEV"));
  if (Pdev* pdev = CheckedPdev(dhpdev)) {
    job_Cleanup(pdev);
    FreePdev(pdev);
    mod_ReleaseResDll();
    dmb_Release();
  }
  trc_Leave(TEXT("DrvDisablePDEV"));
}

DDI_EXPORT HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
  trc_Enter(TEXT("DrvEnableSurface"));
  HSURF surface = nullptr;
  PrintableArea area;
  Pdev* pdev = CheckedPdev(dhpdev);
  if (pdev && pdev_GetPrintableArea(pdev, 1, &area)) {
    const int32_t dpi = pdev_GetValue(pdev, 20);
    SIZEL size = {area.printableWidth * dpi / 254, area.printableHeight * dpi / 254};
    surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
    if (surface && !EngAssociateSurface(surface, pdev->hdev,
                                        HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH |
                                            HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS |
                                            HOOK_STRETCHBLTROP)) {
      EngDeleteSurface(surface);
      surface = nullptr;
    }
    pdev->surface = surface;
  }
  trc_Leave(TEXT("DrvEnableSurface RetValue = 0x%08X"), static_cast<unsigned>(reinterpret_cast<uintptr_t>(surface)));
  return surface;
}

DDI_EXPORT void APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
  trc_Enter(TEXT("DrvDisableSurface"));
  if (Pdev* pdev = CheckedPdev(dhpdev)) {
    job_Cleanup(pdev);
    if (pdev->surface) EngDeleteSurface(pdev->surface);
    pdev->surface = nullptr;
  }
  trc_Leave(TEXT("DrvDisableSurface"));
}

// Moves a running job (a started document, or one announced by escape 0x5020)
// from the old PDEV to the new one; the old one keeps no part of it.
DDI_EXPORT BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  trc_Enter(TEXT("DrvResetPDEV"));
  BOOL result = FALSE;
  Pdev* oldPdev = reinterpret_cast<Pdev*>(dhpdevOld);
  Pdev* newPdev = reinterpret_cast<Pdev*>(dhpdevNew);
  const bool valid = pdev_IsValid(oldPdev) && pdev_IsValid(newPdev);
  // A failed document stays failed, whichever PDEV it goes on with.
  if (valid && (oldPdev->state & PS_DOC_FAILED)) newPdev->state |= PS_DOC_FAILED;
  if (!valid || ((oldPdev->state & PS_DOC_STARTED) && !oldPdev->graphics)) {
    // A started document without its drawing state has no job to move.
    SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    bool refused = false;
    if (oldPdev->state & PS_DOC_STARTED) newPdev->jobStartOption = oldPdev->jobStartOption;
    if ((oldPdev->state & PS_DOC_STARTED) || oldPdev->startDocAnnounced) {
      newPdev->resetMarginOverride = newPdev->marginOverride;
      newPdev->marginOverride = oldPdev->marginOverride;
      if (oldPdev->state & PS_PAGES_BEGUN) {
        KeepOldSettings(oldPdev, newPdev);
        // Where the job's paper may not change, the sheets stay on the old
        // output paper, its DDD paper with it.
        if (!oldPdev->layout.paperMayChange) {
          pdev_FreePaper(&newPdev->outputPaper);
          newPdev->outputPaper = oldPdev->outputPaper;
          oldPdev->outputPaper.dddPaper = nullptr;
        }
      } else {
        memcpy(newPdev->settings.bytes + kNdevOffset, oldPdev->settings.bytes + kNdevOffset, kNdevSize);
        if (oldPdev->faxJob) job_CopyFaxSettings(newPdev, oldPdev);
      }
      refused = job_MoveJob(newPdev, oldPdev) != 0;
      esc_MoveJobData(newPdev, oldPdev);
      newPdev->state |= PS_JOB_CARRIED | (oldPdev->state & (PS_DOC_STARTED | PS_PAGES_BEGUN));
      oldPdev->state &= ~(PS_DOC_STARTED | PS_PAGES_BEGUN);
      newPdev->startDocAnnounced = oldPdev->startDocAnnounced;
    }
    newPdev->firstPageSettings = oldPdev->firstPageSettings;
    // The text is copied within its 49 bytes and always ends there.
    BYTE* text = newPdev->settings.bytes + kCarriedTextOffset;
    memset(text, 0, kCarriedTextSize);
    const BYTE* from = oldPdev->settings.bytes + kCarriedTextOffset;
    for (size_t i = 0; i + 1 < kCarriedTextSize && from[i]; ++i) text[i] = from[i];
    trc_DumpItems(TRC_CAT_RESETPDEV, TEXT("<OLD DEVMODE>"), &oldPdev->settings, oldPdev->device);
    trc_DumpItems(TRC_CAT_RESETPDEV, TEXT("<NEW DEVMODE>"), &newPdev->settings, newPdev->device);
    result = refused ? FALSE : TRUE;
  }
  trc_Leave(TEXT("DrvResetPDEV RetValue = %d"), result);
  return result;
}
