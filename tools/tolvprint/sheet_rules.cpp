// The rules of the sheets' controls (see sheet_rules.h): for each choice
// other controls depend on, which of them are usable while it is on, and
// grey while it is off.
#include "tools/tolvprint/sheet_rules.h"

#include <commctrl.h>

#include "tools/tolvprint/sheet_drawing.h"

#include <algorithm>
#include <functional>

namespace tolv_show_sheet {

namespace {

enum class Is { kChecked, kUnchecked, kText, kNotText, kFilled };
struct Condition {
  int id;
  Is is;
  const char16_t* text = nullptr;
};
enum class Then {
  kUsableIff,  // the controls are usable exactly while every condition holds
  kGreyWhen,   // the controls are grey while every condition holds
  kShownIff,   // the controls are shown exactly while every condition holds
};
struct Rule {
  const char* name;
  int scope;  // the rule holds on a window on top that has this control (0: any)
  std::vector<Condition> when;
  Then then;
  std::vector<int> controls;
};

const std::vector<int> kPoster = {1475, 1476, 1477};
const std::vector<int> kBooklet = {1507, 1518, 2983, 2984, 2985, 2986, 1496, 1497, 1521, 1505, 1506};
const std::vector<int> kCreepMethod = {2988, 2987};
const std::vector<int> kGutterWidth = {1511, 1509, 1510, 1533};
const std::vector<int> kFrontShift = {1202, 1204, 1029, 1208};
const std::vector<int> kBackShift = {1203, 1010, 1206, 1209};
const std::vector<int> kBalance = {2606, 1228, 1260, 2600, 2603, 1261, 2601, 2604, 1262, 2602, 2605};
const std::vector<int> kSaturation = {1106, 1099, 3533, 1101};
const std::vector<int> kAccountTexts = {1298, 1061, 3522, 3523, 3529, 3531};
const std::vector<int> kPromptOptions = {3525, 3526, 3527};
const std::vector<int> kLoginPassword = {3530, 3532};
const std::vector<int> kUserFields = {1299, 1343, 1300, 1347};
const std::vector<int> kProfiles = {1190, 1191, 1192, 1193, 1196, 1194, 1195, 1076, 1081, 1000, 1078, 1082, 1001};

std::vector<int> Both(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      // The Options tab: the header's text follows the header.
      {"the header text follows Print Header", 3292, {{3292, Is::kChecked}}, Then::kUsableIff, {3293, 3294}},
      // The Layout tab: the page order follows the pages per sheet.
      {"the page order follows Pages per Sheet", 1351, {{1351, Is::kNotText, u"1"}}, Then::kUsableIff, {1176, 1107}},
      // The poster and booklet dialog: each layout's settings follow it; the
      // creep method the creep adjustment, the gutter width the gutter.
      {"the poster's settings follow the poster", 1514, {{1514, Is::kChecked}}, Then::kUsableIff, kPoster},
      {"the booklet's settings follow the booklet", 1515, {{1515, Is::kChecked}}, Then::kUsableIff, kBooklet},
      {"Sheets per Set follows the split into sets", 1515, {{1515, Is::kChecked}, {1518, Is::kChecked}},
       Then::kUsableIff, {1500, 1501, 1502}},
      // The Binding dialog: the booklet's sheet and direction follow its Booklet box.
      {"the booklet's sheet and direction follow Booklet", 1531, {{1531, Is::kChecked}}, Then::kUsableIff,
       {1176, 1530, 1177, 1009, 1524}},
      // Fold and staple needs the booklet, and the finisher as well.
      {"fold and staple follows the booklet", 1515, {{1515, Is::kUnchecked}}, Then::kGreyWhen, {1517}},
      {"the creep method follows the creep adjustment", 1515, {{1515, Is::kChecked}, {1521, Is::kChecked}},
       Then::kUsableIff, kCreepMethod},
      {"the gutter width follows the gutter", 1515, {{1515, Is::kChecked}, {1505, Is::kChecked}}, Then::kUsableIff,
       kGutterWidth},
      // The image sheet's binding: the shifts follow the binding shift, the
      // back shift both sides.
      {"the front shift follows the binding shift", 1201, {{1006, Is::kNotText, u"Off"}}, Then::kUsableIff,
       Both({1201}, kFrontShift)},
      {"the back shift follows Shift Both Sides", 1201, {{1006, Is::kNotText, u"Off"}, {1201, Is::kChecked}},
       Then::kUsableIff, kBackShift},
      // The colour sheet: a colour range follows the separate ranges, the
      // balance's channel and levels the balance; greyscale greys what
      // only colours have.
      {"the colour range follows By colour range", 1317, {{1317, Is::kChecked}}, Then::kUsableIff, {3530, 1098}},
      {"the balance's levels follow the balance", 1227, {{1227, Is::kChecked}}, Then::kUsableIff, kBalance},
      {"greyscale greys the saturation", 1317, {{1079, Is::kText, u"Greyscale"}}, Then::kGreyWhen,
       Both(kSaturation, {1317, 3530, 1098})},
      // The colour profiles follow the colour matching.
      {"the colour profiles follow Colour Matching", 1197, {{1093, Is::kText, u"Off"}}, Then::kGreyWhen, kProfiles},
      // The finishing dialog: the fold order is the order of a tri-fold's
      // panels (the model's rule): off and half folds have none.
      {"the fold order follows a tri-fold", 1767, {{1020, Is::kText, u"Tri-Fold"}}, Then::kUsableIff, {1767, 1768}},
      // The device sheet: the identification's mode and details follow the
      // identification, the log level the job log.
      {"the identification's settings follow User Identification", 3484, {{3484, Is::kChecked}}, Then::kUsableIff,
       {3473, 3474, 3581}},
      {"the log level follows the job log", 3470, {{3470, Is::kChecked}}, Then::kUsableIff, {3482, 3483}},
      // The identification details: the account texts follow the typed
      // account, the prompt's options the prompt, the login password a
      // login text, the user's fields the user type.
      {"the account texts follow Typed here", 3521, {{3521, Is::kChecked}}, Then::kUsableIff, kAccountTexts},
      {"the prompt's options follow the prompt", 3524, {{3524, Is::kChecked}}, Then::kUsableIff, kPromptOptions},
      {"the login password follows the login text", 3521, {{3521, Is::kChecked}, {3531, Is::kFilled}},
       Then::kUsableIff, kLoginPassword},
      {"the user's fields follow the user type", 1061, {{1061, Is::kText, u"Other Name"}}, Then::kShownIff,
       kUserFields},
  };
  return rules;
}

bool Usable(HWND h) {
  if (!IsWindowEnabled(h)) return false;
  return !(ClassOf(h) == u"EDIT" && (GetWindowLongW(h, GWL_STYLE) & ES_READONLY));
}

// A list the model's rules narrow to the one entry it shows offers no
// choice, so the sheet greys it with its label: grey is then as right as
// usable, whatever its choice says.
bool NarrowedToOne(HWND h) {
  const std::u16string cls = ClassOf(h);
  if (cls == u"LISTBOX") return SendMessageW(h, LB_GETCOUNT, 0, 0) <= 1;
  if (cls == u"COMBOBOX")
    return (GetWindowLongW(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST && SendMessageW(h, CB_GETCOUNT, 0, 0) <= 1;
  if (cls == u"STATIC")
    if (HWND next = GetWindow(h, GW_HWNDNEXT); next && ClassOf(next) != u"STATIC") return NarrowedToOne(next);
  return false;
}

std::string Describe(const Condition& c) {
  switch (c.is) {
    case Is::kChecked: return std::to_string(c.id) + " ticked";
    case Is::kUnchecked: return std::to_string(c.id) + " not ticked";
    case Is::kText: return std::to_string(c.id) + " showing \"" + Utf8(c.text) + "\"";
    case Is::kNotText: return std::to_string(c.id) + " showing other than \"" + Utf8(c.text) + "\"";
    case Is::kFilled: return std::to_string(c.id) + " holding a text";
  }
  return "";
}

std::string Names(const std::vector<Condition>& when) {
  std::string out;
  for (const Condition& c : when) out += (out.empty() ? "" : " and ") + Describe(c);
  return out;
}

// The conditions as they stand when they do not all hold.
std::string NotNames(const std::vector<Condition>& when) {
  if (when.size() != 1) return "not all of " + Names(when);
  Condition c = when.front();
  switch (c.is) {
    case Is::kChecked: c.is = Is::kUnchecked; break;
    case Is::kUnchecked: c.is = Is::kChecked; break;
    case Is::kText: c.is = Is::kNotText; break;
    case Is::kNotText: c.is = Is::kText; break;
    case Is::kFilled: return std::to_string(c.id) + " empty";
  }
  return Describe(c);
}

}  // namespace

HWND ControlPlace::Find(int id, bool onTopOnly) const {
  for (HWND window : windows) {
    // The control itself, or on a page of the window (depth first).
    std::function<HWND(HWND)> look = [&](HWND parent) -> HWND {
      for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsWindowVisible(h)) continue;
        if (GetDlgCtrlID(h) == id && !(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return h;
        if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
          if (HWND found = look(h)) return found;
      }
      return nullptr;
    };
    if (HWND found = look(window)) return found;
    if (onTopOnly) break;
  }
  return nullptr;
}

std::u16string ShownText(HWND h) {
  const std::u16string cls = ClassOf(h);
  WCHAR text[512] = {};
  if (cls == u"COMBOBOX") {
    const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
    if (i >= 0 && SendMessageW(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 512)
      SendMessageW(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    else
      GetWindowTextW(h, text, 512);
    return text;
  }
  if (cls == u"LISTBOX") {
    const LRESULT i = SendMessageW(h, LB_GETCURSEL, 0, 0);
    if (i >= 0 && SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 512)
      SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  GetWindowTextW(h, text, 512);
  return text;
}

std::u16string LabelOf(HWND field) {
  RECT f{};
  GetWindowRect(field, &f);
  HWND best = nullptr;
  long distance = 1L << 30;
  for (HWND h = GetWindow(GetParent(field), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == field || !IsWindowVisible(h) || ClassOf(h) != u"STATIC" || WindowText(h).empty()) continue;
    RECT r{};
    GetWindowRect(h, &r);
    const bool above = r.bottom <= f.top + 2 && r.bottom >= f.top - 24 && r.left < f.right && r.right > f.left;
    const bool before = r.right <= f.left + 2 && r.right >= f.left - 40 && r.top < f.bottom && r.bottom > f.top;
    if (!above && !before) continue;
    const long d = above ? f.top - r.bottom : f.left - r.right;
    if (d < distance) distance = d, best = h;
  }
  return best ? WindowText(best) : std::u16string();
}

namespace {

// Whether the rule applies on `place` (its scope on top, its conditions on
// usable controls), and whether its conditions hold.
bool Applies(const Rule& rule, const ControlPlace& place, bool* holds) {
  if (rule.scope && !place.Find(rule.scope, true)) return false;
  *holds = true;
  for (const Condition& c : rule.when) {
    HWND h = place.Find(c.id);
    if (!h || !IsWindowEnabled(h)) return false;
    bool is = false;
    switch (c.is) {
      case Is::kChecked: is = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
      case Is::kUnchecked: is = SendMessageW(h, BM_GETCHECK, 0, 0) != BST_CHECKED; break;
      case Is::kText: is = ShownText(h) == c.text; break;
      case Is::kNotText: is = ShownText(h) != c.text; break;
      case Is::kFilled: is = !ShownText(h).empty(); break;
    }
    *holds = *holds && is;
  }
  return true;
}

}  // namespace

std::vector<int> NamedRuleControls(const ControlPlace& place) {
  std::vector<int> ids;
  bool holds = false;
  for (const Rule& rule : Rules())
    if (!place.windows.empty() && Applies(rule, place, &holds))
      ids.insert(ids.end(), rule.controls.begin(), rule.controls.end());
  return ids;
}

std::vector<std::string> BrokenRules(const ControlPlace& place, long* checked) {
  std::vector<std::string> broken;
  if (place.windows.empty()) return broken;
  for (const Rule& rule : Rules()) {
    bool holds = false;
    if (!Applies(rule, place, &holds)) continue;
    ++*checked;
    for (int id : rule.controls) {
      if (rule.then == Then::kShownIff) {
        // Hidden controls are not found: look for the control whatever it shows.
        HWND h = nullptr;
        std::function<void(HWND)> look = [&](HWND parent) {
          for (HWND c = GetWindow(parent, GW_CHILD); c && !h; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(c) == id && !(GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) h = c;
            else if ((GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsWindowVisible(c)) look(c);
          }
        };
        look(place.windows.front());
        if (h && (IsWindowVisible(h) != 0) != holds)
          broken.push_back(std::string(rule.name) + ": " + std::to_string(id) + " is " +
                           (holds ? "hidden" : "shown") + " with " + (holds ? Names(rule.when) : NotNames(rule.when)));
        continue;
      }
      HWND h = place.Find(id, true);
      if (!h) continue;
      const bool usable = Usable(h);
      if (rule.then == Then::kUsableIff && holds && !usable && NarrowedToOne(h)) continue;
      if (rule.then == Then::kUsableIff ? usable != holds : holds && usable)
        broken.push_back(std::string(rule.name) + ": " + std::to_string(id) + " is " + (usable ? "usable" : "grey") +
                         " with " + (holds ? Names(rule.when) : NotNames(rule.when)));
    }
  }
  return broken;
}

}  // namespace tolv_show_sheet
