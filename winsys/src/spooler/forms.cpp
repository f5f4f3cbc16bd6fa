// Forms: the built-in paper sizes and the forms users and drivers add.
// EnumFormsW lists the built-in forms in the order of the DMPAPER_ codes (so
// form n is paper size n), then the added forms in the order they were added.
#include <algorithm>
#include <new>
#include <string>

#include "spooler_state.h"

namespace winsys::spooler {
namespace {

// Sizes in 1/1000 mm; an inch is 25400.
struct BuiltinForm {
  const char16_t* name;
  LONG width;
  LONG length;
};

constexpr LONG In(double inches) { return static_cast<LONG>(inches * 25400 + 0.5); }
constexpr LONG Mm(LONG millimetres) { return millimetres * 1000; }

// Paper sizes 1 to 118. The two reserved codes (48, 49) keep their places so
// that the list stays indexed by paper size.
const BuiltinForm kBuiltinForms[] = {
    {u"Letter", In(8.5), In(11)},                            // 1
    {u"Letter Small", In(8.5), In(11)},                      // 2
    {u"Tabloid", In(11), In(17)},                            // 3
    {u"Ledger", In(17), In(11)},                             // 4
    {u"Legal", In(8.5), In(14)},                             // 5
    {u"Statement", In(5.5), In(8.5)},                        // 6
    {u"Executive", In(7.25), In(10.5)},                      // 7
    {u"A3", Mm(297), Mm(420)},                               // 8
    {u"A4", Mm(210), Mm(297)},                               // 9
    {u"A4 Small", Mm(210), Mm(297)},                         // 10
    {u"A5", Mm(148), Mm(210)},                               // 11
    {u"B4 (JIS)", Mm(257), Mm(364)},                         // 12
    {u"B5 (JIS)", Mm(182), Mm(257)},                         // 13
    {u"Folio", In(8.5), In(13)},                             // 14
    {u"Quarto", Mm(215), Mm(275)},                           // 15
    {u"10x14", In(10), In(14)},                              // 16
    {u"11x17", In(11), In(17)},                              // 17
    {u"Note", In(8.5), In(11)},                              // 18
    {u"Envelope #9", In(3.875), In(8.875)},                  // 19
    {u"Envelope #10", In(4.125), In(9.5)},                   // 20
    {u"Envelope #11", In(4.5), In(10.375)},                  // 21
    {u"Envelope #12", In(4.75), In(11)},                     // 22
    {u"Envelope #14", In(5), In(11.5)},                      // 23
    {u"C size sheet", In(17), In(22)},                       // 24
    {u"D size sheet", In(22), In(34)},                       // 25
    {u"E size sheet", In(34), In(44)},                       // 26
    {u"Envelope DL", Mm(110), Mm(220)},                      // 27
    {u"Envelope C5", Mm(162), Mm(229)},                      // 28
    {u"Envelope C3", Mm(324), Mm(458)},                      // 29
    {u"Envelope C4", Mm(229), Mm(324)},                      // 30
    {u"Envelope C6", Mm(114), Mm(162)},                      // 31
    {u"Envelope C65", Mm(114), Mm(229)},                     // 32
    {u"Envelope B4", Mm(250), Mm(353)},                      // 33
    {u"Envelope B5", Mm(176), Mm(250)},                      // 34
    {u"Envelope B6", Mm(176), Mm(125)},                      // 35
    {u"Envelope", Mm(110), Mm(230)},                         // 36
    {u"Envelope Monarch", In(3.875), In(7.5)},               // 37
    {u"6 3/4 Envelope", In(3.625), In(6.5)},                 // 38
    {u"US Std Fanfold", In(14.875), In(11)},                 // 39
    {u"German Std Fanfold", In(8.5), In(12)},                // 40
    {u"German Legal Fanfold", In(8.5), In(13)},              // 41
    {u"B4 (ISO)", Mm(250), Mm(353)},                         // 42
    {u"Japanese Postcard", Mm(100), Mm(148)},                // 43
    {u"9x11", In(9), In(11)},                                // 44
    {u"10x11", In(10), In(11)},                              // 45
    {u"15x11", In(15), In(11)},                              // 46
    {u"Envelope Invite", Mm(220), Mm(220)},                  // 47
    {u"Reserved48", Mm(1), Mm(1)},                           // 48
    {u"Reserved49", Mm(1), Mm(1)},                           // 49
    {u"Letter Extra", In(9.5), In(12)},                      // 50
    {u"Legal Extra", In(9.5), In(15)},                       // 51
    {u"Tabloid Extra", In(11.69), In(18)},                   // 52
    {u"A4 Extra", In(9.27), In(12.69)},                      // 53
    {u"Letter Transverse", In(8.5), In(11)},                 // 54
    {u"A4 Transverse", Mm(210), Mm(297)},                    // 55
    {u"Letter Extra Transverse", In(9.5), In(12)},           // 56
    {u"Super A", Mm(227), Mm(356)},                          // 57
    {u"Super B", Mm(305), Mm(487)},                          // 58
    {u"Letter Plus", In(8.5), In(12.69)},                    // 59
    {u"A4 Plus", Mm(210), Mm(330)},                          // 60
    {u"A5 Transverse", Mm(148), Mm(210)},                    // 61
    {u"B5 (JIS) Transverse", Mm(182), Mm(257)},              // 62
    {u"A3 Extra", Mm(322), Mm(445)},                         // 63
    {u"A5 Extra", Mm(174), Mm(235)},                         // 64
    {u"B5 (ISO) Extra", Mm(201), Mm(276)},                   // 65
    {u"A2", Mm(420), Mm(594)},                               // 66
    {u"A3 Transverse", Mm(297), Mm(420)},                    // 67
    {u"A3 Extra Transverse", Mm(322), Mm(445)},              // 68
    {u"Japanese Double Postcard", Mm(200), Mm(148)},         // 69
    {u"A6", Mm(105), Mm(148)},                               // 70
    {u"Japanese Envelope Kaku #2", Mm(240), Mm(332)},        // 71
    {u"Japanese Envelope Kaku #3", Mm(216), Mm(277)},        // 72
    {u"Japanese Envelope Chou #3", Mm(120), Mm(235)},        // 73
    {u"Japanese Envelope Chou #4", Mm(90), Mm(205)},         // 74
    {u"Letter Rotated", In(11), In(8.5)},                    // 75
    {u"A3 Rotated", Mm(420), Mm(297)},                       // 76
    {u"A4 Rotated", Mm(297), Mm(210)},                       // 77
    {u"A5 Rotated", Mm(210), Mm(148)},                       // 78
    {u"B4 (JIS) Rotated", Mm(364), Mm(257)},                 // 79
    {u"B5 (JIS) Rotated", Mm(257), Mm(182)},                 // 80
    {u"Japanese Postcard Rotated", Mm(148), Mm(100)},        // 81
    {u"Double Japan Postcard Rotated", Mm(148), Mm(200)},    // 82
    {u"A6 Rotated", Mm(148), Mm(105)},                       // 83
    {u"Japan Envelope Kaku #2 Rotated", Mm(332), Mm(240)},   // 84
    {u"Japan Envelope Kaku #3 Rotated", Mm(277), Mm(216)},   // 85
    {u"Japan Envelope Chou #3 Rotated", Mm(235), Mm(120)},   // 86
    {u"Japan Envelope Chou #4 Rotated", Mm(205), Mm(90)},    // 87
    {u"B6 (JIS)", Mm(128), Mm(182)},                         // 88
    {u"B6 (JIS) Rotated", Mm(182), Mm(128)},                 // 89
    {u"12x11", In(12), In(11)},                              // 90
    {u"Japan Envelope You #4", Mm(105), Mm(235)},            // 91
    {u"Japan Envelope You #4 Rotated", Mm(235), Mm(105)},    // 92
    {u"PRC 16K", Mm(146), Mm(215)},                          // 93
    {u"PRC 32K", Mm(97), Mm(151)},                           // 94
    {u"PRC 32K(Big)", Mm(97), Mm(151)},                      // 95
    {u"PRC Envelope #1", Mm(102), Mm(165)},                  // 96
    {u"PRC Envelope #2", Mm(102), Mm(176)},                  // 97
    {u"PRC Envelope #3", Mm(125), Mm(176)},                  // 98
    {u"PRC Envelope #4", Mm(110), Mm(208)},                  // 99
    {u"PRC Envelope #5", Mm(110), Mm(220)},                  // 100
    {u"PRC Envelope #6", Mm(120), Mm(230)},                  // 101
    {u"PRC Envelope #7", Mm(160), Mm(230)},                  // 102
    {u"PRC Envelope #8", Mm(120), Mm(309)},                  // 103
    {u"PRC Envelope #9", Mm(229), Mm(324)},                  // 104
    {u"PRC Envelope #10", Mm(324), Mm(458)},                 // 105
    {u"PRC 16K Rotated", Mm(215), Mm(146)},                  // 106
    {u"PRC 32K Rotated", Mm(151), Mm(97)},                   // 107
    {u"PRC 32K(Big) Rotated", Mm(151), Mm(97)},              // 108
    {u"PRC Envelope #1 Rotated", Mm(165), Mm(102)},          // 109
    {u"PRC Envelope #2 Rotated", Mm(176), Mm(102)},          // 110
    {u"PRC Envelope #3 Rotated", Mm(176), Mm(125)},          // 111
    {u"PRC Envelope #4 Rotated", Mm(208), Mm(110)},          // 112
    {u"PRC Envelope #5 Rotated", Mm(220), Mm(110)},          // 113
    {u"PRC Envelope #6 Rotated", Mm(230), Mm(120)},          // 114
    {u"PRC Envelope #7 Rotated", Mm(230), Mm(160)},          // 115
    {u"PRC Envelope #8 Rotated", Mm(309), Mm(120)},          // 116
    {u"PRC Envelope #9 Rotated", Mm(324), Mm(229)},          // 117
    {u"PRC Envelope #10 Rotated", Mm(458), Mm(324)},         // 118
};
static_assert(sizeof(kBuiltinForms) / sizeof(kBuiltinForms[0]) == 118, "one built-in form per paper size 1..118");

// The longest form name a form may have (characters, without the NUL).
constexpr size_t kMaxFormName = 31;

Form MakeBuiltin(const BuiltinForm& b) {
  Form f;
  f.name = b.name;
  f.flags = FORM_BUILTIN;
  f.size = SIZEL{b.width, b.length};
  f.imageable = RECTL{0, 0, b.width, b.length};
  return f;
}

// The built-in forms, made once: drivers list the forms at every query.
const std::vector<Form>& BuiltinForms() {
  static const std::vector<Form>* forms = [] {
    auto* made = new std::vector<Form>;
    for (const auto& b : kBuiltinForms) made->push_back(MakeBuiltin(b));
    return made;
  }();
  return *forms;
}

// The whole list as EnumFormsW gives it: the built-in forms, then the user's.
std::vector<const Form*> AllForms(const State& s) {
  std::vector<const Form*> all;
  all.reserve(BuiltinForms().size() + s.userForms.size());
  for (const Form& f : BuiltinForms()) all.push_back(&f);
  for (const Form& f : s.userForms) all.push_back(&f);
  return all;
}

const BuiltinForm* FindBuiltin(std::u16string_view name) {
  for (const auto& b : kBuiltinForms)
    if (internal::EqualNoCase(b.name, name)) return &b;
  return nullptr;
}

std::vector<Form>::iterator FindUserForm(State& s, std::u16string_view name) {
  return std::find_if(s.userForms.begin(), s.userForms.end(),
                      [&](const Form& f) { return internal::EqualNoCase(f.name, name); });
}

size_t FormInfoBytes(DWORD level) { return level == 1 ? sizeof(FORM_INFO_1W) : sizeof(FORM_INFO_2W); }

// Level 2 adds the form's keyword (its name in ANSI: form names are ASCII)
// and where its display name comes from: a built-in form's from the
// spooler's resources, in US English; a user form's is its name.
void PackForm(InfoPacker& pk, size_t index, const Form& f, DWORD level) {
  FORM_INFO_1W info{};
  info.Flags = f.flags;
  info.pName = pk.String(f.name);
  info.Size = f.size;
  info.ImageableArea = f.imageable;
  if (level == 1) {
    pk.Put(index, info);
    return;
  }
  FORM_INFO_2W two{};
  two.Flags = info.Flags;
  two.pName = info.pName;
  two.Size = info.Size;
  two.ImageableArea = info.ImageableArea;
  std::string keyword(f.name.begin(), f.name.end());
  two.pKeyword = static_cast<LPCSTR>(pk.Block(keyword.c_str(), keyword.size() + 1));
  if (f.flags == FORM_BUILTIN) {
    two.StringType = STRING_MUIDLL | STRING_LANGPAIR;
    two.pMuiDll = pk.String(u"localspl.dll");
    two.pDisplayName = two.pName;
    two.wLangId = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  } else {
    two.StringType = STRING_NONE;
  }
  pk.Put(index, two);
}

// Reads and checks a caller's FORM_INFO_1W: a name of 1 to 31 characters, a
// positive size, an imageable area inside the form, flags FORM_USER or
// FORM_PRINTER.
DWORD ReadForm(DWORD level, const BYTE* pForm, Form* out) {
  if (level != 1) return ERROR_INVALID_LEVEL;
  if (!pForm) return ERROR_INVALID_PARAMETER;
  FORM_INFO_1W info;
  std::memcpy(&info, pForm, sizeof info);
  if (info.Flags != FORM_USER && info.Flags != FORM_PRINTER) return ERROR_INVALID_PARAMETER;
  if (!info.pName || !*info.pName) return ERROR_INVALID_FORM_NAME;
  size_t length = internal::Length(info.pName);
  if (length > kMaxFormName) return ERROR_INVALID_FORM_NAME;
  if (info.Size.cx <= 0 || info.Size.cy <= 0) return ERROR_INVALID_FORM_SIZE;
  const RECTL& r = info.ImageableArea;
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > info.Size.cx ||
      r.bottom > info.Size.cy)
    return ERROR_INVALID_FORM_SIZE;
  out->name.assign(info.pName, length);
  out->flags = info.Flags;
  out->size = info.Size;
  out->imageable = r;
  return ERROR_SUCCESS;
}

// Form changes need a user who may administer the handle's printer.
std::shared_ptr<PrinterHandle> HandleForChange(State& s, HANDLE h, const char* function, DWORD* error) {
  auto handle = FindHandle(s, h, error, true);
  if (!handle) return nullptr;
  if (winsys::sim::Faulted(function, error)) return nullptr;
  if (handle->printer && handle->printer->denyFullAccess) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  // The local server's handle changes forms only with the right to
  // administer the server, asked for when it was opened.
  const ACCESS_MASK serverAdminister = SERVER_ACCESS_ADMINISTER | GENERIC_ALL | GENERIC_WRITE | MAXIMUM_ALLOWED;
  if (!handle->printer && !(handle->access & serverAdminister)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  return handle;
}

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                       LPDWORD pcReturned) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (!FindHandle(s, hPrinter, &error, true)) return Fail(error);
  if (winsys::sim::Faulted("EnumFormsW", &error)) return Fail(error);
  if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  const std::vector<const Form*> all = AllForms(s);
  size_t structBytes = all.size() * FormInfoBytes(Level);
  InfoPacker measure(nullptr, structBytes);
  for (size_t i = 0; i < all.size(); ++i) PackForm(measure, i, *all[i], Level);
  *pcbNeeded = static_cast<DWORD>(measure.Size());
  if (!CheckBuffer(pForm, cbBuf, measure.Size(), &error)) return Fail(error);
  InfoPacker write(pForm, structBytes);
  for (size_t i = 0; i < all.size(); ++i) PackForm(write, i, *all[i], Level);
  *pcReturned = static_cast<DWORD>(all.size());
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                     LPDWORD pcbNeeded) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (!FindHandle(s, hPrinter, &error, true)) return Fail(error);
  if (winsys::sim::Faulted("GetFormW", &error)) return Fail(error);
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  Form form;
  if (const BuiltinForm* b = FindBuiltin(pFormName)) {
    form = MakeBuiltin(*b);
  } else {
    auto it = FindUserForm(s, pFormName);
    if (it == s.userForms.end()) return Fail(ERROR_INVALID_FORM_NAME);
    form = *it;
  }
  InfoPacker measure(nullptr, FormInfoBytes(Level));
  PackForm(measure, 0, form, Level);
  *pcbNeeded = static_cast<DWORD>(measure.Size());
  if (!CheckBuffer(pForm, cbBuf, measure.Size(), &error)) return Fail(error);
  InfoPacker write(pForm, FormInfoBytes(Level));
  PackForm(write, 0, form, Level);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (!HandleForChange(s, hPrinter, "AddFormW", &error)) return Fail(error);
  Form form;
  if ((error = ReadForm(Level, pForm, &form)) != ERROR_SUCCESS) return Fail(error);
  if (FindBuiltin(form.name) || FindUserForm(s, form.name) != s.userForms.end()) return Fail(ERROR_FILE_EXISTS);
  s.userForms.push_back(form);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (!HandleForChange(s, hPrinter, "SetFormW", &error)) return Fail(error);
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  if (FindBuiltin(pFormName)) return Fail(ERROR_INVALID_PARAMETER);  // built-in forms are fixed
  auto it = FindUserForm(s, pFormName);
  if (it == s.userForms.end()) return Fail(ERROR_INVALID_FORM_NAME);
  Form form;
  if ((error = ReadForm(Level, pForm, &form)) != ERROR_SUCCESS) return Fail(error);
  // The form keeps its name: the structure's name must be the same form's.
  if (!winsys::internal::EqualNoCase(form.name, it->name)) return Fail(ERROR_INVALID_PARAMETER);
  it->flags = form.flags;
  it->size = form.size;
  it->imageable = form.imageable;
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (!HandleForChange(s, hPrinter, "DeleteFormW", &error)) return Fail(error);
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  if (FindBuiltin(pFormName)) return Fail(ERROR_INVALID_PARAMETER);
  auto it = FindUserForm(s, pFormName);
  if (it == s.userForms.end()) return Fail(ERROR_INVALID_FORM_NAME);
  s.userForms.erase(it);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}
