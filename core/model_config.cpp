// Model configuration overrides read from the model's INI file.
#include "core/model_config.h"

#include <winsys/crt.h>

#include <cstring>
#include <vector>

#include "core/module_state.h"
#include "core/system_info.h"

namespace {

constexpr int kValueChars = 32;  // a value of more than 32 characters keeps its first 31
constexpr int kKeyLimit = 47;    // a key text this long or longer is never looked up

struct CfgItem {
  const WCHAR* name;
  uint16_t functionId;
};

constexpr CfgItem kItems[30] = {
    {TEXT("Special1"), 5153},
    {TEXT("ColorMode"), 270},
    {TEXT("JobType"), 334},
    {TEXT("duplex"), 16},
    {TEXT("banner"), 332},
    {TEXT("staple"), 320},
    {TEXT("punch"), 341},
    {TEXT("fonttype"), 1335},
    {TEXT("font_subst"), 292},
    {TEXT("AccountMode"), 5163},
    {TEXT("popup_admin"), 5164},
    {TEXT("popup_user"), 5165},
    {TEXT("Option_HiCapacityTray"), 4097},
    {TEXT("Option_SideTray"), 4108},
    {TEXT("Option_FoldedPaperTray"), 4121},
    {TEXT("Option_BookletTray"), 4122},
    {TEXT("Option_Interposer"), 4110},
    {TEXT("Punch_Hole"), 4363},
    {TEXT("Option_Duplex"), 4103},
    {TEXT("Option_OCT"), 4098},
    {TEXT("Option_HardDisk"), 4099},
    {TEXT("Option_MemorySelect"), 4355},
    {TEXT("Option_FaxKit"), 4125},
    {TEXT("Paper_Setting"), 4356},
    {TEXT("Paper_Switch_8K16K"), 4358},
    {TEXT("Option_Glossy"), 4127},
    {TEXT("Option_Exit2"), 4126},
    {TEXT("Option_PBExp"), 4113},
    {TEXT("Option_InTray"), 4357},
    {TEXT("Option_Finisher"), 4359},
};

struct SwitchItem {
  uint16_t functionId;
  int32_t number;
  uint16_t flags;
};
struct CfgSwitch {
  const WCHAR* name;
  int32_t id;
  SwitchItem items[2];
  int itemCount;
};
constexpr CfgSwitch kSwitches[] = {
    {TEXT("USE_SPECIAL1"), 0, {{5153, 1, OVR_ENFORCED | OVR_DISPLAY_SHOW}, {}}, 1},
    {TEXT("MONOCOLOR_PRINT"), 1, {{270, 1, OVR_ENFORCED | OVR_DISPLAY_DIMOUT}, {4129, 0, OVR_ENFORCED}}, 2},
    {TEXT("SECURE_PRINT"), 2, {{334, 1, OVR_ENFORCED | OVR_DISPLAY_DIMOUT}, {4099, 1, OVR_ENFORCED}}, 2},
    {TEXT("LOG"), 999, {{}, {}}, 0},
};

struct Pair {
  int32_t from, to;
};
struct Translation {
  const uint16_t* ids;
  int idCount;
  const Pair* pairs;
  int pairCount;
};
constexpr uint16_t kOnOffIds[] = {5153, 4129, 1335, 4097, 4108, 4121, 4122, 4110,
                                  4103, 4099, 4125, 4098, 4127, 4126, 4113};
constexpr Pair kOnOff[] = {{1, 1}, {0, 0}};
constexpr uint16_t kOffOnIds[] = {5163, 5164, 5165, 4358};
constexpr Pair kOffOn[] = {{0, 0}, {1, 1}};
constexpr uint16_t kColorIds[] = {270};
constexpr Pair kColor[] = {{0, 0}, {2, 2}, {1, 1}};
constexpr uint16_t kFiveIds[] = {334, 4356};
constexpr Pair kFive[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
constexpr uint16_t kDuplexIds[] = {16};
constexpr Pair kDuplex[] = {{0, 1}, {1, 2}, {2, 3}};
constexpr uint16_t kBannerIds[] = {332};
constexpr Pair kBanner[] = {{0, 0}, {1, 1}, {2, 2}};
constexpr uint16_t kStapleIds[] = {320};
constexpr Pair kStaple[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8},
                            {9, 10}, {10, 9}, {11, 11}};
constexpr uint16_t kSixIds[] = {341, 4357};
constexpr Pair kSix[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr uint16_t kSubstIds[] = {292};
constexpr Pair kSubst[] = {{0, 2}, {1, 1}, {2, 0}};
constexpr uint16_t kHoleIds[] = {4363};
constexpr Pair kHole[] = {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
constexpr uint16_t kMemoryIds[] = {4355};
constexpr Pair kMemory[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}};
constexpr uint16_t kFinisherIds[] = {4359};
constexpr Pair kFinisher[] = {{0, 0}, {1, 1}, {10, 10}, {2, 2}, {3, 3}, {4, 4}};

#define TRANSLATION(ids, pairs) {ids, sizeof ids / sizeof ids[0], pairs, sizeof pairs / sizeof pairs[0]}
constexpr Translation kTranslations[] = {
    TRANSLATION(kOnOffIds, kOnOff),     TRANSLATION(kOffOnIds, kOffOn),   TRANSLATION(kColorIds, kColor),
    TRANSLATION(kFiveIds, kFive),       TRANSLATION(kDuplexIds, kDuplex), TRANSLATION(kBannerIds, kBanner),
    TRANSLATION(kStapleIds, kStaple),   TRANSLATION(kSixIds, kSix),       TRANSLATION(kSubstIds, kSubst),
    TRANSLATION(kHoleIds, kHole),       TRANSLATION(kMemoryIds, kMemory), TRANSLATION(kFinisherIds, kFinisher),
};
#undef TRANSLATION

WCHAR* NewWide(const WCHAR* text, size_t n) {
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (out && n) std::memcpy(out, text, n * sizeof(WCHAR));
  return out;
}

size_t Length(const WCHAR* s) { return s ? static_cast<size_t>(lstrlenW(s)) : 0; }

// "%s.%s=" or "%s=" into a buffer of kKeyLimit + 1; false when the key is too long.
bool MakeKey(WCHAR* out, const WCHAR* a, const WCHAR* b) {
  const size_t la = Length(a), lb = b ? Length(b) : 0;
  const size_t total = la + (b ? 1 + lb : 0) + 1;
  if (total >= static_cast<size_t>(kKeyLimit)) return false;
  size_t n = 0;
  for (size_t i = 0; i < la; ++i) out[n++] = a[i];
  if (b) {
    out[n++] = '.';
    for (size_t i = 0; i < lb; ++i) out[n++] = b[i];
  }
  out[n++] = '=';
  out[n] = 0;
  return true;
}

// Buffer size for reading a section or the section names of a file.
DWORD BufferChars(const WCHAR* path) {
  const DWORD size = sys_GetFileSize(path);
  return size ? size + 2 : 0;
}

bool FileExists(const WCHAR* path) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(path, &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

const SwitchItem* SwitchItems(int32_t id, int* count) {
  for (const CfgSwitch& s : kSwitches) {
    if (s.id == id) {
      *count = s.itemCount;
      return s.items;
    }
  }
  *count = 0;
  return nullptr;
}

// The first entry for a FunctionID: items of active switches first, then the item array.
bool FindEntry(uint16_t id, const OverrideTable* table, int32_t* number, uint16_t* flags) {
  if (!table) return false;
  for (uint16_t i = 0; i < table->switchCount; ++i) {
    if (table->switches[i].value != 1) continue;
    int count = 0;
    const SwitchItem* items = SwitchItems(table->switches[i].id, &count);
    for (int k = 0; k < count; ++k) {
      if (items[k].functionId == id) {
        *number = items[k].number;
        *flags = items[k].flags;
        return true;
      }
    }
  }
  for (uint16_t i = 0; i < table->itemCount; ++i) {
    if (table->items[i].functionId == id) {
      *number = table->items[i].number;
      *flags = table->items[i].flags;
      return true;
    }
  }
  return false;
}

}  // namespace

const CfgName g_cfgValueNames[] = {
    {TEXT("on"), 1},           {TEXT("off"), 0},           {TEXT("true"), 1},
    {TEXT("false"), 0},        {TEXT("auto_color"), 0},    {TEXT("gray"), 1},
    {TEXT("color"), 2},        {TEXT("hide"), 0},          {TEXT("dimout"), 1},
    {TEXT("show"), 2},         {TEXT("normal_print"), 0},  {TEXT("secure_print"), 1},
    {TEXT("sample_print"), 2}, {TEXT("box_print"), 3},     {TEXT("delay_print"), 4},
    {TEXT("hole2"), 0},        {TEXT("hole3"), 1},         {TEXT("ab13in_series"), 0},
    {TEXT("ab_series"), 1},    {TEXT("ab8k16k_series"), 2}, {TEXT("ab13in14in_series"), 3},
    {TEXT("inch_series"), 4},  {TEXT("trad"), 0},          {TEXT("simp"), 1},
    {TEXT("option0"), 0},      {TEXT("option1"), 1},       {TEXT("option2"), 2},
    {TEXT("option3"), 3},      {TEXT("option4"), 4},       {TEXT("option5"), 5},
    {TEXT("option6"), 6},      {TEXT("option7"), 7},       {TEXT("option8"), 8},
    {TEXT("option9"), 9},      {TEXT("LightFinisher"), 1}, {TEXT("FinisherA"), 10},
    {TEXT("FinisherB"), 2},    {TEXT("FinisherC"), 3},     {TEXT("FinisherD"), 4},
    {nullptr, 0},
};

int cfg_ParseValue(const CfgName* table, const WCHAR* text, int32_t* number) {
  if (!number) return 0;
  *number = 0;
  if (!text) return 0;
  WCHAR value[kValueChars] = {};
  lstrcpynW(value, text, kValueChars);
  for (const CfgName* n = table; n && n->name; ++n) {
    if (!lstrcmpiW(n->name, value)) {
      *number = n->number;
      return 1;
    }
  }
  if (value[0] < '0' || value[0] > '9') return 0;
  int64_t v = 0;
  for (const WCHAR* p = value; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  *number = static_cast<int32_t>(v);
  return 1;
}

int cfg_TranslateValue(uint16_t functionId, int32_t number, int32_t* value) {
  for (const Translation& t : kTranslations) {
    for (int i = 0; i < t.idCount; ++i) {
      if (t.ids[i] != functionId) continue;
      for (int k = 0; k < t.pairCount; ++k) {
        if (t.pairs[k].from == number) {
          *value = t.pairs[k].to;
          return 1;
        }
      }
      return 0;
    }
  }
  return 0;
}

int cfg_HasSection(const WCHAR* path, const WCHAR* section) {
  const DWORD chars = BufferChars(path);
  if (!chars || !section) return 0;
  std::vector<WCHAR> names(chars + 2, 0);
  const DWORD got = GetPrivateProfileSectionNamesW(names.data(), chars, path);
  if (!got) return 0;
  for (const WCHAR* p = names.data(); *p; p += lstrlenW(p) + 1) {
    if (!lstrcmpiW(p, section)) return 1;
  }
  return 0;
}

WCHAR* cfg_ResolveSection(const WCHAR* path, DWORD size, const WCHAR* modelName) {
  const size_t n = Length(modelName);
  WCHAR* mapped = NewWide(modelName, n);
  if (!mapped) return nullptr;
  for (size_t i = 0; i < n; ++i) {
    if (mapped[i] == ' ' || mapped[i] == '/' || mapped[i] == '-') mapped[i] = '_';
  }
  if (n && cfg_HasSection(path, mapped)) return mapped;
  GlobalFree(mapped);
  return NewWide(TEXT("default"), 7);
}

WCHAR* cfg_ReadSection(const WCHAR* path, const WCHAR* section) {
  const DWORD chars = BufferChars(path);
  if (!chars || !section) return nullptr;
  WCHAR* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, (chars + 2) * sizeof(WCHAR)));
  if (!text) return nullptr;
  if (!GetPrivateProfileSectionW(section, text, chars, path)) {
    GlobalFree(text);
    return nullptr;
  }
  return text;
}

namespace {

// The value part of a line of `lineLength` characters that starts with the
// key (compared without case) and is longer than it; null otherwise.
const WCHAR* MatchKey(const WCHAR* line, size_t lineLength, const WCHAR* key, size_t keyLength) {
  if (keyLength >= static_cast<size_t>(kKeyLimit)) return nullptr;
  return lineLength > keyLength && !_wcsnicmp(line, key, keyLength) ? line + keyLength : nullptr;
}

}  // namespace

const WCHAR* cfg_MatchKey(const WCHAR* line, const WCHAR* key) {
  if (!line || !key) return nullptr;
  return MatchKey(line, Length(line), key, Length(key));
}

// A model's overrides are looked up key by key in one section: each line's
// length is measured once per lookup.
int cfg_FindKey(const WCHAR* section, const WCHAR* key, WCHAR* value) {
  if (!section || !key || !value) return 0;
  const size_t keyLength = Length(key);
  for (const WCHAR* p = section; *p;) {
    const size_t lineLength = Length(p);
    if (const WCHAR* v = MatchKey(p, lineLength, key, keyLength)) {
      lstrcpynW(value, v, kValueChars + 1);
      return 1;
    }
    p += lineLength + 1;
  }
  return 0;
}

int cfg_FindKeyN(int start, int last, const WCHAR* section, const WCHAR* key, WCHAR** value) {
  if (!section || !key || !value || *value) return 0;
  const size_t keyLength = Length(key);
  int index = 0, found = 0;
  const WCHAR* foundLine = nullptr;
  for (const WCHAR* p = section; *p;) {
    const size_t lineLength = Length(p);
    ++index;
    if (index >= start) {
      if (const WCHAR* v = MatchKey(p, lineLength, key, keyLength)) {
        found = index;
        foundLine = v;
        if (!last) break;
      }
    }
    p += lineLength + 1;
  }
  if (!found) return 0;
  *value = NewWide(foundLine, Length(foundLine));
  return *value ? found : 0;
}

WCHAR* cfg_ReadModelValue(const WCHAR* modelName, const WCHAR* path, const WCHAR* key) {
  WCHAR* section = cfg_ResolveSection(path, 0, modelName);
  if (!section) return nullptr;
  WCHAR* text = cfg_ReadSection(path, section);
  GlobalFree(section);
  if (!text) return nullptr;
  WCHAR keyText[kKeyLimit + 1];
  WCHAR* result = nullptr;
  if (MakeKey(keyText, key, nullptr)) cfg_FindKeyN(1, 0, text, keyText, &result);
  GlobalFree(text);
  if (result && !result[0]) {
    GlobalFree(result);
    result = nullptr;
  }
  return result;
}

WCHAR* cfg_ReadComment(const WCHAR* modelName, const WCHAR* path) {
  return cfg_ReadModelValue(modelName, path, TEXT("COMMENT"));
}

WCHAR* cfg_GetModelConfigPath(SettingsModel* model) {
  if (!model || !model->main) return nullptr;
  DddHeader* header = nullptr;
  if (ddd_ReadHeader(model->main, &header) != DDD_OK || !header) return nullptr;
  WCHAR* result = nullptr;
  const WCHAR* linked = header->linkedName;
  if (linked && linked[0]) {
    WCHAR folder[MAX_PATH + 1] = {};
    if (mod_GetFolder(folder, sizeof folder)) {
      size_t n = Length(linked);
      size_t dot = n;
      for (size_t i = 0; i < n; ++i) {
        if (linked[i] == '.') dot = i;
      }
      const size_t lf = Length(folder);
      result = static_cast<WCHAR*>(GlobalAlloc(GPTR, (lf + dot + 5) * sizeof(WCHAR)));
      if (result) {
        std::memcpy(result, folder, lf * sizeof(WCHAR));
        std::memcpy(result + lf, linked, dot * sizeof(WCHAR));
        std::memcpy(result + lf + dot, TEXT(".cfg"), 5 * sizeof(WCHAR));
      }
    }
  }
  DddRecord* record = header;
  ddd_FreeRecord(&record);
  return result;
}

OverrideTable* cfg_LoadOverrides(const WCHAR* modelName, const WCHAR* path) {
  if (!path || !FileExists(path)) return nullptr;
  WCHAR* section = cfg_ResolveSection(path, 0, modelName);
  if (!section) return nullptr;
  WCHAR* text = cfg_ReadSection(path, section);
  GlobalFree(section);
  if (!text) return nullptr;

  OverrideItem items[30];
  OverrideSwitch switches[sizeof kSwitches / sizeof kSwitches[0]];
  int itemCount = 0, switchCount = 0;
  WCHAR key[kKeyLimit + 1];
  WCHAR value[kValueChars + 1];
  for (const CfgItem& item : kItems) {
    uint16_t flags = 0;
    int32_t number = 0;
    if (MakeKey(key, item.name, TEXT("enforced")) && cfg_FindKey(text, key, value)) {
      flags = OVR_ENFORCED;
      cfg_ParseValue(g_cfgValueNames, value, &number);
    } else if (MakeKey(key, item.name, TEXT("default")) && cfg_FindKey(text, key, value)) {
      flags = OVR_DEFAULT;
      cfg_ParseValue(g_cfgValueNames, value, &number);
    }
    int32_t display = -1;
    if (MakeKey(key, item.name, TEXT("display")) && cfg_FindKey(text, key, value) &&
        cfg_ParseValue(g_cfgValueNames, value, &display)) {
      if (display == 0) flags |= OVR_DISPLAY_HIDE;
      if (display == 1) flags |= OVR_DISPLAY_DIMOUT;
      if (display == 2) flags |= OVR_DISPLAY_SHOW;
    }
    if (flags) items[itemCount++] = OverrideItem{item.functionId, number, flags};
  }
  for (const CfgSwitch& s : kSwitches) {
    int32_t number = 0;
    if (MakeKey(key, s.name, nullptr) && cfg_FindKey(text, key, value) &&
        cfg_ParseValue(g_cfgValueNames, value, &number)) {
      switches[switchCount++] = OverrideSwitch{s.id, number};
    }
  }
  GlobalFree(text);

  OverrideTable* table = static_cast<OverrideTable*>(GlobalAlloc(GPTR, sizeof(OverrideTable)));
  if (!table) return nullptr;
  table->items = static_cast<OverrideItem*>(GlobalAlloc(GPTR, sizeof(OverrideItem) * (itemCount ? itemCount : 1)));
  table->switches =
      static_cast<OverrideSwitch*>(GlobalAlloc(GPTR, sizeof(OverrideSwitch) * (switchCount ? switchCount : 1)));
  if (!table->items || !table->switches) {
    cfg_FreeOverrides(table);
    return nullptr;
  }
  // Collected items and switches are kept last first.
  for (int i = 0; i < itemCount; ++i) table->items[i] = items[itemCount - 1 - i];
  for (int i = 0; i < switchCount; ++i) table->switches[i] = switches[switchCount - 1 - i];
  table->itemCount = static_cast<uint16_t>(itemCount);
  table->switchCount = static_cast<uint16_t>(switchCount);
  return table;
}

void cfg_FreeOverrides(OverrideTable* table) {
  if (!table) return;
  if (table->items) GlobalFree(table->items);
  if (table->switches) GlobalFree(table->switches);
  GlobalFree(table);
}

int cfg_SetItemValue(uint16_t functionId, int32_t value, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  if (ddm_GetValue(functionId, settings, device, &type, &length, &cell)) return 0;
  if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT) return 0;
  cell = 0;
  if (!ddm_StoreByType(&cell, type, static_cast<uint32_t>(value))) return 0;
  return ddm_SetValue(functionId, settings, device, type, static_cast<int32_t>(length), &cell) == ITEM_OK;
}

int cfg_ApplyOverrides(const OverrideTable* table, SettingsBuffer* settings, DeviceBuffer* device, int mode) {
  if (!table) return 0;
  const uint16_t wanted = mode == 0 ? (OVR_DEFAULT | OVR_ENFORCED) : OVR_ENFORCED;
  auto apply = [&](uint16_t id, int32_t number, uint16_t flags) {
    int32_t value = 0;
    if ((flags & wanted) && cfg_TranslateValue(id, number, &value)) cfg_SetItemValue(id, value, settings, device);
  };
  for (uint16_t i = 0; i < table->itemCount; ++i)
    apply(table->items[i].functionId, table->items[i].number, table->items[i].flags);
  for (uint16_t i = 0; i < table->switchCount; ++i) {
    if (table->switches[i].value != 1) continue;
    int count = 0;
    const SwitchItem* items = SwitchItems(table->switches[i].id, &count);
    for (int k = 0; k < count; ++k) apply(items[k].functionId, items[k].number, items[k].flags);
  }
  return 1;
}

int cfg_GetOverrideValue(uint16_t functionId, const OverrideTable* table, void* cell, uint16_t type) {
  int32_t number = 0, value = 0;
  uint16_t flags = 0;
  if (!FindEntry(functionId, table, &number, &flags)) return 0;
  if (!(flags & (OVR_DEFAULT | OVR_ENFORCED))) return 0;
  if (!cfg_TranslateValue(functionId, number, &value)) return 0;
  return ddm_StoreByType(cell, type, static_cast<uint32_t>(value));
}

int cfg_GetOverrideFlags(uint16_t functionId, const OverrideTable* table, uint16_t* flags) {
  int32_t number = 0;
  uint16_t f = 0;
  if (!flags || !FindEntry(functionId, table, &number, &f)) return 0;
  *flags = f;
  return 1;
}

int cfg_IsItemEnforced(uint16_t functionId, const OverrideTable* table) {
  uint16_t flags = 0;
  return cfg_GetOverrideFlags(functionId, table, &flags) && (flags & OVR_ENFORCED) ? 1 : 0;
}
