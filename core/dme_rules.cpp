// The DME rules with their built-in values and the file keys that change them.
#include "core/dme_rules.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/model_config.h"
#include "core/text_convert.h"

namespace {

struct NamedValue {
  const WCHAR* name;
  int32_t value;
};

constexpr NamedValue kFieldNames[] = {
    {TEXT("ORIENTATION"), 0x1},     {TEXT("PAPERSIZE"), 0x2},      {TEXT("PAPERLENGTH"), 0x4},
    {TEXT("PAPERWIDTH"), 0x8},      {TEXT("SCALE"), 0x10},         {TEXT("COPIES"), 0x100},
    {TEXT("DEFAULTSOURCE"), 0x200}, {TEXT("PRINTQUALITY"), 0x400}, {TEXT("COLOR"), 0x800},
    {TEXT("DUPLEX"), 0x1000},       {TEXT("YRESOLUTION"), 0x2000}, {TEXT("TTOPTION"), 0x4000},
    {TEXT("COLLATE"), 0x8000},      {TEXT("FORMNAME"), 0x10000},   {TEXT("ICMMETHOD"), 0x800000},
    {TEXT("ICMINTENT"), 0x1000000}, {TEXT("MEDIATYPE"), 0x2000000}, {TEXT("DITHERTYPE"), 0x4000000},
};
constexpr NamedValue kCollateNames[] = {{TEXT("COLLATE_TRUE"), 1}, {TEXT("COLLATE_FALSE"), 0}};
constexpr NamedValue kBinNames[] = {
    {TEXT("AUTO"), 7},           {TEXT("TRAY1"), 1},           {TEXT("TRAY2"), 3},
    {TEXT("TRAY3"), 2},          {TEXT("TRAY4"), 257},         {TEXT("PRINTER"), 259},
    {TEXT("MANUAL"), 4},         {TEXT("MANUAL_CONFIRM"), 260}, {TEXT("LARGECAPACITY"), 11},
    {TEXT("LARGECAPACITY2"), 268}, {TEXT("TRAY3_LARGE"), 261}, {TEXT("TRAY4_LARGE"), 262},
    {TEXT("INTERPORSER"), 264},  {TEXT("TRAY2-1"), 265},       {TEXT("TRAY2-2"), 266},
    {TEXT("TRAY2-3"), 267},      {TEXT("TRAY1_LCASSETTE"), 269}, {TEXT("TRAY2_LCASSETTE"), 270},
    {TEXT("TRAY1_LARGE"), 272},  {TEXT("TRAY2_LARGE"), 271},
};
constexpr NamedValue kMediaNames[] = {
    {TEXT("PAPER_NORMAL"), 0},   {TEXT("PAPER_THICK"), 1},    {TEXT("PAPER_SUPERTHICK"), 2},
    {TEXT("PAPER_OHP"), 3},      {TEXT("PAPER_DEFINE1"), 13}, {TEXT("PAPER_DEFINE2"), 14},
    {TEXT("PAPER_DEFINE3"), 15}, {TEXT("PAPER_DEFINE4"), 16}, {TEXT("PAPER_DEFINE5"), 17},
};
// Windows-value lists: {driver value, Windows value}.
constexpr int32_t kBinWindows[][2] = {
    {7, 7},     {1, 14},    {1, 8},     {1, 9},     {3, 3},     {2, 2},     {257, 257}, {259, 259}, {4, 4},
    {4, 5},     {4, 6},     {4, 11},    {4, 10},    {260, 260}, {11, 11},   {268, 268}, {261, 261}, {262, 262},
    {264, 264}, {265, 265}, {266, 266}, {267, 267}, {269, 269}, {270, 270}, {272, 272}, {271, 271},
};
constexpr int32_t kMediaWindows[][2] = {{0, 1},   {1, 3},   {2, 2},   {3, 2},  {13, 13},
                                        {14, 14}, {15, 15}, {16, 16}, {17, 17}};

enum : uint8_t { kMerge = 1, kMode = 2, kDefault = 4, kWindows = 8 };

struct RowSpec {
  uint16_t functionId;
  const WCHAR* name;
  uint8_t keys;
  int16_t merge;
  uint16_t defaultValue;
  int16_t mode;
  int16_t windowsValue;
  const NamedValue* names;
  int nameCount;
  bool identityMappings;  // built-in mappings: the named values to themselves
  bool fieldActions;      // built-in mappings: the named bits with action 0
};
constexpr RowSpec kRows[kDmeRowCount] = {
    {6, TEXT("fields"), 0, -1, 0xFFFF, -1, -1, kFieldNames, 18, false, true},
    {18, TEXT("collate"), kMerge | kDefault, 1, 0, -1, -1, kCollateNames, 2, true, false},
    {14, TEXT("resolution"), kMerge | kMode | kDefault, 1, 0, 0, -1, nullptr, 0, false, false},
    {13, TEXT("bin"), kMerge | kDefault | kWindows, 1, 0, -1, 0, kBinNames, 20, true, false},
    {24, TEXT("media"), kMerge | kDefault | kWindows, 0, 0, -1, 0, kMediaNames, 9, true, false},
    {15, TEXT("color"), kMode, -1, 0xFFFF, 0, -1, nullptr, 0, false, false},
};

// A row's mappings are counted in 16 bits.
constexpr size_t kMaxMappings = 0xFFFF;
// The most names a bin or media row has.
constexpr size_t kMaxListNames = 20;

bool SetMappings(DmeRow* row, const DmeMapping* from, int count) {
  DmeMapping* m = new (std::nothrow) DmeMapping[count ? count : 1];
  if (!m) return false;
  for (int i = 0; i < count; ++i) m[i] = from[i];
  delete[] row->mappings;
  row->mappings = m;
  row->mappingCount = static_cast<uint16_t>(count);
  return true;
}

bool MakeKey(WCHAR* out, size_t capacity, const WCHAR* a, const WCHAR* b) {
  const size_t la = static_cast<size_t>(lstrlenW(a)), lb = static_cast<size_t>(lstrlenW(b));
  if (la + lb + 3 > capacity) return false;
  std::memcpy(out, a, la * sizeof(WCHAR));
  out[la] = '.';
  std::memcpy(out + la + 1, b, lb * sizeof(WCHAR));
  out[la + 1 + lb] = '=';
  out[la + 2 + lb] = 0;
  return true;
}

// The last line of the key in the section, parsed as a number.
bool LastNumber(const WCHAR* section, const WCHAR* a, const WCHAR* b, int32_t* number) {
  WCHAR key[64];
  if (!MakeKey(key, 64, a, b)) return false;
  WCHAR* value = nullptr;
  if (!cfg_FindKeyN(1, 1, section, key, &value)) return false;
  DWORD v = 0;
  const bool ok = txt_ParseNumber(value, &v) != 0;
  GlobalFree(value);
  if (ok) *number = static_cast<int32_t>(v);
  return ok;
}

// The bin and media keys ("bin.TRAY1=14"): every line of each name counts,
// the names in their order, each name's lines in the file's. A Windows value
// seen before takes the later driver value in its place; a new one is added
// while the row's 16-bit count has room. One walk of the section, one lookup
// per line, one copy of the list.
void ReadValueLists(DmeRow* row, const RowSpec& spec, const WCHAR* section) {
  static_assert(std::size(kBinNames) <= kMaxListNames && std::size(kMediaNames) <= kMaxListNames, "list names");
  WCHAR keys[kMaxListNames][64];
  bool usable[kMaxListNames] = {};
  for (int i = 0; i < spec.nameCount; ++i) usable[i] = MakeKey(keys[i], 64, spec.name, spec.names[i].name);
  std::vector<std::vector<int32_t>> values(static_cast<size_t>(spec.nameCount));
  bool any = false;
  for (const WCHAR* line = section; *line; line += lstrlenW(line) + 1) {
    for (int i = 0; i < spec.nameCount; ++i) {
      const WCHAR* text = usable[i] ? cfg_MatchKey(line, keys[i]) : nullptr;
      if (!text) continue;
      DWORD v = 0;
      if (txt_ParseNumber(text, &v)) {
        values[static_cast<size_t>(i)].push_back(static_cast<int32_t>(v));
        any = true;
      }
      break;
    }
  }
  if (!any) return;
  row->present = 1;
  std::vector<DmeMapping> all(row->mappings, row->mappings + row->mappingCount);
  std::unordered_map<int32_t, size_t> at;
  for (size_t i = 0; i < all.size(); ++i) at.emplace(all[i].windowsValue, i);
  for (int i = 0; i < spec.nameCount; ++i) {
    const int32_t driver = spec.names[i].value;
    for (int32_t windows : values[static_cast<size_t>(i)]) {
      const auto found = at.find(windows);
      if (found != at.end()) {
        all[found->second].driverValue = driver;
        all[found->second].changed = driver != windows;
      } else if (all.size() < kMaxMappings) {
        at.emplace(windows, all.size());
        all.push_back(DmeMapping{driver, windows, static_cast<uint8_t>(driver != windows)});
      }
    }
  }
  SetMappings(row, all.data(), static_cast<int>(all.size()));
}

void ReadRow(DmeRow* row, const RowSpec& spec, const WCHAR* section) {
  int32_t n = 0;
  if ((spec.keys & kMerge) && LastNumber(section, spec.name, TEXT("merge"), &n)) {
    row->merge = static_cast<int16_t>(n);
    row->present = 1;
  }
  if ((spec.keys & kMode) && LastNumber(section, spec.name, TEXT("mode"), &n)) {
    row->mode = static_cast<int16_t>(n);
    row->present = 1;
  }
  if ((spec.keys & kDefault) && LastNumber(section, spec.name, TEXT("default"), &n)) {
    row->defaultValue = static_cast<uint16_t>(n);
    row->present = 1;
  }
  if ((spec.keys & kWindows) && LastNumber(section, spec.name, TEXT("WindowsValue"), &n)) {
    row->windowsValue = static_cast<int16_t>(n);
    row->present = 1;
  }
  if (row->windowsValue == 1 && (spec.functionId == 13 || spec.functionId == 24)) {
    const int32_t(*list)[2] = spec.functionId == 13 ? kBinWindows : kMediaWindows;
    const int count = spec.functionId == 13 ? 26 : 9;
    DmeMapping mappings[26];
    for (int i = 0; i < count; ++i)
      mappings[i] = DmeMapping{list[i][0], list[i][1], static_cast<uint8_t>(list[i][0] != list[i][1])};
    SetMappings(row, mappings, count);
  }
  if (spec.functionId == 13 || spec.functionId == 24) {
    ReadValueLists(row, spec, section);
    return;
  }
  for (int i = 0; i < spec.nameCount; ++i) {
    const NamedValue& named = spec.names[i];
    if (!LastNumber(section, spec.name, named.name, &n)) continue;
    row->present = 1;
    for (uint16_t k = 0; k < row->mappingCount; ++k) {
      if (row->mappings[k].driverValue == named.value) {
        row->mappings[k].windowsValue = n;
        row->mappings[k].changed = row->mappings[k].driverValue != n;
        break;
      }
    }
  }
}

}  // namespace

int dme_Create(DmeRules** out) {
  if (!out) return -1;
  *out = nullptr;
  DmeRules* rules = new (std::nothrow) DmeRules{};
  if (!rules) return -3;
  rules->rows = new (std::nothrow) DmeRow[kDmeRowCount]{};
  if (!rules->rows) {
    delete rules;
    return -3;
  }
  rules->rowCount = kDmeRowCount;
  for (int r = 0; r < kDmeRowCount; ++r) {
    const RowSpec& s = kRows[r];
    DmeRow& row = rules->rows[r];
    row.functionId = s.functionId;
    row.merge = s.merge;
    row.defaultValue = s.defaultValue;
    row.mode = s.mode;
    row.windowsValue = s.windowsValue;
    DmeMapping mappings[20];
    int count = 0;
    if (s.identityMappings || s.fieldActions) {
      for (int i = 0; i < s.nameCount; ++i) {
        mappings[count++] = DmeMapping{s.names[i].value, s.fieldActions ? 0 : s.names[i].value, 0};
      }
    }
    if (!SetMappings(&row, mappings, count)) {
      dme_Free(rules);
      return -3;
    }
  }
  *out = rules;
  return 1;
}

int dme_Free(DmeRules* rules) {
  if (!rules) return -1;
  for (uint16_t r = 0; r < rules->rowCount; ++r) delete[] rules->rows[r].mappings;
  delete[] rules->rows;
  delete rules;
  return 1;
}

DmeRules* dme_Load(const WCHAR* path, int n) {
  if (!path) return nullptr;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(path, &data);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  FindClose(h);
  DmeRules* rules = nullptr;
  if (dme_Create(&rules) != 1) return nullptr;
  WCHAR name[32];
  wsprintfW(name, TEXT("%s,%d"), TEXT("DME"), n);
  // The section is read into containers: running out of memory gives all back.
  WCHAR* section = nullptr;
  try {
    if (!cfg_HasSection(path, name)) return rules;
    section = cfg_ReadSection(path, name);
    rules->sectionPresent = 1;
    if (!section) return rules;
    for (int r = 0; r < kDmeRowCount; ++r) ReadRow(&rules->rows[r], kRows[r], section);
    int32_t mode = 0;
    if (LastNumber(section, TEXT("formdb"), TEXT("mode"), &mode)) rules->formdbMode = static_cast<uint8_t>(mode);
  } catch (...) {
    if (section) GlobalFree(section);
    dme_Free(rules);
    throw;
  }
  GlobalFree(section);
  return rules;
}

int dme_IsSectionPresent(const DmeRules* rules) { return rules ? static_cast<int>(rules->sectionPresent) : 0; }
int dme_IsFormDbOn(const DmeRules* rules) { return rules && rules->formdbMode == 1 ? 1 : 0; }

int dme_GetMerge(const DmeRules* rules, int row, int16_t* merge) {
  if (!rules || !merge) return -1;
  if (row < 1 || row > 4) return -2;
  *merge = rules->rows[row].merge;
  return 1;
}

int dme_GetMode(const DmeRules* rules, int row, int16_t* mode) {
  if (!rules || !mode) return -1;
  if (row != 2 && row != 5) return -2;
  *mode = rules->rows[row].mode;
  return 1;
}

int dme_MapValue(const DmeRow* row, int32_t windowsValue, int32_t* driverValue) {
  if (!row || !driverValue) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    for (uint16_t i = 0; i < row->mappingCount; ++i) {
      const DmeMapping& m = row->mappings[i];
      if ((pass == 1 || m.changed) && m.windowsValue == windowsValue) {
        *driverValue = m.driverValue;
        return 1;
      }
    }
  }
  *driverValue = row->defaultValue != 0 ? row->defaultValue : windowsValue;
  return 1;
}

int dme_ApplyValueMaps(const DmeRules* rules, SettingsBuffer* settings) {
  if (!rules) return -1;
  for (int r : {DME_ROW_COLLATE, DME_ROW_BIN, DME_ROW_MEDIA}) {
    const DmeRow& row = rules->rows[r];
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(row.functionId, settings, nullptr, &type, &length, &cell)) return -5;
    int32_t v = 0, mapped = 0;
    if (!ddm_ReadIntByType(&cell, type, &v)) return -5;
    dme_MapValue(&row, v, &mapped);
    cell = 0;
    ddm_StoreByType(&cell, type, static_cast<uint32_t>(mapped));
    if (ddm_SetValue(row.functionId, settings, nullptr, type, static_cast<int32_t>(length), &cell)) return -5;
  }
  return 1;
}

int dme_ApplyFieldActions(const DmeRules* rules, uint32_t dmFields, uint32_t* out) {
  if (!rules || !out) return -1;
  const DmeRow& row = rules->rows[DME_ROW_FIELDS];
  for (uint16_t i = 0; i < row.mappingCount; ++i) {
    const uint32_t bit = static_cast<uint32_t>(row.mappings[i].driverValue);
    if (row.mappings[i].windowsValue == 1) dmFields &= ~bit;
    if (row.mappings[i].windowsValue == 2) dmFields |= bit;
  }
  *out = dmFields;
  return 1;
}

int dme_ComputeDmFields(const DmeRules* rules, uint32_t dmFields, int32_t collate, uint32_t* out) {
  uint32_t fields = 0;
  const int rc = dme_ApplyFieldActions(rules, dmFields, &fields);
  if (rc != 1) return rc;
  struct Pair {
    int row;
    uint32_t bits;
  };
  for (Pair p : {Pair{DME_ROW_COLLATE, 0x8000}, Pair{DME_ROW_RESOLUTION, 0x2400}, Pair{DME_ROW_BIN, 0x200},
                 Pair{DME_ROW_MEDIA, 0x2000000}}) {
    const int16_t merge = rules->rows[p.row].merge;
    if (p.row == DME_ROW_COLLATE) {
      if (merge == 1) {
        fields |= p.bits;
      } else if (merge == 2) {
        int32_t mapped = 0;
        dme_MapValue(&rules->rows[p.row], collate, &mapped);
        fields = mapped == 0 ? fields | p.bits : fields & ~p.bits;
      } else if (merge == 0) {
        fields &= ~p.bits;
      }
    } else {
      fields = merge == 1 ? fields | p.bits : fields & ~p.bits;
    }
  }
  *out = fields;
  return 1;
}

int dme_GetRowName(uint16_t functionId, const WCHAR** name) {
  for (const RowSpec& s : kRows) {
    if (s.functionId == functionId) {
      if (name) *name = s.name;
      return 1;
    }
  }
  return 0;
}
