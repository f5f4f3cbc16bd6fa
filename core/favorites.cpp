// Favorites in the user's registry: entries, order, presets and margins.
#include "core/favorites.h"

#include <winsys/crt.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ddd_reader.h"
#include "core/devmode_conversion.h"
#include "core/margin_store.h"
#include "core/settings_model.h"
#include "core/user_store.h"

namespace {

using WString = std::basic_string<WCHAR>;

const WCHAR kFavoriteKey[] = TEXT("Favorite");
const WCHAR kOrderValue[] = TEXT("UserIndex");
const WCHAR kSettingsValue[] = TEXT("DEVMODE");
const WCHAR kNameValue[] = TEXT("Name");
const WCHAR kCommentValue[] = TEXT("Comment");
const WCHAR kFlagValue[] = TEXT("Flag");
const WCHAR kMarginCountValue[] = TEXT("Num");
constexpr int kSubKeyChars = 64;

// "Favorite\UserSel%02d", with "\PaperMargin" for the margins.
bool EntryKey(int number, bool margins, WCHAR out[kSubKeyChars]) {
  if (number < 0) return false;
  return swprintf(out, kSubKeyChars, margins ? TEXT("Favorite\\UserSel%02d\\PaperMargin") : TEXT("Favorite\\UserSel%02d"),
                  number) > 0;
}

int WriteText(HANDLE printer, SettingsModel* model, const WCHAR* subKey, const WCHAR* value, const WCHAR* text) {
  const DWORD bytes = static_cast<DWORD>(wcslen(text) + 1) * sizeof(WCHAR);
  return usr_WriteValue(printer, model, text, bytes, REG_SZ, subKey, value);
}

// A REG_DWORD value of exactly four bytes.
bool ReadDword(HANDLE printer, SettingsModel* model, const WCHAR* subKey, const WCHAR* value, DWORD* out) {
  void* data = nullptr;
  DWORD size = 0;
  if (usr_ReadValueAlloc(printer, model, &data, &size, nullptr, subKey, value) != 0) return false;
  const bool ok = size == 4;
  if (ok) {
    const BYTE* b = static_cast<const BYTE*>(data);
    *out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
  }
  GlobalFree(data);
  return ok;
}

// A stored text, whole (up to its terminator or its end).
bool ReadText(HANDLE printer, SettingsModel* model, const WCHAR* subKey, const WCHAR* value, WString* out) {
  void* data = nullptr;
  DWORD size = 0;
  if (usr_ReadValueAlloc(printer, model, &data, &size, nullptr, subKey, value) != 0) return false;
  const BYTE* b = static_cast<const BYTE*>(data);
  out->clear();
  for (DWORD at = 0; at + 1 < size; at += 2) {
    const WCHAR c = static_cast<WCHAR>(b[at] | (b[at + 1] << 8));
    if (!c) break;
    out->push_back(c);
  }
  GlobalFree(data);
  return true;
}

// A stored text into the caller's buffer of `chars` characters, cut to it.
bool ReadTextInto(HANDLE printer, SettingsModel* model, const WCHAR* subKey, const WCHAR* value, WCHAR* out,
                  int chars) {
  WString text;
  if (chars <= 0 || !ReadText(printer, model, subKey, value, &text)) return false;
  lstrcpynW(out, text.c_str(), chars);
  return true;
}


// A text setting, whole (up to its terminator or the end of its cell).
bool ReadSettingText(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, WString* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(id, settings, device, &type, &length, &cell) != ITEM_OK || type != DDMTYPE_STRING) return false;
  const BYTE* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  if (!text) return false;
  out->clear();
  for (uint32_t at = 0; at + 1 < length; at += 2) {
    const WCHAR c = static_cast<WCHAR>(text[at] | (text[at + 1] << 8));
    if (!c) break;
    out->push_back(c);
  }
  return true;
}

// The model names (FunctionID 259) of both buffers, on their first 32 characters.
bool SameModelName(SettingsBuffer* a, SettingsBuffer* b, DeviceBuffer* device) {
  WString x, y;
  return ReadSettingText(a, device, 259, &x) && ReadSettingText(b, device, 259, &y) &&
         x.substr(0, 32) == y.substr(0, 32);
}

int UsedSlots(const uint16_t* order, int slots) {
  int n = 0;
  while (n < slots && order[n]) ++n;
  return n;
}

void SplitAtLastCr(const WCHAR* text, WString* name, WString* comment) {
  WString all = text ? text : TEXT("");
  const size_t cr = all.rfind(static_cast<WCHAR>(0x0D));
  if (cr == WString::npos) {
    *name = all;
    comment->clear();
  } else {
    *name = all.substr(0, cr);
    *comment = all.substr(cr + 1);
  }
}

// Applies every entry of a preset settings list (record kind 21) to the DEVMODE and "NDEV001" area.
bool ApplyPreset(SettingsModel* model, uint16_t ordinal, SettingsBuffer* settings) {
  DddRecord* record = nullptr;
  if (ddd_GetRecordByOrdinal(0, model->main, model->linked, 21, ordinal, &record) != DDD_OK) return false;
  uint16_t count = 0;
  bool ok = ddd_GetPresetCount(record, &count) == DDD_OK;
  for (uint16_t i = 0; ok && i < count; ++i) {
    const DddPresetEntry* entry = nullptr;
    ok = ddd_GetPresetEntry(record, i, &entry) == DDD_OK && entry->value.data && entry->value.count;
    if (!ok) break;
    const DddValue& v = entry->value;
    if (v.type == DDMTYPE_STRING) {
      const WCHAR* text = static_cast<const WCHAR*>(v.data);
      ok = ddm_SetValue(entry->functionId, settings, nullptr, v.type, static_cast<int32_t>(wcslen(text) + 1) * 2,
                        &text) == ITEM_OK;
    } else {
      const uint32_t size = ddm_NumericTypeSize(v.type);
      uint8_t cell[8] = {};
      ok = size && v.length >= 1;
      if (ok) {
        std::memcpy(cell, v.data, v.length < size ? v.length : size);
        ok = ddm_SetValue(entry->functionId, settings, nullptr, v.type, static_cast<int32_t>(size), cell) == ITEM_OK;
      }
    }
  }
  ddd_FreeRecord(&record);
  return ok;
}

}  // namespace

int fav_SaveEntry(HANDLE printer, SettingsModel* model, int number, const SettingsBuffer* settings,
                  const WCHAR* name, const WCHAR* comment, const DWORD* flag) {
  WCHAR key[kSubKeyChars];
  if (!EntryKey(number, false, key)) return 0;
  if (settings && !usr_WriteValue(printer, model, settings->bytes, kSettingsBufferSize, REG_BINARY, key,
                                  kSettingsValue))
    return 0;
  if (name && !WriteText(printer, model, key, kNameValue, name)) return 0;
  if (comment && !WriteText(printer, model, key, kCommentValue, comment)) return 0;
  if (flag) {
    const BYTE bytes[4] = {static_cast<BYTE>(*flag), static_cast<BYTE>(*flag >> 8), static_cast<BYTE>(*flag >> 16),
                           static_cast<BYTE>(*flag >> 24)};
    if (!usr_WriteValue(printer, model, bytes, 4, REG_DWORD, key, kFlagValue)) return 0;
  }
  return 1;
}

int fav_SaveOrder(HANDLE printer, SettingsModel* model, const uint16_t* order, int slots) {
  if (!order) return 1;
  if (slots < 0) return 0;
  std::vector<BYTE> bytes(2 * static_cast<size_t>(slots));
  for (int i = 0; i < slots; ++i) {
    bytes[2 * i] = static_cast<BYTE>(order[i]);
    bytes[2 * i + 1] = static_cast<BYTE>(order[i] >> 8);
  }
  return usr_WriteValue(printer, model, bytes.data(), static_cast<DWORD>(bytes.size()), REG_BINARY, kFavoriteKey,
                        kOrderValue);
}

int fav_LoadOrder(HANDLE printer, SettingsModel* model, uint16_t* order, int slots) {
  if (!order) return 1;
  if (slots < 0) return 0;
  void* data = nullptr;
  DWORD size = 0;
  if (usr_ReadValueAlloc(printer, model, &data, &size, nullptr, kFavoriteKey, kOrderValue) != 0) return 0;
  const BYTE* b = static_cast<const BYTE*>(data);
  for (int i = 0; i < slots; ++i)
    order[i] = static_cast<DWORD>(2 * i + 1) < size ? static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)) : 0;
  GlobalFree(data);
  return 1;
}

int fav_LoadEntry(HANDLE printer, SettingsModel* model, const SettingsBuffer* current, DeviceBuffer* device,
                  int number, SettingsBuffer* settings, WCHAR* name, int nameChars, WCHAR* comment,
                  int commentChars, DWORD* flag, int slots) {
  WCHAR key[kSubKeyChars];
  if (!model || !current || !EntryKey(number, false, key)) return 0;
  void* data = nullptr;
  DWORD size = 0;
  if (usr_ReadValueAlloc(printer, model, &data, &size, nullptr, key, kSettingsValue) != 0) return 0;
  // [0] the stored DEVMODE proper (a shorter one padded with zeros), [1] the
  // stored buffer brought to the current layout, [2] the current settings.
  std::vector<SettingsBuffer> buffers(3);
  std::memcpy(buffers[0].bytes, data, size < kDevmodeSize ? size : kDevmodeSize);
  const int upgraded = dmx_UpgradeStoredDevmode(printer, data, size, &buffers[1]);
  GlobalFree(data);
  if (upgraded == DMX_FAILED) return 0;
  buffers[2] = *current;

  // A favorite of another model: only the presets are taken over, as this model's presets.
  if (!SameModelName(&buffers[2], &buffers[0], device)) {
    DWORD storedFlag = 1;
    if (!ReadDword(printer, model, key, kFlagValue, &storedFlag) || storedFlag != kPresetFlag) return 0;
    WString deviceName;
    if (!ReadSettingText(&buffers[2], device, 1, &deviceName)) return 0;
    std::vector<uint16_t> fresh(slots > 0 ? static_cast<size_t>(slots) : 0, 0);
    if (!fav_InstallPresets(printer, model, deviceName.c_str(), fresh.data(), slots)) return 0;
  }
  if (settings) *settings = buffers[1];
  if (name && !ReadTextInto(printer, model, key, kNameValue, name, nameChars)) return 0;
  if (comment && !ReadTextInto(printer, model, key, kCommentValue, comment, commentChars)) return 0;
  if (flag && !ReadDword(printer, model, key, kFlagValue, flag)) return 0;
  return 1;
}

int fav_FindFreeNumber(const uint16_t* order, int slots) {
  if (!order || slots <= 0) return -1;
  const int used = UsedSlots(order, slots);
  for (int n = 1; n <= slots; ++n) {
    bool taken = false;
    for (int i = 0; i < used && !taken; ++i) taken = order[i] == n;
    if (!taken) return n;
  }
  return -1;
}

int fav_FindByName(HANDLE printer, SettingsModel* model, const SettingsBuffer* /*current*/, const uint16_t* order,
                   int slots, const WCHAR* name, DWORD flag) {
  if (!order || !name) return -1;
  const int used = UsedSlots(order, slots);
  for (int i = 0; i < used; ++i) {
    WCHAR key[kSubKeyChars];
    WString stored;
    DWORD storedFlag = 0;
    if (!EntryKey(order[i], false, key) || !ReadText(printer, model, key, kNameValue, &stored)) continue;
    if (stored == name && ReadDword(printer, model, key, kFlagValue, &storedFlag) && storedFlag == flag)
      return order[i];
  }
  return -1;
}

int fav_InstallPresets(HANDLE printer, SettingsModel* model, const WCHAR* deviceName, uint16_t* order, int slots) {
  if (!model || !order || slots <= 0) return 0;
  std::vector<SettingsBuffer> buffers(2);  // the defaults and one preset
  std::vector<DeviceBuffer> device(1);
  SettingsBuffer& defaults = buffers[0];
  SettingsBuffer& preset = buffers[1];
  if (ddm_SetDefaults(model, &defaults, &device[0], deviceName) != 1) return 0;
  uint16_t type = 0, options = 0;
  WCHAR* itemName = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (!ddm_GetItemInfo(model, kPresetFavoritesItem, &type, &options, &itemName, &item, &code)) return 0;
  if (itemName) GlobalFree(itemName);
  ddm_FreeItem(item);

  // The item's last option is not a preset.
  for (uint16_t i = 1; i < options; ++i) {
    DddRecord* option = ddm_GetOption(model, kPresetFavoritesItem, i, &code);
    if (!option) return 0;
    const void* value = nullptr;
    const WCHAR* text = nullptr;
    uint16_t valueType = 0;
    // The value names the settings list; it is read within its own length,
    // so a one-byte value gives its byte.
    const bool read = ddm_GetOptionFields(model, option, &value, &text, &valueType, nullptr) == 1 && value &&
                      static_cast<const DddOptionRecord*>(option)->value.length >= 1;
    const uint16_t length = read ? static_cast<const DddOptionRecord*>(option)->value.length : 0;
    WString name, comment;
    uint16_t ordinal = 0;
    if (read) {
      SplitAtLastCr(text, &name, &comment);
      const BYTE* bytes = static_cast<const BYTE*>(value);
      ordinal = static_cast<uint16_t>(bytes[0] | (length >= 2 ? bytes[1] << 8 : 0));
    }
    ddm_FreeOption(option);
    if (!read) return 0;

    preset = defaults;
    if (!ApplyPreset(model, ordinal, &preset)) return 0;
    int number = fav_FindByName(printer, model, nullptr, order, slots, name.c_str(), kPresetFlag);
    if (number < 0) {
      number = fav_FindFreeNumber(order, slots);
      if (number < 0) return 0;
      order[UsedSlots(order, slots)] = static_cast<uint16_t>(number);
    }
    const DWORD flag = kPresetFlag;
    if (!fav_SaveEntry(printer, model, number, &preset, name.c_str(), comment.c_str(), &flag)) return 0;
  }
  const int used = UsedSlots(order, slots);
  if (used < slots) order[used] = 0;
  return fav_SaveOrder(printer, model, order, slots);
}

int fav_DeleteMargins(HANDLE printer, SettingsModel* model, int number) {
  WCHAR key[kSubKeyChars];
  return EntryKey(number, true, key) ? usr_DeleteSubKey(printer, model, key) : 0;
}

int fav_OpenMarginKey(HANDLE printer, SettingsModel* model, HKEY* out, int number) {
  WCHAR key[kSubKeyChars];
  return out && EntryKey(number, true, key) ? usr_OpenSubKey(printer, model, key, out) : 0;
}

int fav_SaveMarginValue(HANDLE printer, SettingsModel* model, int number, int orientation, const WCHAR* valueName,
                        const int32_t display[4]) {
  WCHAR key[kSubKeyChars];
  if (!display || !valueName || !EntryKey(number, true, key)) return 0;
  int32_t stored[4];
  int32_t d[4] = {display[0], display[1], display[2], display[3]};
  if (mrg_ConvertOrder(MARGIN_TO_STORED, orientation, stored, d) != 1) return 0;
  BYTE bytes[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) bytes[4 * i + j] = static_cast<BYTE>(static_cast<uint32_t>(stored[i]) >> (8 * j));
  return usr_WriteValue(printer, model, bytes, sizeof bytes, REG_BINARY, key, valueName);
}

int fav_SaveMarginCount(HANDLE printer, SettingsModel* model, int number, DWORD count) {
  WCHAR key[kSubKeyChars];
  if (!EntryKey(number, true, key)) return 0;
  const BYTE bytes[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8), static_cast<BYTE>(count >> 16),
                         static_cast<BYTE>(count >> 24)};
  return usr_WriteValue(printer, model, bytes, 4, REG_DWORD, key, kMarginCountValue);
}

DWORD fav_LoadMarginCount(HANDLE printer, SettingsModel* model, int number) {
  WCHAR key[kSubKeyChars];
  DWORD count = 0;
  if (!EntryKey(number, true, key) || !ReadDword(printer, model, key, kMarginCountValue, &count)) return 0;
  return count;
}

int fav_SaveMargins(HANDLE printer, SettingsModel* model, int perUser, int number, int orientation) {
  if (!model) return 0;
  fav_DeleteMargins(printer, model, number);  // a favorite without margins has no key to delete
  WCHAR* modelKey = nullptr;
  if (ddd_GetRegistryBasePath(model->main, 0, &modelKey) != DDD_OK) modelKey = nullptr;
  MarginTable* table = mrg_LoadTable(printer);
  int ok = table ? 1 : 0;
  DWORD written = 0;
  const uint16_t papers = ok ? ddd_GetRecordCount(model->main, 10) : 0;
  for (uint16_t n = 1; ok && n <= papers; ++n) {
    DddRecord* paper = nullptr;
    if (ddd_GetRecordByOrdinal(0, model->main, model->linked, 10, n, &paper) != DDD_OK) {
      ok = 0;
      break;
    }
    const uint16_t paperId = static_cast<const DddPaperRecord*>(paper)->key;
    ddd_FreeRecord(&paper);
    int32_t display[4];
    if (mrg_GetMargin(printer, model, paperId, display, modelKey, table, perUser, orientation) != 1) {
      ok = 0;
      break;
    }
    bool differs = false;
    for (int32_t m : display) differs = differs || m != kDefaultMargin;
    if (!differs) continue;
    WCHAR name[16];
    swprintf(name, 16, TEXT("%u"), static_cast<unsigned>(paperId));
    ok = fav_SaveMarginValue(printer, model, number, orientation, name, display);
    if (ok) ++written;
  }
  if (table) mrg_FreeTable(table);
  if (modelKey) GlobalFree(modelKey);
  return ok ? fav_SaveMarginCount(printer, model, number, written) : 0;
}

int fav_EnumMarginValue(HKEY key, DWORD index, int orientation, WCHAR name[257], int32_t display[4]) {
  if (!key || !name || !display) return 0;
  BYTE bytes[16];
  DWORD chars = 257, type = 0, size = sizeof bytes;
  LSTATUS status = RegEnumValueW(key, index, name, &chars, nullptr, &type, bytes, &size);
  if (status == ERROR_MORE_DATA) {  // not a margin value ("Num" is shorter; a longer value is foreign)
    chars = 257;
    size = 0;
    status = RegEnumValueW(key, index, name, &chars, nullptr, &type, nullptr, &size);
    size = 0;
  }
  if (status != ERROR_SUCCESS) return 0;
  if (type == REG_BINARY && size == sizeof bytes) {
    int32_t stored[4];
    for (int i = 0; i < 4; ++i)
      stored[i] = static_cast<int32_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                                       (static_cast<uint32_t>(bytes[4 * i + 3]) << 24));
    if (mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display) != 1) return 0;
  } else {
    mrg_GetDefault(display, MARGIN_PORTRAIT);
  }
  return 1;
}

int fav_ReadMarginValue(HKEY key, const WCHAR* name, int orientation, int32_t display[4]) {
  if (!key || !name || !display) return 0;
  BYTE bytes[16];
  DWORD type = 0, size = sizeof bytes;
  if (RegQueryValueExW(key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS || size != sizeof bytes) return 0;
  int32_t stored[4];
  for (int i = 0; i < 4; ++i)
    stored[i] = static_cast<int32_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                                     (static_cast<uint32_t>(bytes[4 * i + 3]) << 24));
  return mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display) == 1 ? 1 : 0;
}
