// The driver folder of a printer and the files its driver data names.
#include "core/driver_files.h"

#include <winspool.h>
#include <winsys/crt.h>

#include <cstring>
#include <vector>

bool prv_GetDriverInfo2(HANDLE printer, std::vector<BYTE>& storage, DRIVER_INFO_2W* driver) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return false;
  storage.assign(needed, 0);
  if (!GetPrinterDriverW(printer, nullptr, 2, storage.data(), needed, &needed)) return false;
  std::memcpy(driver, storage.data(), sizeof *driver);
  return true;
}

WCHAR* prv_GetDriverDirectory(HANDLE printer) {
  std::vector<BYTE> info;
  DRIVER_INFO_2W driver;
  if (!prv_GetDriverInfo2(printer, info, &driver)) return nullptr;
  const WCHAR* path = driver.pDriverPath;
  if (!path) return nullptr;
  const int n = lstrlenW(path);
  int dll = -1;
  for (int i = 0; i + 4 <= n; ++i) {
    if (!_wcsnicmp(path + i, TEXT(".DLL"), 4)) {
      dll = i;
      break;
    }
  }
  if (dll < 0) return nullptr;
  int slash = -1;
  for (int i = dll; i >= 0; --i) {
    if (path[i] == '\\') {
      slash = i;
      break;
    }
  }
  if (slash < 0) return nullptr;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (slash + 2) * sizeof(WCHAR)));
  if (out) std::memcpy(out, path, (slash + 1) * sizeof(WCHAR));
  return out;
}

WCHAR* ddd_GetDLLName(HANDLE printer, int number) {
  WCHAR* folder = prv_GetDriverDirectory(printer);
  if (!folder) return nullptr;
  WCHAR* result = nullptr;
  SettingsModel* model = ddm_Open(printer);
  if (model) {
    WCHAR* name = nullptr;
    if (ddd_GetHeaderString(model->main, number, &name) == DDD_OK && name) {
      const int lf = lstrlenW(folder), ln = lstrlenW(name);
      result = static_cast<WCHAR*>(GlobalAlloc(GPTR, (lf + ln + 1) * sizeof(WCHAR)));
      if (result) {
        std::memcpy(result, folder, lf * sizeof(WCHAR));
        std::memcpy(result + lf, name, ln * sizeof(WCHAR));
      }
    }
    if (name) GlobalFree(name);
    ddm_Close(model);
  }
  GlobalFree(folder);
  return result;
}

int ddd_IsFaxJob(const DddImage* image, SettingsBuffer* settings) {
  const int kind = ddd_GetProductKind(image);
  if (kind == 2) return 1;
  if (kind != 4) return 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(334, settings, nullptr, &type, &length, &cell)) return 0;
  int32_t v = 0;
  return ddm_ReadIntByType(&cell, type, &v) && v == 5 ? 1 : 0;
}
