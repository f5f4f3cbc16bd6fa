// The user's stamps in the registry.
#include "core/stamp_store.h"

#include <winsys/crt.h>

#include <cstring>

#include "core/byte_access.h"
#include "core/ddd_reader.h"
#include "core/module_state.h"
#include "core/printer_id.h"
#include "core/settings_model.h"
#include "core/text_convert.h"
#include "core/user_store.h"

namespace {

// The six built-in stamps, then the default (empty) stamp.
constexpr StampDefinition kDefinitions[kBuiltinStampCount + 1] = {
    {1794, 1795, 13311, 1, 0, 1, 2, 0x202, 0, {5150, 0, 5160, 5161, 0, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1796}, 1000, {}},
    {1797, 1798, 13311, 1, 0, 0, 1, 0x301, 0, {5151, 0, 5162, 5163, 700, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1799}, 1000, {}},
    {1800, 1801, 13311, 1, 0, 0, 1, 0x301, 0, {5152, 0, 5164, 5165, 700, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1802}, 1000, {}},
    {1803, 1804, 13311, 1, 0, 0, 1, 0x301, 0, {5153, 0, 5166, 5167, 700, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1805}, 1000, {}},
    {1806, 1807, 13311, 1, 0, 1, 0, 0x202, 0, {5154, 0, 5168, 5169, 0, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1808}, 1000, {}},
    {1809, 1810, 13311, 1, 0, 1, 0, 0x202, 0, {5155, 0, 5170, 5171, 0, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1811}, 1000, {}},
    {1791, 1792, 13311, 1, 0, 1, 0, 0x202, 0, {5149, 0, 5158, 5159, 700, 0, 0, 0, 0, 1790, 0, 0, 2, 0, 1793}, 1000, {}},
};

const WCHAR kUndefined[] = TEXT("Undefined");
const WCHAR kStampsKey[] = TEXT("Stamps");
const WCHAR kOthersKey[] = TEXT("Others");
const WCHAR kVersionValue[] = TEXT("Stamp Version");
const WCHAR kVersionText[] = TEXT("0.01");

// Offsets of the stored LOGFONTW.
enum : size_t { LF_FACE = 28, LF_SIZE = 92 };

void PutText(MutableByteSpan out, size_t at, const WCHAR* text, int chars) {
  for (int i = 0; i < chars && text[i]; ++i) out.PutU16(at + 2 * i, static_cast<uint16_t>(text[i]));
}
// Reads a text field of `chars` characters plus terminator; the last one is always a terminator.
void GetText(ByteSpan in, size_t at, WCHAR* text, int chars) {
  for (int i = 0; i < chars; ++i) {
    uint16_t c = 0;
    in.U16(at + 2 * i, c);
    text[i] = static_cast<WCHAR>(c);
  }
  text[chars] = 0;
}

void FontToBytes(const LOGFONTW& f, MutableByteSpan out, size_t at) {
  out.PutU32(at + 0, static_cast<uint32_t>(f.lfHeight));
  out.PutU32(at + 4, static_cast<uint32_t>(f.lfWidth));
  out.PutU32(at + 8, static_cast<uint32_t>(f.lfEscapement));
  out.PutU32(at + 12, static_cast<uint32_t>(f.lfOrientation));
  out.PutU32(at + 16, static_cast<uint32_t>(f.lfWeight));
  const uint8_t bytes[8] = {f.lfItalic,       f.lfUnderline,    f.lfStrikeOut, f.lfCharSet,
                            f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
  out.Put(at + 20, bytes, 8);
  PutText(out, at + LF_FACE, f.lfFaceName, LF_FACESIZE - 1);
}

void FontFromBytes(ByteSpan in, size_t at, LOGFONTW* f) {
  int32_t v = 0;
  in.I32(at + 0, v), f->lfHeight = v;
  in.I32(at + 4, v), f->lfWidth = v;
  in.I32(at + 8, v), f->lfEscapement = v;
  in.I32(at + 12, v), f->lfOrientation = v;
  in.I32(at + 16, v), f->lfWeight = v;
  uint8_t b[8] = {};
  in.Copy(at + 20, b, 8);
  f->lfItalic = b[0];
  f->lfUnderline = b[1];
  f->lfStrikeOut = b[2];
  f->lfCharSet = b[3];
  f->lfOutPrecision = b[4];
  f->lfClipPrecision = b[5];
  f->lfQuality = b[6];
  f->lfPitchAndFamily = b[7];
  GetText(in, at + LF_FACE, f->lfFaceName, LF_FACESIZE - 1);
}

// A resource string of at most `chars` characters, "Undefined" when missing.
void LoadText(UINT id, WCHAR* text, int chars) {
  HMODULE res = mod_GetResDll();
  if (!res || LoadStringW(res, id, text, chars + 1) <= 0) lstrcpynW(text, kUndefined, chars + 1);
}

}  // namespace

void stp_RecordToBytes(const StampRecord* r, uint8_t bytes[kStampRecordSize]) {
  std::memset(bytes, 0, kStampRecordSize);
  MutableByteSpan out(bytes, kStampRecordSize);
  PutText(out, offsetof(StampRecord, name), r->name, kStampNameChars);
  PutText(out, offsetof(StampRecord, text), r->text, kStampTextChars);
  out.PutU32(offsetof(StampRecord, value301), r->value301);
  out.PutU16(offsetof(StampRecord, value300), r->value300);
  out.PutU16(offsetof(StampRecord, reserved), r->reserved);
  out.PutU32(offsetof(StampRecord, value1287), r->value1287);
  out.PutU16(offsetof(StampRecord, value302), r->value302);
  out.PutU16(offsetof(StampRecord, value303), r->value303);
  out.PutU32(offsetof(StampRecord, value1288), r->value1288);
  FontToBytes(r->font, out, offsetof(StampRecord, font));
  out.PutU16(offsetof(StampRecord, value1856), r->value1856);
  PutText(out, offsetof(StampRecord, file), r->file, kStampFileChars);
}

bool stp_RecordFromBytes(const void* bytes, DWORD size, StampRecord* r) {
  if (!r || (!bytes && size) || size > kStampRecordSize) return false;
  // A short value reads as zeros past its end.
  uint8_t whole[kStampRecordSize] = {};
  if (size) std::memcpy(whole, bytes, size);
  ByteSpan in(whole, kStampRecordSize);
  std::memset(r, 0, sizeof *r);
  GetText(in, offsetof(StampRecord, name), r->name, kStampNameChars);
  GetText(in, offsetof(StampRecord, text), r->text, kStampTextChars);
  in.U32(offsetof(StampRecord, value301), r->value301);
  in.U16(offsetof(StampRecord, value300), r->value300);
  in.U16(offsetof(StampRecord, reserved), r->reserved);
  in.U32(offsetof(StampRecord, value1287), r->value1287);
  in.U16(offsetof(StampRecord, value302), r->value302);
  in.U16(offsetof(StampRecord, value303), r->value303);
  in.U32(offsetof(StampRecord, value1288), r->value1288);
  FontFromBytes(in, offsetof(StampRecord, font), &r->font);
  in.U16(offsetof(StampRecord, value1856), r->value1856);
  GetText(in, offsetof(StampRecord, file), r->file, kStampFileChars);
  return true;
}

const StampDefinition* stp_GetDefinition(int index) {
  return &kDefinitions[index >= 0 && index < kBuiltinStampCount ? index : kBuiltinStampCount];
}

void stp_ExpandDefinition(StampRecord* r, const StampDefinition* d) {
  if (!r || !d) return;
  std::memset(r, 0, sizeof *r);
  LoadText(d->nameId, r->name, kStampNameChars);
  LoadText(d->textId, r->text, kStampTextChars);
  r->value301 = static_cast<uint32_t>(d->value301);
  r->value300 = static_cast<uint16_t>(d->value300);
  r->value1287 = static_cast<uint32_t>(d->value1287);
  r->value302 = static_cast<uint16_t>(d->value302);
  r->value303 = static_cast<uint16_t>(d->value303);
  r->value1288 = static_cast<uint32_t>(d->value1288);
  stp_ExpandFontDefinition(&r->font, &d->font);
  r->value1856 = static_cast<uint16_t>(d->value1856);
}

namespace {

void BuiltinName(int index, WCHAR name[kStampNameChars + 1]) {
  LoadText(stp_GetDefinition(index)->nameId, name, kStampNameChars);
}

// Index of the built-in stamp with exactly this name, or -1.
int FindBuiltin(const WCHAR* name) {
  if (!name) return -1;
  for (int i = 0; i < kBuiltinStampCount; ++i) {
    WCHAR builtin[kStampNameChars + 1];
    BuiltinName(i, builtin);
    if (wcscmp(builtin, name) == 0) return i;
  }
  return -1;
}

// Appends the names in the double-terminated list form. Whole names only; the
// bytes needed are counted for every name.
struct NameList {
  WCHAR* buffer;
  DWORD capacity;  // bytes
  DWORD used = 0;  // bytes written
  DWORD needed = 0;
  DWORD count = 0;
  bool complete = true;

  void Add(const WCHAR* name) {
    const DWORD bytes = static_cast<DWORD>(wcslen(name) + 1) * 2;
    needed += bytes;
    ++count;
    if (complete && buffer && used + bytes <= capacity) {
      std::memcpy(reinterpret_cast<BYTE*>(buffer) + used, name, bytes);
      used += bytes;
    } else {
      complete = false;
    }
  }
  // The final terminator; 1 when everything fitted, else 12.
  int Finish(DWORD* count_, DWORD* size) {
    needed += 2;
    if (complete && buffer && used + 2 <= capacity) {
      buffer[used / 2] = 0;
    } else {
      complete = false;
      if (buffer && used + 2 <= capacity) buffer[used / 2] = 0;
    }
    *count_ = count;
    *size = needed;
    return complete ? STP_OK : STP_BUFFER_TOO_SMALL;
  }
};

// One REG_BINARY value of the key: its name and record. Values of another
// type are passed over.
enum class Walk { kRecord, kEnd, kError };
Walk NextStamp(HKEY key, DWORD* index, WCHAR name[MAX_PATH + 1], StampRecord* record) {
  for (;; ++*index) {
    DWORD chars = MAX_PATH + 1, type = 0, size = 0;
    LSTATUS status = RegEnumValueW(key, *index, name, &chars, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) return Walk::kEnd;
    if (status != ERROR_SUCCESS) return Walk::kError;
    if (type != REG_BINARY) continue;
    // A value larger than a record is no stamp this store wrote.
    if (size > kStampRecordSize) return Walk::kError;
    uint8_t bytes[kStampRecordSize] = {};
    DWORD got = sizeof bytes;
    if (RegQueryValueExW(key, name, nullptr, &type, bytes, &got) != ERROR_SUCCESS || type != REG_BINARY)
      return Walk::kError;
    if (!stp_RecordFromBytes(bytes, got, record)) return Walk::kError;
    ++*index;
    return Walk::kRecord;
  }
}

// The stored stamp whose name field equals `name` (exactly, or without case).
// STP_OK with its value name and record, STP_NOT_FOUND, or STP_REGISTRY_ERROR;
// *count receives the number of stamps walked (all of them unless found).
int FindStored(HKEY key, const WCHAR* name, bool ignoreCase, WCHAR valueName[MAX_PATH + 1], StampRecord* record,
               DWORD* count) {
  DWORD index = 0, n = 0;
  for (;;) {
    Walk w = NextStamp(key, &index, valueName, record);
    if (w == Walk::kEnd) break;
    if (w == Walk::kError) return STP_REGISTRY_ERROR;
    ++n;
    if ((ignoreCase ? lstrcmpiW(record->name, name) : wcscmp(record->name, name)) == 0) {
      if (count) *count = n;
      return STP_OK;
    }
  }
  if (count) *count = n;
  return STP_NOT_FOUND;
}

int CountIn(HKEY key, DWORD* count) {
  WCHAR name[MAX_PATH + 1];
  StampRecord record;
  DWORD index = 0, n = 0;
  for (;;) {
    Walk w = NextStamp(key, &index, name, &record);
    if (w == Walk::kEnd) break;
    if (w == Walk::kError) return STP_REGISTRY_ERROR;
    ++n;
  }
  *count = n;
  return STP_OK;
}

LSTATUS WriteRecord(HKEY key, const WCHAR* valueName, const StampRecord* record) {
  uint8_t bytes[kStampRecordSize];
  stp_RecordToBytes(record, bytes);
  return RegSetValueExW(key, valueName, 0, REG_BINARY, bytes, kStampRecordSize);
}

// A caller's record names a stamp only with a name of 1 to 32 characters, terminated within its field.
bool HasValidName(const StampRecord* record) {
  const int n = txt_BoundedLength(record->name, kStampNameChars + 1);
  return n > 0 && n <= kStampNameChars;
}

// A new user's key: "Others" with the version, then the six built-in stamps.
bool FillWithBuiltins(HKEY stamps) {
  HKEY others = nullptr;
  if (RegCreateKeyW(stamps, kOthersKey, &others) != ERROR_SUCCESS) return false;
  LSTATUS status = RegSetValueExW(others, kVersionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(kVersionText),
                                  4 * sizeof(WCHAR));
  RegCloseKey(others);
  if (status != ERROR_SUCCESS) return false;
  for (int i = 0; i < kBuiltinStampCount; ++i) {
    StampRecord record;
    stp_ExpandDefinition(&record, stp_GetDefinition(i));
    if (WriteRecord(stamps, record.name, &record) != ERROR_SUCCESS) return false;
  }
  return true;
}

// A user key that could not be filled is removed again, so the next use starts afresh.
int Abandon(HKEY key, const WCHAR* path) {
  RegCloseKey(key);
  RegDeleteTreeW(HKEY_CURRENT_USER, path);
  return STP_NO_KEY;
}

}  // namespace

int stp_IsBuiltinName(const WCHAR* name) { return FindBuiltin(name) >= 0 ? 1 : 0; }

int stp_ListBuiltinNames(WCHAR* buffer, DWORD* count, DWORD* size) {
  if (!count || !size) return STP_NOT_FOUND;
  NameList list{buffer, buffer ? *size : 0};
  for (int i = 0; i < kBuiltinStampCount; ++i) {
    WCHAR name[kStampNameChars + 1];
    BuiltinName(i, name);
    list.Add(name);
  }
  return list.Finish(count, size);
}

int stp_BuildModelKeyPath(int kind, SettingsModel* model, WCHAR** path) {
  if (!path) return STP_NOT_FOUND;
  *path = nullptr;
  if (!model) return STP_NOT_FOUND;
  WCHAR* base = nullptr;
  if (ddd_GetRegistryBasePath(model->main, 0, &base) != DDD_OK || !base) {
    if (base) GlobalFree(base);
    return STP_NOT_FOUND;
  }
  const WCHAR* suffix = kind == 1 ? TEXT("Stamps\\Others") : kStampsKey;
  const size_t chars = wcslen(base) + wcslen(suffix) + 1;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR)));
  if (out) {
    lstrcpynW(out, base, static_cast<int>(chars));
    txt_BoundedAppend(out, static_cast<int>(chars), suffix);
  }
  GlobalFree(base);
  if (!out) return STP_NOT_FOUND;
  *path = out;
  return STP_OK;
}

int stp_OpenKey(HKEY* key, HANDLE printer, SettingsModel* model) {
  if (!key) return STP_NOT_FOUND;
  *key = nullptr;
  WCHAR path[kUserKeyPathChars];
  if (!usr_BuildStampKeyPath(printer, model, path, 0)) return STP_NOT_FOUND;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, key) == ERROR_SUCCESS) return STP_OK;

  // First use: the model's machine-wide stamps, else the built-in ones.
  WCHAR* machinePath = nullptr;
  HKEY machine = nullptr;
  if (stp_BuildModelKeyPath(0, model, &machinePath) == STP_OK) {
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, machinePath, &machine) != ERROR_SUCCESS) machine = nullptr;
    GlobalFree(machinePath);
  }
  HKEY created = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, path, &created) != ERROR_SUCCESS) {
    if (machine) RegCloseKey(machine);
    return STP_NOT_FOUND;
  }
  const bool filled = machine ? usr_CopyKeyTree(created, machine) == 1 : FillWithBuiltins(created);
  if (machine) RegCloseKey(machine);
  if (!filled) return Abandon(created, path);
  *key = created;
  return STP_OK;
}

int stp_ListNames(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, SettingsModel* model) {
  if (!count || !size) return STP_NOT_FOUND;
  HKEY key = nullptr;
  if (stp_OpenKey(&key, printer, model) != STP_OK) return stp_ListBuiltinNames(buffer, count, size);
  NameList list{buffer, buffer ? *size : 0};
  WCHAR name[MAX_PATH + 1];
  StampRecord record;
  DWORD index = 0;
  int result = STP_OK;
  while (list.count < static_cast<DWORD>(kMaxStamps)) {
    Walk w = NextStamp(key, &index, name, &record);
    if (w == Walk::kEnd) break;
    if (w == Walk::kError) {
      result = STP_REGISTRY_ERROR;
      break;
    }
    list.Add(name);
  }
  RegCloseKey(key);
  const int listed = list.Finish(count, size);
  return result == STP_OK ? listed : result;
}

int stp_ReadByName(HANDLE printer, const WCHAR* name, StampRecord* record, int builtinOnly, SettingsModel* model) {
  if (!record) return STP_NOT_FOUND;
  if (!name || !*name) {
    stp_ExpandDefinition(record, stp_GetDefinition(-1));
    return STP_OK;
  }
  const int builtin = FindBuiltin(name);
  if (builtinOnly) {
    stp_ExpandDefinition(record, stp_GetDefinition(builtin));
    return STP_OK;
  }
  HKEY key = nullptr;
  if (stp_OpenKey(&key, printer, model) != STP_OK) {
    if (builtin < 0) return STP_NO_KEY;
    stp_ExpandDefinition(record, stp_GetDefinition(builtin));
    return STP_OK;
  }
  WCHAR valueName[MAX_PATH + 1];
  StampRecord found;
  const int result = FindStored(key, name, false, valueName, &found, nullptr);
  RegCloseKey(key);
  if (result == STP_OK) *record = found;
  return result;
}

int stp_CountStamps(HANDLE printer, DWORD* count, SettingsModel* model) {
  if (!count) return STP_NOT_FOUND;
  *count = 0;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  const int result = CountIn(key, count);
  RegCloseKey(key);
  return result;
}

int stp_Exists(HANDLE printer, const WCHAR* name, SettingsModel* model) {
  if (!name || !*name) return STP_NOT_FOUND;
  if (stp_IsBuiltinName(name)) return STP_BUILTIN_NAME;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  WCHAR valueName[MAX_PATH + 1];
  StampRecord record;
  const int result = FindStored(key, name, false, valueName, &record, nullptr);
  RegCloseKey(key);
  return result;
}

int stp_Delete(HANDLE printer, const WCHAR* name, SettingsModel* model) {
  if (!name || !*name) return STP_NOT_FOUND;
  if (stp_IsBuiltinName(name)) return STP_BUILTIN_NAME;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  WCHAR valueName[MAX_PATH + 1];
  StampRecord record;
  int result = FindStored(key, name, false, valueName, &record, nullptr);
  if (result == STP_REGISTRY_ERROR) result = STP_DELETE_FAILED;
  if (result == STP_OK && RegDeleteValueW(key, valueName) != ERROR_SUCCESS) result = STP_DELETE_FAILED;
  RegCloseKey(key);
  return result;
}

int stp_CheckName(HANDLE printer, const WCHAR* name, SettingsModel* model, int mode) {
  if (!name || !*name) return STP_OK;
  if (stp_IsBuiltinName(name)) return mode == 1 ? STP_NAME_IS_BUILTIN : STP_NAME_IN_USE;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  WCHAR valueName[MAX_PATH + 1];
  StampRecord record;
  int result = FindStored(key, name, true, valueName, &record, nullptr);
  if (result == STP_OK) {
    const bool emptyText = record.text[0] == 0;
    result = mode == 1   ? (emptyText ? STP_NAME_IN_USE : STP_NAME_HAS_TEXT)
             : mode == 2 ? (emptyText ? STP_RENAME_TO_EMPTY_TEXT : STP_NAME_IN_USE)
                         : STP_NAME_IN_USE;
  } else if (result == STP_NOT_FOUND) {
    DWORD count = 0;
    result = CountIn(key, &count);
    if (result == STP_OK && count >= static_cast<DWORD>(kMaxStamps)) result = STP_FULL;
  }
  RegCloseKey(key);
  return result;
}

int stp_Write(HANDLE printer, const StampRecord* record, SettingsModel* model) {
  if (!record || !HasValidName(record)) return STP_NOT_FOUND;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  WCHAR valueName[MAX_PATH + 1];
  StampRecord stored;
  DWORD count = 0;
  int result = FindStored(key, record->name, false, valueName, &stored, &count);
  const WCHAR* target = valueName;  // a stored stamp keeps its value
  if (result == STP_NOT_FOUND) {
    result = count >= static_cast<DWORD>(kMaxStamps) ? STP_FULL : STP_OK;
    target = record->name;
  }
  if (result == STP_OK && WriteRecord(key, target, record) != ERROR_SUCCESS) result = STP_WRITE_FAILED;
  RegCloseKey(key);
  return result;
}

int stp_CompareStored(HANDLE printer, const StampRecord* record, SettingsModel* model) {
  if (!record || !HasValidName(record)) return STP_NOT_STORED;
  HKEY key = nullptr;
  const int opened = stp_OpenKey(&key, printer, model);
  if (opened != STP_OK) return opened;
  WCHAR valueName[MAX_PATH + 1];
  StampRecord s;
  int result = FindStored(key, record->name, false, valueName, &s, nullptr);
  RegCloseKey(key);
  if (result == STP_NOT_FOUND) return STP_NOT_STORED;
  if (result != STP_OK) return result;
  const LOGFONTW& a = record->font;
  const LOGFONTW& b = s.font;
  // Quality, the size at 308 and the file at 310 are not part of what the user sees as the stamp.
  const bool equal = wcsncmp(record->text, s.text, kStampTextChars + 1) == 0 && record->value301 == s.value301 &&
                     record->value300 == s.value300 && record->value1287 == s.value1287 &&
                     record->value302 == s.value302 && record->value303 == s.value303 &&
                     record->value1288 == s.value1288 && a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
                     a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation &&
                     a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
                     a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
                     a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
                     a.lfPitchAndFamily == b.lfPitchAndFamily &&
                     wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
  return equal ? STP_OK : STP_DIFFERENT;
}
