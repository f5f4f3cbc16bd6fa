// DrvDocumentProperties and DrvAdvancedDocumentProperties, and the DEVMODE
// they answer when no sheet is shown.
#include "ui/shell/document_properties.h"

#include <cstring>
#include <new>

#include "core/byte_access.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/module_locks.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "core/trace_log.h"
#include "ui/shell/devmode_input.h"
#include "ui/shell/export_frame.h"
#include "ui/shell/property_sheets.h"

namespace {

constexpr LONG kDevmodeBytes = static_cast<LONG>(kDevmodeSize);
constexpr DWORD kPublicBytes = sizeof(DEVMODEW);
// DM_ADVANCED | DM_PROMPT | DM_COPY: the advanced sheet.
constexpr DWORD kAdvancedMode = DM_ADVANCED | DM_PROMPT | DM_COPY;

bool g_oneTimeCheckDone = false;  // guarded by LOCK_DOCPROPS_ONCE

// The bytes of the answer the caller's block can take. A global block that
// setting 1341 lets us measure gets 1576 or the public 220 bytes, or nothing
// when it holds less; otherwise 1576, or 220 for a caller whose own DEVMODE
// carries no private part.
LONG BytesToCopy(const DOCUMENTPROPERTYHEADER* h, SettingsBuffer* settings, const DevmodeInput& input) {
  uint32_t measure = 0;
  ddm_GetUIntValue(1341, settings, nullptr, &measure);
  const SIZE_T global = measure ? sys_GetGlobalSize(h->pdmOut) : 0;
  if (global) {
    if (global >= kDevmodeSize) return kDevmodeBytes;
    return global >= kPublicBytes ? static_cast<LONG>(kPublicBytes) : 0;
  }
  if (input.buffer && input.Valid(2) && input.Valid(4) && input.Value(5) == 0) return static_cast<LONG>(kPublicBytes);
  return kDevmodeBytes;
}

LONG Answer(DOCUMENTPROPERTYHEADER* h) {
  SettingsModel* model = ddm_Open(h->hPrinter);
  if (!model) return -1;
  SettingsBuffer* settings = static_cast<SettingsBuffer*>(prv_AllocSettingsBuffer(0));
  DeviceBuffer* device = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  DevmodeInput input(h->pdmIn);
  LONG result = -1;
  DWORD size = kDevmodeSize;
  int produced = 0;
  void* info = settings && device ? dmx_GetPrinterInfoDevmode(h->hPrinter, model, reinterpret_cast<DEVMODEW*>(settings),
                                                              &size, &produced)
                                  : nullptr;
  if (info) GlobalFree(info);
  bool ok = info && produced && prv_LoadDeviceBuffer(h->hPrinter, device, model);
  if (ok && h->pdmIn && !(h->fMode & DM_USER_DEFAULT) && input.Valid(4)) {
    ok = dmx_MergeDevmode(model, settings, h->pdmIn, device, h->hPrinter, DMX_RES_OPTIONS) &&
         psh_CopyAppColor(h->pdmIn, settings, device);
  }
  if (ok) {
    const LONG bytes = BytesToCopy(h, settings, input);
    if (bytes > 0) {
      std::memcpy(h->pdmOut, settings, static_cast<size_t>(bytes));
      if (bytes < kDevmodeBytes) h->pdmOut->dmDriverExtra = 0;
      result = 1;
    }
  }
  if (result == 1) {
    {
      ModuleLock once(LOCK_DOCPROPS_ONCE);
      if (!g_oneTimeCheckDone) {
        prv_QueryOneTimeFixup(h->hPrinter);
        g_oneTimeCheckDone = true;
      }
    }
    if (input.buffer) trc_DumpItems(TRC_CAT_DOCPROPS, TEXT("<INPUT  DEVMODE>"), input.buffer, device);
    trc_DumpItems(TRC_CAT_DOCPROPS, TEXT("<OUTPUT DEVMODE>"), settings, device);
  }
  if (settings) GlobalFree(settings);
  if (device) GlobalFree(device);
  ddm_Close(model);
  return result;
}

}  // namespace

int psh_CopyAppColor(const DEVMODEW* input, SettingsBuffer* settings, DeviceBuffer* device) {
  if (!input || !sys_IsOsAtLeast62()) return 1;
  DevmodeInput copy(input);
  if (!copy.buffer) return 0;
  uint32_t fields = 0, color = 0;
  if (!ddm_GetUIntValue(6, copy.buffer, nullptr, &fields)) return 0;
  if (!(fields & DM_COLOR)) return 1;
  if (!ddm_GetUIntValue(15, copy.buffer, nullptr, &color)) return 0;
  const int16_t value = static_cast<int16_t>(color);
  return ddm_SetValue(15, settings, device, DDMTYPE_SHORT, sizeof value, &value) == ITEM_OK ? 1 : 0;
}

LONG psh_AnswerDevmode(DOCUMENTPROPERTYHEADER* h) {
  if (!h) return -1;
  h->cbOut = kDevmodeSize;
  if (h->fMode == 0 || !h->pdmOut) return kDevmodeBytes;
  if (!(h->fMode & (DM_UPDATE | DM_COPY))) return 1;
  return Answer(h);
}

LONG psh_DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                                  DWORD mode) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = input;
  header.pdmOut = output;
  header.fMode = mode;
  header.cbOut = kDevmodeSize;
  if (!(mode & DM_PROMPT)) return psh_AnswerDevmode(&header);
  // The document sheet: its result, or -1 when the common host cannot run.
  DWORD result = 0;
  if (psh_RunCommonSheet(window, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return -1;
  return static_cast<LONG>(result);
}

// fMode 0 or no output: the DEVMODE's size (1576). Otherwise IDOK (1) when the
// DEVMODE was answered, IDCANCEL (2) when the user cancelled the sheet, or a
// negative error.
TOLV_EXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOutput,
                                              PDEVMODEW pdmInput, DWORD fMode) {
  ExportFrame frame(TEXT("DrvDocumentProperties"));
  LONG result = -1;
  try {
    if (fMode == 0 || !pdmOutput) {
      result = kDevmodeBytes;
    } else {
      const LONG worker = psh_DocumentPropertiesWorker(hwnd, hPrinter, pDeviceName, pdmOutput, pdmInput, fMode);
      result = worker > 0 ? IDOK : worker < 0 ? worker : IDCANCEL;
    }
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  return frame.Leave(TEXT("DrvDocumentProperties RetValue = %ld"), result);
}

// The advanced sheet over pdmOutput; without one, TRUE (the size is positive).
TOLV_EXPORT BOOL WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                                      PDEVMODEW pdmOutput, PDEVMODEW pdmInput) {
  ExportFrame frame(TEXT("DrvAdvancedDocumentProperties"));
  LONG value = -1;
  try {
    value = pdmOutput ? psh_DocumentPropertiesWorker(hwnd, hPrinter, pDeviceName, pdmOutput, pdmInput, kAdvancedMode)
                      : kDevmodeBytes;
  } catch (const std::bad_alloc&) {
    value = -1;
  }
  return frame.Leave(TEXT("DrvAdvancedDocumentProperties RetValue = %ld"), value > 0 ? TRUE : FALSE);
}
