#include "core/device_buffer_load.h"

#include <winspool.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/device_buffer_migration.h"
#include "core/model_config.h"
#include "core/printer_id.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/user_store.h"

namespace {

const WCHAR kDummyName[] = TEXT("DummyName");

bool ReadMark(const DeviceBuffer* buffer, uint32_t* mark) {
  return ddm_GetUIntValue(8203, nullptr, const_cast<DeviceBuffer*>(buffer), mark) != 0;
}

// The stored buffer as a block of at least a whole DeviceBuffer, or null.
DeviceBuffer* ReadStored(HANDLE printer) {
  DWORD size = 0;
  if (!prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, nullptr, &size) || !size) return nullptr;
  const DWORD blockSize = size > kDeviceBufferSize ? size : static_cast<DWORD>(kDeviceBufferSize);
  auto* block = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, blockSize));
  if (!block) return nullptr;
  DWORD got = size;
  if (!prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, block, &got)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

uint32_t ReadU(const DeviceBuffer* buffer, uint16_t id) {
  uint32_t v = 0;
  return ddm_GetUIntValue(id, nullptr, const_cast<DeviceBuffer*>(buffer), &v) ? v : 0;
}

// The user's own settings go into the stored buffer; an old buffer's per-user
// values become the user's record when the user has none yet. Failures here
// do not fail the load.
void MergeUserSettings(HANDLE printer, SettingsModel* model, DeviceBuffer* block) {
  const uint32_t version = ReadU(block, 8204);
  HANDLE handle = printer;
  HANDLE full = nullptr;
  bool mayCreateId = true;
  if (auto* info = static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2))) {
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (info->pPrinterName && OpenPrinterW(info->pPrinterName, &full, &all)) {
      handle = full;
    } else {
      full = nullptr;
      mayCreateId = GetLastError() != ERROR_ACCESS_DENIED;
    }
    GlobalFree(info);
  }
  const int convertSwitch = version == kDeviceBufferVersion && ReadU(block, 5163) == 1;
  uint8_t record[kUserSettingInfoSize] = {};
  uint8_t id[16] = {};
  if (version >= 0x4005) {
    if (!usr_ReadPrinterId(handle, id) && mayCreateId && usr_GeneratePrinterId(handle, id)) {
      usr_StorePrinterId(handle, id);
    }
    if (usr_LoadUserSettingInfo(handle, model, record, 0, convertSwitch)) prv_ApplyUserSettings(block, record, 0);
  } else if (usr_ReadPrinterId(handle, id) && usr_HasUserSettingInfo(handle, model)) {
    if (usr_LoadUserSettingInfo(handle, model, record, 0, convertSwitch)) prv_ApplyUserSettings(block, record, 0);
  } else if (prv_CaptureUserSettings(handle, model, block, record)) {
    usr_StoreUserSettingInfo(handle, model, record, 0);
  }
  if (full) ClosePrinter(full);
}

}  // namespace

int prv_LoadDeviceBuffer(HANDLE printer, DeviceBuffer* device, SettingsModel* model) {
  if (!printer || !device || !model) return 0;
  bool loaded = false;
  if (DeviceBuffer* stored = ReadStored(printer)) {
    MergeUserSettings(printer, model, stored);
    uint32_t mark = 0;
    if (ReadMark(stored, &mark)) {
      if (mark == kDeviceBufferMark) {
        std::memcpy(device->bytes, stored->bytes, kDeviceBufferSize);
        loaded = true;
      } else {
        loaded = prv_UpgradeStoredDeviceBuffer(stored, device, model) != DBM_FAILED;
      }
    }
    GlobalFree(stored);
  }
  if (!loaded) {
    auto* scratch = static_cast<SettingsBuffer*>(GlobalAlloc(GPTR, sizeof(SettingsBuffer)));
    if (!scratch) return 0;
    loaded = ddm_SetDefaults(model, scratch, device, kDummyName) == 1;
    GlobalFree(scratch);
  }
  if (!loaded) return 0;
  if (model->overrides) cfg_ApplyOverrides(model->overrides, nullptr, device, 1);
  return 1;
}

int prv_QueryOneTimeFixup(HANDLE /*printer*/) { return 0; }

int prv_SetUserModeDriver(HANDLE printer) {
  if (!printer) return 0;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return 0;
  WCHAR* name = nullptr;
  const bool haveName = ddd_GetHeaderString(model->main, 2, &name) == DDD_OK && name;
  ddm_Close(model);
  int rc = 0;
  auto* info = haveName ? static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2)) : nullptr;
  if (info && info->pPrinterName) {
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE full = nullptr;
    if (OpenPrinterW(info->pPrinterName, &full, &all)) {
      const DWORD bytes = static_cast<DWORD>((lstrlenW(name) + 1) * sizeof(WCHAR));
      WCHAR valueName[] = TEXT("SPLUserModePrinterDriver");
      rc = SetPrinterDataW(full, valueName, REG_SZ, reinterpret_cast<LPBYTE>(name), bytes) == ERROR_SUCCESS;
      ClosePrinter(full);
    }
  }
  if (info) GlobalFree(info);
  if (name) GlobalFree(name);
  return rc;
}

int prv_UpgradeDeviceBuffer(HANDLE printer, DeviceBuffer* device, SettingsModel* model, int rewrite) {
  if (!printer || !device || !model) return 0;
  prv_SetUserModeDriver(printer);
  if (!rewrite) return 0;
  // The shared printer data keeps the default per-user fields; the caller keeps the user's.
  uint8_t captured[kUserSettingInfoSize] = {};
  if (!prv_CaptureUserSettings(printer, model, device, captured)) return 0;
  uint8_t defaults[kUserSettingInfoSize] = {};
  const int ownerEmpty = ddd_HasFeature(model->main, 0x2000000) ? 1 : 0;
  if (!usr_InitUserSettingInfo(ownerEmpty, defaults) || !prv_ApplyUserSettings(device, defaults, 0)) return 0;
  if (!prv_SetPrinterTable(printer, device->bytes, kDeviceBufferSize, TABLE_PRINTER_DATA)) return 0;
  return prv_ApplyUserSettings(device, captured, 0);
}
