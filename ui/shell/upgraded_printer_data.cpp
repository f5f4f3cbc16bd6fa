// GetUpgradedPrinterData: the printer's device settings, brought to the
// current layout, for outside callers (nothing inside the package calls it).
#include <windows.h>

#include <new>

#include "core/device_buffer_load.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/trace_log.h"

namespace {

BOOL LoadUpgraded(HANDLE printer, BYTE* buffer, DWORD* size) {
  if (!size) return FALSE;
  if (!buffer) {
    if (*size != 0) return FALSE;
    *size = kDeviceBufferSize;  // the size probe
    return TRUE;
  }
  if (*size < kDeviceBufferSize) return FALSE;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return FALSE;
  const int loaded = prv_LoadDeviceBuffer(printer, reinterpret_cast<DeviceBuffer*>(buffer), model);
  ddm_Close(model);
  return loaded == 1 ? TRUE : FALSE;
}

}  // namespace

// Loads the printer's device buffer (5432 bytes) into `buffer`. A null buffer
// with *size 0 is a probe that answers TRUE and 5432; a smaller size answers
// FALSE and leaves *size as it was.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI GetUpgradedPrinterData(HANDLE printer, BYTE* buffer,
                                                                                     DWORD* size) {
  mod_LoadResDll();
  trc_Enter(TEXT("GetUpgradedPrinterData"));
  BOOL result = FALSE;
  try {
    result = LoadUpgraded(printer, buffer, size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    result = FALSE;
  }
  trc_Leave(TEXT("GetUpgradedPrinterData RetValue = %d"), result);
  mod_ReleaseResDll();
  return result;
}
