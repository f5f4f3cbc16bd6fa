// Writing a favorite to a favorites export file, and storing a checked file
// as a new favorite. Every write of the export is checked: a file that could
// not be written whole is deleted, never left half-written.
#include "ui/pages/favorites_file.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/ddd_reader.h"
#include "core/devmode_conversion.h"
#include "core/favorites.h"
#include "core/settings_model.h"
#include "core/text_convert.h"
#include "ui/pages/favorites_file_reader.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/option_values.h"

namespace {

using WString = std::basic_string<WCHAR>;

const WCHAR kHeader[] = TEXT("Header");

// Favorite numbers beyond the model's presets.
constexpr int kFavoriteSlotExtra = 23;

}  // namespace

int favfile_SlotCount(SettingsModel* model) {
  uint16_t type = 0, options = 0;
  int code = 0;
  DddRecord* item = nullptr;
  if (!ddm_GetItemInfo(model, kPresetFavoritesItem, &type, &options, nullptr, &item, &code)) options = 0;
  ddm_FreeItem(item);
  return options + kFavoriteSlotExtra;
}

namespace {

bool Write(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* path) {
  return WritePrivateProfileStringW(section, key, value, path) != FALSE;
}

// A number of the header, printed as `type` prints it.
bool WriteNumber(const WCHAR* key, uint16_t type, uint32_t value, const WCHAR* path) {
  WCHAR* text = nullptr;
  if (!uiu_FormatItemValue(&text, 0, 0, type, static_cast<int32_t>(value))) return false;
  const bool ok = Write(kHeader, key, text, path);
  GlobalFree(text);
  return ok;
}

bool HasLineBreak(const WCHAR* text) {
  for (; *text; ++text)
    if (*text == TEXT('\r') || *text == TEXT('\n')) return true;
  return false;
}

bool ReadText(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, WString* out) {
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* text = nullptr;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &text) != ITEM_OK || type != DDMTYPE_STRING || !text)
    return false;
  out->assign(text, static_cast<size_t>(txt_BoundedLength(text, static_cast<int>(length / 2))));
  return true;
}

bool WriteHeader(SettingsModel* model, SettingsBuffer* favorite, DeviceBuffer* device, const WCHAR* name,
                 const WCHAR* path) {
  WString modelName;
  uint32_t drv = 0, ddm = 0;
  if (!ReadText(259, favorite, device, &modelName) || HasLineBreak(modelName.c_str()) ||
      !Write(kHeader, TEXT("Model Name"), modelName.c_str(), path) ||
      !ddm_GetUIntValue(258, favorite, device, &drv) ||
      !WriteNumber(TEXT("DRVVersion"), DDMTYPE_WORD, drv, path) ||
      !ddm_GetUIntValue(257, favorite, device, &ddm) || !WriteNumber(TEXT("DDMVersion"), DDMTYPE_WORD, ddm, path))
    return false;
  DddHeader* header = nullptr;
  if (ddd_ReadHeader(model->main, &header) == DDD_OK && header) {
    const uint32_t version = ddd_MakeVersion(header->major, header->minor, header->build);
    DddRecord* record = header;
    ddd_FreeRecord(&record, -1);
    if (!WriteNumber(TEXT("DDDVersion"), DDMTYPE_DWORD, version, path)) return false;
  }
  WCHAR number[16];
  wsprintfW(number, TEXT("%d"), FAVFILE_VERSION);
  if (!Write(kHeader, TEXT("FavoriteFileVersion"), number, path)) return false;
  wsprintfW(number, TEXT("%u"), static_cast<unsigned>(GetUserDefaultLangID()));
  if (!Write(kHeader, TEXT("Lang"), number, path)) return false;
  WCHAR cut[kFavoriteNameChars + 1];
  lstrcpynW(cut, name, kFavoriteNameChars + 1);
  return !HasLineBreak(cut) && Write(kHeader, TEXT("Sel Name"), cut, path);
}

// One setting of the favorite, when the file must carry it. False when it
// cannot be read, compared or written.
bool WriteSetting(uint16_t functionId, bool stampNamed, SettingsBuffer* favorite, SettingsBuffer* base,
                  DeviceBuffer* device, const WCHAR* path) {
  uint16_t type = 0, baseType = 0;
  uint32_t length = 0, baseLength = 0;
  uint8_t cell[8] = {}, baseCell[8] = {};
  if (ddm_GetValue(functionId, favorite, device, &type, &length, cell) != ITEM_OK ||
      ddm_GetValue(functionId, base, device, &baseType, &baseLength, baseCell) != ITEM_OK)
    return false;
  if (favfile_IsExcluded(functionId) || type == DDMTYPE_LOGFONT || (!stampNamed && favmap_IsStampId(functionId)))
    return true;
  const uint32_t units = (length > baseLength ? length : baseLength) / 2;
  const int compared = ddm_CompareValues(type, cell, baseCell, units);
  if (compared == 2) return false;
  if (compared == 0) return true;
  uint16_t number = 0;
  if (!favmap_IdToNumber(functionId, &number)) return false;
  WCHAR section[8];
  wsprintfW(section, TEXT("%u"), static_cast<unsigned>(number));
  if (type == DDMTYPE_STRING) {
    WString text;
    return ReadText(functionId, favorite, device, &text) &&
           favfile_WriteLongText(section, DDMTYPE_STRING, text.c_str(), path);
  }
  WCHAR value[24];
  if (!opt_FormatValue(type, cell, value, 24)) return true;  // a type with no text form
  return Write(section, TEXT("Data"), value, path);
}

bool WriteSettings(SettingsBuffer* favorite, SettingsBuffer* base, DeviceBuffer* device, const WCHAR* path) {
  WString stampName;
  if (!ReadText(297, favorite, device, &stampName)) return false;
  uint16_t area = 0;
  for (uint32_t row = 0; dma_GetRangeArea(row, &area); ++row) {
    if (area == AREA_DEVICE) continue;
    for (uint32_t j = 0;; ++j) {
      const uint16_t functionId = dma_GetRangeItemId(row, j);
      if (!functionId) break;
      if (!WriteSetting(functionId, !stampName.empty(), favorite, base, device, path)) return false;
    }
  }
  return true;
}

// A margin value's name that is a paper id (the key also holds "Num").
bool IsPaperName(const WCHAR* name) {
  if (!name[0]) return false;
  for (const WCHAR* c = name; *c; ++c)
    if (*c < TEXT('0') || *c > TEXT('9')) return false;
  return true;
}

bool WriteMargins(HANDLE printer, SettingsModel* model, int number, SettingsBuffer* favorite, DeviceBuffer* device,
                  const WCHAR* path) {
  uint32_t perFavorite = 0, orientation = 0;
  if (!ddm_GetUIntValue(387, favorite, device, &perFavorite)) return false;
  if (perFavorite != 1) return true;
  if (!ddm_GetUIntValue(7, favorite, device, &orientation)) return false;
  HKEY key = nullptr;
  if (!fav_OpenMarginKey(printer, model, &key, number)) return false;
  bool ok = true;
  // Every value of the key, not "Num" of them: a count that names one value
  // too few would lose a paper.
  WCHAR name[257];
  int32_t display[4];
  for (DWORD i = 0; ok && fav_EnumMarginValue(key, i, static_cast<int>(orientation), name, display); ++i) {
    if (!IsPaperName(name)) continue;
    WCHAR value[64];
    wsprintfW(value, TEXT("L%ld,R%ld,T%ld,B%ld"), static_cast<long>(display[3]), static_cast<long>(display[2]),
              static_cast<long>(display[0]), static_cast<long>(display[1]));
    ok = Write(TEXT("Paper Margin"), name, value, path);
  }
  RegCloseKey(key);
  return ok;
}

bool Export(HANDLE printer, SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, int number,
            SettingsBuffer* favorite, const WCHAR* name, const WCHAR* comment, const WCHAR* path) {
  std::unique_ptr<SettingsBuffer> base(new (std::nothrow) SettingsBuffer{});
  return base &&
         fav_LoadEntry(printer, model, working, device, 1, base.get(), nullptr, 0, nullptr, 0, nullptr,
                       favfile_SlotCount(model)) &&
         WriteHeader(model, favorite, device, name, path) &&
         favfile_WriteLongText(TEXT("Sel Comment"), DDMTYPE_STRING, comment, path) &&
         WriteSettings(favorite, base.get(), device, path) && WriteMargins(printer, model, number, favorite, device, path);
}

}  // namespace

int favfile_Export(HANDLE printer, SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, int number,
                   SettingsBuffer* favorite, const WCHAR* name, const WCHAR* comment, const WCHAR* path) {
  if (!model || !working || !device || !favorite || !name || !comment || !path) return 0;
  DeleteFileW(path);  // every export is a new file; a missing one is no error
  bool ok = false;
  try {
    ok = Export(printer, model, working, device, number, favorite, name, comment, path);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) DeleteFileW(path);
  return ok ? 1 : 0;
}

int favfile_WriteLongText(const WCHAR* section, uint16_t valueType, const WCHAR* text, const WCHAR* path) {
  if (valueType != DDMTYPE_STRING || !section || !text || !path) return 0;
  // Pieces end at CR LF, and at a lone CR or LF too: no value may begin a new
  // line of the file. "Size" counts the text as it reads back, joined by CR LF.
  WString joined, piece;
  WString list;  // the pieces, each ended by a NUL
  int count = 0;
  for (const WCHAR* c = text;; ++c) {
    if (*c == 0 || *c == TEXT('\r') || *c == TEXT('\n')) {
      list += piece;
      list += WCHAR(0);
      if (count) joined += TEXT("\r\n");
      joined += piece;
      piece.clear();
      ++count;
      if (*c == 0) break;
      if (*c == TEXT('\r') && c[1] == TEXT('\n')) ++c;
      continue;
    }
    piece += *c;
  }
  char* narrow = nullptr;
  int bytes = 0;
  if (!joined.empty()) {
    if (!txt_ConvertToMultiByte(joined.c_str(), &narrow, &bytes, 0)) return 0;
    GlobalFree(narrow);
  }
  if (bytes + 1 > 0xFFFF) return 0;
  WCHAR number[16];
  wsprintfW(number, TEXT("%d"), bytes + 1);
  if (!Write(section, TEXT("Size"), number, path)) return 0;
  int k = 1;
  for (const WCHAR* p = list.c_str(); k <= count; p += lstrlenW(p) + 1, ++k) {
    WCHAR key[24];
    wsprintfW(key, TEXT("String%d"), k);
    if (!Write(section, key, p, path)) return 0;
  }
  wsprintfW(number, TEXT("%d"), count);
  return Write(section, TEXT("Num"), number, path) ? 1 : 0;
}

int favfile_Import(HANDLE printer, SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device,
                   const uint16_t* listed, int listedCount, int slots, const WCHAR* path, SettingsBuffer* out,
                   WCHAR* name, WCHAR* comment, int* number) {
  if (!model || !working || !device || (!listed && listedCount > 0) || !path || !out || !name || !comment || !number)
    return 0;
  int n = 1;
  for (bool used = true; used; ) {
    used = false;
    for (int i = 0; i < listedCount; ++i)
      if (listed[i] == n) used = true;
    if (used) ++n;
  }
  if (n > slots) return 0;
  fav_DeleteMargins(printer, model, n);
  try {
    std::unique_ptr<SettingsBuffer> base(new SettingsBuffer{});
    std::unique_ptr<FavoriteFileContents> file(new FavoriteFileContents{});
    if (!fav_LoadEntry(printer, model, working, device, 1, base.get(), nullptr, 0, nullptr, 0, nullptr, slots) ||
        !favfile_Read(model, working, device, base.get(), path, file.get()))
      return 0;
    // Everything is checked: now the store.
    uint32_t orientation = 0;
    const DWORD flag = 1;
    bool ok = ddm_GetUIntValue(7, &file->settings, device, &orientation) &&
              fav_SaveEntry(printer, model, n, &file->settings, file->name, file->comment, &flag);
    for (int i = 0; ok && i < file->marginCount; ++i)
      ok = fav_SaveMarginValue(printer, model, n, static_cast<int>(orientation), file->margins[i].name,
                               file->margins[i].display) != 0;
    if (ok && file->marginCount > 0)
      ok = fav_SaveMarginCount(printer, model, n, static_cast<DWORD>(file->marginCount)) != 0;
    if (ok) {
      *out = file->settings;
      lstrcpynW(name, file->name, kFavoriteNameChars + 1);
      lstrcpynW(comment, file->comment, kFavoriteCommentChars + 1);
      *number = n;
    }
    favfile_FreeContents(file.get());
    return ok ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
