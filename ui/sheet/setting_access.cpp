// One setting read or written by its function id.
#include "ui/sheet/setting_access.h"

#include <cstring>

#include "core/settings_model.h"

int doc_ReadText(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, WCHAR* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, settings, device, &type, &length, cell) != ITEM_OK || type != DDMTYPE_STRING) return 0;
  const BYTE* text = nullptr;
  std::memcpy(&text, cell, sizeof text);
  if (!text) return 0;
  // Units are copied bytewise: a text in a settings buffer may lie at an odd offset.
  const int units = static_cast<int>(length / sizeof(WCHAR));
  int n = 0;
  for (; n < units && n < capacity - 1; ++n) {
    WCHAR unit;
    std::memcpy(&unit, text + n * sizeof(WCHAR), sizeof unit);
    if (!unit) break;
    out[n] = unit;
  }
  out[n] = 0;
  return 1;
}

int32_t doc_Setting(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t fallback) {
  int32_t value = 0;
  return ddm_GetIntValue(functionId, settings, device, &value) ? value : fallback;
}

int doc_SetSetting(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, settings, device, &type, &length, cell) != ITEM_OK) return 0;
  const uint32_t size = ddm_NumericTypeSize(type);
  if (!size) return 0;
  return ddm_SetValue(functionId, settings, device, type, static_cast<int32_t>(size), &value) == ITEM_OK ? 1 : 0;
}
