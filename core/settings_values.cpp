// The value interface over the item engine: pseudo-IDs, pointers into the
// caller's buffers for strings and records, typed and portable argument forms,
// value lengths, comparers and readers by type.
#include <cstring>

#include "core/settings_model.h"
#include "core/value_link.h"

namespace {

constexpr uint16_t kPseudoAlwaysOn = 36905;
constexpr uint16_t kPseudoFour = 36913;

}  // namespace

uint16_t ddm_GetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                      uint32_t* length, void* value) {
  if (functionId == kPseudoAlwaysOn || functionId == kPseudoFour) {
    if (!type || !length || !value) return ITEM_ENOTLISTED;
    // The UI build clears the whole cell; the renderer build stores the value
    // alone, since its callers may hand a cell of just the value's size.
#if !defined(TOLV_BUILD_GR)
    std::memset(value, 0, 8);
#endif
    if (functionId == kPseudoAlwaysOn) {
      const uint32_t one = 1;
      std::memcpy(value, &one, 4);
      *type = DDMTYPE_BOOL;
      *length = 4;
    } else {
      const uint16_t four = 4;
      std::memcpy(value, &four, 2);
      *type = DDMTYPE_WORD;
      *length = 2;
    }
    return ITEM_OK;
  }
  uint16_t area = 0;
  const uint16_t rc = ddm_EngineGetValue(functionId, settings, device, type, length, value, &area);
  if (rc) return rc;
  if (*type == DDMTYPE_STRING || *type == DDMTYPE_LOGFONT) {
    // The engine names the value by its offset within a storage area; the
    // offset and the value's length must lie inside that area before the
    // offset becomes a pointer (the renderer's engine is an outside library).
    uintptr_t offset = 0;
    std::memcpy(&offset, value, sizeof offset);
    std::memset(value, 0, 8);
    BYTE* base = nullptr;
    size_t areaSize = 0;
    if (area == AREA_DEVMODE || area == AREA_NDEV) {
      base = settings ? settings->bytes + (area == AREA_NDEV ? kNdevOffset : 0) : nullptr;
      areaSize = area == AREA_NDEV ? kNdevSize : kDevmodeSize;
    } else {
      base = device ? device->bytes : nullptr;
      areaSize = kDeviceBufferSize;
    }
    if (!base || offset > areaSize || *length > areaSize - offset) return ITEM_ENOTLISTED;
    void* pointer = base + offset;
    std::memcpy(value, &pointer, sizeof pointer);
  }
  return ITEM_OK;
}

uint16_t ddm_SetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                      int32_t length, const void* value) {
  return ddm_EngineSetValue(functionId, settings, device, type, length, value);
}

uint64_t ddm_GetValueTyped(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type) {
  if (!settings) return 0;
  // Only the value types of settings: a font (9) or a cell type (10) has no
  // typed reading here, whatever its length.
  if (type < DDMTYPE_BOOL || type > DDMTYPE_BYTE || type == 7) return 0;
  const uint32_t want = ddm_NumericTypeSize(type);
  uint16_t t = 0;
  uint32_t len = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &t, &len, &cell)) return 0;
  if (type != DDMTYPE_STRING && len != want) return 0;
  return cell;
}

namespace {

// The value as the item engine takes it: numbers in their type's width,
// strings as a pointer to the string pointer.
uint16_t SetFromArg(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                    int32_t length, const SettingArg& arg) {
  if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT) {
    const WCHAR* text = arg.text;
    return ddm_SetValue(functionId, settings, device, type, length, &text);
  }
  uint8_t cell[8] = {};
  switch (ddm_NumericTypeSize(type)) {
    case 1: {
      const uint8_t v = static_cast<uint8_t>(arg.number);
      std::memcpy(cell, &v, 1);
      break;
    }
    case 2: {
      const uint16_t v = static_cast<uint16_t>(arg.number);
      std::memcpy(cell, &v, 2);
      break;
    }
    default: {
      const uint32_t v = static_cast<uint32_t>(arg.number);
      std::memcpy(cell, &v, 4);
      break;
    }
  }
  return ddm_SetValue(functionId, settings, device, type, length, cell);
}

}  // namespace

int ddm_SetValueArg(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                    int32_t length, SettingArg value) {
  if (!settings) return -1;
  SetFromArg(settings, device, functionId, type, length, value);
  return 0;
}

uint16_t ddm_SetValueArgTyped(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                              SettingArg value) {
  int32_t length = 0;
  if (type >= 1 && type <= 3) length = 2;
  if (type >= 4 && type <= 6) length = 4;
  if (type == DDMTYPE_BYTE) length = 1;
  return SetFromArg(settings, device, functionId, type, length, value);
}

int32_t ddm_ValueLength(const void* value, uint16_t type, int32_t length) {
  switch (type) {
    case DDMTYPE_STRING: {
      if (length != -1) return length;
      const WCHAR* text = nullptr;
      if (value) std::memcpy(&text, value, sizeof text);
      return text ? static_cast<int32_t>(lstrlenW(text)) * 2 + 2 : 0;
    }
    case DDMTYPE_LOGFONT:
      return 92;
    default:
      return static_cast<int32_t>(ddm_NumericTypeSize(type));
  }
}

int ddm_StoreValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t length,
                   uint16_t type, const void* value) {
  if (!value) return 0;
  if (length == -1) length = ddm_ValueLength(value, type, -1);
  return ddm_SetValue(functionId, settings, device, type, length, value) == ITEM_OK ? 1 : 0;
}

int ddm_CompareValues(uint16_t type, const void* a, const void* b, uint32_t maxUnits) {
  if (!a || !b) return 2;
  auto order = [](auto x, auto y) { return x == y ? 0 : (x > y ? 1 : -1); };
  switch (type) {
    case DDMTYPE_BOOL:
    case DDMTYPE_LONG:
    case DDMTYPE_INT: {
      int32_t x, y;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      return order(x, y);
    }
    case DDMTYPE_DWORD: {
      uint32_t x, y;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      return order(x, y);
    }
    case DDMTYPE_SHORT: {
      int16_t x, y;
      std::memcpy(&x, a, 2);
      std::memcpy(&y, b, 2);
      return order(x, y);
    }
    case DDMTYPE_WORD: {
      uint16_t x, y;
      std::memcpy(&x, a, 2);
      std::memcpy(&y, b, 2);
      return order(x, y);
    }
    case DDMTYPE_BYTE:
      return order(*static_cast<const uint8_t*>(a), *static_cast<const uint8_t*>(b));
    case DDMTYPE_STRING: {
      const WCHAR *x = nullptr, *y = nullptr;
      std::memcpy(&x, a, sizeof x);
      std::memcpy(&y, b, sizeof y);
      if (!x || !y) return 2;
      // Cells of the settings buffers may lie at odd offsets: units are read bytewise.
      for (uint32_t i = 0; i < maxUnits; ++i) {
        WCHAR u, v;
        std::memcpy(&u, reinterpret_cast<const BYTE*>(x) + 2 * i, sizeof u);
        std::memcpy(&v, reinterpret_cast<const BYTE*>(y) + 2 * i, sizeof v);
        if (u != v) return u > v ? 1 : -1;
        if (!u) return 0;
      }
      return 0;
    }
    default:
      return 2;
  }
}

int ddm_ReadShortByType(const void* value, uint16_t type, int16_t* out) {
  if (!value || !out) return 0;
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 10:
      std::memcpy(out, value, 2);
      return 1;
    case DDMTYPE_BYTE:
      *out = *static_cast<const uint8_t*>(value);
      return 1;
    default:
      return 0;
  }
}

int ddm_GetIntValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &cell)) return 0;
  return ddm_ReadIntByType(&cell, type, out) != 0;
}

int ddm_GetUIntValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint32_t* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &cell)) return 0;
  return ddm_ReadUIntByType(&cell, type, out) != 0;
}

int ddm_ReadIntByType(const void* value, uint16_t type, int32_t* out) {
  if (!value || !out) return 0;
  switch (type) {
    case 1: case 4: case 5: case 10:
      std::memcpy(out, value, 4);
      return 1;
    case DDMTYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, value, 2);
      *out = v;
      return 1;
    }
    case DDMTYPE_WORD: {
      uint16_t v;
      std::memcpy(&v, value, 2);
      *out = v;
      return 1;
    }
    case DDMTYPE_BYTE:
      *out = *static_cast<const uint8_t*>(value);
      return 1;
    default:
      return 0;
  }
}

int ddm_ReadUIntByType(const void* value, uint16_t type, uint32_t* out) {
  int32_t v = 0;
  if (!out || !ddm_ReadIntByType(value, type, &v)) return 0;
  *out = static_cast<uint32_t>(v);
  return 1;
}

int ddm_StoreByType(void* cell, uint16_t type, uint64_t value) {
  if (!cell) return 0;
  switch (type) {
    case 1: case 4: case 5: case 10: {
      const uint32_t v = static_cast<uint32_t>(value);
      std::memcpy(cell, &v, 4);
      return 1;
    }
    case 2: case 3: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(cell, &v, 2);
      return 1;
    }
    case DDMTYPE_BYTE: {
      const uint8_t v = static_cast<uint8_t>(value);
      std::memcpy(cell, &v, 1);
      return 1;
    }
    case DDMTYPE_STRING: {
      const uintptr_t v = static_cast<uintptr_t>(value);
      std::memcpy(cell, &v, sizeof v);
      return 1;
    }
    default:
      return 0;
  }
}
