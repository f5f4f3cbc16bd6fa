#include "core/device_buffer_load.h"

#include <cstring>

#include "core/device_buffer_migration.h"
#include "core/model_config.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

namespace {

const WCHAR kDummyName[] = TEXT("DummyName");

bool ReadMark(const DeviceBuffer* buffer, uint32_t* mark) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(8203, nullptr, const_cast<DeviceBuffer*>(buffer), &type, &length, cell)) return false;
  return ddm_ReadUIntByType(cell, type, mark) != 0;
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

}  // namespace

int prv_LoadDeviceBuffer(HANDLE printer, DeviceBuffer* device, SettingsModel* model) {
  if (!printer || !device || !model) return 0;
  bool loaded = false;
  if (DeviceBuffer* stored = ReadStored(printer)) {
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
