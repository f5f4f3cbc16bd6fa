// More of the walk's checks after each step (see walk_kinds.h).
#include "tools/tolvprint/walk_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/ddd_reader.h"
#include "core/favorites.h"
#include "core/settings_model.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/sheet_rules.h"

namespace tolv_show_sheet {

namespace {

std::string Quote(const std::u16string& text) {
  std::string out = "\"";
  out += Utf8(text);
  out += '"';
  return out;
}

bool IsRadio(HWND h) {
  const DWORD kind = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & 0x0F;
  return ClassOf(h) == u"BUTTON" && (kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON);
}

void CollectStops(HWND parent, std::vector<HWND>* out) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      CollectStops(h, out);
      continue;
    }
    if (GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) out->push_back(h);
  }
}

// The ranges a text gives, "90.0 - 297.0", "-100 to 100", "1 - 255": each
// pair of numbers set apart by " - " (" to " after a negative number).
std::vector<std::pair<double, double>> Ranges(const std::u16string& text) {
  std::vector<std::pair<double, double>> out;
  auto number = [&](size_t at, bool backwards, double* value) {
    // The number that ends (backwards) or starts at `at`.
    size_t from = at, to = at;
    auto part = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; };
    if (backwards) {
      while (from > 0 && part(text[from - 1])) --from;
      if (from > 0 && text[from - 1] == u'-') --from;
    } else {
      if (to < text.size() && text[to] == u'-') ++to;
      while (to < text.size() && part(text[to])) ++to;
    }
    std::string digits;
    for (size_t i = from; i < to; ++i) digits += static_cast<char>(text[i]);
    while (!digits.empty() && digits.back() == '.') digits.pop_back();  // a sentence's full stop
    if (digits.empty() || digits == "-") return false;
    char* end = nullptr;
    *value = std::strtod(digits.c_str(), &end);
    return end && *end == 0;
  };
  for (const std::u16string between : {u" - ", u" to "})
    for (size_t at = text.find(between); at != std::u16string::npos; at = text.find(between, at + 1)) {
      double low = 0, high = 0;
      // " to " only after a negative number: "the digits 0 to 9" is no range.
      if (number(at, true, &low) && number(at + between.size(), false, &high) && (between == u" - " || low < 0))
        out.push_back({low, high});
    }
  return out;
}

std::u16string Lowered(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// A preset option's text is its name, then its comment after the last line
// break.
std::u16string PresetName(const WCHAR* text) {
  std::u16string name;
  for (const WCHAR* c = text; *c; ++c) name += static_cast<char16_t>(*c);
  const size_t cr = name.rfind(u'\r');
  if (cr != std::u16string::npos) name.resize(cr);
  return name;
}

// The options of the model's preset favorites item, its last one not a
// preset; 0 when the model has none.
uint16_t PresetOptions(SettingsModel* model) {
  uint16_t type = 0, count = 0;
  WCHAR* itemName = nullptr;
  DddRecord* item = nullptr;
  if (!model || !ddm_GetItemInfo(model, kPresetFavoritesItem, &type, &count, &itemName, &item, nullptr)) return 0;
  if (itemName) GlobalFree(itemName);
  ddm_FreeItem(item);
  return count;
}

}  // namespace

std::u16string FirstPresetFavorite(SettingsModel* model) {
  // The last option is not a preset.
  if (PresetOptions(model) < 2) return u"";
  DddRecord* option = ddm_GetOption(model, kPresetFavoritesItem, 1, nullptr);
  const WCHAR* text = nullptr;
  const void* value = nullptr;
  std::u16string name;
  if (option && ddm_GetOptionFields(model, option, &value, &text, nullptr, nullptr) && text) name = PresetName(text);
  ddm_FreeOption(option);
  return name;
}

PresetValues PresetFavorites(SettingsModel* model) {
  PresetValues presets;
  const uint16_t count = PresetOptions(model);
  // Options 1 to count - 1, each named up to its last line break, its value
  // the ordinal of its preset record.
  for (uint16_t i = 1; i < count; ++i) {
    DddRecord* option = ddm_GetOption(model, kPresetFavoritesItem, i, nullptr);
    const WCHAR* text = nullptr;
    const void* value = nullptr;
    if (option && ddm_GetOptionFields(model, option, &value, &text, nullptr, nullptr) && text && value) {
      const std::u16string name = PresetName(text);
      const uint16_t length = static_cast<const DddOptionRecord*>(option)->value.length;
      const BYTE* bytes = static_cast<const BYTE*>(value);
      const uint16_t ordinal = static_cast<uint16_t>(bytes[0] | (length >= 2 ? bytes[1] << 8 : 0));
      std::vector<std::pair<uint16_t, uint32_t>>& values = presets[name];
      DddRecord* record = nullptr;
      uint16_t entries = 0;
      if (ddd_GetRecordByOrdinal(0, model->main, model->linked, 21, ordinal, &record) == DDD_OK &&
          ddd_GetPresetCount(record, &entries) == DDD_OK)
        for (uint16_t e = 0; e < entries; ++e) {
          const DddPresetEntry* entry = nullptr;
          if (ddd_GetPresetEntry(record, e, &entry) != DDD_OK || !entry->value.data || !entry->value.count ||
              entry->value.type == DDMTYPE_STRING || entry->value.length < 1 || entry->value.length > 4)
            continue;
          uint32_t number = 0;
          std::memcpy(&number, entry->value.data, entry->value.length);
          values.push_back({entry->functionId, number});
        }
      if (record) ddd_FreeRecord(&record);
    }
    ddm_FreeOption(option);
  }
  return presets;
}

namespace walk_check {

std::u16string EntryText(HWND list, LRESULT index) {
  const bool combo = ClassOf(list) == u"COMBOBOX";
  const LRESULT length =
      SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return u"";
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string PickFault(HWND list, LRESULT index, const std::u16string& picked) {
  if (!list || !IsWindow(list) || !IsWindowVisible(list) || picked.empty()) return "";
  const std::u16string shown = ShownText(list);
  // Its entry, or the row picked (whose text the pick may write anew: a
  // row's edits are kept as another is picked).
  const bool combo = ClassOf(list) == u"COMBOBOX";
  if (shown == picked || SendMessageW(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0) == index) return "";
  return "was undone without a word: the list shows " + Quote(shown) + ", not " + Quote(picked) + " picked";
}

std::string CustomPickFault(const std::u16string& picked, const std::u16string& before,
                            const std::u16string& customName, bool opened) {
  // The entry names the size after the name ("Custom 210 x 297 mm").
  const bool custom = !customName.empty() && picked.compare(0, customName.size(), customName) == 0 &&
                      (picked.size() == customName.size() || picked[customName.size()] == u' ');
  if (!custom || picked == before || opened) return "";
  return "did not open Custom Size: the user-defined size opens it, where its size is set and judged, in every paper "
         "list";
}

std::vector<HWND> TabStops(HWND window) {
  std::vector<HWND> stops;
  CollectStops(window, &stops);
  return stops;
}

std::string TabFault(HWND window, HWND from, HWND focus) {
  const std::vector<HWND> stops = TabStops(window);
  if (stops.empty() || !focus) return "";
  const auto at = std::find(stops.begin(), stops.end(), from);
  HWND next = at == stops.end() || at + 1 == stops.end() ? stops.front() : *(at + 1);
  if (at == stops.end()) return "";  // left from no stop of its own: not known where it goes
  if (focus == next || GetParent(focus) == next) return "";
  // A group of radio buttons is entered at its checked button.
  if (IsRadio(next) && IsRadio(focus) && GetParent(focus) == GetParent(next)) {
    for (HWND h = next; h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h != next && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
      if (h == focus) return "";
    }
  }
  return "Tab moved the focus from " + std::to_string(GetDlgCtrlID(from)) + " to " + std::to_string(GetDlgCtrlID(focus)) +
         " (" + Quote(WindowText(focus)) + "), not to the next usable tab stop " + std::to_string(GetDlgCtrlID(next)) +
         " (" + Quote(WindowText(next)) + ")";
}

char16_t Underlined(const std::u16string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    const char16_t c = text[i + 1];
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  }
  return 0;
}

std::u16string MarkedText(HWND h) {
  WCHAR text[512] = {};
  GetWindowTextW(h, text, 512);
  std::u16string out;
  for (const WCHAR* p = text; *p; ++p) out += static_cast<char16_t>(*p);
  return out;
}

namespace {

void Usable(HWND parent, std::vector<HWND>* out) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) Usable(h, out);
    else if (IsWindowEnabled(h)) out->push_back(h);
  }
}

}  // namespace

HWND AcceleratorTarget(HWND window, char16_t letter) {
  std::vector<HWND> controls;
  Usable(window, &controls);
  HWND found = nullptr;
  size_t at = 0;
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::u16string cls = ClassOf(controls[i]);
    if (cls != u"BUTTON" && cls != u"STATIC") continue;
    if (cls == u"STATIC" && (GetWindowLongW(controls[i], GWL_STYLE) & SS_NOPREFIX)) continue;
    if (Underlined(MarkedText(controls[i])) != letter) continue;
    if (found) return nullptr;  // two of one letter: the dialog manager goes round them
    found = controls[i], at = i;
  }
  if (!found || ClassOf(found) == u"BUTTON") {
    const DWORD kind = found ? static_cast<DWORD>(GetWindowLongW(found, GWL_STYLE)) & 0x0F : 0;
    return kind == BS_GROUPBOX ? nullptr : found;
  }
  // A label names the next tab stop after it, on its own page.
  for (size_t i = at + 1; i < controls.size(); ++i)
    if (GetParent(controls[i]) == GetParent(found) && (GetWindowLongW(controls[i], GWL_STYLE) & WS_TABSTOP))
      return controls[i];
  return nullptr;
}

std::string AcceleratorFault(HWND acting, bool wasChecked, HWND focus) {
  if (!acting || !IsWindow(acting)) return "";
  const std::u16string cls = ClassOf(acting);
  const DWORD kind = static_cast<DWORD>(GetWindowLongW(acting, GWL_STYLE)) & 0x0F;
  const bool checked = SendMessageW(acting, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const std::string name = std::to_string(GetDlgCtrlID(acting)) + " (" +
                           Quote(WindowText(acting).empty() ? LabelOf(acting) : WindowText(acting)) + ")";
  if (cls == u"BUTTON") {
    if ((kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTO3STATE || kind == BS_3STATE) &&
        checked == wasChecked)
      return "did not toggle the check box " + name;
    if ((kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON) && !checked)
      return "did not turn on the radio button " + name;
    return "";
  }
  if (focus != acting && !(focus && GetParent(focus) == acting)) return "did not move the focus to " + name;
  return "";
}

namespace {

// When the summary names the layout instead of the scale: a setting's value
// is (or is not) the one given.
struct LayoutRow {
  uint16_t setting;
  int32_t value;
  bool whenEqual;
  const char* says;
};
constexpr LayoutRow kLayoutRows[] = {
    {295, 1, false, "Pages per Sheet is not 1"},
    {321, 2, true, "the layout is Booklet"},
};

// Whether a summary ends with a scale: ", " then digits and "%".
bool EndsWithScale(const std::u16string& text) {
  if (text.size() < 4 || text.back() != u'%') return false;
  size_t i = text.size() - 1;
  while (i > 0 && text[i - 1] >= u'0' && text[i - 1] <= u'9') --i;
  return i < text.size() - 1 && i >= 2 && text.compare(i - 2, 2, u", ") == 0;
}

}  // namespace

std::string SummaryTailFault(const std::u16string& summary, const std::function<bool(uint16_t, int32_t*)>& value) {
  if (summary.empty()) return "";
  const char* layout = nullptr;
  for (const LayoutRow& row : kLayoutRows) {
    int32_t v = 0;
    if (!value(row.setting, &v)) return "";
    if (!layout && (v == row.value) == row.whenEqual) layout = row.says;
  }
  const bool scale = EndsWithScale(summary);
  if (layout && scale) return "names a scale while " + std::string(layout) + ": " + Quote(summary);
  if (!layout && !scale) return "names no scale while Pages per Sheet is 1 and the layout is no booklet: " + Quote(summary);
  return "";
}

std::string PressFault(const std::u16string& buttonText, bool closed, bool opened, bool boxes) {
  // A message box (a question declined, a refusal) says why the press did
  // not do what the button names.
  if (boxes) return "";
  std::u16string plain;
  for (char16_t c : buttonText)
    if (c != u'&') plain += c;
  const std::u16string lower = Lowered(plain);
  if ((lower == u"ok" || lower == u"cancel" || lower == u"close") && !closed)
    return "did not close its window, as " + Quote(plain) + " does";
  // "Name..." opens a dialog, as a click does (its title may name what it
  // holds in the current state: Job Type Details opens "Delayed Print").
  if (plain.size() > 3 && plain.compare(plain.size() - 3, 3, u"...") == 0 && !opened)
    return "opened no dialog, as " + Quote(plain) + " does";
  return "";
}

std::string EnterOnButtonFault(const std::u16string& buttonText, bool closed, bool opened, bool boxes) {
  std::u16string plain;
  for (char16_t c : buttonText)
    if (c != u'&') plain += c;
  const std::u16string lower = Lowered(plain);
  if (lower == u"ok" || lower == u"cancel" || lower == u"close") return "";
  if (closed && !opened && !boxes) return "Enter on the button " + Quote(plain) + " closed its window, as its default would";
  return "";
}

std::string FocusedButtonFault(HWND focus) {
  if (!focus || !IsWindowVisible(focus) || !IsWindowEnabled(focus) || ClassOf(focus) != u"BUTTON") return "";
  const DWORD kind = static_cast<DWORD>(GetWindowLongW(focus, GWL_STYLE)) & 0x0F;
  if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) return "";
  if (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return "";
  HWND root = GetAncestor(focus, GA_ROOT);
  const LRESULT def = root ? SendMessageW(root, DM_GETDEFID, 0, 0) : 0;
  HWND pressed = HIWORD(def) == DC_HASDEFID ? GetDlgItem(root, LOWORD(def)) : nullptr;
  const std::string instead =
      pressed ? std::to_string(GetDlgCtrlID(pressed)) + " (" + Quote(WindowText(pressed)) + ")" : "no button";
  return "the push button " + std::to_string(GetDlgCtrlID(focus)) + " (" + Quote(WindowText(focus)) +
         ") has the focus without showing as the default: Enter there presses " + instead;
}

std::string CaptionFault(const std::u16string& caption, const std::u16string& sheetTitle,
                         const std::u16string& printerName) {
  // The title, or its words after the printer's name ("Printing
  // Preferences" of "Printer 1 Printing Preferences").
  if (sheetTitle.empty() || caption == sheetTitle || (!printerName.empty() && sheetTitle == printerName + u" " + caption))
    return "";
  return "its caption is " + Quote(caption) + ", not the sheet's title " + Quote(sheetTitle);
}

std::string MessageFault(const std::u16string& caption, const std::u16string& text, const std::u16string& sheetTitle,
                         const std::u16string& printerName, const std::u16string& label, size_t limit) {
  if (std::string fault = CaptionFault(caption, sheetTitle, printerName); !fault.empty()) return fault;
  const std::vector<std::pair<double, double>> labelled = Ranges(label);
  const std::vector<std::pair<double, double>> told = Ranges(text);
  auto same = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return std::fabs(a.first - b.first) < 1e-9 && std::fabs(a.second - b.second) < 1e-9;
  };
  char range[96];
  for (const auto& r : told) {
    if (!labelled.empty()) {
      if (same(r, labelled.front())) continue;
      std::snprintf(range, sizeof range, "%g - %g, where its field takes %g - %g", r.first, r.second,
                    labelled.front().first, labelled.front().second);
      return std::string("it gives the range ") + range;
    }
    // A text's range of characters ends at the field's limit.
    if (limit > 0 && limit < 0x7FFFFFFE && Lowered(text).find(u"character") != std::u16string::npos &&
        std::fabs(r.second - static_cast<double>(limit)) > 1e-9) {
      std::snprintf(range, sizeof range, "%g - %g characters, where its field takes %zu", r.first, r.second, limit);
      return std::string("it gives the range ") + range;
    }
  }
  return "";
}

std::string ManageButtonsFault(HWND manage, const PresetValues& presets) {
  constexpr int kList = 1707, kUp = 1710, kDown = 1709, kDelete = 1708, kName = 1705;
  HWND list = GetDlgItem(manage, kList);
  if (!list || !IsWindowVisible(list)) return "";
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0), count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  if (row < 0 || row >= count) return "";
  const std::u16string name = EntryText(list, row);
  const bool mine = !presets.count(name);
  const struct {
    int id;
    bool usable;
    const char* why;
  } buttons[] = {{kUp, row > 0, "the first row"},
                 {kDown, row < count - 1, "the last row"},
                 {kDelete, mine, "a preset favorite"},
                 {kName, mine, "a preset favorite"}};
  for (const auto& b : buttons) {
    HWND h = GetDlgItem(manage, b.id);
    if (!h || !IsWindowVisible(h) || (IsWindowEnabled(h) != FALSE) == b.usable) continue;
    const std::string where = b.usable ? std::string("a row that is not ") + b.why : b.why;
    return std::to_string(b.id) + " (" + Quote(WindowText(h).empty() ? LabelOf(h) : WindowText(h)) + ") is " +
           (b.usable ? "grey" : "usable") + " on row " + std::to_string(row + 1) + " of " + std::to_string(count) + " (" +
           Quote(name) + ", " + where + ")";
  }
  return "";
}

std::string DefaultsShownFault(const std::map<uint16_t, std::u16string>& shown,
                               const std::map<uint16_t, std::u16string>& defaults) {
  for (const auto& [setting, name] : shown) {
    const auto wanted = defaults.find(setting);
    if (name.empty() || wanted == defaults.end() || wanted->second.empty() || name == wanted->second) continue;
    return "setting " + std::to_string(setting) + " shows " + Quote(name) + ", not its default " + Quote(wanted->second);
  }
  return "";
}

std::map<std::string, std::string> StoredValues(const std::string& fileText) {
  std::map<std::string, std::string> values;
  std::vector<std::string> path;
  std::istringstream in(fileText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "K") {
      size_t depth = 0;
      std::string name;
      fields >> depth >> name;
      path.resize(std::min(depth, path.size()));
      path.push_back(name);
    } else if (kind == "V") {
      std::string type, name, data;
      fields >> type >> name >> data;
      std::string key;
      for (const std::string& p : path) key += p + "\\";
      values[key + name] = type + " " + data;
    }
  }
  return values;
}

bool FallsBackOnFirstFavorite(const std::vector<std::u16string>& then, const std::vector<std::u16string>& now,
                              const std::u16string& first, size_t from, size_t to) {
  if (first.empty() || from >= then.size() || to >= now.size()) return false;
  return std::find(now.begin(), now.end(), then[from]) == now.end() && now[to] == first;
}

std::string FavoriteTakenBackFault(const std::u16string& name, const std::vector<std::u16string>& told, bool same) {
  std::string fault = "the favorite ";
  fault += Quote(name);
  fault += " saved and taken again after another";
  if (!told.empty()) {
    fault += " says ";
    fault += Quote(told.front());
  } else if (!same) {
    fault += " holds other settings than it was saved with";
  } else {
    fault.clear();
  }
  return fault;
}

std::string StoreDifference(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after, const std::vector<std::string>& kept) {
  auto keptPath = [&](const std::string& path) {
    return std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return path.find(k) != std::string::npos; });
  };
  auto cut = [](const std::string& v) { return v.size() > 40 ? v.substr(0, 40) + "..." : v; };
  for (const auto& [path, value] : before) {
    if (keptPath(path)) continue;
    const auto now = after.find(path);
    if (now == after.end()) return path + " was removed";
    if (now->second != value) return path + " was " + cut(value) + ", now " + cut(now->second);
  }
  for (const auto& [path, value] : after)
    if (!keptPath(path) && !before.count(path)) return path + " was added (" + cut(value) + ")";
  return "";
}

}  // namespace walk_check

}  // namespace tolv_show_sheet
