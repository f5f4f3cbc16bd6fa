// Settings as they take effect: zero where the setting that governs them is off.
#include <cstring>

#include "core/settings_model.h"

namespace {

bool ReadNumber(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device, int32_t* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, settings, device, &type, &length, cell)) return false;
  return ddm_ReadIntByType(cell, type, out) != 0;
}

bool In(uint16_t id, uint16_t lo, uint16_t hi) { return id >= lo && id <= hi; }

}  // namespace

int ddm_GetGoverningState(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device) {
  const bool needs293 = In(id, 273, 277) || In(id, 282, 288) || id == 1303 || id == 1304 || id == 1832 ||
                        id == 1833 || In(id, 278, 281) || id == 291;
  const bool needs270NotOne = In(id, 278, 281) || id == 291 || In(id, 392, 400) || id == 1317;
  const bool needs270One = id == 454 || id == 1308 || id == 1311 || id == 1318;
  const bool needs271 = id == 1307;
  bool on = true;
  int32_t v = 0;
  if (needs270NotOne || needs270One) {
    if (!ReadNumber(270, settings, device, &v)) return 3;
    on = on && (needs270One ? v == 1 : v != 1);
  }
  if (needs293) {
    if (!ReadNumber(293, settings, device, &v)) return 3;
    on = on && (v == 2 || v == 4);
  }
  if (needs271) {
    if (!ReadNumber(271, settings, device, &v)) return 3;
    on = on && (v & 0xFF) == 8;
  }
  return on ? 1 : 2;
}

int ddm_GetEffectiveTyped(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                          uint32_t* length, void* value) {
  if (ddm_GetValue(id, settings, device, type, length, value)) return 3;
  int32_t v = 0;
  if (id == 346) {
    if (ReadNumber(20, settings, device, &v) && v != 600) std::memset(value, 0, 4);
    return 0;
  }
  if (id == 8205) {
    if (ReadNumber(336, settings, device, &v) && v == 1) {
      const uint32_t forced = 0x01010802;
      std::memcpy(value, &forced, 4);
    }
    return 0;
  }
  const int state = ddm_GetGoverningState(id, settings, device);
  if (state == 1) return 0;
  if (state == 3) return 3;
  if (id == 273 || In(id, 392, 400) || id == 1303 || id == 1304 || id == 1307 || id == 1308 || id == 1311 ||
      id == 1317 || id == 1318) {
    std::memset(value, 0, 4);
  } else if (In(id, 274, 288) || id == 291) {
    std::memset(value, 0, 2);
  } else if (id == 454) {
    std::memset(value, 0, 1);
  } else if (id == 1832 || id == 1833) {
    std::memset(value, 0, sizeof(void*));
  } else {
    return 3;
  }
  return 0;
}

uint64_t ddm_GetEffectiveValue(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, int) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetEffectiveTyped(id, settings, device, &type, &length, &cell)) return 0xFFFFFFFFu;
  return cell;
}
