// Values under the user's printer key and the UserSettingInfo record.
#include "core/user_store.h"

#include <cstring>
#include <vector>

#include "core/byte_access.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"

namespace {

const WCHAR kUserSettingInfoName[] = TEXT("UserSettingInfo");
constexpr UINT kOwnerTextString = 5052;
constexpr int kOwnerTextChars = 32;

// Opens the user's printer key (+ sub-key); with `create` it is created when missing.
LSTATUS OpenUserKey(HANDLE printer, SettingsModel* model, const WCHAR* subKey, int create, HKEY* key) {
  WCHAR path[kUserKeyPathChars];
  if (!usr_BuildPrinterKeyPath(printer, model, subKey, create, path)) return create ? ERROR_INVALID_PARAMETER
                                                                                    : ERROR_FILE_NOT_FOUND;
  LSTATUS status = RegOpenKeyW(HKEY_CURRENT_USER, path, key);
  if (status != ERROR_SUCCESS && create) status = RegCreateKeyW(HKEY_CURRENT_USER, path, key);
  return status;
}

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Fields of a version-1 record: offset there, offset in version 3, bytes.
struct FieldMove {
  uint16_t from, to, size;
};
const FieldMove kVersion1Fields[] = {
    {72, 432, 66},   // 5150
    {138, 498, 26},  // 5148
    {164, 74, 50},   // 5129
    {214, 124, 10},  // 5130
    {224, 134, 2},   // 5146
    {226, 136, 258}, // 5147
};

}  // namespace

int usr_OpenSubKey(HANDLE printer, SettingsModel* model, const WCHAR* subKey, HKEY* key) {
  if (!key) return 0;
  return OpenUserKey(printer, model, subKey, 1, key) == ERROR_SUCCESS ? 1 : 0;
}

int usr_DeleteSubKey(HANDLE printer, SettingsModel* model, const WCHAR* subKey) {
  WCHAR path[kUserKeyPathChars];
  if (!usr_BuildPrinterKeyPath(printer, model, subKey, 1, path)) return 0;
  return RegDeleteKeyW(HKEY_CURRENT_USER, path) == ERROR_SUCCESS ? 1 : 0;
}

int usr_WriteValue(HANDLE printer, SettingsModel* model, const void* data, DWORD size, DWORD type,
                   const WCHAR* subKey, const WCHAR* name) {
  if (!data && size) return 0;
  HKEY key = nullptr;
  if (OpenUserKey(printer, model, subKey, 1, &key) != ERROR_SUCCESS) return 0;
  LSTATUS status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

int usr_ReadValueAlloc(HANDLE printer, SettingsModel* model, void** data, DWORD* size, DWORD* type,
                       const WCHAR* subKey, const WCHAR* name) {
  if (!data || !size) return -1;
  *data = nullptr;
  *size = 0;
  HKEY key = nullptr;
  if (OpenUserKey(printer, model, subKey, 0, &key) != ERROR_SUCCESS) return 1;
  DWORD needed = 0, valueType = 0;
  int result = 1;
  if (RegQueryValueExW(key, name, nullptr, &valueType, nullptr, &needed) == ERROR_SUCCESS) {
    BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed ? needed : 1));
    if (!block) {
      result = -1;
    } else {
      DWORD got = needed;
      if (RegQueryValueExW(key, name, nullptr, &valueType, block, &got) == ERROR_SUCCESS) {
        *data = block;
        *size = got;
        if (type) *type = valueType;
        result = 0;
      } else {
        GlobalFree(block);
      }
    }
  }
  RegCloseKey(key);
  return result;
}

int usr_ReadValue(HANDLE printer, SettingsModel* model, void* data, DWORD* size, DWORD* type,
                  const WCHAR* subKey, const WCHAR* name) {
  if (!data || !size) return -1;
  void* block = nullptr;
  DWORD stored = 0;
  int result = usr_ReadValueAlloc(printer, model, &block, &stored, type, subKey, name);
  if (result != 0) return result;
  DWORD copy = stored < *size ? stored : *size;
  std::memcpy(data, block, copy);
  *size = copy;
  GlobalFree(block);
  return 0;
}

int usr_HasUserSettingInfo(HANDLE printer, SettingsModel* model) {
  void* block = nullptr;
  DWORD size = 0;
  if (usr_ReadValueAlloc(printer, model, &block, &size, nullptr, nullptr, kUserSettingInfoName) != 0) return 0;
  GlobalFree(block);
  return 1;
}

int usr_DeleteUserSettingInfo(HANDLE printer, SettingsModel* model) {
  HKEY key = nullptr;
  if (OpenUserKey(printer, model, nullptr, 0, &key) != ERROR_SUCCESS) return 0;
  LSTATUS status = RegDeleteValueW(key, kUserSettingInfoName);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

int usr_CopyKeyTree(HKEY destination, HKEY source) {
  if (!destination || !source) return 0;
  std::vector<BYTE> data;
  for (DWORD i = 0;; ++i) {
    WCHAR name[261];
    DWORD nameChars = 261, type = 0, size = 0;
    LSTATUS status = RegEnumValueW(source, i, name, &nameChars, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return 0;
    try {
      data.resize(size ? size : 1);
    } catch (...) {
      return 0;
    }
    nameChars = 261;
    if (RegEnumValueW(source, i, name, &nameChars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return 0;
    if (RegSetValueExW(destination, name, 0, type, data.data(), size) != ERROR_SUCCESS) return 0;
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[261];
    LSTATUS status = RegEnumKeyW(source, i, name, 261);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return 0;
    HKEY from = nullptr, to = nullptr;
    if (RegOpenKeyW(source, name, &from) != ERROR_SUCCESS) return 0;
    if (RegCreateKeyW(destination, name, &to) != ERROR_SUCCESS) {
      RegCloseKey(from);
      return 0;
    }
    int ok = usr_CopyKeyTree(to, from);
    RegCloseKey(from);
    RegCloseKey(to);
    if (!ok) return 0;
  }
  return 1;
}

int usr_InitUserSettingInfo(int ownerEmpty, uint8_t record[kUserSettingInfoSize]) {
  if (!record) return 0;
  std::memset(record + USI_GROUP_A, 0, USI_GROUP_B_LENGTH - USI_GROUP_A);
  std::memset(record + USI_GROUP_B, 0, kUserSettingInfoSize - USI_GROUP_B);
  if (!ownerEmpty) {
    WCHAR owner[kOwnerTextChars + 1] = {};
    int n = LoadStringW(mod_GetResDll(), kOwnerTextString, owner, kOwnerTextChars + 1);
    if (n < 0) n = 0;
    for (int i = 0; i < n && i < kOwnerTextChars; ++i) {
      PutU16(record + 432 + 2 * i, static_cast<uint16_t>(owner[i]));  // 5150
      PutU16(record + 642 + 2 * i, static_cast<uint16_t>(owner[i]));  // 5174
    }
  }
  PutU32(record + 628, 1);  // 5169
  PutU32(record + 632, 1);  // 5171
  PutU32(record + 636, 1);  // 5173
  return 1;
}

int usr_ConvertUserSettingInfo(const void* stored, DWORD storedSize, uint8_t record[kUserSettingInfoSize],
                               int version7) {
  if (!stored || !record) return 0;
  uint16_t version = 0;
  if (!ByteSpan(stored, storedSize).U16(0, version)) return 0;
  DWORD layout = version == 1   ? kUserSettingInfoV1Size
                 : version == 2 ? kUserSettingInfoV2Size
                 : version == 3 ? kUserSettingInfoSize
                                : 0;
  if (!layout) return 0;
  // A record shorter than its layout reads as zeros past its end.
  uint8_t source[kUserSettingInfoSize] = {};
  std::memcpy(source, stored, storedSize < layout ? storedSize : layout);
  if (version == 1) {
    for (const FieldMove& f : kVersion1Fields) std::memcpy(record + f.to, source + f.from, f.size);
  } else {
    std::memcpy(record + USI_LAYOUT_MARK, source + USI_LAYOUT_MARK, layout - USI_LAYOUT_MARK);
  }
  PutU16(record + USI_VERSION, kUserSettingInfoVersion);
  PutU16(record + USI_GROUP_A_LENGTH, kUserGroupALength);
  PutU16(record + USI_GROUP_B_LENGTH, kUserGroupBLength);
  if (version7 && version < 3) PutU16(record + 640, 7);  // 5178
  return 1;
}

namespace {

uint16_t GroupLength(const uint8_t* record, uint32_t at, uint16_t limit) {
  uint16_t n = static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
  return n < limit ? n : limit;
}

int OwnerEmpty(SettingsModel* model) { return model && ddd_HasFeature(model->main, 0x2000000) ? 1 : 0; }

}  // namespace

int usr_LoadUserSettingInfo(HANDLE printer, SettingsModel* model, uint8_t record[kUserSettingInfoSize], int mode,
                            int version7) {
  if (!record) return 0;
  void* stored = nullptr;
  DWORD size = 0;
  bool fromPrinterData = false;
  if (mode != 3) {
    int read = usr_ReadValueAlloc(printer, model, &stored, &size, nullptr, nullptr, kUserSettingInfoName);
    if (read < 0) return 0;
    if (read == 1) mode = 3;
  }
  if (mode == 3) {
    stored = nullptr;
    fromPrinterData = prv_ReadChunked(printer, &stored, &size, TEXT("UserSettingInfo"), TEXT("UserSettingInfoSize"));
  }
  const int ownerEmpty = OwnerEmpty(model);
  usr_InitUserSettingInfo(ownerEmpty, record);
  if (stored) {
    if (!usr_ConvertUserSettingInfo(stored, size, record, version7)) usr_InitUserSettingInfo(ownerEmpty, record);
    GlobalFree(stored);
    if (fromPrinterData) {
      // Group B belongs to each user: the printer's copy of it is not taken.
      uint8_t defaults[kUserSettingInfoSize] = {};
      usr_InitUserSettingInfo(ownerEmpty, defaults);
      std::memcpy(record + USI_GROUP_B, defaults + USI_GROUP_B,
                  GroupLength(record, USI_GROUP_B_LENGTH, kUserGroupBLength));
    }
  }
  return 1;
}

int usr_StoreUserSettingInfo(HANDLE printer, SettingsModel* model, uint8_t record[kUserSettingInfoSize], int mode) {
  if (!record) return 0;
  if (mode == 3) return prv_SetPrinterTable(printer, record, kUserSettingInfoSize, TABLE_USER_SETTING_INFO);
  if (mode == 1 || mode == 2) {
    void* stored = nullptr;
    DWORD size = 0;
    int read = usr_ReadValueAlloc(printer, model, &stored, &size, nullptr, nullptr, kUserSettingInfoName);
    if (read < 0) return 0;
    if (read == 0) {
      // The stored record in the current layout; one shorter than it reads as zeros.
      uint8_t current[kUserSettingInfoSize] = {};
      int ok = usr_ConvertUserSettingInfo(stored, size, current, 0);
      GlobalFree(stored);
      if (ok) {
        const uint32_t at = mode == 1 ? USI_GROUP_A : USI_GROUP_B;
        const uint16_t n = mode == 1 ? GroupLength(record, USI_GROUP_A_LENGTH, kUserGroupALength)
                                     : GroupLength(record, USI_GROUP_B_LENGTH, kUserGroupBLength);
        std::memcpy(record + at, current + at, n);
      }
    }
  }
  return usr_WriteValue(printer, model, record, kUserSettingInfoSize, REG_BINARY, nullptr, kUserSettingInfoName);
}

namespace {

enum FieldKind : uint8_t { FIELD_TEXT, FIELD_NUMBER };
struct UserField {
  uint16_t functionId;
  uint16_t offset;
  uint16_t size;  // bytes in the record
  FieldKind kind;
  uint8_t group;  // 0 header, 1 group A, 2 group B
};
const UserField kUserFields[] = {
    {8203, 2, 2, FIELD_NUMBER, 0},   {8204, 4, 2, FIELD_NUMBER, 0},   {5137, 6, 2, FIELD_NUMBER, 0},
    {5129, 74, 50, FIELD_TEXT, 1},   {5130, 124, 10, FIELD_TEXT, 1},  {5146, 134, 2, FIELD_NUMBER, 1},
    {5147, 136, 258, FIELD_TEXT, 1}, {5159, 394, 34, FIELD_TEXT, 1},  {5150, 432, 66, FIELD_TEXT, 2},
    {5148, 498, 26, FIELD_TEXT, 2},  {5161, 524, 34, FIELD_TEXT, 2},  {5167, 558, 66, FIELD_TEXT, 2},
    {5165, 624, 1, FIELD_NUMBER, 2}, {5169, 628, 4, FIELD_NUMBER, 2}, {5171, 632, 4, FIELD_NUMBER, 2},
    {5173, 636, 4, FIELD_NUMBER, 2}, {5178, 640, 2, FIELD_NUMBER, 2}, {5174, 642, 66, FIELD_TEXT, 2},
    {5175, 708, 34, FIELD_TEXT, 2},  {5176, 742, 66, FIELD_TEXT, 2},  {5180, 808, 50, FIELD_TEXT, 2},
    {5182, 858, 34, FIELD_TEXT, 2},  {5183, 892, 1, FIELD_NUMBER, 2}, {5184, 894, 50, FIELD_TEXT, 2},
    {5185, 944, 34, FIELD_TEXT, 2},
};

void PutNumber(uint8_t* p, uint16_t size, uint32_t v) {
  for (uint16_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int prv_CaptureUserSettings(HANDLE /*printer*/, SettingsModel* model, DeviceBuffer* device,
                            uint8_t record[kUserSettingInfoSize]) {
  if (!device || !record) return 0;
  std::memset(record, 0, kUserSettingInfoSize);
  PutU16(record + USI_VERSION, kUserSettingInfoVersion);
  PutU16(record + USI_GROUP_A_LENGTH, kUserGroupALength);
  PutU16(record + USI_GROUP_B_LENGTH, kUserGroupBLength);
  SettingsBuffer settings{};
  for (const UserField& f : kUserFields) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(f.functionId, &settings, device, &type, &length, &cell) != ITEM_OK) return 0;
    if (f.kind == FIELD_TEXT) {
      const WCHAR* text = nullptr;
      std::memcpy(&text, &cell, sizeof text);
      const uint32_t units = length / 2 < f.size / 2u ? length / 2 : f.size / 2u;
      for (uint32_t i = 0; text && i < units && text[i]; ++i)
        PutU16(record + f.offset + 2 * i, static_cast<uint16_t>(text[i]));
      PutU16(record + f.offset + f.size - 2, 0);
    } else {
      uint32_t v = 0;
      ddm_ReadUIntByType(&cell, type, &v);
      PutNumber(record + f.offset, f.size, v);
    }
  }
  if (model) {
    int code = 0;
    WCHAR* name = ddm_GetModelName(model, &code);
    for (int i = 0; name && i < 31 && name[i]; ++i) PutU16(record + USI_MODEL_NAME + 2 * i, name[i]);
    if (name) GlobalFree(name);
  }
  return 1;
}

int prv_ApplyUserSettings(DeviceBuffer* device, const uint8_t record[kUserSettingInfoSize], int selection) {
  if (!device || !record) return 0;
  SettingsBuffer settings{};
  ByteSpan span(record, kUserSettingInfoSize);
  for (const UserField& f : kUserFields) {
    if (f.group == 0 || (selection == 1 && f.group != 1) || ((selection == 2 || selection == 3) && f.group != 2))
      continue;
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(f.functionId, &settings, device, &type, &length, &cell) != ITEM_OK) return 0;
    uint16_t result;
    if (f.kind == FIELD_TEXT) {
      WCHAR text[130] = {};
      for (uint16_t i = 0; i + 1 < f.size / 2; ++i) {
        uint16_t c = 0;
        span.U16(f.offset + 2 * i, c);
        text[i] = static_cast<WCHAR>(c);
        if (!c) break;
      }
      const WCHAR* pointer = text;
      result = ddm_SetValue(f.functionId, &settings, device, type, lstrlenW(text) * 2 + 2, &pointer);
    } else {
      uint32_t v = 0;
      for (uint16_t i = 0; i < f.size; ++i) v |= static_cast<uint32_t>(record[f.offset + i]) << (8 * i);
      // In the width the item reports for itself.
      if (length > 4) return 0;
      uint8_t number[8] = {};
      PutNumber(number, 4, v);
      result = ddm_SetValue(f.functionId, &settings, device, type, static_cast<int32_t>(length), number);
    }
    if (result != ITEM_OK) return 0;
  }
  return 1;
}
