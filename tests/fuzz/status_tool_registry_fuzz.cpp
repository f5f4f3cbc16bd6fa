// Fuzz target: the status tool's registry data as the user-interface library
// reads it for the sample printer (compiled in, with tolvui's resource file
// loaded as tolvui loads it): the key path the printer's data holds (any
// type, any bytes, or missing), and under that key's sub-key the values
// "ReferenceCounter" and "BidiLink" (any type and size, or missing), read when
// a document sheet opens and closes (the registration counted up and down)
// and while the first page polls the link picture.
// Input: for the key path, then the counter, then the link value, a type byte
// (255: missing), a u16 length and the bytes.
//
// Checked: the key path read back is ended within its buffer; a value read
// is handed out whole; the registration writes the count it collected and
// the closing one leaves the count one lower (0 below 2), as the tool reads
// the key's first 16 bits of a REG_DWORD.
#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "core/settings_model.h"
#include "tests/fuzz/ui_printer_world.h"
#include "ui/pages/status_monitor.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr UINT kKeyPathValueString = 5323;  // the printer data value that names the key

// The printer data value that names the status tool's key.
std::u16string KeyPathValueName() {
  WCHAR text[64] = {};
  const int n = LoadStringW(mod_GetResDll(), kKeyPathValueString, text, 64);
  if (n <= 0) UiPrinterWorld::Fail("the key path's value name");
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(n));
}

struct Value {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

Value Take(const uint8_t*& data, size_t& size) {
  Value v;
  auto byte = [&]() -> uint8_t {
    if (!size) return 0;
    --size;
    return *data++;
  };
  const uint8_t type = byte();
  size_t length = byte();
  length |= static_cast<size_t>(byte()) << 8;
  if (length > size) length = size;
  v.present = type != 255;
  v.type = type % 12;
  v.bytes.assign(data, data + length);
  data += length;
  size -= length;
  return v;
}

// A value's first 32 bits when it is a REG_DWORD of at least four bytes, as
// the driver reads the key's count; 0 otherwise.
uint32_t DwordOf(const Value& v) {
  if (!v.present || v.type != REG_DWORD || v.bytes.size() < 4) return 0;
  return v.bytes[0] | v.bytes[1] << 8 | v.bytes[2] << 16 | static_cast<uint32_t>(v.bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static UiSettingsWorld* world = new UiSettingsWorld();
  static const std::u16string keyPathValue = KeyPathValueName();
  UiSettingsWorld& w = *world;
  if (size > 4096) return 0;
  const Value path = Take(data, size), counter = Take(data, size), link = Take(data, size);

  std::u16string valueName = keyPathValue;
  if (path.present) {
    SetPrinterDataW(w.printer, reinterpret_cast<LPWSTR>(&valueName[0]), path.type,
                    const_cast<BYTE*>(path.bytes.data()), static_cast<DWORD>(path.bytes.size()));
  } else {
    DeletePrinterDataW(w.printer, reinterpret_cast<LPWSTR>(&valueName[0]));
  }
  WCHAR keyPath[kStatusKeyPathChars], full[kStatusFullKeyChars];
  std::memset(keyPath, 0xA5, sizeof keyPath);
  const bool havePath = smon_GetKeyPath(w.printer, keyPath) == 1;
  if (havePath) {
    bool ended = false;
    for (int i = 0; i < kStatusKeyPathChars && !ended; ++i) ended = keyPath[i] == 0;
    Check(ended);
  }
  // The tool's values where the driver will look for them.
  HKEY key = nullptr;
  const bool haveKey = havePath && smon_AppendSubKey(keyPath, full) == 1 &&
                       RegCreateKeyExW(HKEY_CURRENT_USER, full, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                       nullptr) == ERROR_SUCCESS;
  if (haveKey) {
    const std::pair<const WCHAR*, const Value*> values[] = {{TEXT("ReferenceCounter"), &counter},
                                                           {TEXT("BidiLink"), &link}};
    for (const auto& [name, v] : values) {
      if (v->present) {
        RegSetValueExW(key, name, 0, v->type, v->bytes.empty() ? nullptr : v->bytes.data(),
                       static_cast<DWORD>(v->bytes.size()));
      } else {
        RegDeleteValueW(key, name);
      }
    }
  }

  // The link picture's poll: the value whole, as stored.
  void* read = nullptr;
  DWORD readSize = 0, readType = 0;
  if (smon_ReadValue(w.printer, &read, &readSize, &readType, TEXT("BidiLink")) == SMON_READ_OK && haveKey &&
      link.present) {
    Check(readSize == link.bytes.size() && readType == link.type &&
          (link.bytes.empty() || std::memcmp(read, link.bytes.data(), readSize) == 0));
  }
  if (read) GlobalFree(read);

  // A document sheet opens and closes.
  auto settings = std::make_unique<SettingsBuffer>(*w.defaults);
  auto device = std::make_unique<DeviceBuffer>(*w.device);
  StatusMonitorRegistration registration;
  if (smon_CollectSettings(w.printer, w.model, settings.get(), device.get(), &registration) == 1) {
    if (haveKey) Check(registration.referenceCounter == static_cast<int32_t>(DwordOf(counter)));
    // The sheet counts itself in, then out again as it closes.
    ++registration.referenceCounter;
    const uint16_t before = static_cast<uint16_t>(registration.referenceCounter);
    if (smon_Register(w.printer, w.model, &registration) == 1 && smon_Unregister(w.printer, w.model) == 1) {
      DWORD stored = 0xEEEEEEEE, type = 0, bytes = sizeof stored;
      WCHAR now[kStatusKeyPathChars], nowFull[kStatusFullKeyChars];
      HKEY check = nullptr;
      Check(smon_GetKeyPath(w.printer, now) == 1 && smon_AppendSubKey(now, nowFull) == 1 &&
            RegOpenKeyExW(HKEY_CURRENT_USER, nowFull, 0, KEY_READ, &check) == ERROR_SUCCESS);
      Check(RegQueryValueExW(check, TEXT("ReferenceCounter"), nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                             &bytes) == ERROR_SUCCESS);
      RegCloseKey(check);
      Check(type == REG_DWORD && bytes == 4 && stored == (before < 2 ? 0u : before - 1u));
    }
  }
  if (key) {
    RegDeleteValueW(key, TEXT("ReferenceCounter"));
    RegDeleteValueW(key, TEXT("BidiLink"));
    RegCloseKey(key);
  }
  return 0;
}
