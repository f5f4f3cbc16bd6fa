// DrvQueryColorProfile: the printer's colour profile is a file named by the
// driver data (header string 13), handed to GDI by name.
#include <winddiui.h>

#include <cstring>
#include <new>

#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "ui/shell/export_frame.h"

namespace {

constexpr int kProfileHeaderString = 13;

BOOL QueryColorProfile(HANDLE printer, ULONG mode, void* data, ULONG* size, ULONG* flags) {
  if (!printer || !data || !size || !flags || mode != QCP_DEVICEPROFILE) return FALSE;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return FALSE;
  WCHAR* name = nullptr;
  const bool read = ddd_GetHeaderString(model->main, kProfileHeaderString, &name) == DDD_OK && name;
  ddm_Close(model);
  if (!read) return FALSE;
  const ULONG bytes = static_cast<ULONG>((lstrlenW(name) + 1) * sizeof(WCHAR));
  BOOL result = FALSE;
  if (*size < bytes) {
    *size = bytes;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  } else {
    std::memcpy(data, name, bytes);
    *flags = QCP_PROFILEDISK;
    result = TRUE;
  }
  GlobalFree(name);
  return result;
}

}  // namespace

// The device profile's file name (QCP_DEVICEPROFILE only; every argument must
// be given). A buffer too small answers FALSE, ERROR_INSUFFICIENT_BUFFER and
// the bytes needed in *pcbProfileData.
TOLV_EXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE hPrinter, PDEVMODEW pdevmode, ULONG ulQueryMode,
                                             void* pvProfileData, ULONG* pcbProfileData, ULONG* pflProfileData) {
  ExportFrame frame(TEXT("DrvQueryColorProfile"));
  BOOL result = FALSE;
  try {
    if (pdevmode) result = QueryColorProfile(hPrinter, ulQueryMode, pvProfileData, pcbProfileData, pflProfileData);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return frame.Leave(TEXT("DrvQueryColorProfile RetValue = %d"), result);
}
