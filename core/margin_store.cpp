// The printer's and the user's paper margin stores.
#include "core/margin_store.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/byte_access.h"
#include "core/printer_id.h"
#include "core/settings_blocks.h"
#include "core/user_store.h"

namespace {

const WCHAR kMarginSubKey[] = TEXT("Paper Margin");

void PutU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

void Serialize(const PaperMarginRecord& r, BYTE out[20]) {
  PutU32(out, r.paperId);
  for (int i = 0; i < 4; ++i) PutU32(out + 4 + 4 * i, static_cast<uint32_t>(r.margins[i]));
}
void Parse(ByteSpan span, size_t at, PaperMarginRecord* r) {
  span.U32(at, r->paperId);
  for (int i = 0; i < 4; ++i) span.I32(at + 4 + 4 * i, r->margins[i]);
}

std::basic_string<WCHAR> ValueName(uint32_t paperId) {
  std::string digits = std::to_string(paperId);
  return std::basic_string<WCHAR>(digits.begin(), digits.end());
}

}  // namespace

MarginTable* mrg_LoadTable(HANDLE printer) {
  MarginTable* table = static_cast<MarginTable*>(GlobalAlloc(GPTR, sizeof(MarginTable)));
  if (!table) return nullptr;
  void* data = nullptr;
  DWORD size = 0;
  if (!prv_ReadChunked(printer, &data, &size, TEXT("PaperMarginArray"), TEXT("PaperMarginArraySize"))) return table;
  const uint32_t count = size / sizeof(PaperMarginRecord);
  if (count) {
    table->records = static_cast<PaperMarginRecord*>(GlobalAlloc(GPTR, count * sizeof(PaperMarginRecord)));
    if (!table->records) {
      GlobalFree(data);
      GlobalFree(table);
      return nullptr;
    }
    ByteSpan span(data, size);
    for (uint32_t i = 0; i < count; ++i) Parse(span, i * sizeof(PaperMarginRecord), &table->records[i]);
    table->count = count;
    table->size = count * sizeof(PaperMarginRecord);
  }
  GlobalFree(data);
  return table;
}

int mrg_SaveTable(HANDLE printer, const MarginTable* table) {
  if (!table || !table->count || !table->records) return -5;
  try {
    std::vector<BYTE> bytes(table->count * sizeof(PaperMarginRecord));
    for (uint32_t i = 0; i < table->count; ++i) Serialize(table->records[i], &bytes[i * sizeof(PaperMarginRecord)]);
    return prv_SetPrinterTable(printer, bytes.data(), static_cast<DWORD>(bytes.size()), TABLE_PAPER_MARGINS) ? 1 : -3;
  } catch (...) {
    return -3;
  }
}

int mrg_FreeTable(MarginTable* table) {
  if (!table) return -100;
  if (table->records) GlobalFree(table->records);
  GlobalFree(table);
  return 1;
}

int mrg_FindInTable(const MarginTable* table, uint32_t paperId, int32_t stored[4]) {
  if (!table || !stored || !table->records) return -100;
  for (uint32_t i = 0; i < table->count; ++i) {
    if ((table->records[i].paperId & 0xFFFF) == (paperId & 0xFFFF)) {
      std::memcpy(stored, table->records[i].margins, sizeof table->records[i].margins);
      return 1;
    }
  }
  return -100;
}

int mrg_SetInTable(HANDLE /*printer*/, uint32_t paperId, const int32_t display[4], MarginTable* table,
                   int orientation) {
  if (!table || !display) return -100;
  int32_t stored[4];
  int32_t shown[4] = {display[0], display[1], display[2], display[3]};
  int code = mrg_ConvertOrder(MARGIN_TO_STORED, orientation, stored, shown);
  if (code != 1) return code;
  for (uint32_t i = 0; i < table->count; ++i) {
    if ((table->records[i].paperId & 0xFFFF) == (paperId & 0xFFFF)) {
      std::memcpy(table->records[i].margins, stored, sizeof stored);
      return 1;
    }
  }
  PaperMarginRecord* grown =
      static_cast<PaperMarginRecord*>(GlobalAlloc(GPTR, (table->count + 1) * sizeof(PaperMarginRecord)));
  if (!grown) return -100;
  if (table->count) std::memcpy(grown, table->records, table->count * sizeof(PaperMarginRecord));
  grown[table->count].paperId = paperId;
  std::memcpy(grown[table->count].margins, stored, sizeof stored);
  if (table->records) GlobalFree(table->records);
  table->records = grown;
  table->count += 1;
  table->size += sizeof(PaperMarginRecord);
  return 1;
}

int mrg_GetFromTable(HANDLE /*printer*/, uint32_t paperId, int32_t display[4], const MarginTable* table,
                     int orientation) {
  int32_t stored[4];
  int code = mrg_FindInTable(table, paperId, stored);
  if (code != 1) return code;
  return mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display);
}

void mrg_SetDefault(int32_t stored[4]) {
  for (int i = 0; i < 4; ++i) stored[i] = kDefaultMargin;
}

int mrg_GetDefault(int32_t display[4], int orientation) {
  int32_t stored[4];
  mrg_SetDefault(stored);
  return mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display);
}

int mrg_ConvertOrder(int direction, int orientation, int32_t stored[4], int32_t display[4]) {
  // stored[i] = display[order[i]]; both orders are their own inverse.
  static const int kPortrait[4] = {0, 1, 3, 2};
  static const int kLandscape[4] = {2, 3, 0, 1};
  const int* order = orientation == MARGIN_PORTRAIT ? kPortrait : orientation == MARGIN_LANDSCAPE ? kLandscape : nullptr;
  if (!order || !stored || !display) return -5;
  if (direction == MARGIN_TO_STORED) {
    for (int i = 0; i < 4; ++i) stored[i] = display[order[i]];
  } else if (direction == MARGIN_TO_DISPLAY) {
    for (int i = 0; i < 4; ++i) display[order[i]] = stored[i];
  } else {
    return -5;
  }
  return 1;
}

int mrg_BuildMachineKeyPath(const WCHAR* modelKey, WCHAR** out) {
  if (!out) return -4;
  *out = nullptr;
  if (!modelKey) return -4;
  const int n = lstrlenW(modelKey);
  const int extra = static_cast<int>(sizeof kMarginSubKey / sizeof(WCHAR));  // with the NUL
  WCHAR* path = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + extra) * sizeof(WCHAR)));
  if (!path) return -4;
  std::memcpy(path, modelKey, n * sizeof(WCHAR));
  std::memcpy(path + n, kMarginSubKey, extra * sizeof(WCHAR));
  *out = path;
  return 1;
}

int mrg_OpenUserKey(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, HKEY* key, WCHAR** pathCopy) {
  if (pathCopy) *pathCopy = nullptr;
  if (!key) return -100;
  WCHAR path[kUserKeyPathChars];
  if (!usr_BuildMarginKeyPath(printer, model, path)) return -100;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, key) != ERROR_SUCCESS) {
    if (RegCreateKeyW(HKEY_CURRENT_USER, path, key) != ERROR_SUCCESS) return -1;
    // A new key starts as a copy of the model's machine-wide margins.
    WCHAR* machinePath = nullptr;
    if (modelKey && mrg_BuildMachineKeyPath(modelKey, &machinePath) == 1) {
      HKEY machine = nullptr;
      if (RegOpenKeyW(HKEY_LOCAL_MACHINE, machinePath, &machine) == ERROR_SUCCESS) {
        usr_CopyKeyTree(*key, machine);
        RegCloseKey(machine);
      }
      GlobalFree(machinePath);
    }
  }
  if (pathCopy) {
    const int n = lstrlenW(path) + 1;
    *pathCopy = static_cast<WCHAR*>(GlobalAlloc(GPTR, n * sizeof(WCHAR)));
    if (*pathCopy) std::memcpy(*pathCopy, path, n * sizeof(WCHAR));
  }
  return 1;
}

int mrg_ReadUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                       int32_t stored[4]) {
  if (!stored) return -2;
  HKEY key = nullptr;
  if (mrg_OpenUserKey(printer, model, modelKey, &key, nullptr) != 1) return -2;
  BYTE data[sizeof(PaperMarginRecord)];
  DWORD size = sizeof data, type = 0;
  std::basic_string<WCHAR> name = ValueName(paperId);
  LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size != sizeof data) return -2;
  PaperMarginRecord record;
  Parse(ByteSpan(data, size), 0, &record);
  std::memcpy(stored, record.margins, sizeof record.margins);
  return 1;
}

int mrg_GetUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                      int32_t display[4], int orientation) {
  int32_t stored[4];
  int code = mrg_ReadUserMargin(printer, model, modelKey, paperId, stored);
  if (code != 1) return code;
  return mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display);
}

int mrg_WriteUserValue(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                       const int32_t stored[4]) {
  if (!stored) return -3;
  HKEY key = nullptr;
  if (mrg_OpenUserKey(printer, model, modelKey, &key, nullptr) != 1) return -3;
  PaperMarginRecord record;
  record.paperId = paperId;
  std::memcpy(record.margins, stored, sizeof record.margins);
  BYTE data[sizeof(PaperMarginRecord)];
  Serialize(record, data);
  std::basic_string<WCHAR> name = ValueName(paperId);
  LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data, sizeof data);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : -3;
}

int mrg_WriteUserMargin(HANDLE printer, SettingsModel* model, const WCHAR* modelKey, uint32_t paperId,
                        const int32_t display[4], int orientation) {
  if (!display) return -3;
  int32_t stored[4];
  int32_t shown[4] = {display[0], display[1], display[2], display[3]};
  int code = mrg_ConvertOrder(MARGIN_TO_STORED, orientation, stored, shown);
  if (code != 1) return code;
  return mrg_WriteUserValue(printer, model, modelKey, paperId, stored);
}

int mrg_GetMargin(HANDLE printer, SettingsModel* model, uint32_t paperId, int32_t display[4], const WCHAR* modelKey,
                  const MarginTable* table, int perUser, int orientation) {
  if (perUser && mrg_GetUserMargin(printer, model, modelKey, paperId, display, orientation) == 1) return 1;
  if (mrg_GetFromTable(printer, paperId, display, table, orientation) == 1) return 1;
  return mrg_GetDefault(display, orientation);
}

int mrg_ResetMargins(HANDLE printer, SettingsModel* model, int perUser, const WCHAR* modelKey) {
  if (!perUser) return prv_DeletePrinterTable(printer, TABLE_PAPER_MARGINS) ? 1 : -100;
  HKEY key = nullptr;
  int code = mrg_OpenUserKey(printer, model, modelKey, &key, nullptr);
  if (code != 1) return code;
  RegCloseKey(key);
  usr_DeleteSubKey(printer, model, kMarginSubKey);
  if (usr_OpenSubKey(printer, model, kMarginSubKey, &key)) RegCloseKey(key);
  return code;
}

// ---- the stores' image ----

struct MarginStoresImage {
  struct Value {
    std::basic_string<WCHAR> name;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const Value& other) const {
      return lstrcmpiW(name.c_str(), other.name.c_str()) == 0 && type == other.type && data == other.data;
    }
  };
  bool userKey = false;
  std::vector<Value> values;
  bool table = false;
  std::vector<BYTE> tableBytes;
};

namespace {

// The user's margin key's path without making the printer an id: false when
// it has none (then it has no user key either).
bool UserKeyPath(HANDLE printer, SettingsModel* model, WCHAR path[kUserKeyPathChars]) {
  return usr_BuildPrinterKeyPath(printer, model, kMarginSubKey, 0, path) != 0;
}

// The values of an open key, in their order. False when one cannot be read.
bool ReadValues(HKEY key, std::vector<MarginStoresImage::Value>* values) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[261];
    DWORD chars = 261, type = 0, size = 0;
    const LSTATUS status = RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status != ERROR_SUCCESS) return false;
    MarginStoresImage::Value value;
    value.data.resize(size ? size : 1);
    chars = 261;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &value.type, value.data.data(), &size) != ERROR_SUCCESS)
      return false;
    value.data.resize(size);
    value.name.assign(name, chars);
    values->push_back(std::move(value));
  }
}

// The user's key as it stands now: false when it cannot be read.
bool ReadUserKey(HANDLE printer, SettingsModel* model, bool* present, std::vector<MarginStoresImage::Value>* values) {
  *present = false;
  values->clear();
  WCHAR path[kUserKeyPathChars];
  if (!UserKeyPath(printer, model, path)) return true;
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return true;
  *present = true;
  const bool read = ReadValues(key, values);
  RegCloseKey(key);
  return read;
}

// The printer's table as it stands now: false when it cannot be read.
bool ReadTableBytes(HANDLE printer, bool* present, std::vector<BYTE>* bytes) {
  *present = false;
  bytes->clear();
  DWORD size = 0;
  if (!prv_GetPrinterTable(printer, TABLE_PAPER_MARGINS, nullptr, &size) || size == 0) return true;
  void* data = nullptr;
  if (!prv_ReadChunked(printer, &data, &size, TEXT("PaperMarginArray"), TEXT("PaperMarginArraySize"))) return false;
  *present = true;
  const BYTE* begin = static_cast<const BYTE*>(data);
  bytes->assign(begin, begin + size);
  GlobalFree(data);
  return true;
}

bool PutBackUserKey(HANDLE printer, SettingsModel* model, const MarginStoresImage& image) {
  bool present = false;
  std::vector<MarginStoresImage::Value> now;
  if (!ReadUserKey(printer, model, &present, &now)) return false;
  if (present == image.userKey && now == image.values) return true;
  WCHAR path[kUserKeyPathChars];
  if (!UserKeyPath(printer, model, path)) return false;
  // A key the image did not have goes whole, unless it grew sub-keys since
  // (not the margins'): then its values go and the key stays.
  if (!image.userKey && RegDeleteKeyW(HKEY_CURRENT_USER, path) == ERROR_SUCCESS) return true;
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return false;
  // Every value goes and the image's come back in their order, which the
  // order the key enumerates them in then keeps.
  bool ok = true;
  for (const MarginStoresImage::Value& value : now)
    ok = RegDeleteValueW(key, value.name.c_str()) == ERROR_SUCCESS && ok;
  for (const MarginStoresImage::Value& value : image.values)
    ok = RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                        static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS && ok;
  RegCloseKey(key);
  return ok;
}

bool PutBackTable(HANDLE printer, const MarginStoresImage& image) {
  bool present = false;
  std::vector<BYTE> now;
  if (!ReadTableBytes(printer, &present, &now)) return false;
  if (present == image.table && now == image.tableBytes) return true;
  if (!image.table) return prv_DeletePrinterTable(printer, TABLE_PAPER_MARGINS) != 0;
  return prv_SetPrinterTable(printer, image.tableBytes.data(), static_cast<DWORD>(image.tableBytes.size()),
                             TABLE_PAPER_MARGINS) != 0;
}

}  // namespace

MarginStoresImage* mrg_TakeStoresImage(HANDLE printer, SettingsModel* model) {
  if (!printer || !model) return nullptr;
  try {
    auto* image = new MarginStoresImage;
    if (!ReadUserKey(printer, model, &image->userKey, &image->values) ||
        !ReadTableBytes(printer, &image->table, &image->tableBytes)) {
      delete image;
      return nullptr;
    }
    return image;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int mrg_PutBackStoresImage(HANDLE printer, SettingsModel* model, const MarginStoresImage* image) {
  if (!printer || !model || !image) return 0;
  try {
    const bool user = PutBackUserKey(printer, model, *image);
    const bool table = PutBackTable(printer, *image);
    return user && table ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void mrg_FreeStoresImage(MarginStoresImage* image) { delete image; }
