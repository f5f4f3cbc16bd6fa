// Reading a favorites export file. The file comes from another computer or a
// text editor: every length, count and number is checked before it is used,
// and a file is taken only as an export could have written it.
#include "ui/pages/favorites_file_reader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/favorites.h"
#include "core/settings_model.h"
#include "core/text_convert.h"

namespace {

using WString = std::basic_string<WCHAR>;

const WCHAR kHeader[] = TEXT("Header");
const WCHAR kComment[] = TEXT("Sel Comment");
const WCHAR kMargins[] = TEXT("Paper Margin");

// Section lists and sections are read again larger while they fill their
// buffer, up to this many characters.
constexpr DWORD kFirstListChars = 2048;
constexpr DWORD kLargestListChars = 1u << 22;

// The ANSI form of a text parsed as a signed 32-bit decimal.
bool ParseWide(const WCHAR* text, int32_t* value) {
  char* narrow = nullptr;
  int bytes = 0;
  if (!text || !txt_ConvertToMultiByte(text, &narrow, &bytes, 0)) return false;
  const bool ok = uiu_ParseDecimal(narrow, value) != 0;
  GlobalFree(narrow);
  return ok;
}

// A list of NUL-ended strings (section names, or a section's lines), read
// again with a larger buffer while it fills the one it was given, so a name
// is never cut. False when it cannot be read whole.
bool ReadList(const WCHAR* section, const WCHAR* path, std::vector<WString>* out) {
  out->clear();
  for (DWORD size = kFirstListChars; size <= kLargestListChars; size *= 2) {
    std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[size]);
    if (!buffer) return false;
    const DWORD got = section ? GetPrivateProfileSectionW(section, buffer.get(), size, path)
                              : GetPrivateProfileSectionNamesW(buffer.get(), size, path);
    if (got >= size - 2) continue;  // filled: perhaps cut
    for (const WCHAR* s = buffer.get(); s < buffer.get() + got && *s; s += lstrlenW(s) + 1) out->push_back(s);
    return true;
  }
  return false;
}

// A key's text, refused when missing-or-empty is not allowed or it is longer than `maxChars`.
bool ReadText(const WCHAR* section, const WCHAR* key, const WCHAR* path, int maxChars, WString* out) {
  std::vector<WCHAR> buffer(static_cast<size_t>(maxChars) + 2);
  const DWORD got = GetPrivateProfileStringW(section, key, TEXT(""), buffer.data(), static_cast<DWORD>(buffer.size()),
                                             path);
  if (got > static_cast<DWORD>(maxChars)) return false;
  // The text ends at its first NUL, whatever the count says.
  out->assign(buffer.data(), static_cast<size_t>(txt_BoundedLength(buffer.data(), static_cast<int>(got))));
  return true;
}

// k of a section line "String<k>=..." (the key in any case, k as the export
// writes it: no leading zero, at most 65535); 0 for any other line.
size_t PieceNumber(const WString& line) {
  const WCHAR prefix[] = TEXT("string");
  const size_t prefixChars = 6;
  const size_t equals = line.find(TEXT('='));
  if (equals == WString::npos || equals <= prefixChars || equals > prefixChars + 5) return 0;
  for (size_t i = 0; i < prefixChars; ++i)
    if ((line[i] | 0x20) != prefix[i]) return 0;
  if (line[prefixChars] == TEXT('0')) return 0;
  size_t k = 0;
  for (size_t i = prefixChars; i < equals; ++i) {
    if (line[i] < TEXT('0') || line[i] > TEXT('9')) return 0;
    k = k * 10 + static_cast<size_t>(line[i] - TEXT('0'));
  }
  return k <= 0xFFFF ? k : 0;
}

// Whether a 32-bit number fits a setting of `size` bytes, read signed or unsigned.
bool FitsWidth(int32_t value, uint32_t size) {
  switch (size) {
    case 1:
      return value >= -128 && value <= 255;
    case 2:
      return value >= -32768 && value <= 65535;
    case 4:
      return true;
    default:
      return false;
  }
}

// One setting section into the favorite's settings.
bool ReadSetting(const WString& section, uint16_t ddmVersion, SettingsBuffer* working, DeviceBuffer* device,
                 DeviceBuffer* scratch, const WCHAR* path, SettingsBuffer* settings) {
  int32_t number = 0;
  if (!ParseWide(section.c_str(), &number) || number < 0 || number > 0xFFFF) return false;
  uint16_t functionId = 0;
  if (!favmap_NumberToId(static_cast<uint16_t>(number), &functionId, ddmVersion) || favfile_IsExcluded(functionId))
    return false;
  // The working settings tell the setting's type, size and area.
  uint16_t storedType = 0, area = 0;
  uint32_t cellSize = 0;
  if (dma_LookupItem(functionId, &storedType, nullptr, nullptr, &cellSize, working, device, nullptr, nullptr, &area) !=
          ITEM_OK ||
      area == AREA_DEVICE)
    return false;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, working, device, &type, &length, cell) != ITEM_OK || type == DDMTYPE_LOGFONT ||
      storedType == DDMTYPE_LOGFONT)
    return false;
  if (type == DDMTYPE_STRING) {
    // A text longer than the setting's cell is refused as soon as it is read that far.
    WCHAR* text = favfile_ReadLongText(section.c_str(), path, cellSize >= 2 ? cellSize / 2 - 1 : 0);
    if (!text) return false;
    const uint32_t bytes = (static_cast<uint32_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
    const WCHAR* data = text;
    const bool ok = bytes <= cellSize &&
                    ddm_SetValue(functionId, settings, scratch, DDMTYPE_STRING, static_cast<int32_t>(bytes), &data) ==
                        ITEM_OK;
    GlobalFree(text);
    return ok;
  }
  uint32_t value = 0;
  const uint32_t size = ddm_NumericTypeSize(type);
  if (!favfile_ReadNumber(section.c_str(), TEXT("Data"), path, &value) ||
      !FitsWidth(static_cast<int32_t>(value), size))
    return false;
  std::memset(cell, 0, sizeof cell);
  std::memcpy(cell, &value, size);  // the low bytes (little-endian)
  return ddm_SetValue(functionId, settings, scratch, type, static_cast<int32_t>(size), cell) == ITEM_OK;
}

bool SetVersion(uint16_t functionId, uint16_t version, SettingsBuffer* settings, DeviceBuffer* device) {
  uint8_t cell[8] = {};
  std::memcpy(cell, &version, 2);
  return ddm_SetValue(functionId, settings, device, DDMTYPE_WORD, 2, cell) == ITEM_OK;
}

// The paper id of a margin key: 1 to 5 decimal digits, at most 65535, as the
// margin store names it.
bool ParsePaperKey(const WString& key, FavoriteFileMargin* margin) {
  if (key.empty() || key.size() > 5) return false;
  uint32_t id = 0;
  for (WCHAR c : key) {
    if (c < TEXT('0') || c > TEXT('9')) return false;
    id = id * 10 + static_cast<uint32_t>(c - TEXT('0'));
  }
  if (id > 0xFFFF) return false;
  wsprintfW(margin->name, TEXT("%u"), id);
  return true;
}

bool ReadMargins(const WCHAR* path, FavoriteFileContents* out) {
  std::vector<WString> lines;
  if (!ReadList(kMargins, path, &lines)) return false;
  if (lines.empty()) return true;
  out->margins =
      static_cast<FavoriteFileMargin*>(GlobalAlloc(GPTR, lines.size() * sizeof(FavoriteFileMargin)));
  if (!out->margins) return false;
  for (const WString& line : lines) {
    const size_t equals = line.find(TEXT('='));
    if (equals == WString::npos) return false;
    FavoriteFileMargin& m = out->margins[out->marginCount];
    if (!ParsePaperKey(line.substr(0, equals), &m)) return false;
    const WString value = line.substr(equals + 1);
    // Display order: top, bottom, right, left.
    const WCHAR letters[4] = {TEXT('T'), TEXT('B'), TEXT('R'), TEXT('L')};
    for (int i = 0; i < 4; ++i) {
      uint32_t field = 0;
      if (!favfile_ParseMarginField(value.c_str(), letters[i], TEXT(','), &field)) return false;
      m.display[i] = static_cast<int32_t>(field);
    }
    ++out->marginCount;
  }
  return true;
}

bool ReadAll(SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, const SettingsBuffer* base,
             const WCHAR* path, FavoriteFileContents* out) {
  // The header: this model, the versions, a name.
  uint16_t type = 0;
  uint32_t length = 0;
  const WCHAR* current = nullptr;
  if (ddm_GetValue(259, working, device, &type, &length, &current) != ITEM_OK || type != DDMTYPE_STRING || !current)
    return false;
  const WString modelName(current, static_cast<size_t>(txt_BoundedLength(current, static_cast<int>(length / 2))));
  WString fileModel, name;
  if (!ReadText(kHeader, TEXT("Model Name"), path, kFavoriteModelNameChars, &fileModel) || fileModel.empty() ||
      fileModel != modelName)
    return false;
  uint32_t drv = 0, ddm = 0;
  if (!favfile_ReadNumber(kHeader, TEXT("DRVVersion"), path, &drv) || drv > 0xFFFF ||
      !favfile_ReadNumber(kHeader, TEXT("DDMVersion"), path, &ddm) || ddm > 0xFFFF)
    return false;
  out->drvVersion = static_cast<uint16_t>(drv);
  out->ddmVersion = static_cast<uint16_t>(ddm);
  if (!ReadText(kHeader, TEXT("Sel Name"), path, kFavoriteNameChars, &name) || name.empty()) return false;
  std::memcpy(out->name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  WCHAR* comment = favfile_ReadLongText(kComment, path, kFavoriteCommentChars);
  if (!comment) return false;
  const int commentChars = lstrlenW(comment);
  if (commentChars <= kFavoriteCommentChars)
    std::memcpy(out->comment, comment, (static_cast<size_t>(commentChars) + 1) * sizeof(WCHAR));
  GlobalFree(comment);
  if (commentChars > kFavoriteCommentChars) return false;

  // Favorite 1 with this printer's device name, then the file's settings.
  // A setting's dependent values may reach the device buffer: the dialog's
  // own stays as it was, whatever the file holds.
  std::unique_ptr<DeviceBuffer> scratch(new DeviceBuffer(*device));
  out->settings = *base;
  const WCHAR* deviceName = nullptr;
  if (ddm_GetValue(1, working, device, &type, &length, &deviceName) != ITEM_OK || type != DDMTYPE_STRING ||
      ddm_SetValue(1, &out->settings, scratch.get(), type, static_cast<int32_t>(length), &deviceName) != ITEM_OK)
    return false;
  std::vector<WString> sections;
  if (!ReadList(nullptr, path, &sections) || sections.size() < 2 || lstrcmpiW(sections[0].c_str(), kHeader) != 0 ||
      lstrcmpiW(sections[1].c_str(), kComment) != 0)
    return false;
  size_t i = 2;
  for (; i < sections.size() && sections[i] != kMargins; ++i)
    if (!ReadSetting(sections[i], out->ddmVersion, working, device, scratch.get(), path, &out->settings)) return false;
  // The margins come last.
  if (i + 1 < sections.size()) return false;
  // The favorite keeps the versions of the file.
  if (!SetVersion(258, out->drvVersion, &out->settings, scratch.get()) ||
      !SetVersion(257, out->ddmVersion, &out->settings, scratch.get()))
    return false;
  (void)model;
  return ReadMargins(path, out);
}

}  // namespace

bool favfile_IsExcluded(uint16_t functionId) {
  switch (functionId) {
    case 1:
    case 6:
    case 260:
    case 261:
    case 374:
    case 439:
    case 442:
    // The box password of job type 3 and its protected form: a secret never
    // travels in a file.
    case 436:
    case 1858:
      return true;
    default:
      return functionId >= 1824 && functionId <= 1828;
  }
}

int favfile_Read(SettingsModel* model, SettingsBuffer* working, DeviceBuffer* device, const SettingsBuffer* base,
                 const WCHAR* path, FavoriteFileContents* out) {
  if (!working || !device || !base || !path || !out) return 0;
  std::memset(out, 0, sizeof *out);
  try {
    if (ReadAll(model, working, device, base, path, out)) return 1;
  } catch (const std::bad_alloc&) {
  }
  favfile_FreeContents(out);
  std::memset(out, 0, sizeof *out);
  return 0;
}

void favfile_FreeContents(FavoriteFileContents* contents) {
  if (!contents) return;
  if (contents->margins) GlobalFree(contents->margins);
  contents->margins = nullptr;
  contents->marginCount = 0;
}

WCHAR* favfile_ReadLongText(const WCHAR* section, const WCHAR* path, size_t maxChars) {
  if (!section || !path) return nullptr;
  // Both are checked before anything is allocated: Size counts the ANSI bytes
  // and the terminator, so the text has at most Size - 1 characters.
  const UINT size = GetPrivateProfileIntW(section, TEXT("Size"), 0, path);
  const UINT num = GetPrivateProfileIntW(section, TEXT("Num"), 0, path);
  if (size < 1 || size > 0xFFFF || num < 1 || num > 0xFFFF) return nullptr;
  // The pieces are taken from the section read once: asking for each key on
  // its own would read the whole file again for every piece. A key the
  // section holds twice gives its first value, as a lookup by name would.
  std::vector<WString> lines;
  if (!ReadList(section, path, &lines)) return nullptr;
  std::vector<const WString*> pieces(static_cast<size_t>(num) + 1, nullptr);
  for (const WString& line : lines) {
    const size_t k = PieceNumber(line);
    if (k && k <= num && !pieces[k]) pieces[k] = &line;
  }
  // Every piece must be there: the file is refused when one is missing.
  for (UINT k = 1; k <= num; ++k)
    if (!pieces[k]) return nullptr;
  // Room for the text, the CR LF after each piece and the terminator.
  const size_t capacity = static_cast<size_t>(size) + 2;
  WCHAR* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, capacity * sizeof(WCHAR)));
  if (!text) return nullptr;
  size_t used = 0;
  for (UINT k = 1; k <= num; ++k) {
    const WString& line = *pieces[k];
    WString value = line.substr(line.find(TEXT('=')) + 1);
    // A value in a pair of quotes is read without them.
    if (value.size() >= 2 && (value[0] == TEXT('"') || value[0] == TEXT('\'')) && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    const size_t got = value.size();
    // The pieces with their line breaks must stay within the declared size,
    // and the text (without the last line break) within the caller's limit:
    // reading stops as soon as either is passed.
    if (used + got + 2 > capacity - 1 || used + got > maxChars) {
      GlobalFree(text);
      return nullptr;
    }
    std::memcpy(text + used, value.data(), got * sizeof(WCHAR));
    used += got;
    text[used++] = TEXT('\r');
    text[used++] = TEXT('\n');
  }
  text[used - 2] = 0;  // the last CR LF goes
  return text;
}

int favfile_ReadNumber(const WCHAR* section, const WCHAR* key, const WCHAR* path, uint32_t* value) {
  if (!section || !key || !path || !value) return 0;
  WCHAR text[32];
  const DWORD got = GetPrivateProfileStringW(section, key, TEXT(""), text, 32, path);
  if (got == 0 || got >= 31) return 0;
  int32_t number = 0;
  if (!ParseWide(text, &number)) return 0;
  *value = static_cast<uint32_t>(number);
  return 1;
}

int favfile_ParseMarginField(const WCHAR* text, WCHAR letter, WCHAR separator, uint32_t* value) {
  if (!text || !value) return 0;
  const WCHAR* at = text;
  while (*at && *at != letter) ++at;
  if (!*at) return 0;
  ++at;
  const WCHAR* end = at;
  while (*end && *end != separator) ++end;
  if (end - at > 11) return 0;
  WCHAR digits[12] = {};
  std::memcpy(digits, at, static_cast<size_t>(end - at) * sizeof(WCHAR));
  int32_t number = 0;
  if (!ParseWide(digits, &number)) return 0;
  *value = static_cast<uint32_t>(number);
  return 1;
}
