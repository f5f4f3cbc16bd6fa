// Conflict messages and the reactions of the property sheet to an evaluated change.
#include "core/conflict_messages.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/constraint_internal.h"
#include "core/constraint_stamps.h"
#include "core/display_units.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/paper_checks.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/units_paper.h"

namespace {

using WString = std::basic_string<WCHAR>;

// Room of the lists inside a message: the conflicting settings, the forced settings.
constexpr size_t kConflictListRoom = 768;
constexpr size_t kForcedListRoom = 516;
// Settings remembered while the conflicting list is built, and forced settings listed.
constexpr size_t kMaxConflictIds = 19;
constexpr size_t kMaxForced = 20;

bool IsLockId(uint16_t id) { return id >= 1296 && id <= 1301; }

// A resource string of the resource file, or false when it is missing.
bool LoadText(HMODULE resources, UINT id, WString* out) {
  WCHAR buffer[kListLineSize + 1];
  const int n = LoadStringW(resources, id, buffer, kListLineSize);
  if (n <= 0) return false;
  out->assign(buffer, static_cast<size_t>(n));
  return true;
}

WString TakeGlobal(WCHAR* text) {
  WString s = text ? WString(text) : WString();
  if (text) GlobalFree(text);
  return s;
}

// A setting's current value in the form of an ItemChange value: numbers in the
// cell, strings copied out of their cell with a terminator.
bool ReadCurrent(ConstraintContext* context, uint16_t id, CstValue* out) {
  return cst_ReadCurrent(context, id, out) == ITEM_OK;
}

bool ReadInt(ConstraintContext* context, uint16_t id, int32_t* value) { return cst_ReadInt(context, id, value); }

// The value type a setting presents.
uint16_t TypeOf(ConstraintContext* context, uint16_t id) {
  CstValue v;
  return ReadCurrent(context, id, &v) ? v.type : 0;
}

bool OptionName(ConstraintContext* context, uint16_t id, const void* value, WString* out) {
  WCHAR* name = nullptr;
  if (ddd_GetItemName(context->model->main, context->model->linked, id, value, &name) != DDD_OK) return false;
  *out = TakeGlobal(name);
  return true;
}

// A length of the custom sizes in the page's unit: one decimal of
// millimetres, or hundredths (tenths with unit flag [1]) of an inch.
bool LengthText(HMODULE resources, int mm10, const uint32_t unitFlags[2], WString* out) {
  int32_t v = mm10;
  int divisor = 10;
  if (unitFlags[UNIT_FLAG_INCH]) {
    v = paper_Mm10ToInch100(mm10);
    divisor = 100;
    if (unitFlags[UNIT_FLAG_ONE_DECIMAL]) {
      v /= 10;
      divisor = 10;
    }
  }
  WCHAR buffer[32];
  if (!cst_FormatNumber(resources, buffer, 32, DDMTYPE_LONG, &v, divisor, 0)) return false;
  *out = buffer;
  return true;
}

bool SizesText(HMODULE resources, UINT id, const int* values, int count, const uint32_t unitFlags[2],
               WString* out, const WCHAR* unit = nullptr) {
  WString texts[4];
  const WCHAR* args[5];
  for (int i = 0; i < count; ++i) {
    if (!LengthText(resources, values[i], unitFlags, &texts[i])) return false;
    args[i] = texts[i].c_str();
  }
  if (unit) args[count] = unit;
  WCHAR line[kValueTextSize];
  if (!cst_FormatListLine(resources, id, args, unit ? count + 1 : count, line, kValueTextSize)) return false;
  *out = line;
  return true;
}

constexpr uint16_t kCustomPaperCode = 256;

// One paper size, "210.0 x 297.0 mm", in the page's unit.
bool SizeText(HMODULE resources, int width, int length, const uint32_t unitFlags[2], WString* out) {
  const int sizes[2] = {width, length};
  return SizesText(resources, unitFlags[UNIT_FLAG_INCH] ? IDS_LINE_CUSTOM_SIZE_INCH : IDS_LINE_CUSTOM_SIZE, sizes, 2,
                   unitFlags, out);
}

// The name and size of custom paper slot `code`.
bool CustomPaperText(HMODULE resources, ConstraintContext* context, uint16_t code, const uint32_t unitFlags[2],
                     WString* out) {
  const uint16_t slot = ddm_CustomPaperCodeToSlot(code);
  CstValue name;
  int32_t width = 0, length = 0;
  if (!ReadCurrent(context, static_cast<uint16_t>(5929 + slot), &name) || name.type != DDMTYPE_STRING ||
      !ReadInt(context, static_cast<uint16_t>(5889 + slot), &width) ||
      !ReadInt(context, static_cast<uint16_t>(5909 + slot), &length))
    return false;
  WString size;
  if (!SizeText(resources, width, length, unitFlags, &size)) return false;
  *out = WString(name.text) + TEXT(" ") + size;
  return true;
}

// The extents of the range of a tray or output value, or false when it has none.
bool RangeText(HMODULE resources, ConstraintContext* context, uint16_t kind, uint16_t key,
               const uint32_t unitFlags[2], WString* out) {
  DddPoint minimum = {}, maximum = {};
  int applies = 0;
  if (!cst_GetRangeExtents(context, kind, key, &minimum, &maximum, &applies)) return false;
  // A range of one size (a tray that takes one paper) is named by that
  // paper ("Film Tray A4"), or where the model has none of its size by that
  // size: "210.0-210.0" read as a misprint, and a custom paper of those
  // lengths refused beside "210.0 x 297.0 mm" read as a contradiction, where
  // the tray takes the paper of its name.
  if (minimum.x == maximum.x && minimum.y == maximum.y) {
    const OptionMatch size{0, minimum.x, minimum.y, nullptr};
    OptionMatch paper{};
    int code = 0;
    const bool named = ddm_FindOption(context->model, 8, OPTION_MATCH_SIZE, &size, &paper, &code) && paper.name;
    if (named) *out = paper.name;
    ddm_FreeOptionMatch(&paper);
    return named || SizeText(resources, minimum.x, minimum.y, unitFlags, out);
  }
  const int values[4] = {minimum.x, maximum.x, minimum.y, maximum.y};
  // The unit the lengths are in follows them (a range of bare numbers named none).
  // A resource file without the unit's name leaves the lengths bare.
  WString unit;
  if (!LoadText(resources, unitFlags[UNIT_FLAG_INCH] ? IDS_UNIT_INCH : IDS_UNIT_MM, &unit)) unit.clear();
  return SizesText(resources, IDS_LINE_RANGE, values, 4, unitFlags, out, unit.c_str());
}

// Settings listed once; never more than a list remembers.
struct IdMemory {
  std::vector<uint16_t> ids;
  size_t limit;
  bool Has(uint16_t id) const {
    for (uint16_t v : ids)
      if (v == id) return true;
    return false;
  }
  bool Add(uint16_t id) {
    if (Has(id) || ids.size() >= limit) return false;
    ids.push_back(id);
    return true;
  }
};

// A list of lines that never grows beyond its room: a line that does not fit
// ends the list.
struct LineList {
  WString text;
  size_t room;
  bool full = false;
  void Add(const WString& line) {
    if (full || line.empty()) return;
    if (text.size() + line.size() >= room) {
      full = true;
      return;
    }
    text += line;
  }
};

// One list line: the item's name and a value text. An item whose name begins
// with "!" is never shown: its line is empty.
bool SettingLine(HMODULE resources, ConstraintContext* context, uint16_t id, const void* value,
                 const uint32_t unitFlags[2], int rangeFlag, WString* line) {
  line->clear();
  WCHAR name[kValueTextSize], valueText[kValueTextSize];
  if (!cst_GetValueText(0, resources, context, name, id, nullptr, unitFlags)) return false;
  if (name[0] == '!') return true;
  if (!cst_GetValueText(rangeFlag, resources, context, valueText, id, value, unitFlags)) return false;
  const WCHAR* args[2] = {name, valueText};
  WCHAR buffer[kListLineSize];
  if (!cst_FormatListLine(resources, IDS_LINE_SETTING, args, 2, buffer, kListLineSize)) return false;
  *line = buffer;
  return true;
}

bool CurrentLine(HMODULE resources, ConstraintContext* context, uint16_t id, const uint32_t unitFlags[2],
                 int rangeFlag, WString* line) {
  CstValue v;
  if (!ReadCurrent(context, id, &v)) return false;
  return SettingLine(resources, context, id, v.Pointer(), unitFlags, rangeFlag, line);
}

// The changed-settings list: every FunctionID once with its current value.
bool ChangedList(HMODULE resources, ConstraintContext* context, const uint16_t* changed, int count,
                 const uint32_t unitFlags[2], WString* out) {
  int32_t monochrome = 0;
  const bool skip270 = ReadInt(context, 5202, &monochrome) && monochrome == 1;
  LineList list{WString(), kConflictListRoom};
  IdMemory seen{{}, 0xFFFF};
  for (int i = 0; changed && i < count && changed[i]; ++i) {
    const uint16_t id = changed[i];
    if (id == 346 || id == 348 || id == 8205 || id == 443 || id == 342 || id == 343 || (id == 270 && skip270))
      continue;
    if (!seen.Add(id)) continue;
    WString line;
    if (!CurrentLine(resources, context, id, unitFlags, 0, &line)) return false;
    list.Add(line);
  }
  *out = list.text;
  return true;
}

int CountIds(const uint16_t* ids) {
  int n = 0;
  while (ids && ids[n]) ++n;
  return n;
}

DddRuleRecord* ReadRule7(ConstraintContext* context, uint16_t number) {
  DddRecord* record = nullptr;
  if (ddd_GetRecordByOrdinal(0, context->model->main, context->model->linked, 7, number, &record) != DDD_OK)
    return nullptr;
  if (record->kind != 7) {
    ddd_FreeRecord(&record);
    return nullptr;
  }
  return static_cast<DddRuleRecord*>(record);
}

// The conditions of the groups of a table-7 rule that hold, in the order the
// engine walks them.
bool HoldingConditions(ConstraintContext* context, const ItemChange* change, const DddRuleRecord* rule,
                       std::vector<const DddCondition*>* out) {
  const uint16_t n = rule->conditions.count;
  const DddCondition* c = rule->conditions.items;
  std::vector<const DddCondition*> group;
  uint32_t i = 0;
  while (i < n) {
    int16_t bits = 0;
    const int t = cst_TestRuleCondition(context, change, &c[i], &bits);
    if (t == CST_TEST_ERROR) return false;
    if (t == CST_TEST_TRUE) group.push_back(&c[i]);
    const CstGroupStep step = cst_GroupStep(c, n, i, t == CST_TEST_TRUE);
    if (step.failed) group.clear();
    if (step.holds) {
      out->insert(out->end(), group.begin(), group.end());
      group.clear();
    }
    i = step.next;
  }
  return true;
}

// The conflicting settings of the fired table-7 rules and of the extent bits.
bool ConflictList(HMODULE resources, ConstraintContext* context, const ItemChange* change, const ConflictSet* set,
                  const uint32_t unitFlags[2], WString* out) {
  LineList list{WString(), kConflictListRoom};
  IdMemory listed{{}, kMaxConflictIds};
  bool lockListed = false;
  auto listId = [&](uint16_t id) -> bool {
    if (id == change->functionId || id == 342 || id == 343 || listed.Has(id)) return true;
    if (IsLockId(id)) {
      if (lockListed) return true;
      lockListed = true;
    }
    if (!listed.Add(id)) return true;  // the list remembers no more settings
    WString line;
    if (!CurrentLine(resources, context, id, unitFlags, 1, &line)) return false;
    list.Add(line);
    return true;
  };
  for (uint16_t r = 0; r < set->fired7Count; ++r) {
    DddRuleRecord* rule = ReadRule7(context, set->fired7[r]);
    if (!rule) return false;
    std::vector<const DddCondition*> conditions;
    bool ok = rule->flags == 4 || HoldingConditions(context, change, rule, &conditions);
    for (const DddCondition* c : conditions)
      if (ok && c->op != 9) ok = listId(c->functionId);
    DddRecord* record = rule;
    ddd_FreeRecord(&record);
    if (!ok) return false;
  }
  static const uint16_t kBitIds[12] = {8, 262, 13, 265, 389, 266, 410, 411, 407, 408, 409, 333};
  for (int b = 0; b < 12; ++b)
    if ((static_cast<uint16_t>(set->extentBits) >> b) & 1) {
      // The media tray holds the paper only while its switch is on: a
      // refusal names the switch with it, as turning it off frees the paper
      // too. A question asked first (the film tray's to leave it) names what
      // it asks about, the tray, as the paper size's same question does.
      if (kBitIds[b] == 389 && set->outcome == 2 && !listId(1313)) return false;
      if (!listId(kBitIds[b])) return false;
    }
  *out = list.text;
  return true;
}

// A forced value, with 0x8000 (the setting's DDD default) and 0x8001 (the DDD
// default paper) resolved. The value is released by its destructor.
struct ForcedValue {
  DddValue value = {};
  bool owned = false;
  const void* pointer = nullptr;
  uint16_t type = 0;
  ~ForcedValue() {
    if (owned) ddd_FreeValue(&value);
  }
};

bool ResolveForced(ConstraintContext* context, const DddCondition* c, ForcedValue* out) {
  const DddValue* v = &c->value;
  if ((v->type == DDMTYPE_SHORT || v->type == DDMTYPE_WORD) && v->data && v->length >= 2) {
    uint16_t raw = 0;
    std::memcpy(&raw, v->data, 2);
    if (raw == 0x8000 || raw == 0x8001) {
      uint16_t type = 0;
      if (ddd_GetDefaultValue(context->model->main, context->model->linked, raw == 0x8000 ? c->functionId : 8,
                              &out->value, &type) != DDD_OK)
        return false;
      out->owned = true;
      v = &out->value;
    }
  }
  if (!v->data) return false;
  out->type = v->type;
  out->pointer = v->data;
  return true;
}

bool SameForced(const ForcedValue& a, const ForcedValue& b) {
  if (a.type != b.type) return false;
  if (a.type == DDMTYPE_STRING) return WString(static_cast<const WCHAR*>(a.pointer)) ==
                                        WString(static_cast<const WCHAR*>(b.pointer));
  const uint32_t size = ddm_NumericTypeSize(a.type);
  return size && std::memcmp(a.pointer, b.pointer, size) == 0;
}

// The forced settings of the fired table-7 rules (only those whose outcome
// code is `onlyOutcome` when it is not negative). *specialName receives the
// text of the first forced value of 267 or 320.
bool ForcedList(HMODULE resources, ConstraintContext* context, const ConflictSet* set, const uint32_t unitFlags[2],
                int onlyOutcome, WString* out, WString* specialName) {
  LineList list{WString(), kForcedListRoom};
  struct Listed {
    uint16_t id;
    std::vector<uint8_t> bytes;
    WString text;
  };
  std::vector<Listed> listed;
  for (uint16_t r = 0; r < set->fired7Count; ++r) {
    DddRuleRecord* rule = ReadRule7(context, set->fired7[r]);
    if (!rule) return false;
    bool ok = true;
    if (onlyOutcome < 0 || (rule->flags & 0xFF) == onlyOutcome) {
      for (uint16_t i = 0; ok && i < rule->forced.count; ++i) {
        const DddCondition* c = &rule->forced.items[i];
        const uint16_t id = c->functionId;
        if (id == 346 || id == 348 || id == 8205 || id == 391 || id == 342 || id == 343) continue;
        ForcedValue value;
        if (!ResolveForced(context, c, &value)) {
          ok = false;
          break;
        }
        const Listed* before = nullptr;
        for (const Listed& l : listed)
          if (l.id == id || (IsLockId(id) && IsLockId(l.id))) before = &l;
        if (before) {
          // A setting forced again by a rule of flags 4 must be forced to the same value.
          if (rule->flags == 4 && before->id == id) {
            ForcedValue first;
            first.type = value.type;
            first.pointer = before->bytes.data();
            if (!SameForced(first, value)) ok = false;
          }
          continue;
        }
        if (listed.size() >= kMaxForced) continue;
        Listed entry{id, {}, WString()};
        if (value.type == DDMTYPE_STRING) {
          const WCHAR* s = static_cast<const WCHAR*>(value.pointer);
          const size_t n = (WString(s).size() + 1) * sizeof(WCHAR);
          entry.bytes.assign(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n);
        } else {
          const uint32_t size = ddm_NumericTypeSize(value.type);
          entry.bytes.assign(8, 0);
          std::memcpy(entry.bytes.data(), value.pointer, size ? size : 0);
        }
        WString line;
        if (!SettingLine(resources, context, id, value.pointer, unitFlags, 0, &line)) {
          ok = false;
          break;
        }
        if ((id == 267 || id == 320) && specialName && specialName->empty()) {
          WCHAR text[kValueTextSize];
          if (cst_GetValueText(0, resources, context, text, id, value.pointer, unitFlags)) *specialName = text;
        }
        listed.push_back(entry);
        list.Add(line);
      }
    }
    DddRecord* record = rule;
    ddd_FreeRecord(&record);
    if (!ok) return false;
  }
  *out = list.text;
  return true;
}

bool UnitFlagsOf(HWND window, uint32_t flags[2]) { return uiu_GetUnitFlags(dlg_GetSheetState(window), flags) != 0; }

// Loads, fills and shows one message: the box's answer, or -1 when the text
// cannot be had.
int ShowMessage(HWND window, HMODULE resources, UINT id, const std::vector<WString>& args, UINT style) {
  std::vector<const WCHAR*> a;
  for (const WString& s : args) a.push_back(s.c_str());
  WCHAR* text = nullptr;
  if (!cst_LoadFormattedText(resources, &text, kMessageTextSize, id, a.data(), static_cast<int>(a.size())))
    return -1;
  const int answer = cst_MessageBox(window, text, style);
  GlobalFree(text);
  return answer;
}

constexpr UINT kWarning = MB_OK | MB_ICONWARNING;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;  // a question asks, and Yes goes on

// The change's number copied into a zeroed 8-byte cell: value texts read a
// value by the setting's own type, which may be wider than the change's.
const void* ChangeValue(const ItemChange* change, uint8_t cell[8]) {
  const uint32_t size = ddm_NumericTypeSize(change->type);
  if (!change->value || !size) return change->value;
  std::memcpy(cell, change->value, size);
  return cell;
}

bool ItemAndValue(HMODULE resources, ConstraintContext* context, const ItemChange* change,
                  const uint32_t unitFlags[2], const WCHAR* itemText, const WCHAR* valueText, WString* item,
                  WString* value) {
  WCHAR buffer[kValueTextSize];
  if (itemText) {
    *item = itemText;
  } else {
    if (!cst_GetValueText(0, resources, context, buffer, change->functionId, nullptr, unitFlags)) return false;
    *item = buffer;
  }
  if (valueText) {
    *value = valueText;
  } else if (change->value) {
    uint8_t cell[8] = {};
    if (!cst_GetValueText(1, resources, context, buffer, change->functionId, ChangeValue(change, cell), unitFlags))
      return false;
    *value = buffer;
  } else {
    value->clear();
  }
  return true;
}

bool Valid(const ConstraintContext* context) { return context && context->model && context->model->main; }

}  // namespace

int cst_GetValueText(int rangeFlag, HMODULE resources, ConstraintContext* context, WCHAR* text,
                     uint16_t functionId, const void* value, const uint32_t unitFlags[2]) {
  if (!text) return 0;
  text[0] = 0;
  if (!Valid(context) || !unitFlags) return 0;
  WString out;
  bool ok = true;
  const uint16_t id = functionId;
  if (IsLockId(id)) {
    const bool on = value && *static_cast<const uint8_t*>(value) == 1;
    const UINT sid = !value ? IDS_LOCK_STATE : (on ? IDS_LOCK_ON : IDS_LOCK_OFF);
    ok = LoadText(resources, sid, &out);
  } else if (id == 286 && !value) {
    ok = LoadText(resources, IDS_NAME_286, &out);
  } else if (id == 298) {
    ok = value ? (out = static_cast<const WCHAR*>(value), true) : LoadText(resources, IDS_NO_STAMP, &out);
  } else if (!value) {
    ok = OptionName(context, id, nullptr, &out);
    WString suffix;
    if (ok && (id == 327 || id == 328)) {
      ok = LoadText(resources, IDS_NAME_SUFFIX_UNIT, &suffix);
      out += suffix;
    }
  } else if (id == 5129) {
    out = static_cast<const WCHAR*>(value);
    if (out.empty()) ok = LoadText(resources, IDS_NO_TEXT, &out);
  } else {
    const uint16_t type = TypeOf(context, id);
    int32_t number = 0;
    const bool numeric = ddm_ReadIntByType(value, type, &number) != 0;
    if ((id == 12 || id == 263 || id == 268 || id == 269 || (id >= 274 && id <= 285) || id == 323) && numeric) {
      WCHAR buffer[32];
      ok = cst_FormatPlainNumber(buffer, 32, type, value, id == 268 || id == 269 ? 10 : 1, 0) != 0;
      out = buffer;
    } else if ((id == 8 || id == 262) && numeric) {
      const uint16_t code = static_cast<uint16_t>(number);
      const WCHAR* listed = nullptr;
      const int16_t paperId = static_cast<int16_t>(code);
      int16_t width = 0, length = 0;
      if (ddm_IsCustomPaperCode(code)) {
        ok = CustomPaperText(resources, context, code, unitFlags, &out);
      } else if (code == kCustomPaperCode && OptionName(context, id, value, &out) &&
                 ddm_GetCustomPaperSize(context->settings, context->device, &width, &length)) {
        // The custom size is named with its lengths: a range refused names
        // the size it cannot take, not only "Custom".
        WString size;
        ok = SizeText(resources, width, length, unitFlags, &size);
        out += TEXT(" ") + size;
      } else if (id == 8 && code != 267 && paper_HasList(context->model) == 1 &&
                 paper_ListFind(context->model, PAPER_KEY_ID, &paperId, PAPER_RET_NAME, &listed) == 1 && listed) {
        out = listed;
      } else {
        ok = OptionName(context, id, value, &out);
      }
    } else if (((id == 13 && number != 15) || (id == 265 && number != 258) || id == 389 || id == 266) && numeric) {
      ok = OptionName(context, id, value, &out);
      WString range;
      if (ok && rangeFlag &&
          RangeText(resources, context, id == 266 ? 6 : 5, static_cast<uint16_t>(number), unitFlags, &range))
        out += TEXT(" ") + range;
    } else {
      ok = OptionName(context, id, value, &out);
    }
  }
  if (!ok) return 0;
  const size_t cut = out.find_first_of(TEXT("\r\n"));
  if (cut != WString::npos) out.resize(cut);
  const size_t n = out.size() < kValueTextSize - 1 ? out.size() : kValueTextSize - 1;
  for (size_t i = 0; i < n; ++i) text[i] = out[i];
  text[n] = 0;
  return 1;
}

int cst_ShowConflictMessage(HWND window, ConstraintContext* context, int divisor, int integerMode,
                            uint16_t functionId, const WCHAR* itemText, uint16_t type, int32_t lower, int32_t upper,
                            const uint32_t unitFlags[2]) {
  if (!Valid(context) || !unitFlags) return 1;
  HMODULE resources = mod_GetResDll();
  WCHAR name[kValueTextSize], low[32], high[48];
  if (itemText) {
    lstrcpynW(name, itemText, kValueTextSize);
  } else if (!cst_GetValueText(0, resources, context, name, functionId, nullptr, unitFlags)) {
    return 1;
  }
  uint8_t lowCell[8] = {}, highCell[8] = {};
  if (!ddm_StoreByType(lowCell, type, static_cast<uint64_t>(static_cast<int64_t>(lower))) ||
      !ddm_StoreByType(highCell, type, static_cast<uint64_t>(static_cast<int64_t>(upper))) ||
      !cst_FormatNumber(resources, low, 32, type, lowCell, divisor, integerMode) ||
      !cst_FormatNumber(resources, high, 32, type, highCell, divisor, integerMode))
    return 1;
  uiu_AppendItemUnit(resources, functionId, unitFlags[UNIT_FLAG_INCH] != 0, high, 48);
  return ShowMessage(window, resources, lower < 0 ? IDS_MSG_OUT_OF_RANGE_SIGNED : IDS_MSG_OUT_OF_RANGE,
                     {name, low, high}, kWarning) < 0
             ? 1
             : 0;
}

namespace {

// The limits of a number setting: options 1 and 2 of its driver-data item,
// read in the width of the change's type, or, for a setting whose handler
// gives its list, the minimum and maximum of that range. false when neither
// can be read.
bool RangeLimits(ConstraintContext* context, uint16_t id, uint16_t changeType, int32_t limits[2]) {
  auto read = [&](const void* v, uint16_t type, int32_t* out) {
    if (!v || !ddm_NumericTypeSize(type)) return false;  // limits are numbers
    if (changeType == DDMTYPE_SHORT) {
      int16_t x;
      std::memcpy(&x, v, 2);
      *out = x;
    } else if (changeType == DDMTYPE_WORD) {
      uint16_t x;
      std::memcpy(&x, v, 2);
      *out = x;
    } else if (ddm_NumericTypeSize(type) < 4) {
      // A byte or 16-bit limit (an hour, a minute) is read in its own width.
      if (!ddm_ReadIntByType(v, type, out)) return false;
    } else {
      std::memcpy(out, v, 4);
    }
    return true;
  };
  int code = 0;
  DddRecord* first = ddm_GetOption(context->model, id, 1, &code);
  if (!first) {
    OptionList list{};
    OptionEntryRequest r{};
    r.list = &list;
    if (!ddm_GetOptionListEntry(context->model, id, SVR_LIST_HEADER, &r) || list.kind != OPT_KIND_RANGE ||
        list.count < 2)
      return false;
    for (int32_t n = 0; n < 2; ++n) {
      r = OptionEntryRequest{};
      r.list = &list;
      r.index = n;
      if (!ddm_GetOptionListEntry(context->model, id, SVR_LIST_ENTRY, &r) ||
          !read(r.value, static_cast<uint16_t>(r.valueType), &limits[n]))
        return false;
    }
    return true;
  }
  for (uint16_t n = 1; n <= 2; ++n) {
    DddRecord* option = n == 1 ? first : ddm_GetOption(context->model, id, n, &code);
    if (!option) return false;
    const void* v = nullptr;
    const WCHAR* name = nullptr;
    uint16_t type = 0;
    const bool got = ddm_GetOptionFields(context->model, option, &v, &name, &type, nullptr) == 1 &&
                     read(v, type, &limits[n - 1]);
    ddm_FreeOption(option);
    if (!got) return false;
  }
  return true;
}

}  // namespace

int cst_CheckValueRange(ConstraintContext* context, const ItemChange* change, RangeMessage* range, int* choice) {
  if (!Valid(context) || !change || !range || !choice) return CST_REACT_ERROR;
  if (!change->value) return CST_REACT_STOP;
  const uint16_t id = change->functionId;
  int32_t value = 0;
  if (!ddm_ReadIntByType(change->value, change->type, &value)) return CST_REACT_ERROR;
  int32_t lower = 0, upper = 0, shownLower = 0, shownUpper = 0;
  uint32_t divisor = 1, integerFlag = 1;
  UINT textId = 0;
  if (range->inputFlags & RANGE_INPUT_FIXED) {
    struct Fixed {
      uint16_t id;
      int32_t lower, upper;
      uint32_t divisor, integer;
      UINT text;
    };
    static const Fixed kFixed[] = {
        {306, 7, 600, 1, 1, IDS_RANGE_TEXT_FONTS},     {359, 5, 24, 1, 1, IDS_RANGE_TEXT_FONTS},
        {385, 50, 240, 10, 1, IDS_RANGE_TEXT_FONTS},   {309, -900, 900, 10, 0, IDS_RANGE_TEXT_SIZES},
        {310, -900, 900, 10, 0, IDS_RANGE_TEXT_SIZES}, {311, -900, 900, 10, 0, IDS_RANGE_TEXT_SIZES},
        {1856, 0, 10000, 10, 0, IDS_RANGE_TEXT_SIZES},
    };
    const Fixed* f = nullptr;
    for (const Fixed& k : kFixed)
      if (k.id == id) f = &k;
    if (!f) return CST_REACT_ERROR;
    lower = shownLower = f->lower;
    upper = shownUpper = f->upper;
    divisor = f->divisor;
    integerFlag = f->integer;
    textId = f->text;
  } else {
    if (id == 263) {
      int32_t enabled = 0;
      if (!ReadInt(context, 1281, &enabled)) return CST_REACT_ERROR;
      if (enabled == 0) return CST_REACT_APPLY;
    }
    int32_t limits[2] = {};
    if (!RangeLimits(context, id, change->type, limits)) return CST_REACT_ERROR;
    lower = shownLower = limits[0];
    upper = shownUpper = limits[1];
    for (int32_t* shown : {&shownLower, &shownUpper}) {
      if (range->inputFlags & RANGE_INPUT_CONVERT) {
        int32_t converted = 0;
        if (uiu_ConvertItemValue(UNIT_TO_DISPLAY, id, change->type, shown, &converted) == 1) {
          *shown = (id >= 392 && id <= 403) || id == 1856 ? converted : static_cast<int16_t>(converted);
        }
      }
      if ((range->inputFlags & RANGE_INPUT_LENGTH) && range->unitMode == 1)
        *shown = uiu_ToDisplayLength(*shown, id);
    }
    divisor = 1;
    for (int32_t d = 0; d < range->decimals && d < 9; ++d) divisor *= 10;
    integerFlag = range->decimals == 0 ? 1 : 0;
  }
  if (value >= lower && value <= upper) return CST_REACT_APPLY;
  range->text[0] = 0;
  if (textId) {
    WString text;
    if (LoadText(mod_GetResDll(), textId, &text)) lstrcpynW(range->text, text.c_str(), kValueTextSize);
  }
  range->lower = shownLower;
  range->upper = shownUpper;
  range->type = change->type;
  range->integerFlag = integerFlag;
  range->divisor = divisor;
  *choice = 2;
  return CST_REACT_CHOICE;
}

int cst_DecideByItemFlags(HANDLE printer, ConstraintContext* context, const ItemChange* change,
                          const ConflictSet* /*set*/, uint16_t flags, int* choice, RangeMessage* range) {
  if (!Valid(context) || !change || !choice) return CST_REACT_ERROR;
  *choice = 1;
  switch (flags) {
    case 1:
      return CST_REACT_STOP;
    case 8:
      return cst_CheckValueRange(context, change, range, choice);
    case 12: {
      const int r = cst_CheckValueRange(context, change, range, choice);
      if (r != CST_REACT_APPLY) return r;
      *choice = 1;
      return CST_REACT_CHOICE;
    }
    case 4:
    case 36:
    case 132:
      return CST_REACT_CHOICE;
    case 68:
    case 100:
      *choice = 4;
      return CST_REACT_CHOICE;
    case 16:
      if (change->functionId == 272) return CST_REACT_APPLY;
      if (change->functionId == 0x9001) {
        uint32_t count = 0;
        if (!cst_CountUserStamps(printer, context->model, &count)) return CST_REACT_ERROR;
        if (count < 32) return CST_REACT_STOP;
        *choice = 3;
        return CST_REACT_CHOICE;
      }
      return CST_REACT_ERROR;
    default:
      return CST_REACT_ERROR;
  }
}

int cst_BuildMessageKind(int kind, HMODULE resources, ConstraintContext* context, const ItemChange* change,
                         const WCHAR* itemText, const WCHAR* valueText, const uint16_t* changed,
                         const uint32_t unitFlags[2], WCHAR** text) {
  if (!text) return 0;
  *text = nullptr;
  if (!Valid(context) || !change || !unitFlags) return 0;
  static const UINT kIds[4] = {IDS_MSG_KIND_0, IDS_MSG_KIND_1, IDS_MSG_KIND_2, IDS_MSG_KIND_3};
  const int k = kind & 0xF;
  if (k > 3) return 0;
  WString list;
  if (!ChangedList(resources, context, changed, CountIds(changed), unitFlags, &list)) return 0;
  std::vector<WString> args;
  if (!(kind & 0x2)) {
    WString item, value;
    if (!ItemAndValue(resources, context, change, unitFlags, itemText, valueText, &item, &value)) return 0;
    args = {item, value};
  }
  args.push_back(list);
  std::vector<const WCHAR*> a;
  for (const WString& s : args) a.push_back(s.c_str());
  return cst_LoadFormattedText(resources, text, kMessageTextSize, kIds[k], a.data(), static_cast<int>(a.size()));
}

int cst_BuildConflictMessage(HMODULE resources, ConstraintContext* context, const ItemChange* change,
                             const WCHAR* itemText, const WCHAR* valueText, const ConflictSet* set,
                             const uint32_t unitFlags[2], WCHAR** text) {
  if (!text) return 0;
  *text = nullptr;
  if (!Valid(context) || !change || !set || !unitFlags) return 0;
  WString item, value, conflicts;
  if (!ItemAndValue(resources, context, change, unitFlags, itemText, valueText, &item, &value) ||
      !ConflictList(resources, context, change, set, unitFlags, &conflicts))
    return 0;
  const bool hasValue = change->value || valueText;
  const WCHAR* args[3] = {item.c_str(), hasValue ? value.c_str() : conflicts.c_str(), conflicts.c_str()};
  return cst_LoadFormattedText(resources, text, kMessageTextSize, hasValue ? IDS_MSG_CONFLICT_VALUE : IDS_MSG_CONFLICT,
                               args, hasValue ? 3 : 2);
}

int cst_ShowMessageKind(int kind, HWND window, ConstraintContext* context, const ItemChange* change,
                        const WCHAR* itemText, const WCHAR* valueText, const uint16_t* changed) {
  uint32_t flags[2];
  if (!UnitFlagsOf(window, flags)) return 1;
  WCHAR* text = nullptr;
  if (!cst_BuildMessageKind(kind, mod_GetResDll(), context, change, itemText, valueText, changed, flags, &text))
    return 1;
  const int answer = cst_MessageBox(window, text, (kind & 0x10) ? kWarning : kQuestion);
  GlobalFree(text);
  if (answer < 0) return 1;
  return (kind & 0x10) || answer == IDYES ? 0 : 1;
}

int cst_CheckPageFit(HWND window, ConstraintContext* context, const ItemChange* change) {
  uint16_t* others = nullptr;
  const int fit = cst_TestPageFit(context, change, &others);
  if (fit == CST_FIT_ERROR) return CST_REACT_ERROR;
  if (fit == CST_FIT_OK) return CST_REACT_APPLY;
  const int shown = cst_ShowMessageKind(fit == CST_FIT_TOO_SMALL ? 17 : 16, window, context, change, nullptr,
                                        nullptr, others);
  GlobalFree(others);
  return shown == 0 ? CST_REACT_APPLY : CST_REACT_STOP;
}

int cst_AskPageFitScale(HWND window, ConstraintContext* context, const ItemChange* change, int32_t* scale) {
  if (scale) *scale = 0;
  if (!Valid(context) || !change || !scale) return CST_REACT_ERROR;
  uint16_t* others = nullptr;
  const int fit = cst_TestPageFit(context, change, &others);
  if (fit == CST_FIT_ERROR) return CST_REACT_ERROR;
  if (fit == CST_FIT_OK) return CST_REACT_APPLY;
  const uint16_t scaleId = 263, kManualScalingId = 1281;
  // Scaling being switched on sets the scale anew: the one it has now stands against nothing.
  if (others && change->functionId == kManualScalingId) {
    uint16_t* kept = others;
    for (const uint16_t* id = others; *id; ++id)
      if (*id != scaleId) *kept++ = *id;
    *kept = 0;
  }
  HMODULE resources = mod_GetResDll();
  uint32_t flags[2];
  int32_t limits[2] = {}, low = 0, high = 0;
  CstValue current;
  WString item, value, conflicts, forced;
  const bool built = UnitFlagsOf(window, flags) && ReadCurrent(context, scaleId, &current) &&
                     RangeLimits(context, scaleId, current.type, limits) &&
                     cst_GetPageFitScales(context, change, limits[0], limits[1], &low, &high) &&
                     ItemAndValue(resources, context, change, flags, nullptr, nullptr, &item, &value) &&
                     ChangedList(resources, context, others, CountIds(others), flags, &conflicts);
  GlobalFree(others);
  if (!built) return CST_REACT_ERROR;
  if (low > high) {
    // No scale of its range fits the layout: refused, with what stands against it.
    ShowMessage(window, resources, IDS_MSG_CONFLICT_VALUE, {item, value, conflicts}, kWarning);
    return CST_REACT_STOP;
  }
  // Scaling switched on by hand starts at a scale that fits (the page
  // fills the poster): nothing to ask.
  if (change->functionId == kManualScalingId) return CST_REACT_APPLY;
  // The largest scale that fits fills the poster: asked for with the change.
  uint8_t cell[8] = {};
  if (!ddm_StoreByType(cell, current.type, static_cast<uint64_t>(high)) ||
      !SettingLine(resources, context, scaleId, cell, flags, 0, &forced))
    return CST_REACT_ERROR;
  const int answer = ShowMessage(window, resources, IDS_MSG_FORCED_VALUE, {item, value, conflicts, forced}, kQuestion);
  if (answer < 0) return CST_REACT_ERROR;
  if (answer != IDYES) return CST_REACT_STOP;
  *scale = high;
  return CST_REACT_APPLY;
}

int cst_GetPageFitMessage(ConstraintContext* context, const ItemChange* change, const uint32_t unitFlags[2],
                          WCHAR** text) {
  if (!text) return CST_REACT_ERROR;
  *text = nullptr;
  uint16_t* others = nullptr;
  const int fit = cst_TestPageFit(context, change, &others);
  if (fit == CST_FIT_ERROR) return CST_REACT_ERROR;
  if (fit == CST_FIT_OK) return CST_REACT_NO_CONFLICT;
  const int built = cst_BuildMessageKind(fit == CST_FIT_TOO_SMALL ? 19 : 18, mod_GetResDll(), context, change,
                                         nullptr, nullptr, others, unitFlags, text);
  GlobalFree(others);
  return built ? CST_REACT_CHOICE : CST_REACT_ERROR;
}

int cst_ShowChangedList(HWND window, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                        const uint16_t* changed, int count) {
  ConstraintContext context = {model, settings, device};
  if (!Valid(&context)) return 1;
  if (!changed || count <= 0) return 0;
  uint32_t flags[2];
  if (!UnitFlagsOf(window, flags)) return 1;
  HMODULE resources = mod_GetResDll();
  WString list;
  if (!ChangedList(resources, &context, changed, count, flags, &list)) return 1;
  if (list.empty()) return 0;
  const int answer = ShowMessage(window, resources, IDS_MSG_CONFIRM_CHANGES, {list}, kQuestion);
  if (answer < 0) return 1;
  return answer == IDYES ? 0 : 8;
}

int cst_BuildSheetMessage(WCHAR** text, HMODULE resources, ConstraintContext* context, const uint16_t* changed,
                          int count, int messageId, const uint32_t unitFlags[2]) {
  if (!text) return 0;
  *text = nullptr;
  if (!Valid(context) || !unitFlags) return 0;
  WString list;
  if (!ChangedList(resources, context, changed, count, unitFlags, &list)) return 0;
  if (list.empty() || messageId == -3) {
    const size_t n = list.size() < kMessageTextSize - 1 ? list.size() : kMessageTextSize - 1;
    WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
    if (!out) return 0;
    for (size_t i = 0; i < n; ++i) out[i] = list[i];
    *text = out;
    return 1;
  }
  const WCHAR* args[1] = {list.c_str()};
  return cst_LoadFormattedText(resources, text, kMessageTextSize, static_cast<UINT>(messageId), args, 1);
}

int cst_ReportConflict(HWND window, ConstraintContext* context, const ItemChange* change,
                       const WCHAR* extraConflicts, const WCHAR* extraForced, const WCHAR* itemText,
                       const WCHAR* valueText, const ConflictSet* set) {
  if (!Valid(context) || !change || !set) return CST_REACT_ERROR;
  const int outcome = set->outcome;
  int failed;  // the answer when the message cannot be had
  switch (outcome) {
    case 0:
    case 4:
    case 9:
      return CST_REACT_APPLY;
    case 2:
      if (ddd_HasFeature(context->model->main, DddFeatureBit(48))) return CST_REACT_STOP;
      failed = CST_REACT_STOP;
      break;
    case 3:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
      failed = CST_REACT_STOP;
      break;
    case 7:
    case 8:
      failed = CST_REACT_NOTICE;
      break;
    default:
      return CST_REACT_ERROR;
  }
  uint32_t flags[2];
  if (!UnitFlagsOf(window, flags)) return failed;
  HMODULE resources = mod_GetResDll();
  WString item, value;
  if (!ItemAndValue(resources, context, change, flags, itemText, valueText, &item, &value)) return failed;
  const bool hasValue = change->value || valueText;

  if (outcome >= 10 && outcome <= 13) {
    const UINT id = outcome <= 11 ? IDS_MSG_NOT_AVAILABLE : IDS_MSG_NOT_AVAILABLE_2;
    ShowMessage(window, resources, id, {item, value}, kWarning);
    return CST_REACT_STOP;
  }
  WString conflicts, forced, special;
  if (!ConflictList(resources, context, change, set, flags, &conflicts)) return failed;
  if (extraConflicts) conflicts += extraConflicts;
  if (outcome == 7) {
    ShowMessage(window, resources, IDS_MSG_BLOCKED, {item, conflicts}, kWarning);
    return CST_REACT_NOTICE;
  }
  if (outcome == 2) {
    if (hasValue)
      ShowMessage(window, resources, IDS_MSG_CONFLICT_VALUE, {item, value, conflicts}, kWarning);
    else
      ShowMessage(window, resources, IDS_MSG_CONFLICT, {item, conflicts}, kWarning);
    return CST_REACT_STOP;
  }
  if (!ForcedList(resources, context, set, flags, -1, &forced, &special)) return failed;
  if (extraForced) forced += extraForced;
  int answer;
  if (outcome == 5) {
    if (special.empty()) return CST_REACT_STOP;  // nothing to ask
    answer = ShowMessage(window, resources, IDS_MSG_FORCED_LAYOUT, {item, value, special, forced}, kQuestion);
  } else if (change->functionId == 1333) {
    answer = ShowMessage(window, resources, IDS_MSG_JOB_LANGUAGE, {conflicts, forced}, kQuestion);
  } else if (hasValue) {
    answer = ShowMessage(window, resources, IDS_MSG_FORCED_VALUE, {item, value, conflicts, forced}, kQuestion);
  } else {
    answer = ShowMessage(window, resources, IDS_MSG_FORCED, {item, conflicts, forced}, kQuestion);
  }
  if (answer == IDYES) return CST_REACT_APPLY;
  return failed;
}

int cst_ShowAutoChangeNotice(HWND window, ConstraintContext* context, const ItemChange* /*change*/,
                             const ConflictSet* set) {
  uint32_t flags[2];
  if (!Valid(context) || !set || !UnitFlagsOf(window, flags)) return 4;
  HMODULE resources = mod_GetResDll();
  WString forced;
  if (ForcedList(resources, context, set, flags, 9, &forced, nullptr))
    ShowMessage(window, resources, IDS_MSG_AUTO_CHANGE, {forced}, kWarning);
  return 4;
}

int cst_CheckLinkedChange(HANDLE printer, ConstraintContext* context, const ItemChange* change, WCHAR** current,
                          WCHAR** proposed, int* count, LinkedChange** changes) {
  if (!current || !proposed || !count || !changes) return 1;
  *current = *proposed = nullptr;
  *count = 0;
  *changes = nullptr;
  if (!Valid(context) || !change) return 1;
  const uint16_t id = change->functionId;
  // The job-code follow-ups of 1321 (and of 1333 beyond the stamp text) need a
  // feature this driver does not have: nothing follows them.
  if (id == 1321) return 0;
  if (id != 8 && id != 321 && id != 296 && id != 298 && id != 1333) return 1;
  int32_t v = 0;
  const bool hasNumber = change->value && id != 298 && ddm_ReadIntByType(change->value, change->type, &v);
  HMODULE resources = mod_GetResDll();
  static const WCHAR kEmpty[] = TEXT("");
  static const uint32_t kOff = 0;
  std::vector<LinkedChange> list;
  WString line1, line2;
  const uint32_t noUnits[2] = {0, 0};

  if (id == 298) {
    int32_t job = 0;
    if (!change->value) return 0;
    if (!ReadInt(context, 1333, &job)) return 1;
    if (job == 0 || !cst_StampHasFlag(printer, context->model, static_cast<const WCHAR*>(change->value))) return 0;
    const uint32_t on = 1;
    if (!SettingLine(resources, context, 1333, &on, noUnits, 0, &line1) ||
        !SettingLine(resources, context, 1333, &kOff, noUnits, 0, &line2))
      return 1;
    list.push_back({1333, DDMTYPE_BOOL, 4, &kOff});
  } else {
    const bool applies = (id == 8 && hasNumber && v >= 307 && v <= 310) || (id == 321 && hasNumber && v == 1) ||
                         id == 296 || (id == 1333 && hasNumber && v != 0);
    if (!applies) return 0;
    CstValue text;
    if (!ReadCurrent(context, id == 1333 ? 1857 : 297, &text) || text.type != DDMTYPE_STRING) return 1;
    if (!text.text[0]) return 0;
    CstValue stamp;
    if (!ReadCurrent(context, 297, &stamp) || stamp.type != DDMTYPE_STRING) return 1;
    WString label, none;
    if (!LoadText(resources, IDS_NO_STAMP, &label) || !LoadText(resources, 426, &none)) return 1;
    const WCHAR* args1[2] = {label.c_str(), stamp.text};
    const WCHAR* args2[2] = {label.c_str(), none.c_str()};
    WCHAR buffer[kListLineSize];
    if (!cst_FormatListLine(resources, IDS_LINE_SETTING, args1, 2, buffer, kListLineSize)) return 1;
    line1 = buffer;
    if (!cst_FormatListLine(resources, IDS_LINE_SETTING, args2, 2, buffer, kListLineSize)) return 1;
    line2 = buffer;
    for (uint16_t target : {uint16_t(297), uint16_t(299), uint16_t(1857)})
      list.push_back({target, DDMTYPE_STRING, sizeof kEmpty, kEmpty});
  }

  auto copy = [](const WString& s) {
    WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (s.size() + 1) * sizeof(WCHAR)));
    if (out) std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    return out;
  };
  WCHAR* a = copy(line1);
  WCHAR* b = copy(line2);
  LinkedChange* array = static_cast<LinkedChange*>(GlobalAlloc(GPTR, list.size() * sizeof(LinkedChange)));
  if (!a || !b || !array) {
    if (a) GlobalFree(a);
    if (b) GlobalFree(b);
    if (array) GlobalFree(array);
    return 2;
  }
  std::memcpy(array, list.data(), list.size() * sizeof(LinkedChange));
  *current = a;
  *proposed = b;
  *count = static_cast<int>(list.size());
  *changes = array;
  return 0;
}
