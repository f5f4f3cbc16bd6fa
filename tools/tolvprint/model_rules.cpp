// The greying rules from the model and the pages' tables (see model_rules.h).
#include "tools/tolvprint/model_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "core/constraint_engine.h"
#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/sheet_context.h"

namespace tolv_show_sheet {

namespace model_rules {

namespace {

// A value's first element as a number of its width.
bool Number(const DddValue& v, uint32_t* out) {
  if (!v.data || v.count == 0 || v.length == 0 || v.length > 4) return false;
  uint32_t n = 0;
  std::memcpy(&n, v.data, v.length);
  *out = n;
  return true;
}

// The outcomes of a rule that grey its setting: greyed (1), read-only (14),
// greyed keeping its value (15).
bool Greys(uint16_t flags) {
  const uint16_t outcome = flags & 0xFF;
  return (flags & 0x0300) == 0x0300 && (outcome == 0x01 || outcome == 0x0E || outcome == 0x0F);
}

// The conditions of a rule when they are one, or several linked by "or"
// (link 2, the last ending the group with 4); false for another shape.
bool AnyOf(const DddArray<DddCondition>& conditions, std::vector<Condition>* any) {
  if (conditions.count == 0 || !conditions.items) return false;
  for (uint16_t i = 0; i < conditions.count; ++i) {
    const DddCondition& c = conditions.items[i];
    const bool last = i + 1 == conditions.count;
    if ((last ? c.link != 4 : c.link != 2) || (c.op != 1 && c.op != 2)) return false;
    Condition condition{c.functionId, c.op == 1, 0};
    if (!Number(c.value, &condition.value)) return false;
    any->push_back(condition);
  }
  return true;
}

std::vector<Option> OptionsOf(const DddImage* main, const DddImage* linked, uint16_t setting) {
  std::vector<Option> options;
  DddRecord* item = nullptr;
  if (ddd_ReadRecord(1, main, linked, 4, setting, 0, &item) != DDD_OK &&
      ddd_ReadRecord(1, main, linked, 3, setting, 0, &item) != DDD_OK)
    return options;
  const uint16_t count = static_cast<DddItemRecord*>(item)->options.count;
  for (uint16_t n = 1; n <= count; ++n) {
    uint16_t kind = 0;
    DddRecord* option = nullptr;
    if (ddd_GetItemOption(1, 0, main, linked, item, n, &kind, &option) != DDD_OK || !option) continue;
    const auto* o = static_cast<DddOptionRecord*>(option);
    Option entry{0, u""};
    if (Number(o->value, &entry.value)) {
      for (const WCHAR* c = o->name; c && *c && *c != u'\r'; ++c) entry.name.push_back(static_cast<char16_t>(*c));
      options.push_back(entry);
    }
    ddd_FreeRecord(&option);
  }
  ddd_FreeRecord(&item);
  return options;
}

}  // namespace

std::vector<GreyRule> Read(const DddImage* main, const DddImage* linked, std::vector<EntryRule>* entries) {
  std::vector<GreyRule> rules;
  // A setting greyed value by value: the values its rules name, each with
  // the same conditions, to be counted against its options.
  std::map<std::pair<uint16_t, std::string>, std::set<uint32_t>> byValue;
  std::map<std::pair<uint16_t, std::string>, GreyRule> byValueRule;
  for (uint32_t ordinal = 1;; ++ordinal) {
    DddRecord* record = nullptr;
    const int read = ddd_GetRecordByOrdinal(1, main, linked, 7, ordinal, &record);
    if (read == DDD_ENOTFOUND) break;
    if (read != DDD_OK || !record) continue;
    const auto* rule = static_cast<DddRuleRecord*>(record);
    GreyRule grey;
    grey.greyed = rule->trigger.functionId;
    for (const WCHAR* c = rule->text; c && *c; ++c) grey.text.push_back(static_cast<char>(*c < 0x80 ? *c : '?'));
    uint32_t value = 0;
    if (Greys(rule->flags) && rule->forced.count == 0 && AnyOf(rule->conditions, &grey.any)) {
      if (rule->trigger.op == 2) {
        rules.push_back(grey);
      } else if (rule->trigger.op == 1 && Number(rule->trigger.value, &value)) {
        std::string key;
        for (const Condition& c : grey.any)
          key += std::to_string(c.setting) + (c.equal ? "=" : "!") + std::to_string(c.value) + ";";
        byValue[{grey.greyed, key}].insert(value);
        byValueRule[{grey.greyed, key}] = grey;
      }
    }
    ddd_FreeRecord(&record);
  }
  // Every value of a setting greyed under the same conditions greys it whole
  // (a rule that greys some of its values greys those entries only).
  for (const auto& [key, values] : byValue) {
    const GreyRule& rule = byValueRule[key];
    if (OptionsOf(main, linked, key.first).size() == values.size()) rules.push_back(rule);
    else if (entries)
      for (uint32_t value : values) entries->push_back({key.first, value, rule.any, rule.text});
  }
  return rules;
}

std::string ForbiddenEntry(const std::vector<EntryRule>& rules, uint16_t setting, const std::vector<Option>& options,
                           const std::vector<std::u16string>& entries,
                           const std::function<bool(uint16_t, uint32_t*)>& shown) {
  for (const EntryRule& rule : rules) {
    if (rule.setting != setting) continue;
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.value == rule.value; });
    if (option == options.end() || option->name.empty() ||
        std::find(entries.begin(), entries.end(), option->name) == entries.end())
      continue;
    for (const Condition& c : rule.any) {
      uint32_t value = 0;
      if (shown(c.setting, &value) && (value == c.value) == c.equal) {
        std::string name;
        for (char16_t ch : option->name) name += static_cast<char>(ch < 0x80 ? ch : '?');
        return "offers \"" + name + "\" while \"" + rule.text + "\" holds (setting " + std::to_string(c.setting) +
               (c.equal ? " is " : " is not ") + std::to_string(c.value) + ")";
      }
    }
  }
  return "";
}

bool ValueShown(int16_t type, const std::vector<Option>& options, bool checked, int radioPlace,
                const std::u16string& text, uint32_t* value) {
  switch (type) {
    case CTL_CHECKBOX:
      *value = checked ? 1 : 0;
      return true;
    case CTL_RADIO:
      if (radioPlace < 0 || static_cast<size_t>(radioPlace) >= options.size()) return false;
      *value = options[static_cast<size_t>(radioPlace)].value;
      return true;
    case CTL_COMBO:
    case CTL_LISTBOX:
      for (const Option& o : options)
        if (!o.name.empty() && o.name == text) {
          *value = o.value;
          return true;
        }
      return false;
    default:
      return false;
  }
}

}  // namespace model_rules

namespace {

using model_rules::Condition;
using model_rules::GreyRule;
using model_rules::Option;

bool Tagged(const ControlRecord& record, uint16_t setting) {
  for (int32_t t = 0; record.tags && t < record.tagCount; ++t)
    if ((record.tags[t] & 0xFFFF) == setting) return true;
  return false;
}

struct Model {
  std::vector<GreyRule> rules;
  std::vector<model_rules::EntryRule> entryRules;
  std::map<uint16_t, std::u16string> defaults;  // the name of each shown setting's default value
  std::map<uint16_t, std::vector<Option>> options;
};

const Model* ModelOf(const std::u16string& dddPath) {
  static std::map<std::u16string, std::unique_ptr<Model>> models;
  auto it = models.find(dddPath);
  if (it != models.end()) return it->second.get();
  auto model = std::make_unique<Model>();
  std::basic_string<WCHAR> path(dddPath.begin(), dddPath.end());
  if (SettingsModel* opened = dddPath.empty() ? nullptr : ddm_OpenFromDataFile(path.c_str())) {
    model->rules = model_rules::Read(opened->main, opened->linked, &model->entryRules);
    auto known = [&](uint16_t setting) {
      if (!model->options.count(setting))
        model->options[setting] = model_rules::OptionsOf(opened->main, opened->linked, setting);
    };
    for (const GreyRule& rule : model->rules)
      for (const Condition& c : rule.any) known(c.setting);
    for (const model_rules::EntryRule& rule : model->entryRules) {
      known(rule.setting);
      for (const Condition& c : rule.any) known(c.setting);
    }
    // Every setting a page shows, for the controls that show one setting.
    for (uint16_t setting : TaggedSettings())
      if (setting && setting < kFirstPseudoItem && !model->options.count(setting))
        model->options[setting] = model_rules::OptionsOf(opened->main, opened->linked, setting);
    for (const auto& [setting, options] : model->options) {
      uint64_t value = 0;
      uint16_t type = 0;
      int code = 0;
      if (!ddm_GetDddDefault(opened, setting, &value, &type, &code)) continue;
      if (type == DDMTYPE_STRING) {
        ddm_FreeDddValue(value, type);
        continue;
      }
      for (const Option& o : options)
        if (o.value == static_cast<uint32_t>(value)) model->defaults[setting] = o.name;
    }
    ddm_Close(opened);
  }
  return models.emplace(dddPath, std::move(model)).first->second.get();
}

// The place in its group of the radio button that is on, of a radio
// button's record on `page`; -1 for none (or another control).
int RadioPlace(HWND page, const ControlRecord& record) {
  int place = -1;
  if (record.type == CTL_RADIO && record.extra) {
    const auto* group = static_cast<const RadioGroupInfo*>(record.extra);
    for (int32_t i = 0; i < group->count; ++i)
      if (HWND b = GetDlgItem(page, group->ids[i]); b && SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED) place = i;
  }
  return place;
}

// The value a usable control of any window of `place` shows of `setting`.
bool ShownValue(const ControlPlace& place, const Model& model, uint16_t setting, uint32_t* value) {
  const auto options = model.options.find(setting);
  if (options == model.options.end()) return false;
  for (size_t w = 0; w < place.windows.size(); ++w) {
    // A window beneath a dialog shows the settings it had when the dialog
    // opened: the dialog's own settings (a question it asked may have moved
    // them) hold the value it does not show.
    if (w == 1) {
      const std::vector<HWND> pages = PagesOf(place.windows.front());
      SheetContext* context = pages.empty() ? nullptr : dlg_GetSheetContext(pages.front());
      int32_t held = 0;
      if (context && dlg_IsSnapshotValid(&context->working) &&
          ddm_GetIntValue(setting, context->working.settings, context->working.device, &held)) {
        *value = static_cast<uint32_t>(held);
        return true;
      }
    }
    for (HWND page : PagesOf(place.windows[w])) {
      const PageControlTable* table = TableOf(page);
      for (uint16_t r = 0; table && r < table->count; ++r) {
        const ControlRecord& record = table->records[r];
        if (record.controlId <= 0 || !Tagged(record, setting)) continue;
        HWND h = GetDlgItem(page, record.controlId);
        if (!h || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        const int radioPlace = RadioPlace(page, record);
        const bool checked = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (model_rules::ValueShown(record.type, options->second, checked, radioPlace, ShownText(h), value))
          return true;
      }
    }
  }
  return false;
}

bool Usable(HWND h) {
  if (!IsWindowEnabled(h)) return false;
  return !(ClassOf(h) == u"EDIT" && (GetWindowLongW(h, GWL_STYLE) & ES_READONLY));
}

}  // namespace

std::vector<std::string> HeldRefusalFaults(const ControlPlace& place, long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  for (HWND page : PagesOf(place.windows.front())) {
    const PageControlTable* table = TableOf(page);
    const SheetState* state = dlg_GetSheetState(page);
    const SheetContext* context = dlg_GetSheetContext(page);
    if (!table || !state || !state->model || !context || !context->working.settings) continue;
    for (uint16_t r = 0; r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      if (record.controlId <= 0 || (record.type != CTL_COMBO && record.type != CTL_LISTBOX) || record.tagCount != 1)
        continue;
      HWND list = GetDlgItem(page, record.controlId);
      if (!list || !IsWindowVisible(list) || !IsWindowEnabled(list)) continue;
      const uint16_t setting = TagFunctionId(record.tags[0]);
      if (!setting || setting >= kFirstPseudoItem) continue;
      uint8_t cell[8] = {};
      uint16_t type = 0;
      uint32_t length = 0;
      if (ddm_GetValue(setting, context->working.settings, context->working.device, &type, &length, cell) != ITEM_OK ||
          length > sizeof cell)
        continue;
      ConflictSet* set = cst_NewConflictSet();
      if (!set) continue;
      // Its value weighed as the list's pick of it is, with its option's rules.
      ++*checked;
      const uint16_t rc = cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, context->working.settings,
                                             context->working.device, nullptr, setting, type, cell, set, nullptr, 0);
      const int16_t outcome = set->outcome;
      std::string rules;
      for (uint16_t i = 0; i < set->fired7Count; ++i) rules += (rules.empty() ? "" : ", ") + std::to_string(set->fired7[i]);
      cst_FreeConflictSet(set);
      if (rc != CST_OK || !(outcome == 2 || (outcome >= 10 && outcome <= 13))) continue;
      faults.push_back("the list " + std::to_string(record.controlId) + " (setting " + std::to_string(setting) +
                       ") holds a value that the other settings refuse were it picked now (outcome " +
                       std::to_string(outcome) + ", rules " + rules +
                       "): the settings hold together what the other order of steps is refused");
    }
  }
  return faults;
}

// The page whose control table a window shows: the largest table every
// control of which the window has (told once for each set of controls).
const PageControlTable* TableOf(HWND page) {
  std::set<int> ids;
  for (HWND h = GetWindow(page, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ids.insert(GetDlgCtrlID(h));
  static std::map<std::set<int>, const PageControlTable*> told;
  if (const auto it = told.find(ids); it != told.end()) return it->second;
  const PageControlTable* best = nullptr;
  int bestCount = 0;
  for (int i = 0; i < kAllPageEntryCount; ++i) {
    const PageControlTable* table = kAllPageEntries[i]->controls;
    if (!table || !table->records) continue;
    int count = 0;
    bool all = true;
    for (uint16_t r = 0; r < table->count && all; ++r) {
      const ControlRecord& record = table->records[r];
      if (record.controlId <= 0 || record.type == CTL_NONE) continue;
      all = ids.count(record.controlId) > 0;
      ++count;
    }
    if (all && count > bestCount) best = table, bestCount = count;
  }
  return told.emplace(std::move(ids), best).first->second;
}

// The windows a window shows its controls in: a dialog itself, a sheet its
// page on show.
std::vector<HWND> PagesOf(HWND window) {
  std::vector<HWND> pages;
  for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h) && (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) pages.push_back(h);
  if (pages.empty()) pages.push_back(window);
  return pages;
}

std::u16string CustomSizeEntryName(HWND page, HWND list, const std::u16string& dddPath) {
  const PageControlTable* table = TableOf(page);
  const Model* model = dddPath.empty() || !list ? nullptr : ModelOf(dddPath);
  for (uint16_t r = 0; model && table && r < table->count; ++r) {
    const ControlRecord& record = table->records[r];
    if (record.controlId != GetDlgCtrlID(list) || record.type != CTL_COMBO || record.tagCount != 1) continue;
    for (uint16_t paper : {uint16_t{8}, uint16_t{262}}) {
      const auto options = model->options.find(paper);
      if (!Tagged(record, paper) || options == model->options.end()) continue;
      for (const Option& o : options->second)
        if ((o.value & 0xFFFF) == 256) return o.name;
    }
  }
  return u"";
}

bool FieldTakesSign(HWND field, bool* known) {
  *known = false;
  // An editable list's field stands for the list.
  HWND control = ClassOf(GetParent(field)) == u"COMBOBOX" ? GetParent(field) : field;
  const PageControlTable* table = TableOf(GetParent(control));
  for (uint16_t r = 0; table && r < table->count; ++r) {
    const ControlRecord& record = table->records[r];
    if (record.controlId != GetDlgCtrlID(control)) continue;
    const NumberEditInfo* edit = ctl_GetEditInfo(&record);
    if (!edit || !(edit->flags & EDIT_NUMERIC)) return false;
    *known = true;
    return (edit->flags & EDIT_SIGNED) != 0;
  }
  return false;
}

std::u16string ShownName(HWND page, uint16_t setting, const std::u16string& dddPath) {
  const PageControlTable* table = TableOf(page);
  for (uint16_t r = 0; table && r < table->count; ++r) {
    const ControlRecord& record = table->records[r];
    // A control of this setting alone (a list of several settings shows
    // each with its name).
    if (record.controlId <= 0 || record.tagCount != 1 || !Tagged(record, setting)) continue;
    if (record.type == CTL_COMBO || record.type == CTL_LISTBOX) {
      HWND h = GetDlgItem(page, record.controlId);
      if (h && IsWindowVisible(h)) return ShownText(h);
    } else if (record.type == CTL_RADIO && record.extra && !record.handler) {
      const auto* group = static_cast<const RadioGroupInfo*>(record.extra);
      // By the model, the option of the button's place in its group.
      const Model* model = dddPath.empty() ? nullptr : ModelOf(dddPath);
      const auto options = model ? model->options.find(setting) : std::map<uint16_t, std::vector<Option>>::const_iterator();
      for (int32_t i = 0; i < group->count; ++i)
        if (HWND b = GetDlgItem(page, group->ids[i]);
            b && IsWindowVisible(b) && SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED) {
          if (model) {
            const bool known = options != model->options.end() && static_cast<size_t>(i) < options->second.size();
            return known ? options->second[static_cast<size_t>(i)].name : std::u16string();
          }
          std::u16string text;
          for (char16_t c : WindowText(b))
            if (c != u'&') text += c;
          return text;
        }
    }
  }
  return u"";
}

const std::map<uint16_t, std::u16string>& DefaultNames(const std::u16string& dddPath) {
  return ModelOf(dddPath)->defaults;
}

std::set<uint16_t> DefaultsOfPage(HWND window) {
  std::set<uint16_t> ids;
  for (HWND page : PagesOf(window)) {
    const PageControlTable* table = TableOf(page);
    for (uint16_t r = 0; table && r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      if (record.controlId == ID_NONE || (record.options && (*record.options & CTLOPT_KEEP_ON_DEFAULTS))) continue;
      for (int32_t t = 0; record.tags && t < record.tagCount; ++t)
        if (const uint16_t id = TagFunctionId(record.tags[t]); id && id < kFirstPseudoItem) ids.insert(id);
    }
  }
  return ids;
}

std::set<uint16_t> TaggedSettings() {
  static const std::set<uint16_t> ids = [] {
    std::set<uint16_t> out;
    for (int i = 0; i < kAllPageEntryCount; ++i) {
      const PageControlTable* table = kAllPageEntries[i]->controls;
      for (uint16_t r = 0; table && table->records && r < table->count; ++r)
        for (int32_t t = 0; table->records[r].tags && t < table->records[r].tagCount; ++t)
          out.insert(TagFunctionId(table->records[r].tags[t]));
    }
    return out;
  }();
  return ids;
}

namespace {

// Each value a shown control of `window` shows of a setting the model lists
// options of: (setting, a check box, its control, its text, the value).
void EachShownValue(HWND window, const Model& model,
                    const std::function<void(uint16_t, bool, int, const std::u16string&, uint32_t)>& seen) {
  for (HWND page : PagesOf(window)) {
    const PageControlTable* table = TableOf(page);
    for (uint16_t r = 0; table && r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      static const int16_t kShown[] = {CTL_COMBO, CTL_LISTBOX, CTL_RADIO, CTL_CHECKBOX};
      // (A radio button with a handler of its own, such as a unit's, has
      // extra data of its own kind, not a group.)
      if (record.controlId <= 0 || !record.tags || record.tagCount <= 0 ||
          (record.type == CTL_RADIO && record.handler) ||
          std::find(std::begin(kShown), std::end(kShown), record.type) == std::end(kShown))
        continue;
      HWND h = GetDlgItem(page, record.controlId);
      if (!h || !IsWindowVisible(h)) continue;
      const int radioPlace = RadioPlace(page, record);
      const bool on = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
      const std::u16string text = ShownText(h);
      for (int32_t t = 0; t < record.tagCount; ++t) {
        const uint16_t setting = TagFunctionId(record.tags[t]);
        const auto options = model.options.find(setting);
        uint32_t value = 0;
        if (options != model.options.end() &&
            model_rules::ValueShown(record.type, options->second, on, radioPlace, text, &value))
          seen(setting, record.type == CTL_CHECKBOX, record.controlId, text, value);
      }
    }
  }
}

}  // namespace

std::vector<std::string> SameSettingFaults(const ControlPlace& place, const std::u16string& dddPath, bool opened,
                                           long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  // (setting, a check box or a choice) -> the value first seen and its control.
  std::map<std::pair<uint16_t, bool>, std::pair<uint32_t, int>> first;
  // A dialog that just came up shows what the window under it shows.
  for (size_t w = 0; w < (opened ? std::min<size_t>(2, place.windows.size()) : 1); ++w)
  EachShownValue(place.windows[w], *ModelOf(dddPath),
                 [&](uint16_t setting, bool box, int id, const std::u16string& text, uint32_t value) {
                   const auto [it, fresh] = first.insert({{setting, box}, {value, id}});
                   if (fresh || it->second.second == id) return;
                   ++*checked;
                   if (it->second.first != value)
                     faults.push_back("two controls of setting " + std::to_string(setting) + " show two values: " +
                                      std::to_string(it->second.second) + " shows " +
                                      std::to_string(it->second.first) + ", " + std::to_string(id) + " (\"" +
                                      Utf8(text) + "\") " + std::to_string(value));
                 });
  return faults;
}

std::vector<std::string> ValuesShownFaults(const ControlPlace& place, const std::u16string& dddPath,
                                           const std::vector<std::pair<uint16_t, uint32_t>>& values, long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  EachShownValue(place.windows.front(), *ModelOf(dddPath),
                 [&](uint16_t setting, bool box, int id, const std::u16string& text, uint32_t value) {
                   for (const auto& [wanted, holds] : values) {
                     if (wanted != setting) continue;
                     ++*checked;
                     // A check box shows a value on or off.
                     if (box ? (value != 0) != (holds != 0) : value != holds)
                       faults.push_back(std::to_string(id) + " (setting " + std::to_string(setting) + ") shows \"" +
                                        Utf8(text) + "\" (" + std::to_string(value) + "), not " +
                                        std::to_string(holds));
                   }
                 });
  return faults;
}

std::vector<std::string> ModelRuleFaults(const ControlPlace& place, const std::u16string& dddPath,
                                         const std::vector<int>& handRuled, long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  const Model& model = *ModelOf(dddPath);
  std::set<uint16_t> greyed;
  for (const GreyRule& rule : model.rules) greyed.insert(rule.greyed);
  for (HWND page : PagesOf(place.windows.front())) {
    const PageControlTable* table = TableOf(page);
    for (uint16_t r = 0; table && r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      // The controls a person uses (their labels with them).
      static const int16_t kUsed[] = {CTL_COMBO, CTL_LISTBOX, CTL_EDIT, CTL_RADIO, CTL_CHECKBOX, CTL_TRACKBAR};
      if (record.controlId <= 0 || std::find(std::begin(kUsed), std::end(kUsed), record.type) == std::end(kUsed))
        continue;
      for (uint16_t setting : greyed) {
        if (!Tagged(record, setting)) continue;
        // Grey while a rule holds; usable while none does, once all are known.
        bool known = true, holds = false;
        std::string why;
        for (const GreyRule& rule : model.rules) {
          if (rule.greyed != setting) continue;
          bool ruleKnown = true, ruleHolds = false;
          for (const Condition& c : rule.any) {
            uint32_t value = 0;
            if (!ShownValue(place, model, c.setting, &value)) {
              ruleKnown = false;
              continue;
            }
            if ((value == c.value) == c.equal) ruleHolds = true;
          }
          if (ruleHolds) holds = true, why = rule.text;
          else if (!ruleKnown) known = false;
        }
        if (!holds && !known) continue;
        ++*checked;
        std::vector<int> ids = {record.controlId};
        if (record.labelId > 0) ids.push_back(record.labelId);
        for (int id : ids) {
          if (std::count(handRuled.begin(), handRuled.end(), id)) continue;
          HWND h = GetDlgItem(page, id);
          if (!h || !IsWindowVisible(h) || Usable(h) != holds) continue;
          faults.push_back("the model's rules: " + std::to_string(id) + " (setting " + std::to_string(setting) +
                           ") is " + (holds ? "usable while \"" + why + "\" holds" : "grey while no rule greys it"));
        }
      }
    }
  }
  return faults;
}

std::vector<std::string> ForbiddenEntryFaults(const ControlPlace& place, const std::u16string& dddPath, long* checked) {
  std::vector<std::string> faults;
  if (place.windows.empty()) return faults;
  const Model& model = *ModelOf(dddPath);
  if (model.entryRules.empty()) return faults;
  auto shown = [&](uint16_t setting, uint32_t* value) { return ShownValue(place, model, setting, value); };
  for (HWND page : PagesOf(place.windows.front())) {
    const PageControlTable* table = TableOf(page);
    for (uint16_t r = 0; table && r < table->count; ++r) {
      const ControlRecord& record = table->records[r];
      if (record.controlId <= 0 || (record.type != CTL_COMBO && record.type != CTL_LISTBOX)) continue;
      HWND list = GetDlgItem(page, record.controlId);
      if (!list || !IsWindowVisible(list)) continue;
      for (int32_t t = 0; record.tags && t < record.tagCount; ++t) {
        const uint16_t setting = TagFunctionId(record.tags[t]);
        const auto options = model.options.find(setting);
        if (options == model.options.end() ||
            std::none_of(model.entryRules.begin(), model.entryRules.end(),
                         [&](const model_rules::EntryRule& e) { return e.setting == setting; }))
          continue;
        const bool combo = ClassOf(list) == u"COMBOBOX";
        const LRESULT count = SendMessageW(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        std::vector<std::u16string> entries;
        for (LRESULT i = 0; i < count; ++i) {
          const LRESULT length = SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
          if (length <= 0) continue;
          std::u16string text(static_cast<size_t>(length) + 1, u'\0');
          SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
          text.resize(static_cast<size_t>(length));
          entries.push_back(text);
        }
        ++*checked;
        const std::string fault = model_rules::ForbiddenEntry(model.entryRules, setting, options->second, entries, shown);
        if (!fault.empty())
          faults.push_back("the list " + std::to_string(record.controlId) + " (setting " + std::to_string(setting) + ") " +
                           fault);
      }
    }
  }
  return faults;
}

}  // namespace tolv_show_sheet
