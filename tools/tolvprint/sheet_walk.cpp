// The walk of the sheets and the same-state check (see sheet_walk.h).
#include "tools/tolvprint/sheet_walk.h"

#include <commctrl.h>
#include <prsht.h>
#include <winsys/sim.h>
#include <winsys/sim_commdlg.h>
#include <winsys/sim_driver_ui.h>

#include "core/favorites.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "tools/tolvprint/model_rules.h"
#include "tools/tolvprint/picture_check.h"
#include "tools/tolvprint/sheet_drawing.h"
#include "tools/tolvprint/sheet_rules.h"
#include "tools/tolvprint/sheet_session.h"
#include "tools/tolvprint/summary_check.h"
#include "tools/tolvprint/walk_kinds.h"
#include "tools/tolvprint/walk_owner_drawn.h"
#include "core/sheet_state.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/sheet_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace tolv_show_sheet {

namespace {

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
bool IsDropDownList(HWND h) {
  return ClassOf(h) == u"COMBOBOX" && (GetWindowLongW(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST && IsWindowEnabled(h);
}
// Whether the control keeps a key from the dialog manager (a dropped list
// keeps Enter and Escape), as it answers for that key's message.
bool WantsKey(HWND h, WPARAM vk) {
  MSG m{};
  m.hwnd = h;
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  return (SendMessageW(h, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&m)) & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
}
bool IsOkButton(HWND h) { return IsPushButton(h) && (GetDlgCtrlID(h) == IDOK || WindowText(h) == u"OK"); }
bool IsCancelButton(HWND h) {
  return IsPushButton(h) && (GetDlgCtrlID(h) == IDCANCEL || WindowText(h) == u"Cancel");
}
std::u16string Lower(std::u16string s);
// A button that puts its window's settings back to their defaults (it asks first).
bool IsDefaultsButton(HWND h) { return IsPushButton(h) && Lower(WindowText(h)).find(u"default") != std::u16string::npos; }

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
// optional sign; no blanks ("12 4", " 59": a field may refuse them as no
// number, with its range).
bool ReadNumber(const std::u16string& text, double* value, int* decimals) {
  std::string s;
  for (char16_t c : text) {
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
  if (ReadNumber(trim(typed), &a, &da) && ReadNumber(trim(shown), &b, &db)) {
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

// Whether a number field takes a sign, by what it is (its control record).
walk_check::Sign SignOf(HWND field) {
  bool known = false;
  const bool takes = FieldTakesSign(field, &known);
  return !known ? walk_check::Sign::kUnknown : takes ? walk_check::Sign::kTaken : walk_check::Sign::kRefused;
}

// The range a field's label names: "(0 - 30 mm)", "(90.0 - 297.0)".
bool LabelRange(const std::u16string& label, double* low, double* high, int* decimals) {
  const size_t open = label.find(u'('), close = label.find(u')', open == std::u16string::npos ? 0 : open);
  if (open == std::u16string::npos || close == std::u16string::npos) return false;
  const std::u16string inside = label.substr(open + 1, close - open - 1);
  // "90.0 - 297.0 mm", or from a negative number "-100 to 100".
  size_t dash = inside.find(u" - "), between = 3;
  if (dash == std::u16string::npos) dash = inside.find(u" to "), between = 4;
  if (dash == std::u16string::npos) return false;
  std::u16string upper = inside.substr(dash + between);
  const size_t blank = upper.find(u' ');
  if (blank != std::u16string::npos) upper.resize(blank);
  int d1 = 0, d2 = 0;
  if (!ReadNumber(inside.substr(0, dash), low, &d1) || !ReadNumber(upper, high, &d2)) return false;
  *decimals = std::max(d1, d2);
  return true;
}

// Whether a number typed into the field labelled `label` lies outside the
// range the label names, once rounded to the decimals the field shows (the
// field rounds what it is given: 147.95 is 148.0); false when either is no
// number. *ranged tells whether both were numbers.
bool OutsideRange(const std::u16string& label, const std::u16string& typed, bool* ranged = nullptr) {
  double low = 0, high = 0, value = 0;
  int decimals = 0, typedDecimals = 0;
  const bool both = LabelRange(label, &low, &high, &decimals) && ReadNumber(typed, &value, &typedDecimals);
  if (ranged) *ranged = both;
  if (!both) return false;
  // A number past an end is outside even when rounding to the field's
  // decimals would bring it onto that end ("50.01" for 0.0 - 50.0): the
  // sheet refuses it rather than take an end the person did not type.
  return value < low - 1e-9 || value > high + 1e-9;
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

// Whether a message box only refuses: OK its one button, a warning or an
// error, no list of changes made.
bool Refusal(const winsys::sim::MessageBoxCall& box) {
  const UINT buttons = box.flags & MB_TYPEMASK, icon = box.flags & MB_ICONMASK;
  return buttons == MB_OK && (icon == MB_ICONWARNING || icon == MB_ICONERROR) &&
         Lower(box.text).find(u"following") == std::u16string::npos;
}

// Whether a message box asks (it has No or Cancel), and was answered so.
bool DeclinedQuestion(const winsys::sim::MessageBoxCall& box) {
  const UINT buttons = box.flags & MB_TYPEMASK;
  return buttons != MB_OK && (box.answer == IDNO || box.answer == IDCANCEL);
}

// The unit a unit radio button stands for ("mm", "in"), or "" for another control.
std::string UnitOf(HWND h) {
  if (ClassOf(h) != u"BUTTON") return "";
  const DWORD kind = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & 0x0F;
  if (kind != BS_AUTORADIOBUTTON && kind != BS_RADIOBUTTON) return "";
  const std::u16string text = Lower(WindowText(h));
  if (text == u"mm" || text == u"millimetres" || text == u"millimeters") return "mm";
  if (text == u"inch" || text == u"inches" || text == u"in") return "in";
  return "";
}

// The unit a field's label names after its range ("(0.0 - 1.2 in)").
std::string LabelUnit(const std::u16string& label) {
  const size_t close = label.find(u')');
  if (close == std::u16string::npos || close < 3) return "";
  if (label.compare(close - 3, 3, u" mm") == 0) return "mm";
  if (label.compare(close - 3, 3, u" in") == 0) return "in";
  return "";
}

// The name and value a control shows, as a message box names a setting:
// a field by its label, a check box by its text (On or Off).
bool NamedValue(HWND h, std::u16string* name, std::u16string* value) {
  const std::u16string cls = ClassOf(h);
  if (cls == u"BUTTON") {
    const DWORD kind = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & 0x0F;
    if (kind != BS_AUTOCHECKBOX && kind != BS_CHECKBOX) return false;
    *name = FieldName(WindowText(h));
    *value = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? u"On" : u"Off";
    return !name->empty();
  }
  if (cls != u"COMBOBOX" && cls != u"EDIT" && cls != u"LISTBOX") return false;
  *name = FieldName(LabelOf(h));
  *value = ShownText(h);
  return !name->empty();
}

// Whether a list's drawing shows its chosen row (or it has none): how far
// it is scrolled is a person's doing, not its setting's.
bool ShowsItsChoice(const ControlLook& list) {
  return list.text.empty() || list.drawing.find("#3399ff") != std::string::npos ||
         list.drawing.find("fill=\"#c0c0c0\" stroke=\"none\"") != std::string::npos;
}

// The favorites box of the preferences' first tab, and the name and
// comment typed in Save Favorite.
constexpr int kFavoritesBox = 1013;
constexpr int kFavoritesTexts[] = {1698, 1700};
constexpr int kFavoritesRows = 1707;  // the manage dialog's list of favorites
constexpr int kSummaryLabel = 3838;  // the main dialogs' summary of the paper and its layout or scale
constexpr int kFavoriteName = 1705;   // and the name of the one chosen there
constexpr uint16_t kSelectedFavorite = 442;  // the setting: the chosen favorite's place in the box
const std::u16string kLastUsedFavorite = u"Last Used";  // the model's favorite the sheet's OK rewrites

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

// The files of the simulated Windows' folder as they stand, to be put back
// after a copy of the process wrote there: each by its bytes, but for the
// large ones (the driver's), known by size and time, which no sheet writes.
struct KeptFolder {
  std::map<std::string, std::string> files;
  std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> large;
  std::set<std::string> folders;
};
constexpr uintmax_t kLargestKept = 1u << 20;

std::string ReadBytes(const std::string& path, bool* read) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())) : 0, '\0');
  in.seekg(0);
  *read = in && in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool KeepFolder(const std::string& root, KeptFolder* kept, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (it->is_directory(ec)) {
      kept->folders.insert(path);
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    const uintmax_t size = it->file_size(ec);
    if (size > kLargestKept) {
      kept->large[path] = {size, it->last_write_time(ec)};
      continue;
    }
    bool read = false;
    kept->files[path] = ReadBytes(path, &read);
    if (!read) {
      *why = "the file " + path + " could not be read";
      return false;
    }
  }
  if (ec) *why = "the folder " + root + " could not be read: " + ec.message();
  return !ec;
}

// Puts the folder back as kept: the files written again, those made since
// removed. false with `why` when it could not be.
bool PutFolderBack(const std::string& root, const KeptFolder& kept, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> made;
  size_t large = 0;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (it->is_directory(ec)) {
      if (!kept.folders.count(path)) made.push_back(it->path()), it.disable_recursion_pending();
      continue;
    }
    if (const auto big = kept.large.find(path); big != kept.large.end()) {
      ++large;
      if (it->file_size(ec) != big->second.first || it->last_write_time(ec) != big->second.second) {
        *why = "the file " + path + " was written";
        return false;
      }
    } else if (!kept.files.count(path)) {
      made.push_back(it->path());
    }
  }
  if (ec || large != kept.large.size()) {
    *why = ec ? "the folder " + root + " could not be read: " + ec.message() : "a large file was removed";
    return false;
  }
  for (const fs::path& path : made)
    if (fs::remove_all(path, ec), ec) {
      *why = "the file " + path.string() + " could not be removed: " + ec.message();
      return false;
    }
  for (const auto& [path, bytes] : kept.files) {
    bool read = false;
    if (ReadBytes(path, &read) == bytes && read) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      *why = "the file " + path + " could not be written again";
      return false;
    }
  }
  return true;
}

// What a copy of the process tells the process it was copied from: texts
// and numbers, each number of 8 bytes, each text after its length.
void PutNumber(std::string* out, int64_t n) { out->append(reinterpret_cast<const char*>(&n), sizeof n); }
void PutText(std::string* out, const std::string& text) {
  PutNumber(out, static_cast<int64_t>(text.size()));
  *out += text;
}
void PutPicture(std::string* out, const TabPicture& p) {
  for (const std::string* text : {&p.file, &p.title, &p.svg, &p.openedFrom, &p.opener}) PutText(out, *text);
}
struct Told {
  const std::string& text;
  size_t at = 0;
  bool whole = true;
  int64_t Number() {
    int64_t n = 0;
    if (text.size() - at < sizeof n) return whole = false, 0;
    std::memcpy(&n, text.data() + at, sizeof n);
    at += sizeof n;
    return n;
  }
  // A count of what follows, each at least `least` bytes long.
  size_t Count(size_t least) {
    const int64_t n = Number();
    if (n < 0 || static_cast<uint64_t>(n) > (text.size() - at) / least) return whole = false, 0;
    return static_cast<size_t>(n);
  }
  std::string Text() {
    const size_t n = Count(1);
    std::string out = whole ? text.substr(at, n) : std::string();
    at += n;
    return out;
  }
  TabPicture Picture() {
    TabPicture p;
    for (std::string* field : {&p.file, &p.title, &p.svg, &p.openedFrom, &p.opener}) *field = Text();
    return p;
  }
};
constexpr char kCopyTells[] = "the same-state copy tells\n";

// A file of the simulated Windows as an opening found it.
struct KeptFile {
  std::u16string path;  // empty when there is none to put back
  std::vector<BYTE> bytes;
};

// The document property file the settings handed to a sheet name (its OK
// writes the private settings there again, in place), as it is now. One the
// settings do not name, or that cannot be read, is none: the sheet then
// writes a new file of its own.
KeptFile KeepPropertyFile(const std::vector<BYTE>& devmode) {
  constexpr uint16_t kPropertyFile = 374;
  KeptFile kept;
  if (devmode.size() < kDevmodeSize || devmode.size() > kSettingsBufferSize) return kept;
  auto settings = std::make_unique<SettingsBuffer>();
  std::copy(devmode.begin(), devmode.end(), settings->bytes);
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const WCHAR* name = nullptr;
  if (ddm_GetValue(kPropertyFile, settings.get(), nullptr, &type, &length, cell) != ITEM_OK ||
      type != DDMTYPE_STRING)
    return kept;
  std::memcpy(&name, cell, sizeof name);
  std::u16string path;
  // The name's cell may lack its terminator: read no further than it.
  for (uint32_t i = 0; name && i < length / sizeof(WCHAR) && name[i]; ++i) path += name[i];
  if (path.empty()) return kept;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kept;
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<BYTE> bytes(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD read = 0;
  const bool whole = size != INVALID_FILE_SIZE &&
                     (size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size));
  CloseHandle(file);
  if (whole) kept = {path, std::move(bytes)};
  return kept;
}

// Puts the file back as it was kept. False when it could not be written whole.
bool PutBack(const KeptFile& kept) {
  if (kept.path.empty()) return true;
  HANDLE file = CreateFileW(kept.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(kept.bytes.size());
  const bool whole = size == 0 || (WriteFile(file, kept.bytes.data(), size, &written, nullptr) && written == size);
  CloseHandle(file);
  return whole;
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

// The cells (offset, size) of the preferences' settings (DEVMODE, then its
// private part) that `which` picks, by the settings core's table of them.
std::vector<std::pair<size_t, size_t>> PreferenceCells(const std::function<bool(uint16_t)>& which) {
  std::vector<std::pair<size_t, size_t>> out;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r) {
    if (r->area != AREA_DEVMODE && r->area != AREA_NDEV) continue;
    for (const ItemEntry* e = r->entries; e->functionId; ++e)
      if (which(e->functionId))
        out.push_back({(r->area == AREA_NDEV ? kDevmodeSize : 0) + e->offset,
                       std::max<size_t>(1, e->cellSize ? e->cellSize : ddm_NumericTypeSize(e->storedType))});
  }
  return out;
}

// The cells of the preferences' settings a name stands for, by the
// printer's model (`model` open).
walk_check::CellsNamed CellsByName(SettingsModel* model) {
  return [model](const std::u16string& name) {
    return PreferenceCells([&](uint16_t id) {
      int code = 0;
      WCHAR* shown = model ? ddm_GetItemDisplayName(model, id, &code) : nullptr;
      const bool named = shown && std::u16string(reinterpret_cast<const char16_t*>(shown)) == name;
      if (shown) GlobalFree(shown);
      return named;
    });
  };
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

// A tree that shows what a favorite holds is compared by its rows, each at
// its depth: which of them a person opened, chose or scrolled to is their
// place in it, which the dialog opened fresh starts anew (as it starts its
// list on the favorite in use), not a setting. The last used settings'
// favorite holds what the sheet's OK handed back last: the OK that ends
// the steps rewrites it, so a fresh dialog shows it holding that.
void TreesByTheirRows(HWND window, std::vector<ControlLook>* look) {
  HWND name = ControlPlace{{window}}.Find(kFavoriteName, true);
  const bool lastUsed = name && ShownText(name) == kLastUsedFavorite;
  for (ControlLook& c : *look) {
    if (c.cls != "SYSTREEVIEW32") continue;
    HWND tree = ControlPlace{{window}}.Find(c.id, true);
    if (!tree) continue;
    c.focused = false;
    if (lastUsed) {
      c.drawing = "the last used settings";
      continue;
    }
    std::string rows;
    std::function<void(LPARAM, int)> level = [&](LPARAM item, int depth) {
      for (; item; item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, item)) {
        WCHAR text[260] = {};
        TVITEMW row{};
        row.mask = TVIF_TEXT;
        row.hItem = reinterpret_cast<HTREEITEM>(item);
        row.pszText = text;
        row.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
        rows += std::string(static_cast<size_t>(depth), ' ') + Utf8(reinterpret_cast<const char16_t*>(text)) + "\n";
        level(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, item), depth + 1);
      }
    };
    level(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), 0);
    c.drawing = rows;
  }
}

// Where a window stands: the tab its sheet shows, -1 for a dialog.
int TabOf(HWND window) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETTABCONTROL, 0, 0));
  return tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

// What a snap of the sheet's windows keeps to compare: the window on top
// (its picture and its look), the windows under it (their texts and
// states), and the values typed into its focused field and not yet left.
struct Snapped {
  TabPicture picture;
  std::vector<ControlLook> look;
  // The windows under it, the sheet first: each as it shows its settings,
  // its pictures among it, and drawn.
  std::vector<std::vector<ControlLook>> under;
  std::vector<TabPicture> underPictures;
  // Where the windows over each of them cover it (in its client's
  // places): what a picture there shows is theirs, not its own.
  std::vector<std::vector<RECT>> underCovers;
  std::vector<std::pair<int, std::u16string>> typing;
  // Its drop-down lists open: the entry an open list shows is no setting
  // until Enter takes it (Escape gives back the one held).
  std::vector<int> dropped;
  size_t depth = 0;
};

// The walk's and the same-state check's common part: a session in a world,
// the checks after each step, the same-state check at the end of an opening.
class Walker {
 public:
  Walker(const WalkOptions& options, std::vector<WalkFinding>* findings, WalkFigures* figures)
      : options_(options), rng_(options.seed), findings_(findings), figures_(figures) {
    if (const char* trial = std::getenv("TOLVPRINT_WALK_TRIAL_FAULT")) trialFault_ = trial;
  }

  // The steps of a file are replayed as written (CheckStates then runs no
  // same-state ending of its own at a snap).
  void Replay() { replay_ = true; }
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
  void TakeTarget(HWND top);
  bool FavoriteGoneOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after) const;
  bool FavoriteMovedOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after) const;
  bool FavoriteDeletedOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after);
  std::vector<std::u16string> FavoritesListed(std::vector<LRESULT>* numbers) const;
  void CompareWithTarget(HWND top);
  Snapped Snap(HWND top, const std::string& name);
  // Looks again at the window `level` under the top one of a snap.
  void SnapUnder(Snapped* shot, size_t level);
  void CompareSnaps(HWND top, const Snapped& stepped, const Snapped& fresh);
  void ReplaySnap(HWND top, const std::string& name);
  void RemarkSnap(const std::string& name);
  void NotCompared(const std::string& why);
  void SnapReopened();
  bool UnchangedNext() const;
  void Find(const std::string& what, std::vector<TabPicture> pictures = {});
  std::vector<BYTE> Settings() const {
    return options_.device ? session_->StoredDeviceSettings() : session_->Devmode();
  }
  bool Make(const std::string& line, SheetStep* step) {
    // A step the check adds is told under the line of the file's step
    // that asked for it.
    if (!ParseStep(line, step)) return false;
    step->line = line_;
    step->own = file_ && phase_ != Phase::kFile;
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
  std::string trialFault_;  // a step a trial fault is told at (the walk's tests)
  // The opening.
  Phase phase_ = Phase::kRandom;
  Phase after_ = Phase::kRandom;  // what follows the navigation
  long left_ = 0;
  std::deque<std::string> macro_;
  std::u16string dropFrom_;  // the entry a list showed as F4 dropped it: its setting, unless its arrows took another
  std::vector<ControlLook> dropLook_;  // its window then: a dialog Enter's pick opens is cancelled back to it
  bool okFailed_ = false;  // an OK of the ending left its window open: the rest is cancelled
  bool cleanOk_ = true;    // every OK of the ending closed its window with no message
  bool lookOnly_ = false;  // the opening changes nothing: OK hands back what it was given
  LRESULT favoritesAtOpen_ = -1;  // the favorites the box listed as the sheet opened (-1 before it is seen)
  // The favorites the position the settings choose counts in: the box's
  // entries as the sheet that handed them back with OK closed (as the
  // world's first sheet opened, before any); and those the box listed after
  // the last step of this opening.
  std::vector<std::u16string> settingsFavorites_, favoritesShown_;
  // The favorites' numbers in the store, beside their names: a rename in
  // Manage Favorites keeps the number.
  std::vector<LRESULT> settingsFavoriteNumbers_, favoriteNumbersShown_;
  // A question of Defaults was answered: the opening ends with the
  // same-state check, so the settings are seen to hold what the controls
  // show (the defaults, or what they were before when declined).
  bool compareSoon_ = false;
  bool defaultsMacro_ = false;  // the next queued step presses Defaults: looked at as a chosen step
  int dropMacro_ = 0;  // the queued steps in a list F4 dropped (an arrow, Enter or Escape): looked at as chosen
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
    bool keyed = false;   // begun by a key (Backspace, a blank): its last good value is not known
    bool asked = false;   // a message asked (Yes, No): a question declined, not a refusal
    bool stepped = false;  // its messages came with a step of its up-down, about the value stepped to
    std::vector<std::u16string> refusals;  // its own messages that only refuse (OK, a warning or an error)
    std::vector<std::u16string> typedOver;  // texts typed before it, refused by nothing, then typed over
    // The value it showed as an OK was refused for another cause: the field
    // may have taken it (the fields are taken in turn before the dialog's
    // own check refuses), so it is a last good value too.
    std::u16string taken;
  };
  std::vector<Typed> typed_;  // values typed whose fields have not been left yet
  // A text field (no number range in its label) may go back to a text typed
  // in it before, which nothing refused, rather than to the one it was left
  // with: the last text it could hold.
  static bool TypedOverShown(const Typed& t, const std::u16string& shown) {
    double low = 0, high = 0;
    int decimals = 0;
    return !LabelRange(t.label, &low, &high, &decimals) &&
           std::any_of(t.typedOver.begin(), t.typedOver.end(),
                       [&](const std::u16string& over) { return Keeps(over, shown, 0); });
  }
  // What the window on top showed before the step, for the checks after it.
  struct Before {
    HWND window = nullptr;
    std::vector<ControlLook> look;                   // before a push button (a question it may ask)
    std::vector<ControlLook> pickLook;               // before a list's pick (a dialog it may open)
    HWND arrowField = nullptr;                       // the field an up-down step steps
    std::u16string arrowText, arrowLabel;
    int arrowDirection = 0;                          // +1 up, -1 down
    std::map<std::u16string, std::u16string> named;  // setting name -> value shown
    bool arrowFromTyping = false;  // the field showed typing not yet taken (no base for a step)
    bool defaults = false;         // the step presses a Defaults button
    bool typing = false;           // a field of the window holds typing not yet left
    std::string unit;                                // the unit a unit button switches to
    std::vector<std::pair<HWND, std::u16string>> lengths;  // the fields' texts before a unit switch
    std::vector<std::u16string> lengthLabels;
    HWND edit = nullptr;  // the focused field a key edits, and its text
    std::u16string editText;
    // The checks of walk_kinds.h: the list picked from and the entry's
    // text, the control Tab leaves, the button Enter presses, the windows.
    HWND pickList = nullptr;
    std::u16string pickText;
    // A dropped list Enter or Escape closes, and the entry it is to show
    // then (Escape: the one it showed, or its setting shown again); a closed
    // list a letter is typed into, and the entry it reaches.
    HWND droppedList = nullptr;
    std::u16string droppedEntry, droppedKept;
    std::string droppedName;  // its id and label, as the window may be gone after
    HWND letterList = nullptr;
    std::u16string letterEntry;
    HWND tabFrom = nullptr;
    HWND enterButton = nullptr;
    std::u16string enterText;
    std::string windowTitle;
    size_t depth = 0;
    std::u16string sheetTitle;
    HWND accelerator = nullptr;  // the control Alt and a letter acts on, and whether it was checked
    bool acceleratorChecked = false;
    HWND pressed = nullptr;  // a push button the step presses (a click, Alt and its letter), and its text
    std::u16string pressedText;
    size_t fileDialogs = 0, shellCalls = 0;  // the file dialogs and the pages shown by the shell before it
    std::string manageFavorite;  // the favorite the box named as Manage Favorites opened, OK pressed there
    bool manageOk = false;
  } before_;
  void LookBeforeKinds(HWND top, const SheetStep& step);
  // A pick of a paper list's user-defined size opens Custom Size: the
  // list's entry name of that size and what it showed before the pick.
  void LookBeforeCustomPick(HWND top, const SheetStep& step);
  void CheckCustomPick(HWND top, const SheetStep& step, const StepOutcome& outcome);
  std::u16string customName_, customBefore_;
  // Steers the walk into a sequence a random walk seldom takes in order:
  // User Margins on, a margin typed and left, then the opening ended with
  // OK and the sheet opened again at that place (the same-state check).
  bool SteerToMargins(HWND top, SheetStep* step);
  // Then, back at the margins in the opening after, the other orientation:
  // the dialogs closed with OK, the orientation list's other entry picked,
  // the way back to the margins taken again, and the opening ended with the
  // same-state check. marginsPath_ is the way (the steps from the sheet).
  bool SteerToOtherOrientation(HWND top, SheetStep* step);
  // Pages per Sheet other than 1 picked on the sheet, then Poster and
  // Booklet opened: its summary then names the layout, not the scale.
  bool SteerToLayoutSummary(HWND top, SheetStep* step);
  bool marginsTyped_ = false;  // the margins sequence ended an opening: its next compares it
  std::vector<std::string> marginsPath_;
  int orientationTries_ = 0;  // steps left to reach the orientation list (0: not steering)
  void CheckKinds(HWND top, const SheetStep& step, const StepOutcome& outcome);
  // A favorite of the person's saved, then taken again after another: it
  // comes back as saved, without a word. Kept from the save until it is
  // taken back, or until a dialog opens (which may change what a take
  // checks: stamps, sizes, margins).
  struct SavedFavorite {
    std::u16string name;
    std::vector<BYTE> settings;  // the working settings as saved (a SettingsBuffer)
    bool otherTaken = false;
  };
  std::optional<SavedFavorite> savedFavorite_;
  bool saveFavoriteOpen_ = false;  // the window before the step was Save Favorite
  void LookBeforeFavoriteSave(HWND top);
  // Once an opening, a favorite saved on a size of the person's own, as
  // soon as the favorites box shows it (then taken back, above).
  bool SteerToSaveOnOwnSize(HWND top, SheetStep* step);
  bool savedOnOwnSize_ = false;
  void CheckFavoriteTakenBack(HWND top, const SheetStep& step, const StepOutcome& outcome);
  // The texts drawn into owner-drawn entries since the last look (walk_owner_drawn.h).
  void CheckOwnerDrawn(const SheetStep& step);
  // A question answered Yes and a notice of automatic changes after it in
  // the same step: the notice names nothing the question did not.
  void CheckQuestionNamedAll(const SheetStep& step, const StepOutcome& outcome);
  uint64_t ownerDrawnSeen_ = 0;
  // The model's preset favorites by name (read once a world).
  PresetValues presets_;
  const PresetValues& Presets();
  bool presetsRead_ = false;
  // The favorite the store numbers 1 (read once).
  std::optional<std::u16string> firstPreset_;
  const std::map<uint16_t, std::u16string>& DefaultNames() const {
    return tolv_show_sheet::DefaultNames(printer_ ? printer_->dddPath : u"");
  }
  void CheckCancelStores(const std::vector<BYTE>& before, const std::vector<BYTE>& after);
  // The registry as the opening found it, by value (a Cancel's check).
  std::map<std::string, std::string> storedAtOpen_;
  bool storesDue_ = false;
  bool formsStored_ = false;  // User-Defined Paper Sizes stored the printer's forms at its OK
  // The last value typed into a field and kept, exactly (a unit switch
  // converts it): field -> (unit, value).
  struct Exact {
    std::string unit;
    double value = 0;
    std::u16string shown;  // what the field showed of it (it holds it while it shows that)
  };
  std::map<HWND, Exact> exact_;
  // Field texts seen in each unit since the last step that was no unit
  // switch: a switch back shows them again.
  std::map<std::pair<HWND, std::string>, std::u16string> unitTexts_;
  // A box of the preferences that says what changed automatically: each
  // setting it names is confirmed changed once its opening is over, by the
  // settings OK hands back after the opening's steps up to the step, and
  // after the step too (two openings that replay them).
  struct ChangeBox {
    std::u16string text;
    std::string step;
    size_t upTo = 0;  // the opening's script lines before the step: [openingFrom_, upTo)
  };
  std::vector<ChangeBox> changeBoxes_;
  // A question of a Defaults button of the preferences, answered: confirmed
  // in the same way once its opening is over, by the settings OK hands back
  // after the steps before the press and after it.
  struct DefaultsBox {
    std::u16string text;
    std::string step, window;
    size_t upTo = 0;  // the press's script line
    bool declined = false;
    std::set<uint16_t> page;  // the settings the button puts back itself
  };
  std::vector<DefaultsBox> defaultsBoxes_;
  bool ConfirmDefaultsBoxes();
  size_t openingFrom_ = 0;
  std::vector<BYTE> openedWith_;
  // The registry as the opening found it ("" when it could not be kept):
  // what an OK stores besides the settings it hands back (a header text,
  // margins) must not reach the replays of the opening's own steps.
  std::string openingRegistry_;
  // The document property file the opening's settings name, as it found it:
  // every OK writes it again in place, so a replay that started from what
  // the person's OK wrote would take an arrow's step twice.
  KeptFile openingFile_;
  int answerAtOpen_ = 0;
  bool ConfirmChangeBoxes();
  bool MayReplay() const;
  bool SettingsAfter(size_t upTo, std::vector<BYTE>* settings);
  void LookBefore(HWND top, const SheetStep& step);
  void CheckAfter(HWND top, const SheetStep& step, const StepOutcome& outcome);
  int closeTries_ = 0;        // OK and Cancel of the ending on one window
  HWND closing_ = nullptr;
  bool ending_ = false;       // the opening ends by the walk's own OK or Cancel
  bool targetDue_ = false;    // the same-state check's look is taken after the Tab queued for it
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
    bool reachable = false;  // the next opening goes back there (the path is the steps that opened each window)
    std::vector<std::string> path;
    std::vector<size_t> levelStart;  // where each window's steps begin in the path
    std::vector<std::u16string> titles;  // each window's title
    Snapped shot;
  };
  Target target_;
  // The replay's snaps, by name: a snap NAME-fresh is compared with NAME.
  std::map<std::string, Snapped> snapped_;
  // The snap whose windows under it are looked at again as the OKs after
  // it close the dialogs over them: a window under a dialog shows what the
  // dialog changed only once that is OK'd, as the fresh sheet shows it.
  Snapped* closing_shot_ = nullptr;
  bool replay_ = false;  // a file's steps as written, each looked at by the checks
  int snaps_ = 0;
  std::string snapName_;  // the file's snap that asked for the state (its picture's name)
  int line_ = 0;          // the line of the file's step last chosen
  // The steps of a file (the same-state check), and the next of them.
  const std::vector<SheetStep>* file_ = nullptr;
  size_t next_ = 0;
  size_t notRun_ = 0;  // the file's steps not run
  // A state of a file's steps is compared in a copy of this process (a
  // child forked at its snap): the comparison closes every window with OK,
  // which the steps after it must not find done (a Cancel of a dialog or
  // of the sheet would undo nothing, and the stores would hold what that
  // OK wrote). The copy tells what it found and ends; this process goes on
  // from the state as the steps left it, the files of the simulated
  // Windows put back as they stood. The state of the last step is compared
  // here, as nothing follows it.
  enum class Copy { kCompare, kGoOn, kStop };
  Copy CompareInCopy(const SheetStep& snap);
  // The copy's end: what it found, told to this process (its pipe), then exit.
  [[noreturn]] void TellAndEnd();
  // Whether a step of the file after the next one to run acts on the sheet.
  bool StepsFollow() const;
  bool copy_ = false;  // this process is the copy
  int copyOut_ = -1;
  size_t copyFindings_ = 0, copyNotes_ = 0, copyPictures_ = 0;  // what the process held as it was copied
};

void Walker::Find(const std::string& what, std::vector<TabPicture> pictures) {
  if (stop_ && !file_ && !findings_->empty()) {
    // What the same step broke besides.
    if (findings_->back().what.size() < 2000) findings_->back().what += "\n  and " + what;
    return;
  }
  WalkFinding f;
  f.what = what;
  f.step = file_ ? 0 : figures_->steps;
  // Every line of it a comment (a text shown may run over lines), so the
  // steps can be replayed as they are.
  std::string comment = "# ";
  for (char c : what)
    if (c == '\n') comment += "\n# ";
    else if (c != '\r') comment += c;
  f.script.push_back(comment);
  if (options_.stapler) f.script.push_back("install stapler");
  // Replayed, the steps are looked at by the same checks, which tell the
  // fault again.
  f.script.push_back("check");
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
    const double v = choices[Pick(std::size(choices))];
    // Mostly in the field's own form; else with a digit more than it shows,
    // or a comma for the point.
    if (Chance(0.8)) return number(v);
    if (Chance(0.5)) {
      ++decimals;
      return number(v + step / 2);
    }
    std::u16string text = number(v);
    if (Chance(0.5)) {
      std::replace(text.begin(), text.end(), u'.', u',');
      return text;
    }
    // A sign in front of a number, or its digits full-width: a field takes
    // the number or names the form it refuses.
    if (Chance(0.5)) return text[0] == u'-' ? text : u"+" + text;
    for (char16_t& c : text)
      if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(u'\uff10' + (c - u'0'));
    return text;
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
  if (SteerToOtherOrientation(top, step)) return true;
  if (SteerToMargins(top, step)) return true;
  if (SteerToLayoutSummary(top, step)) return true;
  if (SteerToSaveOnOwnSize(top, step)) return true;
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
      else options.push_back({"click " + sid, id == IDHELP ? 0.05 : IsDefaultsButton(h) ? 2.0 : 1.0});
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
    } else if (cls == u"MSCTLS_UPDOWN32") {
      // A person clicks the arrows of the field they are in (winsys leaves
      // the focus where it was, where Windows gives it to the buddy field).
      HWND buddy = reinterpret_cast<HWND>(SendMessageW(h, UDM_GETBUDDY, 0, 0));
      if (buddy && (buddy == focus || typed_.empty())) options.push_back({"click " + sid, 0.5});
    } else if (cls == u"MSCTLS_TRACKBAR32") {
      const LRESULT low = SendMessageW(h, TBM_GETRANGEMIN, 0, 0), high = SendMessageW(h, TBM_GETRANGEMAX, 0, 0);
      if (high > low)
        options.push_back({"scroll " + sid + " " + std::to_string(low + static_cast<LRESULT>(Pick(static_cast<size_t>(high - low + 1)))), 0.7});
    }
  }
  // The keys a person presses on the focused control, the tabs of a sheet,
  // the answer to the boxes to come.
  static const int keys[] = {9, 13, 27, 0x26, 0x28, 0x20, VK_BACK, VK_DELETE};
  if (focus) options.push_back({"key " + std::to_string(keys[Pick(std::size(keys))]), 0.6});
  // A focused drop-down list: dropped with F4 (an arrow in it, then Enter
  // or Escape follow), or the first letter of one of its entries typed.
  const LRESULT entries = focus && IsDropDownList(focus) ? SendMessageW(focus, CB_GETCOUNT, 0, 0) : 0;
  if (entries > 1) {
    options.push_back({"key " + std::to_string(VK_F4), 1.0});
    const std::u16string entry = walk_check::EntryText(focus, static_cast<LRESULT>(Pick(static_cast<size_t>(entries))));
    const char16_t c = entry.empty() ? 0 : entry[0] >= u'a' && entry[0] <= u'z' ? entry[0] - 32 : entry[0];
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) options.push_back({"key " + std::to_string(c), 1.0});
  }
  // Alt and a letter a control's text underlines (a label's too).
  std::vector<char16_t> letters;
  for (HWND h : controls)
    if (const char16_t c = walk_check::Underlined(walk_check::MarkedText(h));
        c && ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) && (ClassOf(h) == u"BUTTON" || ClassOf(h) == u"STATIC"))
      letters.push_back(c);
  if (!letters.empty()) options.push_back({std::string("alt ") + static_cast<char>(letters[Pick(letters.size())]), 1.0});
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
    if (!Make(o.line, step)) continue;
    if (step->kind == SheetStep::Kind::kKey && step->id == VK_F4 && entries > 1) {
      macro_.push_back(Chance(0.5) ? "key 40" : "key 38");
      macro_.push_back(Chance(0.5) ? "key 13" : "key 27");
      dropMacro_ = 2;
    }
    // Defaults asks first: answered Yes or No, each looked at after.
    if (step->kind == SheetStep::Kind::kClick) {
      HWND button = ControlPlace{{top}}.Find(step->id, true);
      if (button && IsDefaultsButton(button)) {
        macro_.push_front(o.line);
        defaultsMacro_ = true;
        return Make(Chance(0.5) ? "answer 6" : "answer 7", step);
      }
    }
    // A unit switched is mostly switched back at once (the lengths then
    // show again what they showed).
    HWND clicked = step->kind == SheetStep::Kind::kClick ? ControlPlace{{top}}.Find(step->id, true) : nullptr;
    const std::string unit = clicked ? UnitOf(clicked) : "";
    if (!unit.empty() && Chance(0.5))
      for (HWND h : controls)
        if (!UnitOf(h).empty() && UnitOf(h) != unit && GetParent(h) == GetParent(clicked)) {
          macro_.push_back("click " + std::to_string(GetDlgCtrlID(h)));
          break;
        }
    return true;
  }
  return Make("answer 1", step);
}

void Walker::TakeTarget(HWND top) {
  target_ = Target{};
  const std::vector<Level>& levels = session_->Levels();
  bool reachable = true;
  for (size_t i = 0; i < levels.size(); ++i) {
    target_.levelStart.push_back(target_.path.size());
    target_.titles.push_back(WindowText(levels[i].window));
    if (i > 0) {
      // Reached again by the step that opened it: a button, or a list's
      // entry (Custom Size from the paper sizes).
      if (levels[i].openedBy.compare(0, 6, "click ") != 0 && levels[i].openedBy.compare(0, 7, "select ") != 0)
        reachable = false;
      target_.path.push_back(levels[i].openedBy);
    }
    const int tab = TabOf(levels[i].window);
    if (tab >= 0) target_.path.push_back("tab " + std::to_string(tab));
    // A list that is a person's place, not a setting (the options tab's
    // list of settings, the user-defined paper sizes' list of forms, the
    // margins' list of papers, the favorites a person manages): its row is
    // chosen again, the first too (a fresh margins tab starts on the
    // document's paper, not on the first row), in each window reached.
    for (int id : {3300, 1286, 1361, kFavoritesRows})
      if (HWND list = ControlPlace{{levels[i].window}}.Find(id, true)) {
        const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (row >= 0) target_.path.push_back("select " + std::to_string(id) + " " + std::to_string(row));
      }
    // The favorites' dialogs: the name and comment typed are a person's
    // place too (not settings), typed again as they stand, end blanks and
    // all (the name is an editable combo box: its field's text, not a row).
    if (levels[i].openedBy == "click 1355")
      for (int id : kFavoritesTexts)
        if (HWND edit = ControlPlace{{levels[i].window}}.Find(id, true)) {
          const LONG style = GetWindowLongW(edit, GWL_STYLE);
          const bool field = ClassOf(edit) == u"EDIT" && !(style & ES_READONLY);
          const bool editableList = ClassOf(edit) == u"COMBOBOX" && (style & 3) == CBS_DROPDOWN;
          if (IsWindowVisible(edit) && IsWindowEnabled(edit) && (field || editableList))
            target_.path.push_back("type " + std::to_string(id) + " " +
                                   Utf8(field ? ShownText(edit) : WindowText(edit)));
        }
    // The unit the lengths are shown in is the page's, not a setting (each
    // page starts in the unit of the place): it is chosen again.
    for (int inch : {3805, 1753, 1758, 1690, 1566})
      if (HWND radio = ControlPlace{{levels[i].window}}.Find(inch, true))
        if (SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED)
          target_.path.push_back("click " + std::to_string(inch));
  }
  target_.reachable = reachable;
  ++snaps_;
  const std::string name = snapName_.empty() ? "stepped-" + std::to_string(snaps_) : snapName_;
  RemarkSnap(name);
  target_.shot = Snap(top, name);
  closing_shot_ = &target_.shot;
  if (!snapName_.empty()) session_->Pictures().push_back(target_.shot.picture);
  snapName_.clear();
  target_.valid = reachable;
}

Snapped Walker::Snap(HWND top, const std::string& name) {
  Snapped shot;
  const std::vector<Level>& levels = session_->Levels();
  shot.depth = levels.size();
  shot.under.resize(levels.size() > 0 ? levels.size() - 1 : 0);
  shot.underPictures.resize(shot.under.size());
  shot.underCovers.resize(shot.under.size());
  for (size_t i = 0; i < shot.under.size(); ++i) {
    shot.underPictures[i].file = name + "-window-" + std::to_string(i + 1) + ".svg";
    SnapUnder(&shot, i);
  }
  const std::u16string title = session_->TitleOf(top);
  DrawSheet(top, title, &shot.look);
  // The picture is the window as a run of the steps without the check
  // shows it, its default button's emphasis with it; the look compared
  // leaves that out.
  shot.picture = {name + ".svg", Utf8(title.empty() ? WindowText(top) : title), DrawSheet(top, title), "", ""};
  TreesByTheirRows(top, &shot.look);
  for (const Typed& t : typed_)
    if (GetFocus() == t.edit && t.window == top) shot.typing.push_back({t.id, t.typed});
  std::vector<HWND> controls;
  Controls(top, &controls);
  for (HWND h : controls)
    if (ClassOf(h) == u"COMBOBOX" && SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0)) shot.dropped.push_back(GetDlgCtrlID(h));
  return shot;
}

void Walker::SnapUnder(Snapped* shot, size_t level) {
  HWND window = session_->Levels()[level].window;
  const std::u16string title = session_->TitleOf(window);
  TabPicture& picture = shot->underPictures[level];
  picture.title = Utf8(title.empty() ? WindowText(window) : title);
  shot->under[level].clear();
  picture.svg = DrawSheet(window, title, &shot->under[level]);
  TreesByTheirRows(window, &shot->under[level]);
  // For the walk's tests: the pixels of a picture of the sheet under a
  // dialog seen otherwise in the state stepped to ("picture N": control N),
  // as a fault of the sheet would draw them.
  if (trialFault_.compare(0, 8, "picture ") == 0 && level == 0 && shot == &target_.shot)
    for (ControlLook& c : shot->under[level]) {
      const size_t pixels = c.drawing.find("base64,");
      if (c.id == std::atoi(trialFault_.c_str() + 8) && pixels != std::string::npos)
        std::reverse(c.drawing.begin() + static_cast<long>(pixels) + 7, c.drawing.end());
    }
  std::vector<RECT>& covers = shot->underCovers[level];
  covers.clear();
  for (size_t above = level + 1; above < session_->Levels().size(); ++above) {
    RECT r{};
    if (!GetWindowRect(session_->Levels()[above].window, &r)) continue;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    covers.push_back(r);
  }
}

// A snap of the walk's, written into its steps: after a step that brought a
// message box a snap of the steps pictures that box, so the box is snapped
// first (NAME-box), and the snap NAME that follows pictures the window, as
// the walk saw it.
void Walker::RemarkSnap(const std::string& name) {
  if (session_->SnapShowsBox()) session_->Remark("snap " + name + "-box");
  session_->Remark("snap " + name);
}

void Walker::CompareWithTarget(HWND top) {
  const std::string name = target_.shot.picture.file.substr(0, target_.shot.picture.file.size() - 4) + "-fresh";
  RemarkSnap(name);
  CompareSnaps(top, target_.shot, Snap(top, name));
}

void Walker::NotCompared(const std::string& why) {
  if (!target_.valid) return;
  target_.valid = false;
  ++figures_->notCompared;
  session_->Notes().push_back({line_, "snap " + target_.shot.picture.file.substr(0, target_.shot.picture.file.size() - 4),
                               "not compared with the sheet opened fresh: " + why});
}

void Walker::CompareSnaps(HWND top, const Snapped& stepped, const Snapped& fresh) {
  // A list's entry that opened a dialog may open none on a sheet that holds
  // that entry already: the check's own way back failed, not the sheet.
  if (fresh.depth < stepped.depth && !replay_ && target_.valid) {
    for (size_t i = 1; i < target_.levelStart.size() && i < stepped.depth; ++i)
      if (i >= fresh.depth && target_.path[target_.levelStart[i]].compare(0, 7, "select ") == 0) {
        NotCompared("\"" + target_.path[target_.levelStart[i]] + "\" opened no dialog on it");
        return;
      }
  }
  if (fresh.depth != stepped.depth) {
    Find("the sheet opened fresh on the settings the steps left does not reach the same dialog again (" +
         std::to_string(fresh.depth) + " windows deep, not " + std::to_string(stepped.depth) + ")");
    return;
  }
  ++figures_->sameState;
  // A custom size the printer takes for its form; a value typed and not yet
  // left, which the field shows as its value once left; the entry of an open
  // list.
  auto relaxed = [&](std::vector<ControlLook> look, const std::vector<ControlLook>& other) {
    for (ControlLook& c : look)
      for (const ControlLook& f : other) {
        if (f.id != c.id || f.cls != c.cls) continue;
        bool typed = std::find(stepped.dropped.begin(), stepped.dropped.end(), c.id) != stepped.dropped.end();
        for (const auto& [id, text] : stepped.typing) typed = typed || (id == c.id && Keeps(text, Wide(f.text), 0));
        if (typed || TakenForItsForm(c, f, session_->Devmode())) c.text = f.text, c.drawing = f.drawing;
      }
    return look;
  };
  std::vector<std::string> differences = Differences(relaxed(stepped.look, fresh.look), fresh.look);
  std::vector<TabPicture> pictures = {stepped.picture, fresh.picture};
  // The windows under it, as they show their settings, pictures and all;
  // each that differs is pictured both ways too.
  // A control a window over it covers (in either) shows that window's
  // pixels there, not its own: its texts and states are compared, and its
  // picture where a person sees it, once the windows over it are closed.
  auto uncovered = [&](std::vector<ControlLook> look, size_t i) {
    for (const Snapped* shot : {&stepped, &fresh})
      for (ControlLook& c : look)
        for (const RECT& r : i < shot->underCovers.size() ? shot->underCovers[i] : std::vector<RECT>())
          if (c.box.left < r.right && r.left < c.box.right && c.box.top < r.bottom && r.top < c.box.bottom &&
              !c.drawing.empty())
            c.drawing = "covered";
    return look;
  };
  for (size_t i = 0; i < stepped.under.size() && i < fresh.under.size(); ++i) {
    const size_t before = differences.size();
    const std::vector<ControlLook> freshUnder = uncovered(fresh.under[i], i);
    for (const std::string& d : Differences(relaxed(uncovered(stepped.under[i], i), freshUnder), freshUnder))
      differences.push_back("under it, in window " + std::to_string(i + 1) + " (the sheet is 1; " +
                            stepped.underPictures[i].file + ", " + fresh.underPictures[i].file + "), " + d);
    if (differences.size() > before && i < stepped.underPictures.size() && i < fresh.underPictures.size()) {
      pictures.push_back(stepped.underPictures[i]);
      pictures.push_back(fresh.underPictures[i]);
    }
  }
  if (differences.empty()) return;
  std::string what = Title(top) + " after the steps is not as opened fresh on the settings they left (" +
                     stepped.picture.file + ", " + fresh.picture.file + "): " + differences.front();
  for (size_t i = 1; i < differences.size() && i < 4; ++i) what += "; " + differences[i];
  if (differences.size() > 4) what += "; and " + std::to_string(differences.size() - 4) + " more";
  Find(what, std::move(pictures));
}

// A replay's snap: NAME-fresh is compared with the snap NAME before it.
void Walker::ReplaySnap(HWND top, const std::string& name) {
  session_->Remark("snap " + name);
  Snapped shot = Snap(top, name);
  // The picture as a plain snap draws it (the default button's emphasis
  // too), as the walk pictured the fault.
  TabPicture plain = shot.picture;
  plain.svg = DrawSheet(top, session_->TitleOf(top));
  session_->Pictures().push_back(plain);
  const std::string suffix = "-fresh";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    const auto stepped = snapped_.find(name.substr(0, name.size() - suffix.size()));
    if (stepped != snapped_.end()) {
      CompareSnaps(top, stepped->second, shot);
      return;
    }
  }
  snapped_[name] = std::move(shot);
  closing_shot_ = &snapped_[name];
}

// A fault found once the sheet was closed (what its OK handed back) is
// pictured by the sheet opened again on it, as its steps then show it.
void Walker::SnapReopened() {
  WalkFinding& f = findings_->back();
  if (!f.pictures.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "walk-fault-%02zu", findings_->size());
  session_->Remark("open");
  session_->Pictures().clear();
  bool snapped = false;
  session_->Open(
      [&](SheetSession&, HWND, SheetStep* step) {
        if (snapped) return false;
        snapped = true;
        return ParseStep(std::string("snap ") + name, step);
      },
      nullptr);
  if (session_->Pictures().empty()) return;
  f.pictures.push_back(session_->Pictures().back());
  f.script.push_back("open");
  f.script.push_back(std::string("snap ") + name);
}

// Whether the file's next opening is marked as one that changes nothing.
bool Walker::UnchangedNext() const {
  for (size_t i = next_; file_ && i < file_->size(); ++i) {
    const SheetStep& s = (*file_)[i];
    if (s.kind == SheetStep::Kind::kCheck && s.id == 1) return true;
    if (s.kind != SheetStep::Kind::kCheck && !IsSetupStep(s.kind)) return false;
  }
  return false;
}

void Walker::BeginEnding(HWND top, bool sameState) {
  okFailed_ = false;
  cleanOk_ = true;
  ending_ = true;
  phase_ = sameState ? Phase::kOkAll : Phase::kCancelAll;
  if (!sameState) return;
  // A value typed and not yet left is first left with Tab, as a person does
  // before reading what the field made of it (a list row showing the value
  // follows it then): the state is compared after that. A file's snap is
  // the window as its steps left it, then NAME-left as compared.
  for (const Typed& t : typed_)
    if (GetFocus() == t.edit) {
      if (!snapName_.empty()) {
        session_->Remark("snap " + snapName_);
        session_->Pictures().push_back(Snap(top, snapName_).picture);
        snapName_ += "-left";
      }
      macro_.push_back("key 9");
      targetDue_ = true;
      return;
    }
  TakeTarget(top);
}

bool Walker::FileStep(HWND top, SheetStep* step) {
  // The copy compares one state and runs none of the steps after it.
  if (copy_) TellAndEnd();
  while (next_ < file_->size()) {
    const SheetStep& s = (*file_)[next_];
    if (IsSetupStep(s.kind) || s.kind == SheetStep::Kind::kOpen || s.kind == SheetStep::Kind::kCheck) {
      ++next_;
      continue;
    }
    if (s.kind == SheetStep::Kind::kSnap && replay_ && !session_->SnapShowsBox()) {
      ++next_;
      line_ = s.line;
      ReplaySnap(top, s.name);
      continue;
    }
    if (s.kind == SheetStep::Kind::kSnap && !session_->SnapShowsBox()) {
      // A state: looked at, then the sheet is closed with OK and opened
      // fresh on what it handed back (in a copy of the process when the
      // steps go on after it).
      ++next_;
      line_ = s.line;
      const Copy copy = StepsFollow() ? CompareInCopy(s) : Copy::kCompare;
      if (copy == Copy::kGoOn) continue;
      if (copy == Copy::kStop) return false;
      snapName_ = s.name;
      BeginEnding(top, true);
      return false;
    }
    // A snap of a message box pictures no window to compare: said so, as
    // the run otherwise counted it nowhere.
    if (s.kind == SheetStep::Kind::kSnap && !replay_)
      session_->Notes().push_back(
          {s.line, s.source, "not compared with the sheet opened fresh: it pictures a message box, not a window"});
    *step = s;
    line_ = s.line;
    ++next_;
    return true;
  }
  return false;
}

bool Walker::StepsFollow() const {
  for (size_t i = next_; i < file_->size(); ++i)
    if (!IsSetupStep((*file_)[i].kind) && (*file_)[i].kind != SheetStep::Kind::kCheck) return true;
  return false;
}

// Every figure is told (a figure added to WalkFigures is added to the lists).
static_assert(sizeof(WalkFigures) == 13 * sizeof(long));

Walker::Copy Walker::CompareInCopy(const SheetStep& snap) {
  const std::string root = winsys::sim::Root();
  KeptFolder kept;
  std::string why;
  int ends[2] = {-1, -1};
  pid_t copy = -1;
  if (!KeepFolder(root, &kept, &why)) {
  } else if (pipe(ends) != 0) {
    why = std::string("no pipe to a copy: ") + std::strerror(errno);
  } else {
    std::fflush(nullptr);
    copy = fork();
    if (copy < 0) why = std::string("the process could not be copied: ") + std::strerror(errno);
  }
  if (copy == 0) {
    close(ends[0]);
    copy_ = true;
    copyOut_ = ends[1];
    copyFindings_ = findings_->size(), copyNotes_ = session_->Notes().size();
    copyPictures_ = session_->Pictures().size();
    // The boxes of the opening are confirmed by the process the steps go on
    // in, once the opening ends as they end it.
    changeBoxes_.clear(), defaultsBoxes_.clear();
    return Copy::kCompare;
  }
  if (copy > 0) {
    close(ends[1]);
    std::string told;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) told.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR) break;
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(copy, &status, 0) < 0 && errno == EINTR) {
    }
    session_->Remark("snap " + snap.name);
    Told in{told};
    const bool began = told.compare(0, sizeof kCopyTells - 1, kCopyTells) == 0;
    in.at = sizeof kCopyTells - 1;
    WalkFigures figures;
    std::vector<WalkFinding> found;
    std::vector<StepNote> notes;
    std::vector<TabPicture> pictures;
    if (began) {
      for (long* n : {&figures.steps, &figures.openings, &figures.worlds, &figures.dialogs, &figures.boxes,
                      &figures.oks, &figures.refusals, &figures.cancels, &figures.sameState, &figures.unchangedOks,
                      &figures.typed, &figures.ruleChecks, &figures.notCompared})
        *n = static_cast<long>(in.Number());
      const int snaps = static_cast<int>(in.Number());
      for (size_t i = 0, n = in.Count(16); in.whole && i < n; ++i) {
        WalkFinding f;
        f.what = in.Text();
        f.step = static_cast<long>(in.Number());
        for (size_t k = 0, lines = in.Count(8); in.whole && k < lines; ++k) f.script.push_back(in.Text());
        for (size_t k = 0, shown = in.Count(40); in.whole && k < shown; ++k) f.pictures.push_back(in.Picture());
        found.push_back(std::move(f));
      }
      for (size_t i = 0, n = in.Count(24); in.whole && i < n; ++i) {
        StepNote note;
        note.line = static_cast<int>(in.Number());
        note.source = in.Text();
        note.note = in.Text();
        notes.push_back(std::move(note));
      }
      for (size_t i = 0, n = in.Count(40); in.whole && i < n; ++i) pictures.push_back(in.Picture());
      if (in.whole && in.at == told.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0) snaps_ = snaps;
      else in.whole = false;
    }
    if (began && in.whole) {
      *figures_ = figures;
      for (WalkFinding& f : found) findings_->push_back(std::move(f));
      for (StepNote& note : notes) session_->Notes().push_back(std::move(note));
      for (TabPicture& picture : pictures) session_->Pictures().push_back(std::move(picture));
    } else {
      // The copy ended before it told what it found: the sheet it looked at
      // broke down (a crash is the sheet's), or the check did.
      Find("the same-state check of the state at \"" + snap.source + "\" (line " + std::to_string(snap.line) +
           ") ended before it told what it found (" +
           (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "exit " + std::to_string(WEXITSTATUS(status))) +
           ")");
    }
    if (PutFolderBack(root, kept, &why)) return Copy::kGoOn;
    why = "what the check wrote into the simulated Windows could not be undone (" + why + ")";
  }
  // The steps after the state would not act on what the person's did: they
  // are not run, and no fault of theirs is told.
  session_->Notes().push_back({snap.line, snap.source, "the steps after it were not run: " + why});
  for (; next_ < file_->size(); ++next_) {
    const SheetStep& s = (*file_)[next_];
    session_->Notes().push_back(
        {s.line, s.source, "not run: the same-state check could not keep the state the steps before it left"});
    ++notRun_;
  }
  return Copy::kStop;
}

void Walker::TellAndEnd() {
  std::string out = kCopyTells;
  for (long n : {figures_->steps, figures_->openings, figures_->worlds, figures_->dialogs, figures_->boxes,
                 figures_->oks, figures_->refusals, figures_->cancels, figures_->sameState, figures_->unchangedOks,
                 figures_->typed, figures_->ruleChecks, figures_->notCompared})
    PutNumber(&out, n);
  PutNumber(&out, snaps_);
  PutNumber(&out, static_cast<int64_t>(findings_->size() - copyFindings_));
  for (size_t i = copyFindings_; i < findings_->size(); ++i) {
    const WalkFinding& f = (*findings_)[i];
    PutText(&out, f.what);
    PutNumber(&out, f.step);
    PutNumber(&out, static_cast<int64_t>(f.script.size()));
    for (const std::string& line : f.script) PutText(&out, line);
    PutNumber(&out, static_cast<int64_t>(f.pictures.size()));
    for (const TabPicture& picture : f.pictures) PutPicture(&out, picture);
  }
  const std::vector<StepNote>& notes = session_->Notes();
  PutNumber(&out, static_cast<int64_t>(notes.size() - copyNotes_));
  for (size_t i = copyNotes_; i < notes.size(); ++i) {
    PutNumber(&out, notes[i].line);
    PutText(&out, notes[i].source);
    PutText(&out, notes[i].note);
  }
  const std::vector<TabPicture>& pictures = session_->Pictures();
  PutNumber(&out, static_cast<int64_t>(pictures.size() - copyPictures_));
  for (size_t i = copyPictures_; i < pictures.size(); ++i) PutPicture(&out, pictures[i]);
  for (size_t at = 0; at < out.size();) {
    const ssize_t n = write(copyOut_, out.data() + at, out.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);
    at += static_cast<size_t>(n);
  }
  close(copyOut_);
  _exit(0);
}

// What a step chosen on `top` is to do, for the checks after it: close the
// window (OK, Enter on the OK button), cancel it; a value typed.
void Walker::Expect(HWND top, const SheetStep& step) {
  expect_ = Expect_::kNothing;
  if (step.kind == SheetStep::Kind::kOk) expect_ = Expect_::kClose;
  if (step.kind == SheetStep::Kind::kCancel) expect_ = Expect_::kCancel;
  if (step.kind == SheetStep::Kind::kKey && step.id == VK_ESCAPE && !(GetFocus() && WantsKey(GetFocus(), VK_ESCAPE)))
    expect_ = Expect_::kCancel;
  // Alt and the letter of OK or Cancel presses it.
  if (step.kind == SheetStep::Kind::kKey && step.index == 1 && top)
    if (HWND button = walk_check::AcceleratorTarget(top, static_cast<char16_t>(step.id)); button && IsPushButton(button))
      expect_ = IsOkButton(button) ? Expect_::kClose : IsCancelButton(button) ? Expect_::kCancel : expect_;
  if (step.kind == SheetStep::Kind::kKey && step.id == VK_RETURN) {
    // Enter on the OK button, or elsewhere in a window whose default is OK.
    HWND focus = GetFocus();
    const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
    HWND button = nullptr;
    // The focused push button only when it shows as the default (the
    // dialog manager's rule), else the window's default.
    if (focus && IsPushButton(focus) && (code & DLGC_DEFPUSHBUTTON)) {
      button = focus;
    } else if (!(code & DLGC_WANTALLKEYS) && !(focus && WantsKey(focus, VK_RETURN))) {
      const LRESULT def = SendMessageW(top, DM_GETDEFID, 0, 0);
      button = HIWORD(def) == DC_HASDEFID ? ControlPlace{{top}}.Find(LOWORD(def), true) : nullptr;
    }
    if (button && IsOkButton(button) && IsWindowEnabled(button)) expect_ = Expect_::kClose;
  }
  if (step.kind == SheetStep::Kind::kType) {
    HWND edit = ControlPlace{{top}}.Find(step.id, true);
    // Typing into a combo box goes into its field, the one a key edits.
    if (edit && ClassOf(edit) == u"COMBOBOX") edit = GetWindow(edit, GW_CHILD);
    // A read-only field takes no typing: nothing typed there is judged.
    if (edit && ClassOf(edit) == u"EDIT" && IsWindowEnabled(edit) &&
        !(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) {
      // Typed over before it was left: the earlier value is not looked at,
      // and the last good value is still the one shown before it.
      Typed t;
      t.before = ShownText(edit);
      for (auto it = typed_.begin(); it != typed_.end();)
        if (it->edit == edit) {
          t.before = it->before, t.typedOver = it->typedOver;
          if (!it->boxes) t.typedOver.push_back(it->typed);
          it = typed_.erase(it);
        } else {
          ++it;
        }
      t.window = top;
      t.edit = edit;
      t.id = step.id;
      t.typed = step.text;
      t.label = LabelOf(edit);
      t.limit = static_cast<size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
      typed_.push_back(t);
      // Typing replaces the value the field held exactly: it is held again
      // only when this typing is judged kept. Committed by a click instead
      // (a unit switch), the old one would stand for a length the field no
      // longer holds.
      exact_.erase(edit);
      ++figures_->typed;
    }
  }
}

// What the window on top shows before a step that the checks after it
// compare with: the values it names, its look before a push button (which
// may ask a question), the field an up-down steps, the lengths a unit
// button converts, the field a key edits.
void Walker::LookBefore(HWND top, const SheetStep& step) {
  before_ = Before{};
  before_.window = top;
  LookBeforeKinds(top, step);
  LookBeforeCustomPick(top, step);
  LookBeforeFavoriteSave(top);
  using K = SheetStep::Kind;
  if (step.kind != K::kClick && step.kind != K::kSelect && step.kind != K::kType && step.kind != K::kKey &&
      step.kind != K::kScroll)
    return;
  std::vector<HWND> controls;
  Controls(top, &controls);
  for (HWND h : controls) {
    std::u16string name, value;
    if (NamedValue(h, &name, &value)) before_.named.emplace(name, value);
  }
  HWND focus = GetFocus();
  HWND target = step.kind == K::kKey ? focus : ControlPlace{{top}}.Find(step.id, true);
  // Alt and a push button's letter, or Enter on a focused one, presses it as a click does.
  if (step.kind == K::kKey && step.index == 1) target = before_.accelerator;
  else if (step.kind == K::kKey && step.id == VK_RETURN) target = before_.enterButton;
  if ((step.kind == K::kClick || step.kind == K::kKey) && target && IsPushButton(target) && !IsOkButton(target) &&
      !IsCancelButton(target))
    before_.look = LookOf(top, false);
  before_.defaults = step.kind == K::kClick && target && IsDefaultsButton(target);
  before_.typing = std::any_of(typed_.begin(), typed_.end(), [&](const Typed& t) { return t.window == top; });
  HWND field = nullptr;
  if (step.kind == K::kKey && (step.id == VK_UP || step.id == VK_DOWN) && target && ClassOf(target) == u"EDIT" &&
      HasUpDown(target))
    field = target, before_.arrowDirection = step.id == VK_UP ? 1 : -1;
  if (step.kind == K::kClick && target && ClassOf(target) == u"MSCTLS_UPDOWN32") {
    // A click on an up-down lands on its up arrow (its first half).
    field = reinterpret_cast<HWND>(SendMessageW(target, UDM_GETBUDDY, 0, 0));
    before_.arrowDirection = 1;
  }
  if (field) {
    // Stepped, the field holds the value stepped to, not one typed.
    exact_.erase(field);
    before_.arrowField = field;
    before_.arrowText = ShownText(field);
    before_.arrowLabel = LabelOf(field);
    // Typing not yet left (a partial "8.", a text the field will refuse) is
    // not the value the up-down steps from.
    before_.arrowFromTyping =
        std::any_of(typed_.begin(), typed_.end(), [&](const Typed& t) { return t.edit == field; });
  }
  // A key that edits the focused field's text (Backspace, Delete, a blank):
  // not one that leaves it, closes its window or steps its up-down, nor Alt
  // and a letter, which acts on another control and types nothing.
  if (step.kind == K::kKey && step.index != 1 && focus && ClassOf(focus) == u"EDIT" && step.id != VK_TAB &&
      step.id != VK_RETURN &&
      step.id != VK_ESCAPE && !(HasUpDown(focus) && (step.id == VK_UP || step.id == VK_DOWN)))
    before_.edit = focus, before_.editText = ShownText(focus);
  if (step.kind == K::kClick && target && !UnitOf(target).empty() &&
      SendMessageW(target, BM_GETCHECK, 0, 0) != BST_CHECKED) {
    before_.unit = UnitOf(target);
    for (HWND h : controls) {
      const std::u16string label = ClassOf(h) == u"EDIT" ? LabelOf(h) : std::u16string();
      if (LabelUnit(label).empty()) continue;
      before_.lengths.push_back({h, ShownText(h)});
      before_.lengthLabels.push_back(label);
    }
  } else {
    unitTexts_.clear();
  }
}

void Walker::CheckOwnerDrawn(const SheetStep& step) {
  for (const winsys::sim::OwnerDrawnItem& item : winsys::sim::OwnerDrawnItems(ownerDrawnSeen_)) {
    ownerDrawnSeen_ = std::max(ownerDrawnSeen_, item.serial);
    if (!IsWindow(item.control) || !IsWindowVisible(item.control)) continue;
    if (const std::string fault = walk_check::OwnerDrawnTextFault(item); !fault.empty())
      Find("in " + Title(GetAncestor(item.control, GA_ROOT)) + " after \"" + step.source + "\", entry " +
           std::to_string(static_cast<int>(item.item)) + (item.field ? " (its field)" : "") + " of " +
           std::to_string(GetDlgCtrlID(item.control)) + " (" + Utf8(LabelOf(item.control)) + "): " + fault);
  }
}

void Walker::CheckQuestionNamedAll(const SheetStep& step, const StepOutcome& outcome) {
  const winsys::sim::MessageBoxCall* asked = nullptr;
  for (const winsys::sim::MessageBoxCall& box : outcome.boxes) {
    if (asked)
      for (const std::u16string& line : walk_check::UnaskedChanges(asked->text, box.text))
        Find("after \"" + step.source + "\" the question " + Quoted(asked->text) + ", answered Yes, named not " +
             Quoted(line) + ", which a message box told afterwards: " + Quoted(box.text));
    if ((box.flags & MB_TYPEMASK) == MB_YESNO && box.answer == IDYES) asked = &box;
  }
}

// The checks of what a step did against what the window showed before it.
void Walker::CheckAfter(HWND top, const SheetStep& step, const StepOutcome& outcome) {
  CheckOwnerDrawn(step);
  CheckQuestionNamedAll(step, outcome);
  CheckKinds(top, step, outcome);
  CheckCustomPick(top, step, outcome);
  CheckFavoriteTakenBack(top, step, outcome);
  for (const winsys::sim::MessageBoxCall& box : outcome.boxes) {
    std::u16string text = box.text;
    text.erase(std::remove_if(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; }),
               text.end());
    if (text.empty())
      Find("a message box " + Quoted(box.caption) + " came up with no text after \"" + step.source + "\"");
    // A box that names settings changed names only settings that changed:
    // none the window showed with that value before the step, none whose
    // setting holds what it held before the step.
    if (Lower(box.text).find(u"changed automatically") == std::u16string::npos) continue;
    const std::vector<std::string>& script = session_->Script();
    if (!options_.device && !script.empty() && script.size() > openingFrom_)
      changeBoxes_.push_back({box.text, step.source, script.size() - 1});
    if (before_.window != top || outcome.window != top) continue;
    for (const std::u16string& line : walk_check::UnchangedNamed(box.text, before_.named))
      Find("the message box " + Quoted(box.text) + " after \"" + step.source + "\" names " + Quoted(line) + ", which " +
           Title(top) + " showed before the step as well: it did not change");
  }
  // No list of choices shows nothing while it has choices: its setting's
  // value is one of them (grey ones too).
  std::function<void(HWND)> empty = [&](HWND parent) {
    for (HWND h = parent ? GetWindow(parent, GW_CHILD) : nullptr; h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!IsWindowVisible(h)) continue;
      if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
        empty(h);
        continue;
      }
      if (const std::string fault = walk_check::EmptyList(h); !fault.empty())
        Find(std::to_string(GetDlgCtrlID(h)) + " (" + Utf8(LabelOf(h)) + ") of " + Title(top) + " shows nothing after \"" +
             step.source + "\", though " + fault);
      // Every text a person sees says something: a label left empty names
      // nothing, the words of a picture beside it too.
      if (const std::string fault = walk_check::EmptyLabel(h); !fault.empty())
        Find("the label " + std::to_string(GetDlgCtrlID(h)) + " of " + Title(top) + " after \"" + step.source +
             "\": " + fault);
    }
  };
  empty(top);
  if (!top || top != before_.window) return;
  if (before_.defaults && !outcome.boxes.empty()) compareSoon_ = true, left_ = 0;
  // The question alone (no refusal of a field the button took the focus
  // from): what each answer left is confirmed after the opening.
  const std::vector<std::string>& script = session_->Script();
  if (before_.defaults && !options_.device && outcome.boxes.size() == 1 &&
      (outcome.boxes.front().flags & MB_TYPEMASK) != MB_OK && script.size() > openingFrom_)
    defaultsBoxes_.push_back({outcome.boxes.front().text, step.source, Title(top), script.size() - 1,
                              DeclinedQuestion(outcome.boxes.front()), DefaultsOfPage(top)});
  // One that asks nothing puts back its own page's settings and no other.
  if (before_.defaults && !options_.device && outcome.boxes.empty() && script.size() > openingFrom_)
    defaultsBoxes_.push_back({u"", step.source, Title(top), script.size() - 1, false, DefaultsOfPage(top)});
  // Taken (asking nothing, or a question answered Yes), the page's own
  // settings show their defaults where a usable control shows them.
  if (before_.defaults && std::none_of(outcome.boxes.begin(), outcome.boxes.end(), DeclinedQuestion) &&
      std::all_of(outcome.boxes.begin(), outcome.boxes.end(),
                  [](const winsys::sim::MessageBoxCall& b) { return (b.flags & MB_TYPEMASK) != MB_OK; })) {
    std::map<uint16_t, std::u16string> shown;
    for (uint16_t setting : DefaultsOfPage(top))
      for (HWND page : PagesOf(top))
        if (const std::u16string name = ShownName(page, setting, printer_ ? printer_->dddPath : u"");
            !name.empty())
          shown[setting] = name;
    if (const std::string fault = walk_check::DefaultsShownFault(shown, DefaultNames()); !fault.empty())
      Find("Defaults (\"" + step.source + "\") of " + Title(top) + " did not put back its page's settings: " + fault);
  }
  // A question declined leaves the window as it was (but for what leaving
  // a field typed into did as the button took the focus).
  if (!before_.look.empty() && !outcome.boxes.empty() && !before_.typing &&
      std::all_of(outcome.boxes.begin(), outcome.boxes.end(), DeclinedQuestion)) {
    const std::vector<std::string> changed = Differences(before_.look, LookOf(top, false), "before the question",
                                                         "after it was declined");
    if (!changed.empty())
      Find("\"" + step.source + "\" asked " + Quoted(outcome.boxes.front().text) + ", declined, and " + Title(top) +
           " changed all the same: " + changed.front());
  }
  // An up-down's arrow steps its field by the field's step: one of its
  // last shown digit, or less at the end of its range.
  if (before_.arrowField && !before_.arrowFromTyping && IsWindow(before_.arrowField) &&
      IsWindowEnabled(before_.arrowField) && outcome.boxes.empty()) {
    const std::u16string shown = ShownText(before_.arrowField);
    const std::string fault = walk_check::ArrowStep(before_.arrowText, shown, before_.arrowLabel, before_.arrowDirection);
    if (!fault.empty())
      Find("the " + std::string(before_.arrowDirection > 0 ? "up" : "down") + " arrow (\"" + step.source + "\") took " +
           std::to_string(GetDlgCtrlID(before_.arrowField)) + " (" + Utf8(before_.arrowLabel) + ") of " + Title(top) +
           " from " + Quoted(before_.arrowText) + " to " + Quoted(shown) + ": " + fault);
  }
  // A unit switch converts each length, rounded (a value typed exactly,
  // from what was typed), and a switch back shows what was shown.
  if (!before_.unit.empty() && outcome.boxes.empty()) {
    for (size_t i = 0; i < before_.lengths.size(); ++i) {
      HWND h = before_.lengths[i].first;
      const std::u16string& text = before_.lengths[i].second;
      if (!IsWindow(h) || !IsWindowVisible(h)) continue;
      const std::string from = LabelUnit(before_.lengthLabels[i]), to = LabelUnit(LabelOf(h));
      if (to != before_.unit || from == to || from.empty()) continue;
      const std::u16string shown = ShownText(h);
      const auto exact = exact_.find(h);
      // A length typed as another of its window shows it (5.85 in, the
      // width's 148.7 mm) is that length: the two show alike after the switch.
      const bool twin = std::any_of(before_.lengths.begin(), before_.lengths.end(), [&](const auto& other) {
        return other.first != h && other.second == text && IsWindow(other.first) && ShownText(other.first) == shown;
      });
      const bool known =
          exact != exact_.end() && exact->second.unit == from && exact->second.shown == text && !twin;
      const std::string fault =
          walk_check::UnitSwitch(text, from, known ? exact->second.value : std::nan(""), shown, to, LabelOf(h),
                                 before_.lengthLabels[i]);
      if (!fault.empty())
        Find(std::to_string(GetDlgCtrlID(h)) + " (" + Utf8(before_.lengthLabels[i]) + ") of " + Title(top) + " showed " +
             Quoted(text) + " " + from + ", and after \"" + step.source + "\" shows " + Quoted(shown) + " " + to + ": " +
             fault);
      const auto seen = unitTexts_.find({h, to});
      if (seen != unitTexts_.end() && !Keeps(seen->second, shown, 0))
        Find(std::to_string(GetDlgCtrlID(h)) + " of " + Title(top) + " showed " + Quoted(seen->second) + " " + to +
             ", and switched to " + from + " and back shows " + Quoted(shown));
      unitTexts_[{h, from}] = text;
    }
  }
}

// The values of the registry saved at `path` ("" when it could not be read).
std::map<std::string, std::string> StoredNow(const std::string& path) {
  if (path.empty()) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  std::string text;
  char chunk[1 << 14];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  return walk_check::StoredValues(text);
}

// A Cancel of the sheet leaves every store as it was: the settings handed
// back, and the registry (the per-user and printer stores, the margins
// tables), but for what a dialog stores at its own OK, which a person
// confirmed there: the favorites Save and Manage Favorites write, the forms
// and sizes of User-Defined Paper Sizes.
void Walker::CheckCancelStores(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  if (!options_.device && after != before && !FavoriteGoneOnly(before, after))
    Find("Cancel of the printing preferences handed back other settings than it was given (" +
         ByteDifference(before, after, false) + ")");
  if (stop_ || storedAtOpen_.empty()) return;
  const std::string path = winsys::sim::Root() + "/walk-cancel-registry.txt";
  if (!winsys::sim::SaveRegistry(path)) return;
  std::vector<std::string> kept;
  const std::vector<std::string>& script = session_->Script();
  for (size_t i = openingFrom_; i < script.size(); ++i)
    if (script[i] == "click 1355" || script[i] == "click 1356") kept.push_back("\"Favorite\"");
  if (formsStored_) kept.push_back("\"Forms\""), kept.push_back("\"PrinterDriverData\"");
  // The stamps are copied into the user's store at their first use (a
  // dialog that shows them opened), not by a person's choice.
  if (std::none_of(storedAtOpen_.begin(), storedAtOpen_.end(),
                   [](const auto& v) { return v.first.find("\"Stamps\"") != std::string::npos; }))
    kept.push_back("\"Stamps\"");
  const std::string moved = walk_check::StoreDifference(storedAtOpen_, StoredNow(path), kept);
  if (!moved.empty())
    Find(std::string("Cancel of the ") + (options_.device ? "printer properties" : "printing preferences") +
         " changed a store: " + moved);
}

bool Walker::SteerToOtherOrientation(HWND top, SheetStep* step) {
  constexpr int kOrientationList = 1355;
  if (orientationTries_ <= 0) return false;
  --orientationTries_;
  left_ = std::max<long>(left_, 4);
  if (session_->Levels().size() > 1) return Make("ok", step);
  HWND list = ControlPlace{{top}}.Find(kOrientationList, true);
  const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
  if (!list || !IsWindowVisible(list) || !IsWindowEnabled(list) || count < 2) {
    // Its tab, looked for one after the other.
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(top, PSM_GETTABCONTROL, 0, 0));
    const int tabCount = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    if (tabCount < 2) return orientationTries_ = 0, false;
    return Make("tab " + std::to_string((TabOf(top) + 1) % tabCount), step);
  }
  orientationTries_ = 0;
  const LRESULT now = SendMessageW(list, CB_GETCURSEL, 0, 0);
  for (const std::string& line : marginsPath_) macro_.push_back(line);
  compareSoon_ = true;
  left_ = std::min<long>(left_, static_cast<long>(macro_.size()));
  return Make("select " + std::to_string(kOrientationList) + " " + std::to_string(now == 0 ? 1 : 0), step);
}

bool Walker::SteerToLayoutSummary(HWND top, SheetStep* step) {
  constexpr int kPagesPerSheet = 1351, kPosterAndBooklet = 1352;
  if (options_.device || session_->Levels().size() != 1 || !Chance(0.05)) return false;
  HWND list = ControlPlace{{top}}.Find(kPagesPerSheet, true);
  HWND button = ControlPlace{{top}}.Find(kPosterAndBooklet, true);
  if (!list || !button || !IsWindowVisible(list) || !IsWindowEnabled(list) || !IsWindowEnabled(button)) return false;
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (count < 2) return false;
  const LRESULT now = SendMessageW(list, CB_GETCURSEL, 0, 0);
  LRESULT pick = static_cast<LRESULT>(Pick(static_cast<size_t>(count - 1)));
  if (pick >= now) ++pick;
  macro_.push_back("click " + std::to_string(kPosterAndBooklet));
  left_ = std::max<long>(left_, 2);
  return Make("select " + std::to_string(kPagesPerSheet) + " " + std::to_string(pick), step);
}

bool Walker::SteerToMargins(HWND top, SheetStep* step) {
  constexpr int kUserMargins = 1658, kMargins[] = {1666, 1681, 1676, 1686};
  HWND on = ControlPlace{{top}}.Find(kUserMargins, true);
  if (!on || !IsWindowVisible(on)) {
    // The margins are a tab of a dialog (Image Settings): a dialog's tabs
    // are each chosen more often than the walk alone would.
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(top, PSM_GETTABCONTROL, 0, 0));
    const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    if (session_->Levels().size() < 2 || count < 2 || !Chance(0.3)) return false;
    return Make("tab " + std::to_string(Pick(static_cast<size_t>(count))), step);
  }
  if (!IsWindowEnabled(on) || !Chance(0.15)) return false;
  const bool ticked = SendMessageW(on, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int field = kMargins[Pick(std::size(kMargins))];
  HWND edit = ControlPlace{{top}}.Find(field, true);
  // User Margins ticked first: whether the margins then take typing (a
  // paper with margins of its own) is seen at the next steer, as a person
  // sees it; a read-only field takes no typing.
  if (!ticked) return Make("click " + std::to_string(kUserMargins), step);
  if (!edit || !IsWindowEnabled(edit) || (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) return false;
  // A value of its range (the field labels it), read when typed.
  macro_.push_back("type " + std::to_string(field) + " " + (edit ? Utf8(TypedValue(edit)) : std::string("5")));
  macro_.push_back("key 9");
  // Then the opening ends with OK, and the next opens on what it stored.
  compareSoon_ = true;
  marginsTyped_ = true;
  left_ = std::min<long>(left_, static_cast<long>(macro_.size()));
  const std::string line = macro_.front();
  macro_.pop_front();
  return Make(line, step);
}

// The checks of walk_kinds.h: what the window showed before the step.
void Walker::LookBeforeKinds(HWND top, const SheetStep& step) {
  using K = SheetStep::Kind;
  const std::vector<Level>& levels = session_->Levels();
  before_.depth = levels.size();
  before_.windowTitle = Title(top);
  // The sheet's title as its window shows it (the preferences' is given by
  // the application that opens it).
  before_.sheetTitle = levels.empty() ? std::u16string() : session_->TitleOf(levels.front().window);
  if (before_.sheetTitle.empty() && !levels.empty()) before_.sheetTitle = WindowText(levels.front().window);
  HWND focus = GetFocus();
  if (step.kind == K::kSelect) {
    HWND list = ControlPlace{{top}}.Find(step.id, true);
    const std::u16string cls = list ? ClassOf(list) : std::u16string();
    if (list && IsWindowEnabled(list) && IsWindowVisible(list) && (cls == u"COMBOBOX" || cls == u"LISTBOX")) {
      before_.pickList = list;
      before_.pickText = walk_check::EntryText(list, step.index);
      before_.pickLook = LookOf(top, false);
    }
  }
  // A key in a focused list picks as a select does (an arrow onto Custom
  // opens Custom Size by itself).
  if (step.kind == K::kKey && step.index != 1 && step.id != VK_TAB && step.id != VK_RETURN && step.id != VK_ESCAPE &&
      focus) {
    HWND list = ClassOf(GetParent(focus)) == u"COMBOBOX" ? GetParent(focus) : focus;
    if (ClassOf(list) == u"COMBOBOX" || ClassOf(list) == u"LISTBOX") before_.pickLook = LookOf(top, false);
  }
  if (step.kind == K::kKey && focus && IsDropDownList(focus)) {
    const bool dropped = SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0) != 0, alt = step.index == 1;
    // F4 drops it, or Alt and an arrow (the entry held was not kept for
    // Alt+Down, so its Escape was judged against another).
    if (!dropped && (alt ? step.id == VK_DOWN || step.id == VK_UP : step.id == VK_F4))
      dropFrom_ = WindowText(focus), dropLook_ = LookOf(top, false);
    if (!alt && dropped && (step.id == VK_RETURN || step.id == VK_ESCAPE))
      before_.droppedList = focus, before_.droppedEntry = step.id == VK_RETURN ? WindowText(focus) : dropFrom_,
      before_.droppedKept = step.id == VK_ESCAPE ? WindowText(focus) : std::u16string(),
      before_.droppedName = std::to_string(GetDlgCtrlID(focus)) + " (" + Utf8(LabelOf(focus)) + ")";
    if (!alt && dropped && step.id == VK_RETURN) before_.pickLook = dropLook_;
    if (!alt && !dropped && ((step.id >= 'A' && step.id <= 'Z') || (step.id >= '0' && step.id <= '9'))) {
      // The next entry after the one shown that starts with the letter, round to the first.
      const LRESULT n = SendMessageW(focus, CB_GETCOUNT, 0, 0), cur = SendMessageW(focus, CB_GETCURSEL, 0, 0);
      before_.letterList = focus;
      before_.letterEntry = WindowText(focus);
      for (LRESULT i = 1; i <= n; ++i) {
        const std::u16string entry = walk_check::EntryText(focus, ((cur < 0 ? -1 : cur) + i) % n);
        if (!entry.empty() && (entry[0] == step.id || entry[0] == step.id + 32)) {
          before_.letterEntry = entry;
          break;
        }
      }
    }
  }
  if (step.kind == K::kKey && step.id == VK_TAB && focus) {
    // A combo box's field stands for its combo box.
    HWND from = ClassOf(GetParent(focus)) == u"COMBOBOX" ? GetParent(focus) : focus;
    if (!(SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) before_.tabFrom = from;
  }
  if (step.kind == K::kKey && step.index == 1 && top) {
    before_.accelerator = walk_check::AcceleratorTarget(top, static_cast<char16_t>(step.id));
    before_.acceleratorChecked =
        before_.accelerator && SendMessageW(before_.accelerator, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (before_.accelerator && IsPushButton(before_.accelerator)) before_.pressed = before_.accelerator;
  }
  if (step.kind == K::kClick && top)
    if (HWND button = ControlPlace{{top}}.Find(step.id, true); button && IsPushButton(button) && IsWindowEnabled(button))
      before_.pressed = button;
  if (before_.pressed) {
    before_.pressedText = WindowText(before_.pressed);
    before_.fileDialogs = winsys::sim::FileDialogCalls().size();
    before_.shellCalls = winsys::sim::ShellExecuteLog().size();
  }
  if (step.kind == K::kKey && step.id == VK_RETURN && focus && IsPushButton(focus) && IsWindowEnabled(focus) &&
      (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    before_.enterButton = focus, before_.enterText = WindowText(focus);
  if (expect_ == Expect_::kClose && ControlPlace{{top}}.Find(kFavoritesRows, true) && !under_.empty() &&
      under_.back().dialog == top)
    for (const ControlLook& c : under_.back().look)
      if (c.id == kFavoritesBox) before_.manageOk = true, before_.manageFavorite = c.text;
}

const PresetValues& Walker::Presets() {
  if (!presetsRead_) {
    presetsRead_ = true;
    if (SettingsModel* model = printer_ ? ddm_Open(printer_->handle) : nullptr) {
      presets_ = PresetFavorites(model);
      ddm_Close(model);
    }
  }
  return presets_;
}

// The checks of walk_kinds.h after a step: the keys, a pick, the boxes'
// captions, the manage dialog's buttons.
void Walker::LookBeforeCustomPick(HWND top, const SheetStep& step) {
  customName_.clear();
  if (step.kind != SheetStep::Kind::kSelect || !before_.pickList || !top) return;
  customName_ = CustomSizeEntryName(GetParent(before_.pickList), before_.pickList, printer_ ? printer_->dddPath : u"");
  customBefore_ = ShownText(before_.pickList);
}

void Walker::CheckCustomPick(HWND top, const SheetStep& step, const StepOutcome& outcome) {
  if (customName_.empty() || outcome.stopped) return;
  // Custom Size itself: a box alone answers the pick on the size held from
  // before, which the person never sized there.
  const bool opened = top != before_.window || session_->Levels().size() > before_.depth;
  if (const std::string fault = walk_check::CustomPickFault(before_.pickText, customBefore_, customName_, opened);
      !fault.empty())
    Find("the pick \"" + step.source + "\" in " + std::to_string(step.id) + " (" + Utf8(LabelOf(before_.pickList)) +
         ") of " + Title(before_.window) + " " + fault);
}

void Walker::CheckKinds(HWND top, const SheetStep& step, const StepOutcome& outcome) {
  const std::vector<Level>& levels = session_->Levels();
  for (const winsys::sim::MessageBoxCall& box : outcome.boxes)
    if (const std::string fault = walk_check::CaptionFault(box.caption, before_.sheetTitle, printer_ ? printer_->name : u""); !fault.empty())
      Find("the message box " + Quoted(box.text) + " after \"" + step.source + "\": " + fault);
  // A refusal that names a field of the window by its whole name gives the
  // range that field takes (its label's, or its limit of characters).
  if (before_.window && IsWindow(before_.window))
    for (const winsys::sim::MessageBoxCall& box : outcome.boxes) {
      if ((box.flags & MB_TYPEMASK) != MB_OK) continue;
      std::vector<HWND> fields;
      Controls(before_.window, &fields);
      HWND named = nullptr;
      size_t longest = 0, names = 0;
      for (HWND h : fields) {
        const std::u16string cls = ClassOf(h), name = FieldName(LabelOf(h));
        if ((cls != u"EDIT" && cls != u"COMBOBOX") || name.empty() ||
            Lower(box.text).find(Lower(name)) == std::u16string::npos)
          continue;
        ++names;
        if (name.size() > longest) named = h, longest = name.size();
      }
      if (!named) continue;
      // An OK refused for one field of its window leaves the person in that
      // field, to mend it there, as the dialog manager's own checks do.
      const bool ok = step.kind == SheetStep::Kind::kOk || (before_.pressed && before_.pressedText == u"OK") ||
                      (step.kind == SheetStep::Kind::kKey && step.index == 0 && step.id == VK_RETURN &&
                       (!before_.enterButton || before_.enterText == u"OK"));
      if (ok && names == 1 && outcome.boxes.size() == 1 && top == before_.window && !outcome.closed &&
          IsWindowVisible(named) && IsWindowEnabled(named) && GetFocus() != named && GetParent(GetFocus()) != named)
        Find("the message " + Quoted(box.text) + " after \"" + step.source + "\" refuses the OK of " +
             Title(before_.window) + " for " + std::to_string(GetDlgCtrlID(named)) + " (" + Utf8(LabelOf(named)) +
             "), but leaves the focus in " + std::to_string(GetDlgCtrlID(GetFocus())) + " (" +
             Utf8(LabelOf(GetFocus())) + ")");
      HWND edit = ClassOf(named) == u"COMBOBOX" ? GetWindow(named, GW_CHILD) : named;
      const size_t limit = edit ? static_cast<size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)) : 0;
      if (const std::string fault = walk_check::MessageFault(u"", box.text, u"", u"", LabelOf(named), limit);
          !fault.empty())
        Find("the message " + Quoted(box.text) + " after \"" + step.source + "\" names " +
             std::to_string(GetDlgCtrlID(named)) + " (" + Utf8(LabelOf(named)) + ") of " + Title(before_.window) + ": " +
             fault);
    }
  const bool sameWindow = top && top == before_.window && !outcome.closed;
  if (before_.enterButton) {
    const std::string fault =
        walk_check::EnterOnButtonFault(before_.enterText, !sameWindow && levels.size() < before_.depth,
                                       levels.size() > before_.depth, !outcome.boxes.empty());
    if (!fault.empty()) Find(fault + " (\"" + step.source + "\" on " + before_.windowTitle + ")");
  }
  // A dropped list keeps Enter and Escape: it closes, its window stays open,
  // and it shows the entry Enter takes. Escape leaves the entry its arrows
  // reached: a list that takes only a confirmed entry shows its setting
  // again (the one it had as it dropped); one that took the entry as its
  // arrows reached it keeps showing it, which the same-state check that
  // ends the opening at once confirms is what the settings hold.
  if (HWND list = before_.droppedList) {
    const std::string what =
        "\"" + step.source + "\" in the dropped list " + before_.droppedName + " of " + before_.windowTitle;
    const bool judged = sameWindow && outcome.boxes.empty() && levels.size() == before_.depth;
    if (!sameWindow && levels.size() <= before_.depth) Find(what + " closed its window");
    else if (IsWindow(list) && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) Find(what + " left the list dropped");
    else if (judged && WindowText(list) != before_.droppedEntry && !before_.droppedKept.empty() &&
             WindowText(list) == before_.droppedKept)
      compareSoon_ = true, left_ = 0;
    else if (judged && WindowText(list) != before_.droppedEntry)
      Find(what + " left it showing " + Quoted(WindowText(list)) + ", not " + Quoted(before_.droppedEntry));
  }
  // A letter typed into a closed list picks the next entry it starts.
  if (HWND list = before_.letterList; list && sameWindow && outcome.boxes.empty() && levels.size() == before_.depth &&
                                      WindowText(list) != before_.letterEntry)
    Find("\"" + step.source + "\" typed into the list " + std::to_string(GetDlgCtrlID(list)) + " (" +
         Utf8(LabelOf(list)) + ") of " + Title(top) + " shows " + Quoted(WindowText(list)) + ", not " +
         Quoted(before_.letterEntry));
  if (HWND focus = GetFocus(); top && focus && IsChild(top, focus))
    if (const std::string fault = walk_check::FocusedButtonFault(focus); !fault.empty())
      Find("in " + Title(top) + " after \"" + step.source + "\", " + fault);
  if (before_.accelerator && sameWindow && outcome.boxes.empty() && levels.size() == before_.depth)
    if (const std::string fault = walk_check::AcceleratorFault(before_.accelerator, before_.acceleratorChecked, GetFocus());
        !fault.empty())
      Find("in " + Title(top) + ", Alt+" + std::string(1, static_cast<char>(step.id)) + " (\"" + step.source + "\") " + fault);
  // A push button pressed, by a click or by Alt and its letter, does what
  // its text names.
  if (before_.pressed && !outcome.stopped) {
    // A file dialog (Import..., Export...) or a page the shell shows (Web
    // Page...) is the window such a button opens too.
    const bool opened = (top && levels.size() > before_.depth) ||
                        winsys::sim::FileDialogCalls().size() > before_.fileDialogs ||
                        winsys::sim::ShellExecuteLog().size() > before_.shellCalls;
    if (const std::string fault = walk_check::PressFault(before_.pressedText, levels.size() < before_.depth || !top,
                                                         opened, !outcome.boxes.empty());
        !fault.empty())
      Find("in " + before_.windowTitle + ", \"" + step.source + "\" " + fault);
  }
  if (before_.tabFrom && sameWindow && outcome.boxes.empty() && levels.size() == before_.depth)
    if (const std::string fault = walk_check::TabFault(top, before_.tabFrom, GetFocus()); !fault.empty())
      Find("in " + Title(top) + ", " + fault);
  if (before_.pickList && top && outcome.boxes.empty() && !outcome.stopped) {
    if (levels.size() == before_.depth && sameWindow) {
      if (const std::string fault = walk_check::PickFault(before_.pickList, step.index, before_.pickText); !fault.empty())
        Find("the pick \"" + step.source + "\" in " + std::to_string(step.id) + " (" +
             Utf8(LabelOf(before_.pickList)) + ") of " + Title(top) + " " + fault);
    } else if (levels.size() > before_.depth && !under_.empty() && under_.back().dialog == top) {
      // A dialog the pick opened: its Cancel leaves the window as it was
      // before the pick, not as the pick left it.
      under_.back().look = before_.pickLook;
    }
  }
  // The summary label of the window on top, against the sheet's working
  // settings its page reads (the label is written from them as its window
  // shows and after each change on it).
  if (HWND label = top && !options_.device ? ControlPlace{{top}}.Find(kSummaryLabel, true) : nullptr;
      label && ClassOf(label) == u"STATIC") {
    SheetContext* context = dlg_GetSheetContext(GetParent(label));
    SettingsBuffer* settings = context ? context->working.settings : nullptr;
    DeviceBuffer* device = context ? context->working.device : nullptr;
    const std::string fault = walk_check::SummaryTailFault(WindowText(label), [&](uint16_t id, int32_t* v) {
      return settings && device && ddm_GetIntValue(id, settings, device, v);
    });
    ++figures_->ruleChecks;
    if (!fault.empty())
      Find("after \"" + step.source + "\" the summary " + std::to_string(kSummaryLabel) + " of " + Title(top) + " " + fault);
  }
  if (top && ControlPlace{{top}}.Find(kFavoritesRows, true))
    if (const std::string fault = walk_check::ManageButtonsFault(top, Presets()); !fault.empty())
      Find("in " + Title(top) + " after \"" + step.source + "\", " + fault);
  // A preset favorite chosen shows every value its preset record sets.
  HWND box = top ? ControlPlace{{top}}.Find(kFavoritesBox, true) : nullptr;
  if (box && step.kind == SheetStep::Kind::kSelect && step.id == kFavoritesBox && sameWindow && outcome.boxes.empty()) {
    const auto preset = Presets().find(ShownText(box));
    if (preset != Presets().end())
      for (const std::string& fault :
           ValuesShownFaults(ControlPlace{{top}}, printer_ ? printer_->dddPath : u"", preset->second, &figures_->ruleChecks))
        Find("the preset favorite " + Quoted(preset->first) + " chosen (\"" + step.source + "\"), " + Title(top) +
             " shows another value than its preset: " + fault);
  }
  // Manage Favorites' OK: the box names the favorite chosen before, unless
  // it was deleted.
  if (before_.manageOk && box && levels.size() < before_.depth && !before_.manageFavorite.empty() &&
      ListsFavorite(box, before_.manageFavorite) && Utf8(ShownText(box)) != before_.manageFavorite)
    Find("after Manage Favorites' OK (\"" + step.source + "\") the favorites box names " + Quoted(ShownText(box)) +
         ", not " + Quoted(Wide(before_.manageFavorite)) + " chosen before, which it still lists");
}

bool Walker::SteerToSaveOnOwnSize(HWND top, SheetStep* step) {
  constexpr int kSaveFavorite = 1355;
  HWND box = !options_.device && !savedOnOwnSize_ && session_->Levels().size() == 1
                 ? ControlPlace{{top}}.Find(kFavoritesBox, true)
                 : nullptr;
  HWND save = box ? GetDlgItem(GetParent(box), kSaveFavorite) : nullptr;
  SheetContext* context = save ? dlg_GetSheetContext(GetParent(box)) : nullptr;
  int32_t paper = 0;
  if (!context || !context->working.settings || !IsWindowVisible(save) || !IsWindowEnabled(save) ||
      ClassOf(save) != u"BUTTON" || !ddm_GetIntValue(8, context->working.settings, context->working.device, &paper) ||
      !ddm_IsCustomOrUserPaper(static_cast<uint16_t>(paper)))
    return false;
  savedOnOwnSize_ = true;
  macro_.push_back("type " + std::to_string(kFavoritesTexts[0]) + " Own size");
  macro_.push_back("ok");
  left_ = std::max<long>(left_, 2);
  return Make("click " + std::to_string(kSaveFavorite), step);
}

void Walker::LookBeforeFavoriteSave(HWND top) {
  saveFavoriteOpen_ = !options_.device && top && ControlPlace{{top}}.Find(kFavoritesTexts[0], true) &&
                      !ControlPlace{{top}}.Find(kFavoritesBox, true);
}

void Walker::CheckFavoriteTakenBack(HWND top, const SheetStep& step, const StepOutcome& outcome) {
  HWND box = top && !options_.device ? ControlPlace{{top}}.Find(kFavoritesBox, true) : nullptr;
  SheetContext* context = box ? dlg_GetSheetContext(GetParent(box)) : nullptr;
  SettingsBuffer* working = context ? context->working.settings : nullptr;
  DeviceBuffer* device = context ? context->working.device : nullptr;
  if (!working || !device || session_->Levels().size() != 1) {
    savedFavorite_.reset();
    return;
  }
  if (std::exchange(saveFavoriteOpen_, false)) {
    // Saved (its OK, no word): the box names the new favorite, first in
    // its list. A Cancel, or a preset's name refused, leaves another.
    savedFavorite_.reset();
    if (expect_ != Expect_::kClose || !outcome.boxes.empty() || outcome.stopped ||
        SendMessageW(box, CB_GETCURSEL, 0, 0) != 0 || Presets().count(ShownText(box)))
      return;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(working);
    savedFavorite_ = SavedFavorite{ShownText(box), std::vector<BYTE>(bytes, bytes + sizeof(SettingsBuffer)), false};
    // One saved on a size of the person's own is taken back at once (after
    // the next favorite): the walk's own choice, which draws nothing from
    // its seed, so the walks of other seeds go as they went.
    int32_t paper = 0;
    if (phase_ == Phase::kRandom && macro_.empty() && SendMessageW(box, CB_GETCOUNT, 0, 0) > 1 &&
        ddm_GetIntValue(8, working, device, &paper) && ddm_IsCustomOrUserPaper(static_cast<uint16_t>(paper))) {
      const std::string select = "select " + std::to_string(kFavoritesBox) + " ";
      macro_.push_back(select + "1");
      macro_.push_back(select + "0");
      left_ = std::max<long>(left_, 2);
    }
    return;
  }
  if (!savedFavorite_ || step.kind != SheetStep::Kind::kSelect || step.id != kFavoritesBox || outcome.stopped) return;
  if (ShownText(box) != savedFavorite_->name) {
    savedFavorite_->otherTaken = true;
    return;
  }
  if (!savedFavorite_->otherTaken) return;
  std::vector<std::u16string> told;
  for (const winsys::sim::MessageBoxCall& call : outcome.boxes) told.push_back(call.text);
  std::vector<BYTE> saved = savedFavorite_->settings;
  const bool same = favmap_CompareSettings(reinterpret_cast<SettingsBuffer*>(saved.data()), working, device) == 1;
  const std::string fault = walk_check::FavoriteTakenBackFault(savedFavorite_->name, told, same);
  savedFavorite_.reset();
  ++figures_->ruleChecks;
  if (!fault.empty()) Find("after \"" + step.source + "\" " + fault);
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

// A favorite deleted in the manage dialog stays deleted when the sheet is
// then cancelled, while the settings the printer keeps still hold the
// chosen favorite's place in the list as it was: a place past the
// favorites the box lists names none, and the sheet opened on it chooses
// a listed one instead. That place is the only value such an unchanged OK
// may hand back otherwise.
bool Walker::FavoriteGoneOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after) const {
  if (options_.device || favoritesAtOpen_ < 0 || before.size() != after.size()) return false;
  const auto cells = PreferenceCells([](uint16_t id) { return id == kSelectedFavorite; });
  if (cells.size() != 1 || cells[0].second != 1 || cells[0].first >= before.size()) return false;
  const size_t at = cells[0].first;
  if (before[at] < favoritesAtOpen_ || after[at] >= favoritesAtOpen_) return false;
  for (size_t i = 0; i < before.size(); ++i)
    if (i != at && before[i] != after[i]) return false;
  return true;
}

// A favorite moved in the list (Manage Favorites stores its order, and its
// names, at its own OK) before a Cancel handed back settings that chose it
// by its old position: the sheet opens them on its new one, which an
// unchanged OK then hands back. Only that position differs, and it holds
// the favorite the old one held, renamed or not.
bool Walker::FavoriteMovedOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after) const {
  if (options_.device || before.size() != after.size()) return false;
  const auto cells = PreferenceCells([](uint16_t id) { return id == kSelectedFavorite; });
  if (cells.size() != 1 || cells[0].second != 1 || cells[0].first >= before.size()) return false;
  const size_t at = cells[0].first;
  if (before[at] >= settingsFavoriteNumbers_.size() || after[at] >= favoriteNumbersShown_.size() ||
      settingsFavoriteNumbers_[before[at]] != favoriteNumbersShown_[after[at]])
    return false;
  for (size_t i = 0; i < before.size(); ++i)
    if (i != at && before[i] != after[i]) return false;
  return true;
}

// The favorite the settings chose deleted in Manage Favorites (the deletion
// is stored at once), and the sheet cancelled: the settings handed back name
// it by a place it no longer holds. The sheet opened on them chooses
// favorite number 1 instead, as the manage dialog does for a deleted choice,
// at the place it holds now (a move may have shifted it), which an unchanged
// OK then hands back. Only that position differs.
bool Walker::FavoriteDeletedOnly(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  if (options_.device || before.size() != after.size()) return false;
  const auto cells = PreferenceCells([](uint16_t id) { return id == kSelectedFavorite; });
  if (cells.size() != 1 || cells[0].second != 1 || cells[0].first >= before.size()) return false;
  const size_t at = cells[0].first;
  if (!firstPreset_) {
    SettingsModel* model = printer_ ? ddm_Open(printer_->handle) : nullptr;
    firstPreset_ = FirstPresetFavorite(model);
    if (model) ddm_Close(model);
  }
  if (!walk_check::FallsBackOnFirstFavorite(settingsFavorites_, favoritesShown_, *firstPreset_, before[at], after[at]))
    return false;
  for (size_t i = 0; i < before.size(); ++i)
    if (i != at && before[i] != after[i]) return false;
  return true;
}

// The entries of the favorites box on the sheet's first page, whichever
// window is on top (none on the device sheet).
std::vector<std::u16string> Walker::FavoritesListed(std::vector<LRESULT>* numbers) const {
  std::vector<std::u16string> listed;
  numbers->clear();
  if (options_.device || !session_ || session_->Levels().empty()) return listed;
  HWND box = nullptr;
  for (HWND page = GetWindow(session_->Levels().front().window, GW_CHILD); page && !box;
       page = GetWindow(page, GW_HWNDNEXT))
    box = GetDlgItem(page, kFavoritesBox);
  const LRESULT n = box ? SendMessageW(box, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < n; ++i) {
    listed.push_back(walk_check::EntryText(box, i));
    numbers->push_back(SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  }
  return listed;
}

bool Walker::Choose(HWND top, SheetStep* step) {
  expect_ = Expect_::kNothing;
  if (stop_) return false;
  if (settingsFavorites_.empty()) settingsFavorites_ = FavoritesListed(&settingsFavoriteNumbers_);
  if (std::exchange(storesDue_, false)) {
    // The stores as the sheet opened (what its opening itself writes, the
    // presets installed, is no step's): a Cancel leaves them so.
    const std::string path = winsys::sim::Root() + "/walk-opened-registry.txt";
    if (winsys::sim::SaveRegistry(path)) storedAtOpen_ = StoredNow(path);
  }
  if (favoritesAtOpen_ < 0)
    if (HWND box = ControlPlace{{top}}.Find(kFavoritesBox)) favoritesAtOpen_ = SendMessageW(box, CB_GETCOUNT, 0, 0);
  if (!macro_.empty()) {
    const std::string line = macro_.front();
    macro_.pop_front();
    const bool made = Make(line, step);
    // A step the walk queued itself (on from a pick it steered to, a unit
    // switched back, a question of Defaults answered) is a person's step of
    // the fault's steps: looked at as their replay looks at it. A step of
    // the way back to a state (which a replay takes again itself) is judged
    // by none of the checks of what the window showed before a step. Either
    // way the look an earlier step took is not this one's: kept, it judged
    // the tab shown after a refused pick as that pick undone, and the window
    // under the dialog a click opened as it was before that pick.
    const bool wayBack = phase_ == Phase::kNavigate || phase_ == Phase::kFile;
    // The steps of a dropped list (F4, an arrow, Enter or Escape) are looked
    // at as a person's wherever they are queued.
    const bool dropStep = made && dropMacro_ > 0 && dropMacro_-- > 0;
    if (made && (std::exchange(defaultsMacro_, false) || !wayBack || dropStep)) {
      Expect(top, *step), LookBefore(top, *step);
    } else if (made) {
      before_ = Before{};
      before_.window = top;
      before_.depth = session_->Levels().size();
      // A pick on the way back may open a dialog by itself (Custom Size
      // from the paper list), whose Cancel undoes the pick: the window
      // under it is then as it was before the pick, not as it was opened.
      if (step->kind == SheetStep::Kind::kSelect) before_.pickLook = LookOf(top, false);
    }
    return made;
  }
  if (targetDue_) {
    targetDue_ = false;
    TakeTarget(top);
  }
  if (phase_ == Phase::kNavigate) {
    // Back where the last opening ended: the same state, compared; then on.
    if (target_.valid) CompareWithTarget(top);
    // Back at the margins typed: on to the other orientation.
    if (std::exchange(marginsTyped_, false) && target_.valid && ControlPlace{{top}}.Find(1658, true) && !file_)
      marginsPath_ = target_.path, orientationTries_ = 12;
    target_.valid = target_.reachable = false;
    if (stop_) return false;
    phase_ = after_;
    if (lookOnly_) BeginEnding(top, false), phase_ = Phase::kOkAll;
    // The copy's state is compared: it runs none of the steps after it.
    if (copy_) TellAndEnd();
  }
  bool chosen = false;
  if (phase_ == Phase::kFile) {
    chosen = FileStep(top, step);
    if (!chosen && phase_ == Phase::kFile) return false;
  } else if (phase_ == Phase::kRandom) {
    if (left_ <= 0 || figures_->steps >= options_.steps) {
      const bool compare = Chance(0.75);
      BeginEnding(top, compare || compareSoon_);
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
    // compared, and its snap's line says so. No step of the file follows it
    // here: a state the steps go on from is compared in a copy, which ends.
    NotCompared("the OK that hands its settings back was refused or declined");
    if (copy_) TellAndEnd();
    target_.valid = target_.reachable = false;
    return false;
  }
  // The Tab the ending queued before its look, before its OK.
  if (!chosen && !macro_.empty()) {
    chosen = Make(macro_.front(), step);
    macro_.pop_front();
  }
  if (!chosen) {
    // The ending: OK on each window, Cancel on one OK did not close.
    if (top != closing_) closing_ = top, closeTries_ = 0;
    if (++closeTries_ > 4) {
      Find(Title(top) + " could not be closed with OK or Cancel");
      return false;
    }
    const std::vector<Level>& levels = session_->Levels();
    if (phase_ == Phase::kOkAll && file_ && !replay_ && !okFailed_ && levels.size() > 1 &&
        levels.back().window == top && levels.back().openedBy == "click 1355") {
      // Save Favorite holds a person's place, not settings (the way back
      // types its name and comment again): its OK would save a favorite
      // the steps never saved, which the steps after the state would then
      // find in its list. Cancel leaves the sheet under it as it was; a
      // list dropped there is closed first (a click beside it only closes
      // it).
      HWND focus = GetFocus();
      HWND combo = focus && ClassOf(GetParent(focus)) == u"COMBOBOX" ? GetParent(focus) : focus;
      const bool dropped = combo && ClassOf(combo) == u"COMBOBOX" && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
      chosen = Make(dropped ? "key 27" : "cancel", step);
    } else if (phase_ == Phase::kOkAll && !okFailed_ && OkUsable(top)) {
      chosen = Make("ok", step);
    } else {
      cleanOk_ = cleanOk_ && phase_ != Phase::kOkAll;
      chosen = Make(closeTries_ > 2 ? "key 27" : "cancel", step);
    }
  }
  if (chosen && closing_shot_ && step->kind == SheetStep::Kind::kOk) {
    const size_t level = session_->Levels().size() - 1;
    if (level < closing_shot_->under.size() && session_->Levels()[level].window == top)
      SnapUnder(closing_shot_, level);
  }
  if (chosen) Expect(top, *step), LookBefore(top, *step);
  return chosen;
}

void Walker::Watch(HWND top, const StepOutcome& outcome) {
  watched_ = top;
  std::vector<LRESULT> numbers;
  if (std::vector<std::u16string> listed = FavoritesListed(&numbers); !listed.empty())
    favoritesShown_ = std::move(listed), favoriteNumbersShown_ = std::move(numbers);
  if (!outcome.step) return;
  const SheetStep& step = *outcome.step;
  // For the tests of the walk: a fault told at the first step written as
  // given ("closed": the first that closed the sheet), by the walk and by a
  // replay of its steps alike, to show how a fault is told and shown again.
  if (!trialFault_.empty() && (step.source == trialFault_ || (trialFault_ == "closed" && !top))) {
    trialFault_.clear();
    // Told over two lines, as a fault naming a text of two lines is.
    Find("a trial fault at \"" + step.source + "\" (TOLVPRINT_WALK_TRIAL_FAULT),\nover two lines");
  }
  figures_->boxes += static_cast<long>(outcome.boxes.size());
  // A list's entry that opened a dialog opens none on a sheet that holds
  // that entry already (Custom Size): the dialog is opened by the window's
  // button of its name, as a person then does.
  if (phase_ == Phase::kNavigate && step.kind == SheetStep::Kind::kSelect && top)
    for (size_t i = 1; i < target_.levelStart.size(); ++i)
      if (target_.path[target_.levelStart[i]] == step.source && session_->Levels().size() == i) {
        std::vector<HWND> controls;
        Controls(top, &controls);
        for (HWND h : controls)
          if (IsPushButton(h) && WindowText(h) == target_.titles[i] + u"...") {
            macro_.push_front("click " + std::to_string(GetDlgCtrlID(h)));
            break;
          }
      }
  for (const std::string& refused : outcome.refused) {
    // A step of the way back the same-state check could not take again is
    // the check's own failing, not the sheet's: the state is not compared.
    if (phase_ == Phase::kNavigate) {
      NotCompared("it could not take the step \"" + step.source + "\" again: " + refused);
      continue;
    }
    // A file's step that cannot be done is told as its line's note, as in a
    // run without the checks: the sheet did nothing wrong.
    if (phase_ == Phase::kFile) continue;
    Find("the step \"" + step.source + "\" could not be done: " + refused);
  }
  // A dialog that came up: the window under it, as it stood.
  const std::vector<Level>& levels = session_->Levels();
  while (!under_.empty() && (!IsWindow(under_.back().dialog) || !IsWindowVisible(under_.back().dialog))) {
    // Closed: by Cancel, the window under it is as it was.
    const Under gone = under_.back();
    under_.pop_back();
    if (options_.device && expect_ != Expect_::kCancel && gone.title == "\"User-Defined Paper Sizes\"")
      cancelled_ = Settings(), formsStored_ = true;
    if (expect_ == Expect_::kCancel && top == gone.below && outcome.boxes.empty() && !gone.look.empty()) {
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
    // A dialog a list's pick opened by itself is part of the pick: its
    // Cancel leaves the window under it as it was before the pick.
    HWND below = levels[levels.size() - 2].window;
    const bool picked = (step.kind == SheetStep::Kind::kSelect || step.kind == SheetStep::Kind::kKey) &&
                        before_.window == below && !before_.pickLook.empty();
    // So is a dialog a button opened after a question it asked was
    // answered Yes (set the tray to Bypass, then its dialog): the sheet
    // takes the answer back at the dialog's Cancel.
    const bool asked = before_.window == below && !before_.look.empty() &&
                       std::any_of(outcome.boxes.begin(), outcome.boxes.end(), [](const winsys::sim::MessageBoxCall& b) {
                         return (b.flags & MB_TYPEMASK) != MB_OK && !DeclinedQuestion(b);
                       });
    // (Typing left as the button took the focus is shown as taken, not as
    // it stood before the step: that window is not compared then.)
    under_.push_back({top, below,
                      picked  ? before_.pickLook
                      : asked ? (before_.typing ? std::vector<ControlLook>() : before_.look)
                              : LookOf(below, false),
                      Title(top)});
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
  // An entry picked in a combo box replaces what was typed into its field.
  if (step.kind == SheetStep::Kind::kSelect)
    typed_.erase(std::remove_if(typed_.begin(), typed_.end(),
                                [&](const Typed& t) {
                                  HWND combo = GetParent(t.edit);
                                  return t.window == outcome.window && ClassOf(combo) == u"COMBOBOX" &&
                                         GetDlgCtrlID(combo) == step.id;
                                }),
                 typed_.end());
  // A key that edits the focused field (Backspace, Delete, a blank) types
  // what the field then shows; with a box, the field shows its answer to
  // what was typed before (its last good value again), not typing.
  if (step.kind == SheetStep::Kind::kKey && before_.edit && outcome.boxes.empty() && GetFocus() == before_.edit &&
      ShownText(before_.edit) != before_.editText) {
    auto t = std::find_if(typed_.begin(), typed_.end(), [&](const Typed& x) { return x.edit == before_.edit; });
    if (t == typed_.end()) {
      Typed fresh;
      fresh.before = before_.editText;
      fresh.window = before_.window;
      fresh.edit = before_.edit;
      fresh.id = GetDlgCtrlID(before_.edit);
      fresh.label = LabelOf(before_.edit);
      fresh.limit = static_cast<size_t>(SendMessageW(before_.edit, EM_GETLIMITTEXT, 0, 0));
      // The field may have shown typing already looked at (a box judged
      // it), not a value it holds.
      fresh.keyed = true;
      typed_.push_back(fresh);
      t = typed_.end() - 1;
    }
    t->typed = ShownText(before_.edit);
  }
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
      if (pending[k] == 1) {
        t.messages.push_back(box.text);
        t.asked = t.asked || (box.flags & MB_TYPEMASK) != MB_OK;
        if (Refusal(box)) t.refusals.push_back(box.text);
      } else {
        t.shared = true;
      }
    HWND edit = t.edit;
    // A field the step left read-only (an accelerator that pressed User
    // Margins off after the refusal) shows what its choice gives, no typing.
    if (!IsWindow(edit) || !IsWindowVisible(edit) || !IsWindowEnabled(edit) ||
        (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) {
      typed_.erase(typed_.begin() + static_cast<long>(i));
      continue;
    }
    // An arrow key in a field with an up-down steps its value, which shows
    // the value stepped to in place of what was typed; a message it brings
    // refuses that step (147.9 stepped to 148.0, below the width), not the
    // typed value, so it need not give the range the typed value lies out of.
    const bool arrow = (step.kind == SheetStep::Kind::kKey && (step.id == VK_UP || step.id == VK_DOWN) &&
                        GetFocus() == edit && HasUpDown(edit)) ||
                       (step.kind == SheetStep::Kind::kClick && before_.arrowField == edit);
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
    double low = 0, high = 0, value = 0;
    int rangeDecimals = 0, typedDecimals = 0;
    // Held exactly, in the unit its label names: a unit switch converts it.
    // The value the field showed already, typed again in any form ("0" over
    // "0.0"), changes nothing: the field keeps the value it holds (674.0 mm
    // shown as 26.54 in, 1 mm as 0.0 in).
    double was = 0;
    int wasDecimals = 0;
    if (!t.boxes && Keeps(t.typed, shown, std::u16string::npos) && LabelRange(t.label, &low, &high, &rangeDecimals) &&
        ReadNumber(t.typed, &value, &typedDecimals) && typedDecimals <= rangeDecimals &&
        !(ReadNumber(t.before, &was, &wasDecimals) && std::fabs(was - value) < 0.5 * std::pow(10.0, -rangeDecimals)))
      exact_[edit] = {LabelUnit(t.label), value, shown};
    // The field's own refusals (of a box that came while no other field of
    // its window waited, not about a step of its up-down) judge it; any
    // other box leaves it unjudged here.
    std::vector<std::u16string> refusals;
    if (!t.shared && !t.stepped) refusals = t.refusals;
    const std::u16string& lastGood = !t.taken.empty() && Keeps(t.taken, shown, 0) ? t.taken : t.before;
    const std::string fault =
        !t.boxes || !refusals.empty() ? walk_check::TypedFault(t.typed, shown, lastGood, t.label, refusals, SignOf(edit))
                                      : "";
    if (!fault.empty()) {
      Find("the value " + Quoted(t.typed) + " typed into " + field + " of " + Title(t.window) + " " + fault);
    } else if (t.boxes && !t.keyed && !t.asked && !Keeps(t.typed, shown, t.limit) && !Keeps(lastGood, shown, 0) &&
               !TypedOverShown(t, shown)) {
      Find("the value " + Quoted(t.typed) + " typed into " + field + " of " + Title(t.window) +
           " was refused, and the field shows " + Quoted(shown) + ", not its last good value " + Quoted(t.before));
    } else if (t.boxes && !t.shared && !t.asked && !Keeps(t.typed, shown, t.limit) && !t.label.empty()) {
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
      double low = 0, high = 0;
      int decimals = 0;
      const bool outside = !t.stepped && OutsideRange(t.label, t.typed) && LabelRange(t.label, &low, &high, &decimals);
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
    // Enter's OK refused for another field ("Enter a user name.") leaves
    // this one as typed and not yet taken: it waits to be left still, its
    // last good value the one shown before it.
    if (t.boxes && !t.asked && GetFocus() == edit && top == t.window && Keeps(t.typed, shown, t.limit) &&
        std::none_of(t.messages.begin(), t.messages.end(),
                     [&](const std::u16string& text) { return walk_check::NamesField(t.label, text); })) {
      t.boxes = t.shared = t.stepped = false;
      t.messages.clear();
      t.refusals.clear();
      t.taken = shown;
      ++i;
      continue;
    }
    typed_.erase(typed_.begin() + static_cast<long>(i));
  }
  CheckAfter(top, step, outcome);
  if (!top) return;
  // A dropped list shows the entry its arrows reached, which the page takes
  // only at Enter: the values the controls show are not yet the settings.
  if (HWND focus = GetFocus(); focus && IsDropDownList(focus) && SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0)) return;
  // The rules of the controls, and no password shown.
  ControlPlace place;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) place.windows.push_back(it->window);
  for (const std::string& broken : BrokenRules(place, &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + broken + " (after \"" + step.source + "\")");
  for (const std::string& fault : ModelRuleFaults(place, printer_ ? printer_->dddPath : u"", NamedRuleControls(place),
                                                  &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  for (const std::string& fault : SameSettingFaults(place, printer_ ? printer_->dddPath : u"",
                                                    levels.size() > std::max<size_t>(before_.depth, 1) &&
                                                        before_.window == levels[levels.size() - 2].window,
                                                    &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  for (const std::string& fault : ForbiddenEntryFaults(place, printer_ ? printer_->dddPath : u"", &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  for (const std::string& fault : HeldRefusalFaults(place, &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  for (const std::string& fault : SummaryFaults(place, &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  for (const std::string& fault : PictureFaults(place, &figures_->ruleChecks))
    Find("in " + Title(top) + ", " + fault + " (after \"" + step.source + "\")");
  std::vector<HWND> controls;
  Controls(top, &controls);
  for (HWND h : controls)
    if (ClassOf(h) == u"EDIT" && Lower(LabelOf(h)).find(u"password") != std::u16string::npos &&
        !(GetWindowLongW(h, GWL_STYLE) & ES_PASSWORD))
      Find("the password field " + std::to_string(GetDlgCtrlID(h)) + " (" + Utf8(LabelOf(h)) + ") of " + Title(top) +
           " shows what is typed into it");
}

// The settings the preferences' OK hands back after the opening's steps
// before script line `upTo`, replayed on what the opening began with (OK
// then on each window); false when they did not close so.
bool Walker::SettingsAfter(size_t upTo, std::vector<BYTE>* settings) {
  if (openingRegistry_.empty() || !winsys::sim::LoadRegistry(openingRegistry_) || !PutBack(openingFile_)) return false;
  SheetSession probe(*printer_, false);
  probe.StartFrom(openedWith_);
  const std::vector<std::string>& script = session_->Script();
  size_t next = openingFrom_;
  int oks = 0;
  bool first = true;
  probe.Open(
      [&](SheetSession&, HWND, SheetStep* step) {
        if (std::exchange(first, false) && answerAtOpen_ != 0)
          return ParseStep("answer " + std::to_string(answerAtOpen_), step);
        while (next < upTo)
          if (ParseStep(script[next++], step) && step->kind != SheetStep::Kind::kSnap &&
              step->kind != SheetStep::Kind::kCheck)
            return true;
        // The screen cancels what OK could not close.
        return ++oks <= 12 && ParseStep("ok", step);
      },
      nullptr);
  if (probe.LastAnswer() != IDOK) return false;
  *settings = probe.Devmode();
  return true;
}

// The sheets opened to confirm a box store what their OK hands back as the
// last used settings, as every OK does: the opening is replayed once more as
// it went, and the world goes on with what the person's own OK stored. So
// only an opening that ended with OK is looked at, and none whose steps store
// favorites (their file would be written again) or choose one (the last
// used settings it loads were rewritten by the opening's own OK). The
// replays start from the registry the opening found, so it must be kept.
bool Walker::MayReplay() const {
  if (session_->LastAnswer() != IDOK || openingRegistry_.empty()) return false;
  const std::vector<std::string>& script = session_->Script();
  for (size_t i = openingFrom_; i < script.size(); ++i)
    if (script[i] == "click 1355" || script[i] == "click 1356" ||
        script[i].compare(0, 12, "select " + std::to_string(kFavoritesBox) + " ") == 0)
      return false;
  return true;
}

bool Walker::ConfirmChangeBoxes() {
  const std::vector<ChangeBox> boxes = std::move(changeBoxes_);
  changeBoxes_.clear();
  // The cells of the preferences' settings a name stands for, by the
  // printer's model.
  SettingsModel* model = boxes.empty() ? nullptr : ddm_Open(printer_->handle);
  const walk_check::CellsNamed cells = CellsByName(model);
  const bool replay = MayReplay();
  bool probed = false;
  for (const ChangeBox& box : boxes) {
    std::vector<BYTE> before, after;
    if (!replay) break;
    probed = true;
    if (!SettingsAfter(box.upTo, &before) || !SettingsAfter(box.upTo + 1, &after)) continue;
    for (const std::u16string& line : walk_check::UnchangedSettings(box.text, before, after, cells))
      Find("the message box " + Quoted(box.text) + " after \"" + box.step + "\" names " + Quoted(line) +
           ", a setting that holds the same before the step and after it: it did not change");
  }
  if (model) ddm_Close(model);
  return probed;
}

bool Walker::ConfirmDefaultsBoxes() {
  const std::vector<DefaultsBox> boxes = std::move(defaultsBoxes_);
  defaultsBoxes_.clear();
  SettingsModel* model = boxes.empty() ? nullptr : ddm_Open(printer_->handle);
  const walk_check::CellsNamed cells = CellsByName(model);
  // Settings no page shows follow those it does (the DEVMODE's own fields,
  // the colour ranges' layout): they may change with the ones put back.
  const std::set<uint16_t> tagged = TaggedSettings();
  const bool replay = MayReplay();
  bool probed = false;
  for (const DefaultsBox& box : boxes) {
    if (!replay) break;
    probed = true;
    // A setting each opening fills anew (the exchange file's name) differs
    // between two replays of the same steps: it is taken as it was.
    std::vector<BYTE> before, again, after;
    if (!SettingsAfter(box.upTo, &before) || !SettingsAfter(box.upTo, &again) ||
        !SettingsAfter(box.upTo + 1, &after) || again.size() != before.size() || after.size() != before.size())
      continue;
    for (const auto& [at, size] : PreferenceCells([](uint16_t) { return true; }))
      if (at + size <= before.size() && !std::equal(before.begin() + static_cast<long>(at),
                                                    before.begin() + static_cast<long>(at + size),
                                                    again.begin() + static_cast<long>(at)))
        std::copy_n(before.begin() + static_cast<long>(at), size, after.begin() + static_cast<long>(at));
    // A setting worked out from others follows the named ones it rests on.
    const std::set<uint16_t> derived = walk_check::DerivedSettings(after);
    const std::string fault = walk_check::DefaultsAnswer(
        box.text, box.declined, before, after, cells,
        PreferenceCells([&](uint16_t id) { return box.page.count(id) > 0 || derived.count(id) || !tagged.count(id); }),
        [](size_t at) { return SettingsAt(at, false); });
    if (!fault.empty())
      Find("Defaults (\"" + box.step + "\") of " + box.window +
           (box.text.empty() ? std::string(", asking nothing") : " asked " + Quoted(box.text)) + ": " + fault);
  }
  if (model) ddm_Close(model);
  return probed;
}

bool Walker::OpenOnce() {
  under_.clear();
  typed_.clear();
  macro_.clear();
  dropMacro_ = 0;
  ending_ = false;
  closing_ = nullptr;
  closing_shot_ = nullptr;
  targetDue_ = false;
  okFailed_ = false;
  cleanOk_ = true;
  compareSoon_ = false;
  defaultsMacro_ = false;
  favoritesAtOpen_ = -1;
  savedOnOwnSize_ = false;
  orientationTries_ = 0;
  if (!target_.reachable) marginsTyped_ = false;
  const std::vector<BYTE> before = Settings();
  cancelled_ = before;
  // What the printer keeps, which the preferences (an application's) never change.
  const std::vector<BYTE> stored = options_.device ? std::vector<BYTE>() : session_->StoredDeviceSettings();
  changeBoxes_.clear();
  defaultsBoxes_.clear();
  openedWith_ = session_->Devmode();
  answerAtOpen_ = SessionAnswer();
  const bool hadSettings = !session_->Devmode().empty() || options_.device;
  // The same place again, opened fresh on what the last opening handed back.
  if (target_.reachable) {
    // On the way back a question a button asks is declined (what the steps
    // answered is in the settings already); the answer the steps gave
    // holds again after it, each box's default button too.
    macro_.push_back("answer 7");
    for (const std::string& line : target_.path) macro_.push_back(line);
    after_ = phase_ == Phase::kFile ? Phase::kFile : Phase::kRandom;
    phase_ = Phase::kNavigate;
  } else if (!file_) {
    phase_ = Phase::kRandom;
  }
  // A look only: OK at once, changing nothing (a walk's chance, or the
  // fresh sheet of a file's last state, as nothing follows it).
  // A replay's opening is one when its steps say so.
  lookOnly_ = hadSettings && (replay_  ? UnchangedNext()
                              : file_ ? target_.reachable && next_ >= file_->size()
                                      : Chance(0.15));
  left_ = lookOnly_ ? 0 : 5 + static_cast<long>(Pick(60));
  // A look only declines what a message box offers: a Yes to the source
  // buttons' question (the paper source set to the tray they open) is a
  // change, as it is a person's. Its steps say it is one, for a replay.
  if (lookOnly_) session_->Remark("check unchanged");
  if (lookOnly_ && !replay_) macro_.push_front("answer 7");
  else if (phase_ == Phase::kNavigate && SessionAnswer() != IDNO)
    macro_.push_back(SessionAnswer() == 0 ? std::string("answer default")
                                          : "answer " + std::to_string(SessionAnswer()));
  openingFrom_ = session_->Script().size();
  openingRegistry_ = winsys::sim::Root() + "/walk-opening-registry.txt";
  if (!winsys::sim::SaveRegistry(openingRegistry_)) openingRegistry_.clear();
  openingFile_ = KeepPropertyFile(openedWith_);
  storedAtOpen_.clear();
  storesDue_ = true;
  formsStored_ = false;
  const bool opened = session_->Open([this](SheetSession&, HWND top, SheetStep* step) { return Choose(top, step); },
                                     [this](SheetSession&, HWND top, const StepOutcome& o) { Watch(top, o); });
  if (!opened) return false;
  ++figures_->openings;
  bool probed = !stop_ && ConfirmChangeBoxes();
  probed = (!stop_ && ConfirmDefaultsBoxes()) || probed;
  if (probed && !stop_) {
    std::vector<BYTE> stored;
    SettingsAfter(session_->Script().size(), &stored);
  }
  if (phase_ == Phase::kNavigate) target_.valid = target_.reachable = false;
  // The settings a Cancel or an unchanged OK hands back are those it was given.
  const std::vector<BYTE> after = Settings();
  if (!stop_ && options_.device && session_->LastAnswer() == IDCANCEL && after != cancelled_)
    Find("Cancel of the printer properties changed the printer's settings (" + ByteDifference(cancelled_, after, true) +
         ")");
  if (!stop_ && !options_.device && session_->LastAnswer() == IDCANCEL) {
    const std::vector<BYTE> kept = session_->StoredDeviceSettings();
    if (kept != stored)
      Find("Cancel of the printing preferences changed the printer's stored settings (" +
           ByteDifference(stored, kept, true) + ")");
  }
  if (!stop_ && session_->LastAnswer() == IDCANCEL) CheckCancelStores(before, after);
  if (!stop_ && lookOnly_ && session_->LastAnswer() == IDOK && cleanOk_ && hadSettings) {
    ++figures_->unchangedOks;
    if (after != before && !FavoriteGoneOnly(before, after) && !FavoriteMovedOnly(before, after) &&
        !FavoriteDeletedOnly(before, after))
      Find("OK of the sheet, opened and closed with nothing changed, handed back other settings (" +
           ByteDifference(before, after, options_.device) + ")");
  }
  if (!stop_ && session_->LastAnswer() == IDOK && !favoritesShown_.empty())
    settingsFavorites_ = favoritesShown_, settingsFavoriteNumbers_ = favoriteNumbersShown_;
  // The same-state check is due next time only when every OK closed its
  // window at once (a message may have changed what the sheet shows). A
  // walk then goes back only to compare; a file's states go back whatever
  // came, as their steps go on from there.
  if (target_.valid && !(session_->LastAnswer() == IDOK && cleanOk_)) {
    // A file's snap says why (it went unsaid, and a question the steps never
    // saw, answered on the way, changed what was handed back).
    if (file_) NotCompared("a message came up as its OK handed its settings back");
    target_.valid = false;
  }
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
      settingsFavorites_.clear(), favoritesShown_.clear();
      settingsFavoriteNumbers_.clear(), favoriteNumbersShown_.clear();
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
    const size_t found = findings_->size();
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
    if (findings_->size() > found) SnapReopened();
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
  notRun_ = 0;
  // The file's steps that wait for an open step the sheet never reached.
  auto skip = [&] {
    const SheetStep& s = steps[next_++];
    session_->Notes().push_back({s.line, s.source, "not run: the sheet was closed before it"});
    ++notRun_;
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
  // The copy of a state ends once it is compared (or could not be).
  if (copy_) TellAndEnd();
  while (next_ < steps.size()) skip();
  if (stepsRun) *stepsRun = steps.size() - notRun_;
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
  options.stapler = !steps.empty() && steps.front().kind == SheetStep::Kind::kInstallStapler;
  Walker walker(options, findings, figures);
  return walker.CheckStates(printer, steps, pictures, notes, error, stepsRun);
}

bool ReplayChecked(const tolv_install::SamplePrinter& printer, bool deviceSheet, const std::vector<SheetStep>& steps,
                   std::vector<TabPicture>* pictures, std::vector<StepNote>* notes,
                   std::vector<WalkFinding>* findings, WalkFigures* figures, std::string* error, size_t* stepsRun) {
  WalkOptions options;
  options.device = deviceSheet;
  options.stapler = !steps.empty() && steps.front().kind == SheetStep::Kind::kInstallStapler;
  Walker walker(options, findings, figures);
  walker.Replay();
  return walker.CheckStates(printer, steps, pictures, notes, error, stepsRun);
}

bool Checked(const std::vector<SheetStep>& steps) {
  return std::any_of(steps.begin(), steps.end(), [](const SheetStep& s) { return s.kind == SheetStep::Kind::kCheck; });
}

namespace walk_check {

bool NamesField(const std::u16string& label, const std::u16string& text) {
  // Every word of the name that says something: "Enter a user name." names
  // User Name, not User Code.
  std::u16string word;
  bool named = false;
  for (char16_t c : FieldName(label) + u" ") {
    if (c != u' ') {
      word += c;
      continue;
    }
    if (word.size() >= 4) {
      if (Lower(text).find(Lower(word)) == std::u16string::npos) return false;
      named = true;
    }
    word.clear();
  }
  return named;
}

// Whether a field refuses a sign: by its record, else by its label's range
// (one reaching below zero takes a sign).
static bool RefusesSign(const std::u16string& label, Sign sign) {
  double low = 0, high = 0;
  int decimals = 0;
  if (sign != Sign::kUnknown) return sign == Sign::kRefused;
  return !LabelRange(label, &low, &high, &decimals) || low >= 0;
}

// A number written in a form a field may refuse: a plus sign in front, or
// full-width digits. *plain is the number in the plain form, *cause the word
// a refusal of that form names ("sign", "single-byte"); false for a number
// typed plainly, or for no number at all, or in a field not known to take
// numbers (no record of one, no range in its label). A field that takes a
// sign takes either sign: a plus there is no cause of a refusal.
static bool OtherForm(const std::u16string& typed, const std::u16string& label, Sign sign, std::u16string* plain,
                      std::u16string* cause) {
  double low = 0, high = 0, value = 0;
  int decimals = 0;
  *plain = typed;
  cause->clear();
  bool wide = false;
  for (char16_t& c : *plain)
    if (c >= u'\uff10' && c <= u'\uff19') c = static_cast<char16_t>(u'0' + (c - u'\uff10')), wide = true;
  const bool plus = !plain->empty() && (*plain)[0] == u'+';
  if (plus) plain->erase(0, 1);
  if (!plus && !wide) return false;
  if ((sign == Sign::kUnknown && !LabelRange(label, &low, &high, &decimals)) || !ReadNumber(*plain, &value, &decimals))
    return false;
  if (wide) *cause = u"single-byte";
  else if (RefusesSign(label, sign)) *cause = u"sign";
  return true;
}

std::string TypedFault(const std::u16string& typed, const std::u16string& shown, const std::u16string& before,
                       const std::u16string& label, const std::vector<std::u16string>& messages, Sign sign) {
  double low = 0, high = 0, value = 0;
  int rangeDecimals = 0, typedDecimals = 0;
  bool ranged = false;
  std::u16string plain, cause;
  const bool otherForm = OtherForm(typed, label, sign, &plain, &cause);
  const bool outside = OutsideRange(label, plain, &ranged);
  ranged = ranged && LabelRange(label, &low, &high, &rangeDecimals) && ReadNumber(plain, &value, &typedDecimals);
  if (otherForm && !outside && !messages.empty() && !cause.empty() &&
      std::any_of(messages.begin(), messages.end(), [&](const std::u16string& text) { return NamesField(label, text); }) &&
      std::none_of(messages.begin(), messages.end(), [&](const std::u16string& text) {
        return Lower(text).find(cause) != std::u16string::npos;
      }))
    return "was refused without a word on its " + std::string(cause == u"sign" ? "sign" : "full-width digits") +
           ": " + Quoted(messages.front());
  if (messages.empty()) {
    // A number takes the decimals its field shows and no more: one typed
    // with more is refused, never shown rounded nor with its surplus zeros
    // dropped, a count's ("7.0") as a length's.
    double shownValue = 0;
    int shownDecimals = 0;
    if (ranged && typedDecimals > rangeDecimals && ReadNumber(shown, &shownValue, &shownDecimals))
      return "has more decimals than the field shows, and was taken as " + Quoted(shown) + " without a word";
    // A number in the form a field takes ("+5" where it takes a sign) is
    // kept as that number.
    if (otherForm && cause.empty() && Keeps(plain, shown, std::u16string::npos)) return "";
    // A text cut to fit is not kept: a field holds what is typed, or refuses it.
    if (!Keeps(typed, shown, std::u16string::npos)) {
      const bool cut = !shown.empty() && shown.size() < typed.size() && typed.compare(0, shown.size(), shown) == 0;
      return std::string(cut ? "was cut to " : "became ") + Quoted(shown) + " without a word";
    }
    // Taken as anything, an end of the range or more, it was not refused.
    if (outside && shown != before) return "lies outside the field's range and was taken without a word";
    return "";
  }
  // Only a refusal that names the field is its.
  if (!std::any_of(messages.begin(), messages.end(), [&](const std::u16string& text) { return NamesField(label, text); }))
    return "";
  // Emptied and refused for it ("must not be empty"), a field stays empty
  // for the text its message asks for, as a user name's does.
  if (Keeps(typed, shown, 0) && !Keeps(before, shown, 0) &&
      typed.find_first_not_of(u' ') != std::u16string::npos)
    return "was refused (" + Quoted(messages.front()) + "), and the field still shows it, not its last good value " +
           Quoted(before);
  // A number but for its blanks ("12 4", " 148") is refused by naming them:
  // its range alone does not say what is wrong with it.
  std::u16string unblanked;
  for (char16_t c : typed)
    if (c != u' ') unblanked += c;
  double number = 0, rangeLow = 0, rangeHigh = 0;
  int numberDecimals = 0, labelDecimals = 0;
  if (unblanked.size() < typed.size() && ReadNumber(unblanked, &number, &numberDecimals) &&
      LabelRange(label, &rangeLow, &rangeHigh, &labelDecimals) &&
      std::none_of(messages.begin(), messages.end(),
                   [](const std::u16string& text) { return Lower(text).find(u"blank") != std::u16string::npos; }))
    return "holds a blank and was refused without a word on it: " + Quoted(messages.front());
  // An in-range value is never refused with the range it lies in (unless
  // the message names what is wrong with it: its decimals, or a fraction
  // that is no whole number). A sign where the range has no negative number
  // ("-0" for 0 - 23) is outside its form.
  auto whole = [](double v) { return Wide(std::to_string(static_cast<long>(std::floor(std::fabs(v))))); };
  const bool signOutside = (!typed.empty() && typed[0] == u'-' && RefusesSign(label, sign)) || !cause.empty();
  const bool fraction = ranged && value != std::floor(value);
  if (ranged && !outside && !signOutside)
    for (const std::u16string& text : messages)
      if (text.find(whole(low)) != std::u16string::npos && text.find(whole(high)) != std::u16string::npos &&
          Lower(text).find(u"decimal") == std::u16string::npos &&
          Lower(text).find(u"between its digits") == std::u16string::npos &&
          !(fraction && Lower(text).find(u"whole number") != std::u16string::npos))
        return "lies within the field's range and was refused with it: " + Quoted(text);
  return "";
}

std::string UnitSwitch(const std::u16string& before, const std::string& from, double exact,
                       const std::u16string& after, const std::string& to, const std::u16string& label,
                       const std::u16string& fromLabel) {
  double v0 = 0, v1 = 0;
  int d0 = 0, d1 = 0;
  if (from == to || !ReadNumber(before, &v0, &d0) || !ReadNumber(after, &v1, &d1)) return "";
  // A length typed with more decimals than the field shows ("5.825" in a
  // field of two) is refused, not converted: the switch shows what the
  // field took, never what it rounded.
  double fromLow = 0, fromHigh = 0;
  int fromDecimals = 0;
  const bool fromRanged = LabelRange(fromLabel, &fromLow, &fromHigh, &fromDecimals);
  if (fromRanged && d0 > fromDecimals)
    return "converted though it has more decimals than the field shows, without a word";
  // What was shown stands for a value within half its last digit; a value
  // typed exactly is that value.
  const double source = std::isnan(exact) ? v0 : exact, slack = std::isnan(exact) ? 0.5 * std::pow(10.0, -d0) : 0;
  const double factor = from == "in" ? 25.4 : 1 / 25.4, expected = source * factor;
  if (std::fabs(v1 - expected) <= 0.5 * std::pow(10.0, -d1) + slack * factor + 1e-6) return "";
  // A length the other unit's range does not reach is shown at its end;
  // one at an end of its range (11.69 in, for 297.0 mm) stands for that end.
  double low = 0, high = 0;
  int decimals = 0;
  if (LabelRange(label, &low, &high, &decimals) &&
      ((expected < low && std::fabs(v1 - low) < 1e-9) || (expected > high && std::fabs(v1 - high) < 1e-9)))
    return "";
  if (LabelRange(label, &low, &high, &decimals) && fromRanged &&
      ((std::fabs(v0 - fromLow) < 1e-9 && std::fabs(v1 - low) < 1e-9) ||
       (std::fabs(v0 - fromHigh) < 1e-9 && std::fabs(v1 - high) < 1e-9)))
    return "";
  // The length expected, to the digits the field's label gives (what is
  // shown may have fewer: "10.4" for 10.04), and before it was rounded.
  const int digits = LabelRange(label, &low, &high, &decimals) ? std::max(decimals, d1) : d1;
  char text[96], exactText[32];
  std::snprintf(exactText, sizeof exactText, "%.*f", digits + 2, expected);
  std::string unrounded = exactText;
  while (unrounded.back() == '0') unrounded.pop_back();
  if (unrounded.back() == '.') unrounded.pop_back();
  std::snprintf(text, sizeof text, "not %.*f (%s rounded)", digits, expected, unrounded.c_str());
  return text;
}

std::string ArrowStep(const std::u16string& before, const std::u16string& after, const std::u16string& label,
                      int direction) {
  double was = 0, now = 0, low = 0, high = 0;
  int dw = 0, dn = 0, dr = 0;
  if (!ReadNumber(before, &was, &dw) || !ReadNumber(after, &now, &dn) || dw != dn) return "";
  const double unit = std::pow(10.0, -dn), moved = (now - was) * direction;
  const bool ranged = LabelRange(label, &low, &high, &dr);
  const bool atEnd = ranged && std::fabs(now - (direction > 0 ? high : low)) < unit / 10;
  const bool startedOutside = ranged && (was < low - unit / 10 || was > high + unit / 10);
  // A field that wraps (a clock's minutes) goes from one end to the other.
  const bool wrapped = ranged && std::fabs(was - (direction > 0 ? high : low)) < unit / 10 &&
                       std::fabs(now - (direction > 0 ? low : high)) < unit / 10;
  // An arrow that moved nothing stood at the up-down's own end.
  if (std::fabs(moved - unit) <= unit / 10 || std::fabs(moved) <= unit / 10 || (atEnd && moved < unit + unit / 10) ||
      startedOutside || wrapped)
    return "";
  char text[64];
  std::snprintf(text, sizeof text, "not by its step of %.*f", dn, unit);
  return text;
}

std::vector<std::u16string> UnchangedSettings(const std::u16string& boxText, const std::vector<BYTE>& before,
                                              const std::vector<BYTE>& after, const CellsNamed& cells) {
  std::vector<std::u16string> out;
  if (Lower(boxText).find(u"changed automatically") == std::u16string::npos) return out;
  for (const std::u16string& line : Lines(boxText)) {
    const size_t colon = line.find(u": ");
    if (colon == std::u16string::npos) continue;
    // The same when each cell of that name holds the same bytes before and
    // after (a cell shared with another setting may seem changed when only
    // the other is: no fault told then).
    const std::vector<std::pair<size_t, size_t>> named = cells(line.substr(0, colon));
    bool same = !named.empty();
    for (const auto& [at, size] : named)
      same = same && at + size <= before.size() && at + size <= after.size() &&
             std::equal(before.begin() + static_cast<long>(at), before.begin() + static_cast<long>(at + size),
                        after.begin() + static_cast<long>(at));
    if (same) out.push_back(line);
  }
  return out;
}

std::set<uint16_t> DerivedSettings(const std::vector<BYTE>& after) {
  constexpr uint16_t kManualScaling = 1281, kScale = 263;
  // The DEVMODE as handed back, with or without the private area after it.
  if (after.size() < kDevmodeSize || after.size() > kSettingsBufferSize) return {};
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  std::copy(after.begin(), after.end(), settings->bytes);
  int32_t manual = 0;
  if (!ddm_GetIntValue(kManualScaling, settings.get(), device.get(), &manual) || manual) return {};
  return {kScale};
}

std::string DefaultsAnswer(const std::u16string& boxText, bool declined, const std::vector<BYTE>& before,
                           const std::vector<BYTE>& after, const CellsNamed& cells,
                           const std::vector<std::pair<size_t, size_t>>& pageCells,
                           const std::function<std::string(size_t)>& whose) {
  const size_t size = std::max(before.size(), after.size());
  auto differs = [&](size_t at) {
    return at >= before.size() || at >= after.size() || before[at] != after[at];
  };
  auto changedBytes = [&](size_t at, size_t n) {
    size_t count = 0;
    for (size_t i = at; i < at + n && i < size; ++i) count += differs(i);
    return count;
  };
  if (declined) {
    const size_t count = changedBytes(0, size);
    if (!count) return "";
    // A setting it named, changed all the same, says it plainest.
    for (const std::u16string& line : Lines(boxText)) {
      const size_t colon = line.find(u": ");
      if (colon == std::u16string::npos) continue;
      for (const auto& [at, n] : cells(line.substr(0, colon)))
        if (changedBytes(at, n))
          return "declined, it changed " + Utf8(line.substr(0, colon)) + " all the same (" + std::to_string(count) +
                 " bytes differ)";
    }
    size_t first = 0;
    while (!differs(first)) ++first;
    return "declined, it changed the settings all the same: " + std::to_string(count) +
           " bytes differ, the first at offset " + std::to_string(first) + ", " + whose(first);
  }
  const std::vector<std::pair<size_t, size_t>>& told = pageCells;
  for (const std::u16string& line : Lines(boxText)) {
    const size_t colon = line.find(u": ");
    if (colon == std::u16string::npos) continue;
    const std::vector<std::pair<size_t, size_t>> named = cells(line.substr(0, colon));
    size_t changed = 0;
    for (const auto& [at, n] : named) changed += changedBytes(at, n);
    if (!named.empty() && !changed) return "taken, it left " + Utf8(line.substr(0, colon)) + " as it was, which it named";
  }
  for (size_t i = 0; i < size; ++i) {
    if (!differs(i)) continue;
    const bool named = std::any_of(told.begin(), told.end(), [&](const auto& c) { return i >= c.first && i < c.first + c.second; });
    if (!named)
      return "taken, it changed what the button does not put back, named or not: the byte at offset " +
             std::to_string(i) + ", " + whose(i);
  }
  return "";
}

std::vector<std::u16string> UnchangedNamed(const std::u16string& boxText,
                                           const std::map<std::u16string, std::u16string>& before) {
  std::vector<std::u16string> out;
  if (Lower(boxText).find(u"changed automatically") == std::u16string::npos) return out;
  for (const std::u16string& line : Lines(boxText)) {
    const size_t colon = line.find(u": ");
    if (colon == std::u16string::npos) continue;
    const auto was = before.find(line.substr(0, colon));
    if (was != before.end() && was->second == line.substr(colon + 2)) out.push_back(line);
  }
  return out;
}

std::vector<std::u16string> UnaskedChanges(const std::u16string& question, const std::u16string& notice) {
  std::vector<std::u16string> out;
  if (Lower(notice).find(u"changed automatically") == std::u16string::npos) return out;
  const size_t changes = Lower(question).find(u"will be changed");
  if (changes == std::u16string::npos) return out;
  std::set<std::u16string> asked;
  for (const std::u16string& line : Lines(question.substr(changes)))
    if (const size_t colon = line.find(u": "); colon != std::u16string::npos) asked.insert(line.substr(0, colon));
  for (const std::u16string& line : Lines(notice))
    if (const size_t colon = line.find(u": "); colon != std::u16string::npos && !asked.count(line.substr(0, colon)))
      out.push_back(line);
  return out;
}

// Whether a static draws text (not a picture, a frame or an owner-drawn sample).
static bool DrawsText(HWND h) {
  if (ClassOf(h) != u"STATIC") return false;
  const DWORD type = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// How far text `t` stands above control `f`, or before it on its row (as
// LabelOf finds labels); -1 when it stands in neither place.
static long LabelDistance(const RECT& t, const RECT& f) {
  if (t.bottom <= f.top + 2 && t.bottom >= f.top - 24 && t.left < f.right && t.right > f.left)
    return std::max(0L, static_cast<long>(f.top - t.bottom));
  if (t.right <= f.left + 2 && t.right >= f.left - 40 && t.top < f.bottom && t.bottom > f.top)
    return std::max(0L, static_cast<long>(f.left - t.right));
  return -1;
}

std::string EmptyLabel(HWND control) {
  if (!DrawsText(control) || !IsWindowVisible(control) || !WindowText(control).empty()) return "";
  // It is the text nearest above a shown field or picture, or before it on
  // its row: where the label naming it stands. Buttons name themselves.
  HWND parent = GetParent(control);
  RECT r{};
  GetWindowRect(control, &r);
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == control || !IsWindowVisible(h) || DrawsText(h) || ClassOf(h) == u"BUTTON") continue;
    RECT f{};
    GetWindowRect(h, &f);
    const long distance = LabelDistance(r, f);
    if (distance < 0) continue;
    bool nearest = true;
    for (HWND t = GetWindow(parent, GW_CHILD); t && nearest; t = GetWindow(t, GW_HWNDNEXT)) {
      if (t == control || !IsWindowVisible(t) || !DrawsText(t)) continue;
      RECT o{};
      GetWindowRect(t, &o);
      const long d = LabelDistance(o, f);
      nearest = d < 0 || d > distance;
    }
    if (nearest) return "it stands as the label of " + std::to_string(GetDlgCtrlID(h)) + " and is shown with no words";
  }
  return "";
}

std::string EmptyList(HWND list) {
  if (ClassOf(list) != u"COMBOBOX" || (GetWindowLongW(list, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) return "";
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (count > 0 && SendMessageW(list, CB_GETCURSEL, 0, 0) < 0) return "it lists " + std::to_string(count) + " choices";
  if (count == 0 && IsWindowEnabled(list)) return "it is usable: it lists no choice at all";
  return "";
}

}  // namespace walk_check

}  // namespace tolv_show_sheet
