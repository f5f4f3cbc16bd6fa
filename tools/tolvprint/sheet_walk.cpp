// The walk of the sheets and the same-state check (see sheet_walk.h).
#include "tools/tolvprint/sheet_walk.h"

#include <commctrl.h>
#include <prsht.h>
#include <winsys/sim.h>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/sheet_rules.h"
#include "tools/tolvprint/sheet_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>

namespace tolv_show_sheet {

namespace {

// Known faults, each mended on its own branch: a finding that names one is
// counted, not failed, until the mending lands. Each entry names the fault
// and what of a finding's words marks it.
struct Exclusion {
  const char* fault;
  const char* words;
};
const std::vector<Exclusion>& Exclusions() {
  static const std::vector<Exclusion> exclusions = {
  };
  return exclusions;
}

const Exclusion* ExcludedBy(const std::string& what) {
  for (const Exclusion& e : Exclusions())
    if (what.find(e.words) != std::string::npos) return &e;
  return nullptr;
}

// How many openings a world holds before the next one starts afresh, and
// how many faults a walk tells before it stops.
constexpr int kOpeningsPerWorld = 8;
constexpr size_t kMostFindings = 20;

// A text in quotes (appended one after the other: a literal followed by a
// string trips GCC 12's -Wrestrict at -O3).
std::string Quoted(const std::u16string& text) {
  std::string out = "\"";
  out += Utf8(text);
  out += '"';
  return out;
}

std::string Title(HWND window) {
  const std::u16string text = WindowText(window);
  return text.empty() ? std::string("the window") : "\"" + Utf8(text) + "\"";
}

bool IsButtonKind(HWND h, DWORD kind) {
  return ClassOf(h) == u"BUTTON" && (static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & 0x0F) == kind;
}
bool IsPushButton(HWND h) { return IsButtonKind(h, BS_PUSHBUTTON) || IsButtonKind(h, BS_DEFPUSHBUTTON); }
bool IsOkButton(HWND h) { return IsPushButton(h) && (GetDlgCtrlID(h) == IDOK || WindowText(h) == u"OK"); }
bool IsCancelButton(HWND h) {
  return IsPushButton(h) && (GetDlgCtrlID(h) == IDCANCEL || WindowText(h) == u"Cancel");
}

// The shown, usable controls of a window, into its visible pages.
void Controls(HWND parent, std::vector<HWND>* out) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      Controls(h, out);
      continue;
    }
    if (IsWindowEnabled(h)) out->push_back(h);
  }
}

// A number as a person types it: digits with at most one point, an
// optional sign.
bool ReadNumber(const std::u16string& text, double* value, int* decimals) {
  std::string s;
  for (char16_t c : text) {
    if (c == u' ') continue;
    if (c > 127) return false;
    s += static_cast<char>(c);
  }
  if (s.empty() || s == "-" || s == ".") return false;
  size_t i = s[0] == '-' ? 1 : 0;
  bool point = false, digit = false;
  int places = 0;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) point = true;
    else if (s[i] >= '0' && s[i] <= '9') digit = true, places += point ? 1 : 0;
    else return false;
  }
  if (!digit) return false;
  *value = std::strtod(s.c_str(), nullptr);
  *decimals = places;
  return true;
}

// Whether a field that shows `shown` keeps what was typed: the same text,
// the same number in the field's own form (its decimals, leading zeros, a
// first decimal of 0 or 5), or the typed text cut at the field's limit.
bool Keeps(const std::u16string& typed, const std::u16string& shown, size_t limit) {
  auto trim = [](std::u16string t) {
    while (!t.empty() && t.back() == u' ') t.pop_back();
    while (!t.empty() && t.front() == u' ') t.erase(t.begin());
    return t;
  };
  // Nothing typed but blanks: the field may show its value again.
  if (typed == shown || trim(typed) == trim(shown) || trim(typed).empty()) return true;
  double a = 0, b = 0;
  int da = 0, db = 0;
  if (ReadNumber(typed, &a, &da) && ReadNumber(shown, &b, &db)) {
    if (std::fabs(a - b) <= 0.5 * std::pow(10.0, -db) + 1e-9) return true;
    if (db <= 1 && std::fabs(b * 2 - std::round(b * 2)) < 1e-9 && std::fabs(a - b) < 0.5) return true;
  }
  return typed.size() > limit && typed.compare(0, shown.size(), shown) == 0 && !shown.empty();
}

// Whether an up-down control steps the field (its buddy).
bool HasUpDown(HWND field) {
  for (HWND h = GetWindow(GetParent(field), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (ClassOf(h) == u"MSCTLS_UPDOWN32" && reinterpret_cast<HWND>(SendMessageW(h, UDM_GETBUDDY, 0, 0)) == field)
      return true;
  return false;
}

// The range a field's label names: "(0 - 30 mm)", "(90.0 - 297.0)".
bool LabelRange(const std::u16string& label, double* low, double* high, int* decimals) {
  const size_t open = label.find(u'('), close = label.find(u')', open == std::u16string::npos ? 0 : open);
  if (open == std::u16string::npos || close == std::u16string::npos) return false;
  const std::u16string inside = label.substr(open + 1, close - open - 1);
  const size_t dash = inside.find(u" - ");
  if (dash == std::u16string::npos) return false;
  std::u16string upper = inside.substr(dash + 3);
  const size_t blank = upper.find(u' ');
  if (blank != std::u16string::npos) upper.resize(blank);
  int d1 = 0, d2 = 0;
  if (!ReadNumber(inside.substr(0, dash), low, &d1) || !ReadNumber(upper, high, &d2)) return false;
  *decimals = std::max(d1, d2);
  return true;
}

std::u16string Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

// The name a label gives its field: its text without the colon and the range.
std::u16string FieldName(std::u16string label) {
  const size_t open = label.find(u" (");
  if (open != std::u16string::npos) label.resize(open);
  while (!label.empty() && (label.back() == u':' || label.back() == u' ')) label.pop_back();
  return label;
}

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// The lines of a message box's text.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\n') lines.emplace_back();
    else if (c != u'\r') lines.back() += c;
  }
  return lines;
}

// Whether a list's drawing shows its chosen row (or it has none): how far
// it is scrolled is a person's doing, not its setting's.
bool ShowsItsChoice(const ControlLook& list) {
  return list.text.empty() || list.drawing.find("#3399ff") != std::string::npos ||
         list.drawing.find("fill=\"#c0c0c0\" stroke=\"none\"") != std::string::npos;
}

// The favorites box of the preferences' first tab.
constexpr int kFavoritesBox = 1013;

// Whether a favorites box lists the favorite that `shown` names. The box's
// text is the entry's own name (the mark of settings changed is only drawn),
// so names are compared whole: " 1.2.3" and "1.2.3" are two favorites.
bool ListsFavorite(HWND box, const std::string& shown) {
  const LRESULT count = box ? SendMessageW(box, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    std::u16string name(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&name[0]));
    name.resize(static_cast<size_t>(length));
    if (Utf8(name) == shown) return true;
  }
  return false;
}

// What two looks of one window differ in, control by control.
std::vector<std::string> Differences(const std::vector<ControlLook>& stepped, const std::vector<ControlLook>& fresh,
                                     const std::string& first = "after the steps",
                                     const std::string& second = "opened fresh") {
  std::vector<std::string> out;
  auto name = [](const ControlLook& c) { return std::to_string(c.id) + " (" + c.cls + ")"; };
  auto shows = [](const ControlLook& c) { return "\"" + c.text + "\" [" + c.state + "]"; };
  size_t i = 0, k = 0;
  while (i < stepped.size() || k < fresh.size()) {
    if (i < stepped.size() && k < fresh.size() && stepped[i].id == fresh[k].id && stepped[i].cls == fresh[k].cls) {
      const ControlLook& a = stepped[i++];
      const ControlLook& b = fresh[k++];
      if (a.text != b.text || a.state != b.state)
        out.push_back(name(a) + " shows " + shows(a) + " " + first + ", " + shows(b) + " " + second);
      else if (a.drawing != b.drawing && !a.focused && !b.focused &&  // what the owner draws for the focus aside
               !(a.cls == "LISTBOX" && ShowsItsChoice(a) == ShowsItsChoice(b)) &&  // a list's scrolling aside
               // The favorites box marks a favorite changed since it was
               // chosen, which a sheet opened fresh cannot know.
               a.id != kFavoritesBox)
        out.push_back(name(a) + " is drawn otherwise " + first + " than " + second +
                      (a.box.left != b.box.left || a.box.top != b.box.top || a.box.right != b.box.right ||
                               a.box.bottom != b.box.bottom
                           ? " (its place differs)"
                           : ""));
      continue;
    }
    // A control only one of them shows (one that draws nothing, such as an
    // empty label, shows nothing either way).
    bool laterInFresh = false;
    for (size_t j = k; j < fresh.size() && i < stepped.size(); ++j)
      laterInFresh = laterInFresh || (fresh[j].id == stepped[i].id && fresh[j].cls == stepped[i].cls);
    if (i < stepped.size() && !laterInFresh) {
      if (!stepped[i].drawing.empty()) out.push_back(name(stepped[i]) + " is shown " + first + ", not " + second);
      ++i;
    } else {
      if (!fresh[k].drawing.empty()) out.push_back(name(fresh[k]) + " is shown " + second + ", not " + first);
      ++k;
    }
  }
  return out;
}

// Whether a control that named a custom size after the steps (a paper list,
// a summary) names what the printer made of it opened fresh: a printer that
// takes no paper size from the settings takes a custom size of one of its
// forms' sizes (within the 1 mm its size match allows, either way round)
// for that form, which the sheet's OK hands back (a custom 210 x 297 mm is
// A4) and a sheet opened on it names in its place.
bool TakenForItsForm(const ControlLook& stepped, const ControlLook& fresh, const std::vector<BYTE>& settings) {
  const size_t at = stepped.text.find("Custom ");
  double width = 0, length = 0;
  char unit[4] = {};
  int used = 0;
  if (at == std::string::npos || settings.size() < sizeof(DEVMODEW) ||
      std::sscanf(stepped.text.c_str() + at, "Custom %lf x %lf %2[a-z]%n", &width, &length, unit, &used) != 3)
    return false;
  const double tenths = std::string(unit) == "in" ? 254.0 : std::string(unit) == "mm" ? 10.0 : 0.0;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(settings.data());
  if (tenths == 0 || dm->dmPaperSize == DMPAPER_USER) return false;
  auto near = [](double a, double b) { return std::fabs(a - b) <= 10.0; };
  const double w = width * tenths, l = length * tenths;
  if (!(near(w, dm->dmPaperWidth) && near(l, dm->dmPaperLength)) &&
      !(near(w, dm->dmPaperLength) && near(l, dm->dmPaperWidth)))
    return false;
  // The rest of the text is as it was.
  const std::string before = stepped.text.substr(0, at), after = stepped.text.substr(at + static_cast<size_t>(used));
  return fresh.text.size() > before.size() + after.size() && fresh.text.compare(0, before.size(), before) == 0 &&
         fresh.text.compare(fresh.text.size() - after.size(), after.size(), after) == 0;
}

// The settings whose cell holds a byte of a settings buffer (the printer's
// own when `device`), by the settings core's table of them.
std::string SettingsAt(size_t offset, bool device) {
  const uint16_t area = device ? AREA_DEVICE : offset < kDevmodeSize ? AREA_DEVMODE : AREA_NDEV;
  const uint64_t within = !device && offset >= kDevmodeSize ? offset - kDevmodeSize : offset;
  std::string ids;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r) {
    if (r->area != area) continue;
    for (const ItemEntry* e = r->entries; e->functionId; ++e) {
      const uint64_t size = std::max<uint64_t>(1, e->cellSize ? e->cellSize : ddm_NumericTypeSize(e->storedType));
      if (within >= e->offset && within < e->offset + size)
        ids += (ids.empty() ? "" : ", ") + std::to_string(e->functionId) +
               (ddm_IsCustomSlotSizeId(e->functionId) ? " (a custom paper slot's size)" : "");
    }
  }
  return ids.empty() ? "no setting's" : "setting " + ids;
}

// How two settings' bytes differ: how many, and the first.
std::string ByteDifference(const std::vector<BYTE>& before, const std::vector<BYTE>& after, bool device) {
  size_t first = 0, count = 0;
  for (size_t i = 0; i < std::max(after.size(), before.size()); ++i) {
    const int a = i < before.size() ? before[i] : -1, b = i < after.size() ? after[i] : -1;
    if (a != b) first = count++ ? first : i;
  }
  char text[96];
  std::snprintf(text, sizeof text, "%zu bytes differ, the first at offset %zu: it was 0x%02X, now 0x%02X", count, first,
                first < before.size() ? before[first] : 0, first < after.size() ? after[first] : 0);
  return std::string(text) + ", " + SettingsAt(first, device);
}

// Where a window stands: the tab its sheet shows, -1 for a dialog.
int TabOf(HWND window) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETTABCONTROL, 0, 0));
  return tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

// The walk's and the same-state check's common part: a session in a world,
// the checks after each step, the same-state check at the end of an opening.
class Walker {
 public:
  Walker(const WalkOptions& options, std::vector<WalkFinding>* findings, WalkFigures* figures)
      : options_(options), rng_(options.seed), findings_(findings), figures_(figures) {
    if (const char* trial = std::getenv("TOLVPRINT_WALK_TRIAL_FAULT")) trialFault_ = std::atol(trial);
  }

  // The walk: random steps over openings and worlds.
  bool Walk(const WorldMaker& newWorld, tolv_install::SamplePrinter* printer, std::string* error);
  // The same-state check over a list of steps, on one printer.
  bool CheckStates(const tolv_install::SamplePrinter& printer, const std::vector<SheetStep>& steps,
                   std::vector<TabPicture>* pictures, std::vector<StepNote>* notes, std::string* error,
                   size_t* stepsRun);

 private:
  enum class Phase { kRandom, kOkAll, kCancelAll, kNavigate, kFile };

  // One opening of the sheet; false when it did not open.
  bool OpenOnce();
  bool Choose(HWND top, SheetStep* step);
  void Watch(HWND top, const StepOutcome& outcome);
  bool RandomStep(HWND top, SheetStep* step);
  bool FileStep(HWND top, SheetStep* step);
  // Ends the opening: the same-state check's look first when asked.
  void BeginEnding(HWND top, bool sameState);
  bool Comparable() const;
  void TakeTarget(HWND top);
  void CompareWithTarget(HWND top);
  void Find(const std::string& what, std::vector<TabPicture> pictures = {});
  std::vector<BYTE> Settings() const {
    return options_.device ? session_->StoredDeviceSettings() : session_->Devmode();
  }
  bool Make(const std::string& line, SheetStep* step) {
    // A step the check adds is told under the line of the file's step
    // that asked for it.
    if (!ParseStep(line, step)) return false;
    step->line = line_;
    return true;
  }
  size_t Pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::u16string TypedValue(HWND edit);

  WalkOptions options_;
  std::mt19937 rng_;
  std::vector<WalkFinding>* findings_;
  WalkFigures* figures_;
  const tolv_install::SamplePrinter* printer_ = nullptr;
  std::unique_ptr<SheetSession> session_;
  bool stop_ = false;  // a fault was found: the world ends here
  HWND watched_ = nullptr;  // the window on top after the step looked at
  std::FILE* trace_ = nullptr;
  long trialFault_ = 0;
  // The opening.
  Phase phase_ = Phase::kRandom;
  Phase after_ = Phase::kRandom;  // what follows the navigation
  long left_ = 0;
  std::deque<std::string> macro_;
  bool okFailed_ = false;  // an OK of the ending left its window open: the rest is cancelled
  bool cleanOk_ = true;    // every OK of the ending closed its window with no message
  bool lookOnly_ = false;  // the opening changes nothing: OK hands back what it was given
  // The step chosen last, as the checks after it need it.
  enum class Expect_ { kNothing, kClose, kCancel } expect_ = Expect_::kNothing;
  void Expect(HWND top, const SheetStep& step);
  struct Typed {
    HWND window = nullptr, edit = nullptr;
    int id = 0;
    std::u16string before, typed, label;
    size_t limit = 0;
    bool boxes = false;
    std::vector<std::u16string> messages;
    bool shared = false;  // a message came while another field of its window waited too
    bool stepped = false;  // its messages came with a step of its up-down, about the value stepped to
  };
  std::vector<Typed> typed_;  // values typed whose fields have not been left yet
  int closeTries_ = 0;        // OK and Cancel of the ending on one window
  HWND closing_ = nullptr;
  bool ending_ = false;       // the opening ends by the walk's own OK or Cancel
  bool targetDue_ = false;    // the same-state check's look is taken after the step queued for it
  // The look of the window under each dialog as it opened (Cancel's check).
  struct Under {
    HWND dialog = nullptr, below = nullptr;
    std::vector<ControlLook> look;
    std::string title;  // the dialog's
  };
  std::vector<Under> under_;
  // The printer's settings a Cancel of the printer properties leaves: those
  // it opened with, or those the user-defined paper sizes dialog stored at
  // its own OK (it writes the printer's forms and sizes at once).
  std::vector<BYTE> cancelled_;
  // The same-state check's target: where the sheet stood and how it looked.
  struct Target {
    bool valid = false;      // the next opening compares itself with it
    bool reachable = false;  // the next opening goes back there (the path is clicks and tabs)
    std::vector<std::string> path;
    std::vector<size_t> levelStart;  // where each window's steps begin in the path
    size_t depth = 0;
    std::vector<ControlLook> look;
    TabPicture picture;
  };
  Target target_;
  int snaps_ = 0;
  std::string snapName_;  // the file's snap that asked for the state (its picture's name)
  int line_ = 0;          // the line of the file's step last chosen
  // The steps of a file (the same-state check), and the next of them.
  const std::vector<SheetStep>* file_ = nullptr;
  size_t next_ = 0;
};

void Walker::Find(const std::string& what, std::vector<TabPicture> pictures) {
  if (const Exclusion* known = ExcludedBy(what)) {
    ++figures_->excluded;
    ++figures_->excludedBy[known->fault];
    return;
  }
  if (stop_ && !file_ && !findings_->empty()) {
    // What the same step broke besides.
    if (findings_->back().what.size() < 2000) findings_->back().what += "\n  and " + what;
    return;
  }
  WalkFinding f;
  f.what = what;
  // Every line of it a comment (a text shown may run over lines), so the
  // steps can be replayed as they are.
  std::string comment = "# ";
  for (char c : what)
    if (c == '\n') comment += "\n# ";
    else if (c != '\r') comment += c;
  f.script.push_back(comment);
  if (options_.stapler && file_ == nullptr) f.script.push_back("install stapler");
  for (const std::string& line : session_->Script()) f.script.push_back(line);
  // The window on top as the fault showed, snapped by its steps too.
  if (!file_ && pictures.empty() && watched_ && IsWindow(watched_)) {
    char name[32];
    std::snprintf(name, sizeof name, "walk-fault-%02zu", findings_->size() + 1);
    const std::u16string title = session_->TitleOf(watched_);
    f.script.push_back(std::string("snap ") + name);
    pictures.push_back({std::string(name) + ".svg", Utf8(title.empty() ? WindowText(watched_) : title),
                        DrawSheet(watched_, title), "", ""});
  }
  f.pictures = std::move(pictures);
  findings_->push_back(std::move(f));
  // The walk stops this world: what follows would rest on the fault. A
  // file's check goes on, each state telling its own.
  if (!file_) stop_ = true;
}

std::u16string Walker::TypedValue(HWND edit) {
  const std::u16string label = LabelOf(edit);
  double low = 0, high = 0;
  int decimals = 0;
  const bool numeric = (GetWindowLongW(edit, GWL_STYLE) & ES_NUMBER) != 0;
  auto number = [&](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return Wide(text);
  };
  if (!numeric && LabelRange(label, &low, &high, &decimals) && Chance(0.8)) {
    const double step = std::pow(10.0, -decimals);
    const double choices[] = {low, high, low - step, high + step, (low + high) / 2, low + step, high - step,
                              low + (high - low) * std::uniform_real_distribution<double>(0, 1)(rng_), high * 10,
                              -1};
    return number(choices[Pick(std::size(choices))]);
  }
  static const char* const numbers[] = {"0", "1", "2", "5", "7", "12", "23", "24", "25", "30", "59", "60", "61",
                                        "99", "100", "101", "150", "400", "999", "1000", "-1", "0.5", "12.75",
                                        "8.50", "14.00", "1.2.3", "05", "65535", "99999"};
  static const char* const texts[] = {"Hello", "Ann", "\xc3\xbc", "Hello header \xc3\xbcn\xc3\xaf" "code",
                                      "Zo\xc3\xab's file", "\xe2\x82\xac" "5", "\xce\xa9mega", "\xe6\xbc\xa2\xe5\xad\x97",
                                      "a b", "  ", "x", "login", "secret", "12 4", "Sales-7",
                                      "A very long text that goes on and on well past any field's limit of characters"};
  if (numeric) {
    // Such a field takes digits only: a person types nothing else there.
    std::u16string digits;
    for (char16_t c : Wide(numbers[Pick(std::size(numbers))]))
      if (c >= u'0' && c <= u'9') digits += c;
    return digits;
  }
  if (Chance(0.5)) return Wide(numbers[Pick(std::size(numbers))]);
  if (Chance(0.05)) return u"";
  return Wide(texts[Pick(std::size(texts))]);
}

bool Walker::RandomStep(HWND top, SheetStep* step) {
  struct Option {
    std::string line;
    double weight;
  };
  std::vector<Option> options;
  std::vector<HWND> controls;
  Controls(top, &controls);
  HWND focus = GetFocus();
  for (HWND h : controls) {
    const std::u16string cls = ClassOf(h);
    const int id = GetDlgCtrlID(h);
    const std::string sid = std::to_string(id);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    if (id <= 0 || id > 65535) continue;
    if (cls == u"BUTTON") {
      const DWORD kind = style & 0x0F;
      if (kind == BS_GROUPBOX) continue;
      if (IsOkButton(h)) options.push_back({"ok", 0.3});
      else if (IsCancelButton(h)) options.push_back({"cancel", 0.3});
      else options.push_back({"click " + sid, id == IDHELP ? 0.05 : 1.0});
    } else if (cls == u"COMBOBOX") {
      const LRESULT count = SendMessageW(h, CB_GETCOUNT, 0, 0);
      if (count > 0) options.push_back({"select " + sid + " " + std::to_string(Pick(static_cast<size_t>(count))), 1.5});
      if ((style & 3) == CBS_DROPDOWN) options.push_back({"type " + sid + " " + Utf8(TypedValue(h)), 0.5});
    } else if (cls == u"LISTBOX") {
      const LRESULT count = SendMessageW(h, LB_GETCOUNT, 0, 0);
      if (count > 0) options.push_back({"select " + sid + " " + std::to_string(Pick(static_cast<size_t>(count))), 1.0});
    } else if (cls == u"SYSTREEVIEW32") {
      const LRESULT count = SendMessageW(h, 0x1105 /* TVM_GETCOUNT */, 0, 0);
      if (count > 0) options.push_back({"select " + sid + " " + std::to_string(Pick(static_cast<size_t>(count))), 1.0});
    } else if (cls == u"EDIT") {
      if (style & ES_READONLY) continue;
      options.push_back({"type " + sid + " " + Utf8(TypedValue(h)), 1.5});
    } else if (cls == u"MSCTLS_TRACKBAR32") {
      const LRESULT low = SendMessageW(h, TBM_GETRANGEMIN, 0, 0), high = SendMessageW(h, TBM_GETRANGEMAX, 0, 0);
      if (high > low)
        options.push_back({"scroll " + sid + " " + std::to_string(low + static_cast<LRESULT>(Pick(static_cast<size_t>(high - low + 1)))), 0.7});
    }
  }
  // The keys a person presses on the focused control, the tabs of a sheet,
  // the answer to the boxes to come.
  static const int keys[] = {9, 13, 27, 0x26, 0x28, 0x20};
  if (focus) options.push_back({"key " + std::to_string(keys[Pick(std::size(keys))]), 0.6});
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(top, PSM_GETTABCONTROL, 0, 0));
  const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  if (count > 1) options.push_back({"tab " + std::to_string(Pick(static_cast<size_t>(count))), 1.0});
  static const int answers[] = {1, 2, 6, 7};
  options.push_back({"answer " + std::to_string(answers[Pick(std::size(answers))]), 0.15});
  double total = 0;
  for (const Option& o : options) total += o.weight;
  double at = std::uniform_real_distribution<double>(0, total)(rng_);
  for (const Option& o : options) {
    if ((at -= o.weight) > 0) continue;
    if (Make(o.line, step)) return true;
  }
  return Make("answer 1", step);
}

void Walker::TakeTarget(HWND top) {
  target_ = Target{};
  const std::vector<Level>& levels = session_->Levels();
  bool reachable = true;
  for (size_t i = 0; i < levels.size(); ++i) {
    target_.levelStart.push_back(target_.path.size());
    if (i > 0) {
      if (levels[i].openedBy.compare(0, 6, "click ") != 0) reachable = false;
      target_.path.push_back(levels[i].openedBy);
    }
    const int tab = TabOf(levels[i].window);
    if (tab >= 0) target_.path.push_back("tab " + std::to_string(tab));
  }
  // A list that is a person's place, not a setting (the options tab's list
  // of settings, the user-defined paper sizes' list of forms, the margins'
  // list of papers): its row is chosen again, the first too (a fresh
  // margins tab starts on the document's paper, not on the first row).
  for (int id : {3300, 1286, 1361})
    if (HWND list = ControlPlace{{top}}.Find(id, true)) {
      const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
      if (row >= 0) target_.path.push_back("select " + std::to_string(id) + " " + std::to_string(row));
    }
  // The unit the lengths are shown in is the page's, not a setting (each
  // page starts in the unit of the place): it is chosen again.
  for (int inch : {3805, 1753, 1758, 1690, 1566})
    if (HWND radio = ControlPlace{{top}}.Find(inch, true))
      if (SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) target_.path.push_back("click " + std::to_string(inch));
  target_.depth = levels.size();
  target_.reachable = reachable;
  ++snaps_;
  const std::string name = snapName_.empty() ? "stepped-" + std::to_string(snaps_) : snapName_;
  session_->Remark("snap " + name);
  const std::u16string title = session_->TitleOf(top);
  target_.picture = {name + ".svg", Utf8(title.empty() ? WindowText(top) : title),
                     DrawSheet(top, title, &target_.look), "", ""};
  if (!snapName_.empty()) session_->Pictures().push_back(target_.picture);
  snapName_.clear();
  target_.valid = reachable;
}

void Walker::CompareWithTarget(HWND top) {
  const std::vector<Level>& levels = session_->Levels();
  if (levels.size() != target_.depth) {
    Find("the sheet opened fresh on the settings the steps left does not reach the same dialog again (" +
         std::to_string(levels.size()) + " windows deep, not " + std::to_string(target_.depth) + ")");
    return;
  }
  ++figures_->sameState;
  const std::string name = target_.picture.file.substr(0, target_.picture.file.size() - 4) + "-fresh";
  session_->Remark("snap " + name);
  std::vector<ControlLook> look;
  TabPicture fresh{name + ".svg", Utf8(WindowText(top)), DrawSheet(top, session_->TitleOf(top), &look), "", ""};
  std::vector<ControlLook> stepped = target_.look;
  for (ControlLook& c : stepped)
    for (const ControlLook& f : look)
      if (f.id == c.id && f.cls == c.cls && TakenForItsForm(c, f, session_->Devmode()))
        c.text = f.text, c.drawing = f.drawing;
  const std::vector<std::string> differences = Differences(stepped, look);
  if (differences.empty()) return;
  std::string what = Title(top) + " after the steps is not as opened fresh on the settings they left (" +
                     target_.picture.file + ", " + fresh.file + "): " + differences.front();
  for (size_t i = 1; i < differences.size() && i < 4; ++i) what += "; " + differences[i];
  if (differences.size() > 4) what += "; and " + std::to_string(differences.size() - 4) + " more";
  Find(what, {target_.picture, fresh});
}

// Whether the window on top shows settings a fresh opening shows again:
// the favorites' dialogs show a list a person works through (its chosen
// row, a name typed for saving), which a fresh opening starts anew.
bool Walker::Comparable() const {
  const std::vector<Level>& levels = session_->Levels();
  for (const char* tool : {"click 1355", "click 1356"})
    if (!levels.empty() && levels.back().openedBy == tool) return false;
  return true;
}

void Walker::BeginEnding(HWND top, bool sameState) {
  okFailed_ = false;
  cleanOk_ = true;
  ending_ = true;
  sameState = sameState && Comparable();
  phase_ = sameState ? Phase::kOkAll : Phase::kCancelAll;
  if (!sameState) return;
  // A value typed and not yet left is first left with Tab, as a person
  // does before reading what the field made of it.
  for (const Typed& t : typed_)
    if (GetFocus() == t.edit) {
      macro_.push_back("key 9");
      targetDue_ = true;
      return;
    }
  TakeTarget(top);
}

bool Walker::FileStep(HWND top, SheetStep* step) {
  while (next_ < file_->size()) {
    const SheetStep& s = (*file_)[next_];
    if (s.kind == SheetStep::Kind::kInstallStapler || s.kind == SheetStep::Kind::kOpen) {
      ++next_;
      continue;
    }
    if (s.kind == SheetStep::Kind::kSnap && !session_->SnapShowsBox() && Comparable()) {
      // A state: looked at, then the sheet is closed with OK and opened
      // fresh on what it handed back.
      ++next_;
      snapName_ = s.name;
      line_ = s.line;
      BeginEnding(top, true);
      return false;
    }
    *step = s;
    line_ = s.line;
    ++next_;
    return true;
  }
  return false;
}

// What a step chosen on `top` is to do, for the checks after it: close the
// window (OK, Enter on the OK button), cancel it; a value typed.
void Walker::Expect(HWND top, const SheetStep& step) {
  expect_ = Expect_::kNothing;
  if (step.kind == SheetStep::Kind::kOk) expect_ = Expect_::kClose;
  if (step.kind == SheetStep::Kind::kCancel) expect_ = Expect_::kCancel;
  if (step.kind == SheetStep::Kind::kKey && step.id == VK_ESCAPE) expect_ = Expect_::kCancel;
  if (step.kind == SheetStep::Kind::kKey && step.id == VK_RETURN) {
    // Enter on the OK button, or elsewhere in a window whose default is OK.
    HWND focus = GetFocus();
    const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
    HWND button = nullptr;
    if (focus && IsPushButton(focus)) {
      button = focus;
    } else if (!(code & DLGC_WANTALLKEYS)) {
      const LRESULT def = SendMessageW(top, DM_GETDEFID, 0, 0);
      button = HIWORD(def) == DC_HASDEFID ? ControlPlace{{top}}.Find(LOWORD(def), true) : nullptr;
    }
    if (button && IsOkButton(button) && IsWindowEnabled(button)) expect_ = Expect_::kClose;
  }
  if (step.kind == SheetStep::Kind::kType) {
    HWND edit = ControlPlace{{top}}.Find(step.id, true);
    if (edit && ClassOf(edit) == u"EDIT" && IsWindowEnabled(edit)) {
      // Typed over before it was left: the earlier value is not looked at,
      // and the last good value is still the one shown before it.
      Typed t;
      t.before = ShownText(edit);
      for (auto it = typed_.begin(); it != typed_.end();)
        if (it->edit == edit) t.before = it->before, it = typed_.erase(it);
        else ++it;
      t.window = top;
      t.edit = edit;
      t.id = step.id;
      t.typed = step.text;
      t.label = LabelOf(edit);
      t.limit = static_cast<size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
      typed_.push_back(t);
      ++figures_->typed;
    }
  }
}

// The OK the ending presses: usable, or none (Enter then).
bool OkUsable(HWND top) {
  HWND ok = ControlPlace{{top}}.Find(IDOK, true);
  if (!ok) {
    const LRESULT def = SendMessageW(top, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) ok = ControlPlace{{top}}.Find(LOWORD(def), true);
  }
  return !ok || IsWindowEnabled(ok);
}

bool Walker::Choose(HWND top, SheetStep* step) {
  expect_ = Expect_::kNothing;
  if (stop_) return false;
  if (!macro_.empty()) {
    const std::string line = macro_.front();
    macro_.pop_front();
    return Make(line, step);
  }
  if (targetDue_) {
    targetDue_ = false;
    TakeTarget(top);
  }
  if (phase_ == Phase::kNavigate) {
    // Back where the last opening ended: the same state, compared; then on.
    if (target_.valid) CompareWithTarget(top);
    target_.valid = target_.reachable = false;
    if (stop_) return false;
    phase_ = after_;
    if (lookOnly_) BeginEnding(top, false), phase_ = Phase::kOkAll;
  }
  bool chosen = false;
  if (phase_ == Phase::kFile) {
    chosen = FileStep(top, step);
    if (!chosen && phase_ == Phase::kFile) return false;
  } else if (phase_ == Phase::kRandom) {
    if (left_ <= 0 || figures_->steps >= options_.steps) {
      BeginEnding(top, Chance(0.75));
    } else {
      --left_;
      ++figures_->steps;
      // A value typed is mostly left with Tab, as a person goes on to the
      // next field.
      chosen = !typed_.empty() && GetFocus() == typed_.back().edit && Chance(0.6) ? Make("key 9", step)
                                                                                 : RandomStep(top, step);
    }
  }
  if (!chosen && phase_ == Phase::kOkAll && okFailed_ && file_) {
    // A state whose sheet refuses OK (a field it wants filled) is not
    // compared: the steps go on in the same sheet, back in the dialogs OK
    // closed before the refusal.
    const size_t depth = session_->Levels().size();
    if (depth < target_.levelStart.size())
      for (size_t i = target_.levelStart[depth]; i < target_.path.size(); ++i) macro_.push_back(target_.path[i]);
    target_.valid = target_.reachable = false;
    phase_ = Phase::kFile;
    ending_ = false;
    okFailed_ = false;
    if (!macro_.empty()) {
      const std::string line = macro_.front();
      macro_.pop_front();
      chosen = Make(line, step);
    } else {
      chosen = FileStep(top, step);
      if (!chosen && phase_ == Phase::kFile) return false;
    }
  }
  if (!chosen) {
    // The ending: OK on each window, Cancel on one OK did not close.
    if (top != closing_) closing_ = top, closeTries_ = 0;
    if (++closeTries_ > 4) {
      Find(Title(top) + " could not be closed with OK or Cancel");
      return false;
    }
    if (phase_ == Phase::kOkAll && !okFailed_ && OkUsable(top)) {
      chosen = Make("ok", step);
    } else {
      cleanOk_ = cleanOk_ && phase_ != Phase::kOkAll;
      chosen = Make(closeTries_ > 2 ? "key 27" : "cancel", step);
    }
  }
  if (chosen) Expect(top, *step);
  return chosen;
}

void Walker::Watch(HWND top, const StepOutcome& outcome) {
  watched_ = top;
  if (!outcome.step) return;
  const SheetStep& step = *outcome.step;
  // For the tests of the walk: a fault told at a given step, to show how a
  // fault is told and its steps replayed.
  if (trialFault_ > 0 && figures_->steps == trialFault_ && !file_) {
    trialFault_ = 0;
    // Told over two lines, as a fault naming a text of two lines is.
    Find("a trial fault at step " + std::to_string(figures_->steps) + " (TOLVPRINT_WALK_TRIAL_FAULT),\nover two lines");
  }
  figures_->boxes += static_cast<long>(outcome.boxes.size());
  for (const std::string& refused : outcome.refused)
    Find("the step \"" + step.source + "\" could not be done: " + refused);
  // A dialog that came up: the window under it, as it stood.
  const std::vector<Level>& levels = session_->Levels();
  while (!under_.empty() && (!IsWindow(under_.back().dialog) || !IsWindowVisible(under_.back().dialog))) {
    // Closed: by Cancel, the window under it is as it was.
    const Under gone = under_.back();
    under_.pop_back();
    if (options_.device && expect_ != Expect_::kCancel && gone.title == "\"User-Defined Paper Sizes\"")
      cancelled_ = Settings();
    if (expect_ == Expect_::kCancel && top == gone.below && outcome.boxes.empty()) {
      // An editable combo box's text may be a person's unfinished typing,
      // which the page shows its setting over again.
      std::vector<ControlLook> was = gone.look, now = LookOf(gone.below, false);
      // A favorite deleted in the manage dialog stays deleted when it is
      // cancelled (the deletion was asked and confirmed on its own): a
      // favorites box that showed it then shows another.
      HWND box = ControlPlace{{gone.below}}.Find(kFavoritesBox);
      const bool favoriteGone = box && std::any_of(was.begin(), was.end(), [&](const ControlLook& c) {
        return c.id == kFavoritesBox && !c.text.empty() && !ListsFavorite(box, c.text);
      });
      for (auto* look : {&was, &now})
        for (ControlLook& c : *look)
          if ((c.cls == "COMBOBOX" && c.state.find("editable") != std::string::npos) ||
              (c.id == kFavoritesBox && favoriteGone))
            c.text.clear(), c.drawing.clear();
      const std::vector<std::string> changed = Differences(was, now, "as the dialog opened", "after its Cancel");
      if (!changed.empty())
        Find("Cancel of " + gone.title + " changed " + Title(gone.below) + " under it: " + changed.front());
    }
  }
  if (top && levels.size() >= 2 && levels.back().window == top &&
      (under_.empty() || under_.back().dialog != top)) {
    ++figures_->dialogs;
    under_.push_back({top, levels[levels.size() - 2].window, LookOf(levels[levels.size() - 2].window, false), Title(top)});
  }
  // OK closes its window at once, or says why; Cancel closes it.
  if (expect_ == Expect_::kClose) {
    ++figures_->oks;
    if (!outcome.closed && top == outcome.window && outcome.boxes.empty())
      Find("OK did not close " + Title(outcome.window) + " and said nothing (\"" + step.source + "\")");
    if (!outcome.closed) {
      ++figures_->refusals;
      okFailed_ = true;
      cleanOk_ = false;
    }
    if (!outcome.boxes.empty()) cleanOk_ = false;
  } else if (expect_ == Expect_::kCancel) {
    ++figures_->cancels;
    if (!outcome.closed && top == outcome.window && outcome.boxes.empty())
      Find("Cancel did not close " + Title(outcome.window) + " (\"" + step.source + "\")");
  }
  // The message boxes: none lists nothing.
  for (const winsys::sim::MessageBoxCall& box : outcome.boxes) {
    const std::vector<std::u16string> lines = Lines(box.text);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::u16string& line = lines[i];
      if (line.empty() || line.back() != u':' || Lower(line).find(u"following") == std::u16string::npos) continue;
      size_t k = i + 1;
      while (k < lines.size() && lines[k].empty()) ++k;
      if (k == lines.size() || lines[k].find(u": ") == std::u16string::npos || lines[k].back() == u'?')
        Find("a message box lists nothing after " + Quoted(line) + ": " + Quoted(box.text));
    }
  }
  // A value typed is kept, or refused with a message and the last good
  // value shown again, once its field is left.
  // A message is a field's only while no other field of its window waits
  // to be looked at (it may be the other's).
  // Typing that went no further (a box came up as the focus moved to the
  // field): nothing was typed, and the box is another field's.
  if (outcome.stopped && step.kind == SheetStep::Kind::kType)
    typed_.erase(std::remove_if(typed_.begin(), typed_.end(),
                                [&](const Typed& t) { return t.id == step.id && t.window == outcome.window; }),
                 typed_.end());
  std::vector<size_t> pending;
  for (const Typed& t : typed_) {
    size_t n = 0;
    for (const Typed& other : typed_) n += other.window == t.window ? 1 : 0;
    pending.push_back(n);
  }
  for (size_t i = 0, k = 0; i < typed_.size(); ++k) {
    Typed& t = typed_[i];
    t.boxes = t.boxes || !outcome.boxes.empty();
    for (const winsys::sim::MessageBoxCall& box : outcome.boxes)
      if (pending[k] == 1) t.messages.push_back(box.text);
      else t.shared = true;
    HWND edit = t.edit;
    if (!IsWindow(edit) || !IsWindowVisible(edit) || !IsWindowEnabled(edit)) {
      typed_.erase(typed_.begin() + static_cast<long>(i));
      continue;
    }
    // An arrow key in a field with an up-down steps its value, which shows
    // the value stepped to in place of what was typed; a message it brings
    // refuses that step (147.9 stepped to 148.0, below the width), not the
    // typed value, so it need not give the range the typed value lies out of.
    const bool arrow = step.kind == SheetStep::Kind::kKey && (step.id == VK_UP || step.id == VK_DOWN) &&
                       GetFocus() == edit && HasUpDown(edit);
    if (arrow && !t.boxes) {
      typed_.erase(typed_.begin() + static_cast<long>(i));
      continue;
    }
    t.stepped = t.stepped || (arrow && !outcome.boxes.empty());
    if (GetFocus() == edit && !t.boxes && top == t.window) {
      ++i;
      continue;
    }
    // Left by Tab, or by OK or Enter that kept the window open: what the
    // field shows is what it made of the value. Any other step may change
    // the field by itself (a favorite, a rule), so it is not looked at.
    const bool leaving = (step.kind == SheetStep::Kind::kKey && step.id == VK_TAB) || expect_ == Expect_::kClose ||
                         t.boxes;
    if (!leaving || top != t.window) {
      typed_.erase(typed_.begin() + static_cast<long>(i));
      continue;
    }
    const std::u16string shown = ShownText(edit);
    const std::string field = std::to_string(t.id) + (t.label.empty() ? "" : " (" + Utf8(t.label) + ")");
    if (!t.boxes && !Keeps(t.typed, shown, t.limit)) {
      Find("the value " + Quoted(t.typed) + " typed into " + field + " of " + Title(t.window) + " became " +
           Quoted(shown) + " without a word");
    } else if (t.boxes && !Keeps(t.typed, shown, t.limit) && !Keeps(t.before, shown, 0)) {
      Find("the value " + Quoted(t.typed) + " typed into " + field + " of " + Title(t.window) +
           " was refused, and the field shows " + Quoted(shown) + ", not its last good value " + Quoted(t.before));
    } else if (t.boxes && !t.shared && !Keeps(t.typed, shown, t.limit) && !t.label.empty()) {
      // Refused: a message names the field (a word of its name), and a
      // number beyond the range its label gives is told that range.
      std::vector<std::u16string> words;
      std::u16string word;
      for (char16_t c : FieldName(t.label) + u" ") {
        if (c == u' ') {
          if (word.size() >= 4) words.push_back(Lower(word));
          word.clear();
        } else {
          word += c;
        }
      }
      double low = 0, high = 0, value = 0;
      int decimals = 0, typedDecimals = 0;
      const bool outside = !t.stepped && LabelRange(t.label, &low, &high, &decimals) &&
                           ReadNumber(t.typed, &value, &typedDecimals) &&
                           (value < low - 1e-9 || value > high + 1e-9);
      auto whole = [](double v) { return Wide(std::to_string(static_cast<long>(std::floor(std::fabs(v))))); };
      // A message an arrow step brings refuses the size stepped to, which may
      // be told of the paper as a whole (too small for its margins).
      bool named = words.empty() || t.stepped, ranged = !outside;
      for (const std::u16string& text : t.messages) {
        for (const std::u16string& w : words) named = named || Lower(text).find(w) != std::u16string::npos;
        ranged = ranged || (text.find(whole(low)) != std::u16string::npos && text.find(whole(high)) != std::u16string::npos);
      }
      if (!named || !ranged)
        Find("the message refusing " + Quoted(t.typed) + " in " + field + " of " + Title(t.window) + " does not " +
             (named ? "give the field's range" : "name the field") + ": " +
             Quoted(t.messages.empty() ? std::u16string() : t.messages.front()));
    }
    typed_.erase(typed_.begin() + static_cast<long>(i));
  }
  if (!top) return;
  // The rules of the controls, and no password shown.
  ControlPlace place;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) place.windows.push_back(it->window);
  for (const std::string& broken : BrokenRules(place, &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + broken + " (after \"" + step.source + "\")");
  std::vector<HWND> controls;
  Controls(top, &controls);
  for (HWND h : controls)
    if (ClassOf(h) == u"EDIT" && Lower(LabelOf(h)).find(u"password") != std::u16string::npos &&
        !(GetWindowLongW(h, GWL_STYLE) & ES_PASSWORD))
      Find("the password field " + std::to_string(GetDlgCtrlID(h)) + " (" + Utf8(LabelOf(h)) + ") of " + Title(top) +
           " shows what is typed into it");
}

bool Walker::OpenOnce() {
  under_.clear();
  typed_.clear();
  macro_.clear();
  ending_ = false;
  targetDue_ = false;
  closing_ = nullptr;
  okFailed_ = false;
  cleanOk_ = true;
  const std::vector<BYTE> before = Settings();
  cancelled_ = before;
  const bool hadSettings = !session_->Devmode().empty() || options_.device;
  // The same place again, opened fresh on what the last opening handed back.
  if (target_.reachable) {
    for (const std::string& line : target_.path) macro_.push_back(line);
    after_ = phase_ == Phase::kFile ? Phase::kFile : Phase::kRandom;
    phase_ = Phase::kNavigate;
  } else if (!file_) {
    phase_ = Phase::kRandom;
  }
  // A look only: OK at once, changing nothing (a walk's chance, or the
  // fresh sheet of a file's last state, as nothing follows it).
  lookOnly_ = hadSettings && (file_ ? target_.reachable && next_ >= file_->size() : Chance(0.15));
  left_ = lookOnly_ ? 0 : 5 + static_cast<long>(Pick(60));
  // A look only declines what a message box offers: a Yes to the source
  // buttons' question (the paper source set to the tray they open) is a
  // change, as it is a person's.
  if (lookOnly_) macro_.push_front("answer 7");
  const bool opened = session_->Open([this](SheetSession&, HWND top, SheetStep* step) { return Choose(top, step); },
                                     [this](SheetSession&, HWND top, const StepOutcome& o) { Watch(top, o); });
  if (!opened) return false;
  ++figures_->openings;
  if (phase_ == Phase::kNavigate) target_.valid = target_.reachable = false;
  // The settings a Cancel or an unchanged OK hands back are those it was given.
  const std::vector<BYTE> after = Settings();
  if (!stop_ && options_.device && session_->LastAnswer() == IDCANCEL && after != cancelled_)
    Find("Cancel of the printer properties changed the printer's settings (" + ByteDifference(cancelled_, after, true) +
         ")");
  if (!stop_ && lookOnly_ && session_->LastAnswer() == IDOK && cleanOk_ && hadSettings) {
    ++figures_->unchangedOks;
    if (after != before)
      Find("OK of the sheet, opened and closed with nothing changed, handed back other settings (" +
           ByteDifference(before, after, options_.device) + ")");
  }
  // The same-state check is due next time only when every OK closed its
  // window at once (a message may have changed what the sheet shows). A
  // walk then goes back only to compare; a file's states go back whatever
  // came, as their steps go on from there.
  if (target_.valid && !(session_->LastAnswer() == IDOK && cleanOk_)) target_.valid = false;
  if (!file_ && !target_.valid) target_.reachable = false;
  return true;
}

bool Walker::Walk(const WorldMaker& newWorld, tolv_install::SamplePrinter* printer, std::string* error) {
  int openings = 0;
  bool everOpened = false;
  while (figures_->steps < options_.steps && findings_->size() < kMostFindings) {
    if (!session_ || stop_ || openings >= kOpeningsPerWorld) {
      session_.reset();
      if (!newWorld(printer, error)) return false;
      printer_ = printer;
      session_ = std::make_unique<SheetSession>(*printer, options_.device);
      // The steps of the world as they are run, for a walk that ends
      // abruptly (a crash) to leave those that led there.
      if (trace_) std::fclose(trace_);
      trace_ = options_.trace.empty() ? nullptr : std::fopen(options_.trace.c_str(), "w");
      if (trace_ && options_.stapler) std::fprintf(trace_, "install stapler\n");
      session_->TraceTo(trace_);
      ++figures_->worlds;
      openings = 0;
      stop_ = false;
      target_ = Target{};
      phase_ = Phase::kRandom;
    } else {
      session_->Remark("open");
    }
    const long before = figures_->steps;
    if (!OpenOnce()) {
      if (!everOpened) {
        *error = std::string("the ") + (options_.device ? "printer properties" : "printing preferences") +
                 " sheet did not open";
        return false;
      }
      stop_ = true;
      continue;
    }
    everOpened = true;
    ++openings;
    session_->Pictures().clear();
    // An opening that took no step (the look only) still counts one, so
    // that the walk always ends.
    if (figures_->steps == before) ++figures_->steps;
  }
  session_.reset();
  if (trace_) std::fclose(trace_);
  trace_ = nullptr;
  return true;
}

bool Walker::CheckStates(const tolv_install::SamplePrinter& printer, const std::vector<SheetStep>& steps,
                         std::vector<TabPicture>* pictures, std::vector<StepNote>* notes, std::string* error,
                         size_t* stepsRun) {
  printer_ = &printer;
  session_ = std::make_unique<SheetSession>(printer, options_.device);
  file_ = &steps;
  next_ = 0;
  phase_ = Phase::kFile;
  bool first = true;
  size_t notRun = 0;
  // The file's steps that wait for an open step the sheet never reached.
  auto skip = [&] {
    const SheetStep& s = steps[next_++];
    session_->Notes().push_back({s.line, s.source, "not run: the sheet was closed before it"});
    ++notRun;
  };
  for (;;) {
    if (!first) session_->Remark("open");
    if (!OpenOnce()) {
      if (first) {
        *error = std::string("the ") + (options_.device ? "printer properties" : "printing preferences") +
                 " sheet did not open";
        return false;
      }
      break;
    }
    first = false;
    const bool state = ending_;
    phase_ = Phase::kFile;
    if (next_ >= steps.size() && !target_.valid) break;
    // Closed by the file's own ok or cancel: its steps wait for an open step.
    if (!state) {
      while (next_ < steps.size() && steps[next_].kind != SheetStep::Kind::kOpen) skip();
      if (next_ == steps.size()) break;
      ++next_;
    }
  }
  while (next_ < steps.size()) skip();
  if (stepsRun) *stepsRun = steps.size() - notRun;
  *pictures = session_->Pictures();
  *notes = session_->Notes();
  std::stable_sort(notes->begin(), notes->end(), [](const StepNote& a, const StepNote& b) { return a.line < b.line; });
  session_.reset();
  return true;
}

}  // namespace

bool Walk(const WalkOptions& options, const WorldMaker& newWorld, tolv_install::SamplePrinter* printer,
          std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error) {
  Walker walker(options, findings, figures);
  return walker.Walk(newWorld, printer, error);
}

bool CheckSameStates(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
                     std::vector<TabPicture>* pictures, std::vector<StepNote>* notes,
                     std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error,
                     size_t* stepsRun) {
  WalkOptions options;
  options.device = deviceSheet;
  Walker walker(options, findings, figures);
  return walker.CheckStates(printer, steps, pictures, notes, error, stepsRun);
}

}  // namespace tolv_show_sheet
