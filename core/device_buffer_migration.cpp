#include "core/device_buffer_migration.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/ddd_reader.h"
#include "core/settings_model.h"

namespace {

const WCHAR kDummyName[] = TEXT("DummyName");

enum : uint16_t {
  kIdSize = 8202,
  kIdMark = 8203,
  kIdVersion = 8204,
  kIdModelCode = 5137,
  kIdCustomWidth = 5889,
  kIdCustomLength = 5909,
  kIdCustomName = 5929,
};
constexpr int kOldNameChars = 15;

struct Header {
  uint32_t mark, version, size, code;
};

bool Get(const DeviceBuffer* buffer, uint16_t id, uint32_t* value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, nullptr, const_cast<DeviceBuffer*>(buffer), &type, &length, cell)) return false;
  return ddm_ReadUIntByType(cell, type, value) != 0;
}

bool On(const DeviceBuffer* buffer, uint16_t id) {
  uint32_t v = 0;
  return Get(buffer, id, &v) && v != 0;
}

uint32_t ValueOr0(const DeviceBuffer* buffer, uint16_t id) {
  uint32_t v = 0;
  return Get(buffer, id, &v) ? v : 0;
}

bool Set(DeviceBuffer* buffer, uint16_t id, uint32_t value) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, nullptr, buffer, &type, &length, cell)) return false;
  uint8_t out[8] = {};
  if (!ddm_StoreByType(out, type, value)) return false;
  return ddm_StoreValue(id, nullptr, buffer, -1, type, out) == 1;
}

bool SetText(DeviceBuffer* buffer, uint16_t id, const WCHAR* text) {
  return ddm_StoreValue(id, nullptr, buffer, -1, DDMTYPE_STRING, &text) == 1;
}

// A text of `chars` UTF-16 units at a byte offset of an old layout, terminated
// or not.
void OldText(const DeviceBuffer* buffer, size_t at, WCHAR* out) {
  int n = 0;
  for (; n < kOldNameChars; ++n) {
    const WCHAR c = static_cast<WCHAR>(buffer->bytes[at + 2 * n] | (buffer->bytes[at + 2 * n + 1] << 8));
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
}

uint16_t OldU16(const DeviceBuffer* buffer, size_t at) {
  return static_cast<uint16_t>(buffer->bytes[at] | (buffer->bytes[at + 1] << 8));
}

bool WriteSlot(DeviceBuffer* out, int slot, uint16_t width, uint16_t length, const WCHAR* name) {
  return Set(out, static_cast<uint16_t>(kIdCustomWidth + slot), width) &&
         Set(out, static_cast<uint16_t>(kIdCustomLength + slot), length) &&
         SetText(out, static_cast<uint16_t>(kIdCustomName + slot), name);
}

bool Defaults(SettingsModel* model, DeviceBuffer* out) { return ddm_SetDefaults(model, nullptr, out, kDummyName) == 1; }

bool ApplyDefault(SettingsModel* model, DeviceBuffer* out, uint16_t id) {
  return ddm_ApplyDefault(model, nullptr, id, out) == 1;
}

// The value of option n (from 1) of a FunctionID in the driver data, 0 when there is none.
uint32_t OptionValue(SettingsModel* model, uint16_t functionId, uint16_t n) {
  int code = 0;
  DddRecord* option = ddm_GetOption(model, functionId, n, &code);
  if (!option) return 0;
  const void* value = nullptr;
  const WCHAR* name = nullptr;
  uint16_t type = 0;
  uint32_t result = 0;
  if (ddm_GetOptionFields(model, option, &value, &name, &type, nullptr) && value) {
    if (!ddm_ReadUIntByType(value, type, &result)) result = 0;
  }
  ddm_FreeOption(option);
  return result;
}

// The step that brings a buffer of version below 0x5000 to the 0x5000 layout.
bool OldLayoutStep(SettingsModel* model, const DeviceBuffer* stored, uint32_t v, uint32_t storedSize,
                   const Header& current, DeviceBuffer* scratch) {
  if (!Defaults(model, scratch)) return false;
  bool ok = true;
  if (v < 0x4006) {
    const size_t n = storedSize < kDeviceBufferSize ? storedSize : kDeviceBufferSize;
    std::memcpy(scratch->bytes, stored->bytes, n);
  } else {
    std::memcpy(scratch->bytes, stored->bytes, 1608);
    for (int i = 0; ok && i < 10; ++i) {
      const size_t at = 1608 + 34 * static_cast<size_t>(i);
      WCHAR name[kOldNameChars + 1];
      OldText(stored, at + 4, name);
      ok = WriteSlot(scratch, i, OldU16(stored, at), OldU16(stored, at + 2), name);
    }
  }
  ok = ok && Set(scratch, kIdSize, current.size);
  if (ok && v == 0x100 && !ddd_IsOptionUnmasked(model->main, model->linked, 4103)) ok = Set(scratch, 4103, 1);
  if (ok && (v == 0x4001 || v == 0x4002 || (v == 0x4005 && current.code == 0x73))) {
    ok = Set(scratch, kIdModelCode, current.code);
  }
  if (ok && v < 0x3001 && (current.code & 0xFFF0) == 0x10) {
    uint32_t mode = 0;
    ok = Get(scratch, 4365, &mode);
    if (ok && mode == 0) ok = Set(scratch, 8205, 0x01010501);
    if (ok && mode == 1) ok = Set(scratch, 8205, 0x01010702);
  }
  if (ok && v < 0x4005) ok = ApplyDefault(model, scratch, 8206);
  for (int i = 0; ok && v < 0x4006 && i < 5; ++i) {
    WCHAR name[kOldNameChars + 1];
    OldText(stored, 916 + 30 * static_cast<size_t>(i), name);
    ok = WriteSlot(scratch, i, OldU16(stored, 896 + 2 * i), OldU16(stored, 906 + 2 * i), name);
  }
  return ok;
}

// Field conversion of a buffer of version 0x5000 or newer. True when converted.
bool ConvertFields(SettingsModel* model, const DeviceBuffer* stored, uint32_t v, uint32_t storedSize,
                   const Header& current, DeviceBuffer* out) {
  if (!Defaults(model, out)) return false;
  const uint32_t copied = storedSize < kDeviceBufferSize ? storedSize : kDeviceBufferSize;
  std::memcpy(out->bytes, stored->bytes, copied);
  bool ok = Set(out, kIdMark, current.mark) && Set(out, kIdVersion, current.version) &&
            Set(out, kIdSize, current.size) && Set(out, kIdModelCode, current.code);
  if (!ok || copied < storedSize) return false;  // more was stored than the layout holds

  const uint32_t code = current.code, group = current.code & 0xFFF0;
  if (v == 0x5002 && ValueOr0(out, 4364) == 0) ok = ApplyDefault(model, out, 4364);
  if (ok && v < 0x5011 && On(stored, 4101)) {
    uint32_t tray = 0;
    switch (group) {
      case 0x20: tray = 4; break;
      case 0x30: case 0x40: case 0xA0: case 0x110: tray = 1; break;
      case 0x190: tray = 2; break;
      default: ok = false;
    }
    ok = ok && Set(out, 4359, tray);
  }
  if (ok && v < 0x5005) {
    uint16_t n = 1;
    if (On(out, 4104) && code != 0x37) ++n;
    if (On(out, 4117)) ++n;
    ok = Set(out, 4355, OptionValue(model, 4355, n));
  }
  if (ok && v <= 0x500F && group == 0x30) {
    uint32_t value;
    if (code == 0x37) value = 2;
    else if (On(out, 4107)) value = 3;
    else if (!On(out, 4106)) value = On(out, 4105) ? 1 : 0;
    else value = 2;
    ok = Set(out, 4357, value);
  }
  if (ok && v < 0x5010) {
    const uint32_t mode = ValueOr0(out, 5127);
    ok = Set(out, 5163, (mode == 5 || mode == 6) ? 1 : 0);
    if (ok && mode == 1) ok = Set(out, 5127, 7);
    // An owner taken from the second owner text (kind 5) moves to the second
    // owner kind, which 5163 now selects: 5178 = 7 reads that same text, and
    // 5127 goes back to its default. Kind 6 needs no move: 5178 keeps it.
    if (ok && mode == 5) ok = ApplyDefault(model, out, 5127) && Set(out, 5178, 7);
  }
  ok = ok && ApplyDefault(model, out, 4129) && ApplyDefault(model, out, 5153);
  if (ok && v < 0x5040) ok = Set(out, 4362, On(stored, 4097) ? 1 : 0);
  if (ok && v < 0x5140) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ok = !ddm_GetValue(8209, nullptr, const_cast<DeviceBuffer*>(stored), &type, &length, cell) &&
         type == DDMTYPE_STRING;
    if (ok) {
      // The text is copied within its cell's reported length, terminated here.
      const BYTE* text = nullptr;
      std::memcpy(&text, cell, sizeof text);
      WCHAR copy[kDeviceBufferSize / 2 + 1];
      uint32_t n = 0;
      for (; n < length / 2 && text; ++n) {
        copy[n] = static_cast<WCHAR>(text[2 * n] | (text[2 * n + 1] << 8));
        if (!copy[n]) break;
      }
      copy[n] = 0;
      ok = SetText(out, 8213, copy);
    }
  }
  return ok;
}

}  // namespace

int prv_UpgradeStoredDeviceBuffer(const DeviceBuffer* stored, DeviceBuffer* output, SettingsModel* model) {
  if (!stored || !output || !model) return DBM_FAILED;
  std::unique_ptr<DeviceBuffer> scratch(new (std::nothrow) DeviceBuffer{});
  if (!scratch || !Defaults(model, scratch.get())) {
    return Defaults(model, output) ? DBM_DEFAULTS : DBM_FAILED;
  }
  Header current{};
  Header found{};
  bool usable = Get(scratch.get(), kIdMark, &current.mark) && Get(scratch.get(), kIdVersion, &current.version) &&
                Get(scratch.get(), kIdSize, &current.size) && Get(scratch.get(), kIdModelCode, &current.code);
  usable = usable && Get(stored, kIdMark, &found.mark) && Get(stored, kIdVersion, &found.version) &&
           Get(stored, kIdSize, &found.size) && Get(stored, kIdModelCode, &found.code);
  if (usable) {
    const uint32_t v = found.version;
    // Header cases that count as the current model.
    if ((v == 0x4005 && current.code == 0x73) || (v == 0x5100 && (current.code & 0xFFF0) == 0x350) || v < 0x4003) {
      found.code = current.code;
    }
    if (found.code != current.code || found.mark > current.mark ||
        (found.mark == current.mark && found.version != current.version)) {
      usable = false;
    } else if (found.mark == current.mark) {
      std::memcpy(output->bytes, stored->bytes, kDeviceBufferSize);
      return DBM_UNCHANGED;
    } else if (v >= 0x5000) {
      if (ConvertFields(model, stored, v, found.size, current, output)) return DBM_CONVERTED;
      usable = false;
    } else {
      if (OldLayoutStep(model, stored, v, found.size, current, scratch.get()) &&
          Set(scratch.get(), kIdMark, current.mark) && Set(scratch.get(), kIdVersion, 0x5000) &&
          Set(scratch.get(), kIdSize, current.size) && Set(scratch.get(), kIdModelCode, current.code) &&
          ConvertFields(model, scratch.get(), 0x5000, current.size, current, output)) {
        return DBM_CONVERTED;
      }
      usable = false;
    }
  }
  return Defaults(model, output) ? DBM_DEFAULTS : DBM_FAILED;
}
