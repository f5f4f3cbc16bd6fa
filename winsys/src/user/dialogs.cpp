// Dialogs: templates (DLGTEMPLATE and DLGTEMPLATEEX) from resources or
// memory, creation with WM_INITDIALOG, modal and modeless dialogs, the
// dialog procedure's answers (DWLP_MSGRESULT or the value itself), the
// dialog manager's keys (Tab, arrows, Enter, Escape) and the item helpers.
#include <algorithm>
#include <cstring>
#include <functional>

#include "user_internal.h"
#include "winsys/sim.h"

namespace winsys::user {
namespace {

// v * num / den rounded to the nearest, halves away from zero.
int Scale(int v, int num, int den) {
  int64_t p = static_cast<int64_t>(v) * num;
  int64_t q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
  return static_cast<int>(q);
}

struct Units {
  std::mutex lock;
  sim::DialogBaseUnits units;
};
Units& U() {
  static auto* u = new Units;
  return *u;
}
internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(U().lock);
  U().units = sim::DialogBaseUnits{};
});

// Reads a template: every read is checked against the template's size.
struct Reader {
  const BYTE* base;
  size_t size;
  size_t pos = 0;
  bool ok = true;
  WORD Word() {
    if (pos + 2 > size) return ok = false, 0;
    WORD v = static_cast<WORD>(base[pos] | (base[pos + 1] << 8));
    pos += 2;
    return v;
  }
  DWORD Dword() {
    DWORD lo = Word();
    DWORD hi = Word();
    return lo | (hi << 16);
  }
  BYTE Byte() {
    if (pos + 1 > size) return ok = false, 0;
    return base[pos++];
  }
  std::u16string String() {
    std::u16string s;
    for (;;) {
      WORD c = Word();
      if (!ok || !c) return s;
      s.push_back(static_cast<char16_t>(c));
    }
  }
  // A name or an ordinal (0xFFFF then the number); `ordinal` is 0 for a name.
  std::u16string NameOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    if (pos + 2 > size) return ok = false, std::u16string();
    if (base[pos] == 0xFF && base[pos + 1] == 0xFF) {
      pos += 2;
      *ordinal = Word();
      return {};
    }
    return String();
  }
  void Align() { pos = (pos + 3) & ~static_cast<size_t>(3); }
};

struct ItemTemplate {
  DWORD helpId = 0, exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string cls;
  std::u16string title;
  WORD titleOrdinal = 0;
  const BYTE* data = nullptr;  // creation data (its first WORD is its size), or null
};

struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string cls, title, face;
  WORD clsOrdinal = 0;
  WORD pointSize = 0;
  WORD weight = FW_NORMAL;
  BYTE italic = 0, charSet = DEFAULT_CHARSET;
  std::vector<ItemTemplate> items;
};

const char16_t* ClassOfOrdinal(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
  }
  return nullptr;
}

bool Parse(const BYTE* bytes, size_t size, DialogTemplate& out) {
  Reader r{bytes, size};
  WORD version = r.Word();
  WORD signature = r.Word();
  bool ex = r.ok && version == 1 && signature == 0xFFFF;
  WORD count;
  if (ex) {
    r.Dword();  // help id
    out.exStyle = r.Dword();
    out.style = r.Dword();
  } else {
    r.pos = 0;
    out.style = r.Dword();
    out.exStyle = r.Dword();
  }
  count = r.Word();
  out.x = static_cast<short>(r.Word());
  out.y = static_cast<short>(r.Word());
  out.cx = static_cast<short>(r.Word());
  out.cy = static_cast<short>(r.Word());
  WORD ordinal;
  r.NameOrOrdinal(&ordinal);  // menu: headless dialogs have none
  out.cls = r.NameOrOrdinal(&out.clsOrdinal);
  out.title = r.String();
  if (out.style & DS_SETFONT) {
    out.pointSize = r.Word();
    if (ex) {
      out.weight = r.Word();
      out.italic = r.Byte();
      out.charSet = r.Byte();
    }
    out.face = r.String();
  }
  if (!r.ok) return false;
  for (WORD i = 0; i < count; ++i) {
    r.Align();
    ItemTemplate item;
    if (ex) {
      item.helpId = r.Dword();
      item.exStyle = r.Dword();
      item.style = r.Dword();
    } else {
      item.style = r.Dword();
      item.exStyle = r.Dword();
    }
    item.x = static_cast<short>(r.Word());
    item.y = static_cast<short>(r.Word());
    item.cx = static_cast<short>(r.Word());
    item.cy = static_cast<short>(r.Word());
    item.id = ex ? r.Dword() : r.Word();
    WORD clsOrdinal;
    item.cls = r.NameOrOrdinal(&clsOrdinal);
    if (clsOrdinal) {
      const char16_t* name = ClassOfOrdinal(clsOrdinal);
      if (!name) return false;
      item.cls = name;
    }
    item.title = r.NameOrOrdinal(&item.titleOrdinal);
    size_t extraAt = r.pos;
    WORD extra = r.Word();
    if (!r.ok || r.pos + extra > size) return false;
    if (extra) item.data = bytes + extraAt;
    r.pos += extra;
    out.items.push_back(std::move(item));
  }
  return r.ok;
}

HWND CreateFromTemplate(HINSTANCE instance, const BYTE* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                        bool modal) {
  DialogTemplate t;
  if (!bytes || !Parse(bytes, size, t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int bx, by;
  BaseUnits(bx, by);
  RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
  r = RECT{Scale(r.left, bx, 4), Scale(r.top, by, 8), Scale(r.right, bx, 4), Scale(r.bottom, by, 8)};
  DWORD style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD) && owner) {
    POINT o{0, 0};
    ClientToScreen(owner, &o);
    if (!(t.style & DS_ABSALIGN)) OffsetRect(&r, o.x, o.y);
  }
  if (t.style & DS_CENTER) OffsetRect(&r, (1024 - (r.right - r.left)) / 2 - r.left, (768 - (r.bottom - r.top)) / 2 - r.top);
  std::u16string cls = t.clsOrdinal ? std::u16string() : t.cls;
  LPCWSTR className = t.clsOrdinal ? MAKEINTATOM(t.clsOrdinal) : (cls.empty() ? u"#32770" : cls.c_str());
  DWORD exStyle = t.exStyle | ((t.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  HWND dlg = CreateWindowExW(exStyle, className, t.title.c_str(), style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, instance, nullptr);
  if (!dlg) return nullptr;
  auto w = Find(dlg);
  auto d = std::make_shared<DialogData>();
  d->modal = modal;
  d->proc = proc;
  d->baseX = bx;
  d->baseY = by;
  d->defId = 0;
  {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    w->dialog = d;
  }
  SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  // DS_SETFONT: the dialog makes the template's font and hands it to itself
  // and then to each control as it is made.
  if (t.style & DS_SETFONT) {
    LOGFONTW lf{};
    HDC screen = GetDC(nullptr);
    lf.lfHeight = -MulDiv(t.pointSize, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen) ReleaseDC(nullptr, screen);
    lf.lfWeight = t.weight;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charSet;
    lstrcpynW(lf.lfFaceName, t.face.c_str(), LF_FACESIZE);
    d->font = CreateFontIndirectW(&lf);
    if (d->font) SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    if (!IsWindow(dlg)) return nullptr;
  }
  for (const ItemTemplate& item : t.items) {
    RECT ir{Scale(item.x, bx, 4), Scale(item.y, by, 8), Scale(item.x + item.cx, bx, 4),
            Scale(item.y + item.cy, by, 8)};
    std::u16string title = item.title;
    if (item.titleOrdinal) {
      std::string n(1, '#');
      n += std::to_string(item.titleOrdinal);
      title.assign(n.begin(), n.end());
    }
    HWND c = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.cls.c_str(), title.c_str(),
                             item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                             item.data ? const_cast<BYTE*>(item.data) : nullptr);
    if (!IsWindow(dlg)) return nullptr;
    if (c && d->font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    // The template's default push button is the dialog's default, whichever
    // push button shows as the default while it has the focus.
    if (c && !d->defId && (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) d->defId = item.id;
    if (!c && !(t.style & DS_NOFAILCREATE)) {
      DestroyWindow(dlg);
      return nullptr;
    }
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  LRESULT focusIt = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  if (focusIt && first && IsWindow(first) && !d->ended) {
    SetFocus(first);
    if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(first, EM_SETSEL, 0, -1);
  }
  if ((t.style & WS_VISIBLE) && !d->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  return dlg;
}

// The template bytes of a dialog resource.
const BYTE* LoadTemplate(HINSTANCE instance, LPCWSTR name, size_t* size) {
  HRSRC res = FindResourceW(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(instance, res);
  *size = SizeofResource(instance, res);
  return static_cast<const BYTE*>(LockResource(data));
}

// A template in memory has no size of its own: the caller vouches for it.
constexpr size_t kIndirectLimit = 1u << 20;

INT_PTR RunModal(HINSTANCE instance, const BYTE* bytes, size_t size, HWND parent, DLGPROC proc, LPARAM param) {
  HWND owner = parent && parent != kDesktop ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND dlg = CreateFromTemplate(instance, bytes, size, owner, proc, param, true);
  if (!dlg) return -1;
  auto d = DialogOf(dlg);
  bool disabledOwner = false;
  if (owner && IsWindowEnabled(owner) && !d->ended) {
    EnableWindow(owner, FALSE);
    disabledOwner = true;
  }
  if (!d->ended && !(StyleOf(dlg) & WS_VISIBLE)) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  ModalLoop loop;
  loop.window = dlg;
  loop.finished = [dlg, d] { return d->ended || !IsWindow(dlg); };
  loop.cancel = [dlg] {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    if (auto dd = DialogOf(dlg); dd && !dd->ended) EndDialog(dlg, IDCANCEL);
  };
  RunModalLoop(loop);
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  INT_PTR result = d->result;
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

bool Special(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_INITDIALOG: case 0x0037 /* WM_QUERYDRAGICON */:
      return true;
  }
  return false;
}

bool Tabbable(HWND h) {
  DWORD s = StyleOf(h);
  return (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// The dialog's controls in tab order: children in creation order, the
// controls of WS_EX_CONTROLPARENT children (property pages) in their place.
void Controls(HWND parent, std::vector<HWND>& out) {
  for (const auto& c : Children(parent)) {
    DWORD ex;
    DWORD style;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      ex = c->exStyle;
      style = c->style;
    }
    if (ex & WS_EX_CONTROLPARENT) {
      if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) Controls(c->handle, out);
    } else {
      out.push_back(c->handle);
    }
  }
}

int DefaultId(HWND dlg) {
  LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

// Every control of `parent`, those of its nested dialogs (pages) among
// them, shown or not.
void AllControls(HWND parent, std::vector<HWND>& out) {
  for (const auto& c : Children(parent)) {
    DWORD ex;
    {
      std::lock_guard<std::recursive_mutex> g(T().lock);
      ex = c->exStyle;
    }
    if (ex & WS_EX_CONTROLPARENT) AllControls(c->handle, out);
    else out.push_back(c->handle);
  }
}

// The push button that shows as the default: a push button the dialog
// manager moved the focus to, else the dialog's default (DM_GETDEFID). One
// button of the dialog, its pages' included, shows as the default at a time.
void MoveDefault(HWND dlg, HWND focus) {
  // A page's (a nested dialog's) buttons and its dialog's are one set.
  while ((GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (StyleOf(dlg) & WS_CHILD) && GetParent(dlg))
    dlg = GetParent(dlg);
  LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
  std::vector<HWND> all;
  AllControls(dlg, all);
  HWND wanted = nullptr;
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    wanted = focus;
  } else if (const LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID) {
    wanted = GetDlgItem(dlg, LOWORD(def));
    for (size_t i = 0; !wanted && i < all.size(); ++i)
      if (IdOf(all[i]) == LOWORD(def)) wanted = all[i];
  }
  if (!wanted) return;
  for (HWND b : all)
    if (b != wanted && (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      SendMessageW(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  // An owner-drawn button keeps its kind: only a push button takes the style.
  if ((SendMessageW(wanted, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) &&
      (StyleOf(wanted) & BS_TYPEMASK) == BS_PUSHBUTTON)
    SendMessageW(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void FocusControl(HWND dlg, HWND c) {
  if (!c) return;
  if (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(c, EM_SETSEL, 0, -1);
  SetFocus(c);
  MoveDefault(dlg, c);
}

// The letter a control's text underlines ("&Printer's own fonts": P), or 0.
// "&&" is an ampersand shown, no mark.
WCHAR MnemonicOf(HWND c) {
  WCHAR text[256] = {};
  GetWindowTextW(c, text, 256);
  for (int i = 0; text[i]; ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return 0;
}

WCHAR Upper(WCHAR c) {
  return static_cast<WCHAR>(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))));
}

bool Usable(HWND c) {
  const DWORD s = StyleOf(c);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// A letter pressed with Alt, or alone where the focused control takes no
// characters: the next usable control after the focus whose text underlines
// it takes the focus; a button is pressed too (a check box toggles, a radio
// button is chosen), and a label or group box hands the focus to the first
// control after it that is neither. A letter two usable controls underline
// presses nothing: each press only moves the focus on to the next of them.
// False when no control underlines it.
bool PressMnemonic(HWND dlg, WCHAR letter) {
  if (!letter || letter == ' ' || letter < 0x20) return false;
  std::vector<HWND> all;
  Controls(dlg, all);
  if (all.empty()) return false;
  const auto focus = std::find(all.begin(), all.end(), GetFocus());
  const size_t start = focus == all.end() ? all.size() - 1 : static_cast<size_t>(focus - all.begin());
  const WCHAR wanted = Upper(letter);
  std::vector<HWND> marked;
  for (size_t step = 1; step <= all.size(); ++step) {
    HWND c = all[(start + step) % all.size()];
    if (Usable(c) && Upper(MnemonicOf(c)) == wanted) marked.push_back(c);
  }
  if (marked.empty()) return false;
  HWND c = marked.front();
  const LRESULT code = SendMessageW(c, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    size_t at = static_cast<size_t>(std::find(all.begin(), all.end(), c) - all.begin());
    HWND next = nullptr;
    for (size_t i = at + 1; i < all.size() && !next; ++i)
      if (Usable(all[i]) && !(SendMessageW(all[i], WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) next = all[i];
    if (next) SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return true;
  }
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), TRUE);
  if (marked.size() == 1 && (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
    SendMessageW(c, BM_CLICK, 0, 0);
  return true;
}

LRESULT DefaultDialogMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, const std::shared_ptr<DialogData>& d) {
  switch (msg) {
    case WM_NCDESTROY:
      if (d && d->font) {
        DeleteObject(d->font);
        d->font = nullptr;
      }
      break;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      if (!d) return 0;
      if (d->defId) return MAKELONG(d->defId, DC_HASDEFID);
      for (const auto& c : Children(h))
        if (SendMessageW(c->handle, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
          return MAKELONG(IdOf(c->handle), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      if (!d) return FALSE;
      int old = LOWORD(DefaultDialogMessage(h, DM_GETDEFID, 0, 0, d));
      HWND oldButton = old ? GetDlgItem(h, old) : nullptr;
      if (oldButton && (SendMessageW(oldButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageW(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      d->defId = static_cast<int>(wp);
      HWND button = GetDlgItem(h, static_cast<int>(wp));
      if (button && (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND next = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(h, GetFocus(), wp != 0);
      FocusControl(h, next);
      return 0;
    }
    case WM_ACTIVATE:
      if (d && LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(h, f)) d->savedFocus = f;
      } else if (d) {
        HWND f = d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(h, nullptr, FALSE);
        if (f) SetFocus(f);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND f = d && d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(h, nullptr, FALSE);
      if (f) SetFocus(f);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The dialog's background: the brush of its own WM_CTLCOLORDLG.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(h, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(h)));
      RECT client;
      if (wp && brush && GetClientRect(h, &client)) FillRect(reinterpret_cast<HDC>(wp), &client, brush);
      return 1;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

void FocusFromClick(HWND control) {
  SetFocus(control);
  // A field's check that kept the focus keeps the border where it was too.
  // (A combo box hands the focus on to its edit.)
  const HWND focus = GetFocus();
  if (focus != control && !IsChild(control, focus)) return;
  HWND dlg = GetParent(control);
  while (dlg && !DialogOf(dlg) && (StyleOf(dlg) & WS_CHILD)) dlg = GetParent(dlg);
  if (dlg && DialogOf(dlg)) MoveDefault(dlg, control);
}

std::shared_ptr<DialogData> DialogOf(HWND h) {
  auto w = Find(h);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  return w->dialog;
}

void BaseUnits(int& x, int& y) {
  std::lock_guard<std::mutex> g(U().lock);
  x = U().units.x;
  y = U().units.y;
}

LRESULT CALLBACK DialogClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcW(h, msg, wp, lp); }

}  // namespace winsys::user

namespace winsys::sim {
void SetDialogBaseUnits(const DialogBaseUnits& units) {
  std::lock_guard<std::mutex> g(user::U().lock);
  user::U().units = units;
}
}  // namespace winsys::sim

using namespace winsys::user;

extern "C" {

LRESULT WINAPI DefDlgProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = Find(h);
  if (!w) return 0;
  auto d = DialogOf(h);
  DLGPROC proc = nullptr;
  bool hasLongs = w->extra.size() >= static_cast<size_t>(DLGWINDOWEXTRA);
  if (hasLongs) {
    proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(h, DWLP_DLGPROC));
    SetWindowLongPtrW(h, DWLP_MSGRESULT, 0);
  }
  INT_PTR r = proc ? proc(h, msg, wp, lp) : 0;
  if (!IsWindow(h)) return r;
  if (Special(msg)) {
    if (r || msg == WM_INITDIALOG) return r;
  } else if (r) {
    return hasLongs ? GetWindowLongPtrW(h, DWLP_MSGRESULT) : 0;
  }
  return DefaultDialogMessage(h, msg, wp, lp, d);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  return CreateFromTemplate(instance, reinterpret_cast<const BYTE*>(tmpl), kIndirectLimit, parent, proc, param, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  const BYTE* bytes = LoadTemplate(instance, name, &size);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateFromTemplate(instance, bytes, size, parent, proc, param, false);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  return RunModal(instance, reinterpret_cast<const BYTE*>(tmpl), kIndirectLimit, parent, proc, param);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  size_t size = 0;
  const BYTE* bytes = LoadTemplate(instance, name, &size);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return RunModal(instance, bytes, size, parent, proc, param);
}

BOOL WINAPI EndDialog(HWND h, INT_PTR result) {
  auto w = FindOrFail(h);
  if (!w) return FALSE;
  auto d = DialogOf(h);
  if (!d) {
    SetLastError(ERROR_WINDOW_NOT_DIALOG);
    return FALSE;
  }
  d->ended = true;
  d->result = result;
  if (d->modal) {
    HWND owner = GetWindow(h, GW_OWNER);
    if (owner && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
  }
  ShowWindow(h, SW_HIDE);
  PostMessageW(h, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

BOOL WINAPI IsDialogMessageW(HWND dlg, LPMSG m) {
  if (!m || !dlg || (m->hwnd != dlg && !IsChild(dlg, m->hwnd))) return FALSE;
  if (m->message == WM_KEYDOWN) {
    LRESULT code = SendMessageW(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (m->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        SendMessageW(dlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return TRUE;
      case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        HWND next = GetNextDlgGroupItem(dlg, GetFocus(), m->wParam == VK_LEFT || m->wParam == VK_UP);
        if (next && next != GetFocus()) {
          SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
          LRESULT nextCode = SendMessageW(next, WM_GETDLGCODE, 0, 0);
          if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageW(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (wantsAll) break;
        HWND focus = GetFocus();
        int id;
        HWND button;
        if (focus && (code & DLGC_DEFPUSHBUTTON) && IsWindowEnabled(focus)) {
          id = IdOf(focus);
          button = focus;
        } else {
          id = DefaultId(dlg);
          button = GetDlgItem(dlg, id);
        }
        if (button && !IsWindowEnabled(button)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
      }
      case VK_ESCAPE: {
        if (wantsAll) break;
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
      }
    }
  }
  if (m->message == WM_SYSCHAR || m->message == WM_CHAR) {
    // A control that takes characters (an edit) keeps a letter typed
    // without Alt; otherwise the letter is a control's mnemonic.
    const LRESULT code = SendMessageW(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
    const bool forControl = m->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
    if (!forControl && PressMnemonic(dlg, static_cast<WCHAR>(m->wParam))) return TRUE;
  }
  TranslateMessage(m);
  DispatchMessageW(m);
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!FindOrFail(dlg)) return nullptr;
  std::vector<HWND> all;
  Controls(dlg, all);
  // A window inside a control (a combo box's field) stands for that control.
  while (ctl && std::find(all.begin(), all.end(), ctl) == all.end() && IsChild(dlg, ctl)) ctl = GetParent(ctl);
  std::vector<HWND> tabs;
  for (HWND c : all)
    if (Tabbable(c) || c == ctl) tabs.push_back(c);
  if (tabs.empty()) return nullptr;
  auto it = ctl ? std::find(tabs.begin(), tabs.end(), ctl) : tabs.end();
  size_t n = tabs.size();
  size_t start = it == tabs.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(it - tabs.begin());
  for (size_t step = 1; step <= n; ++step) {
    size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
    if (Tabbable(tabs[i])) return tabs[i];
  }
  return ctl;
}

HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!FindOrFail(dlg)) return nullptr;
  std::vector<HWND> all;
  Controls(dlg, all);
  auto it = std::find(all.begin(), all.end(), ctl);
  if (it == all.end()) {
    for (HWND c : all)
      if ((StyleOf(c) & WS_VISIBLE) && !(StyleOf(c) & WS_DISABLED)) return c;
    return nullptr;
  }
  // The group runs from a WS_GROUP control to the control before the next one.
  size_t at = static_cast<size_t>(it - all.begin());
  size_t first = at;
  while (first > 0 && !(StyleOf(all[first]) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < all.size() && !(StyleOf(all[last]) & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step <= n; ++step) {
    size_t i = first + (previous ? (at - first + n - step % n) % n : (at - first + step) % n);
    DWORD s = StyleOf(all[i]);
    if ((s & WS_VISIBLE) && !(s & WS_DISABLED)) return all[i];
  }
  return ctl;
}

HWND WINAPI GetDlgItem(HWND dlg, int id) {
  if (!FindOrFail(dlg)) return nullptr;
  for (const auto& c : Children(dlg)) {
    std::lock_guard<std::recursive_mutex> g(T().lock);
    if (static_cast<int>(c->id) == id) return c->handle;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND h) {
  auto w = FindOrFail(h);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> g(T().lock);
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dlg, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dlg, int id, LPWSTR buffer, int max) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (buffer && max > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, buffer, max));
}

BOOL WINAPI SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string text(s.begin(), s.end());
  return SetDlgItemTextW(dlg, id, text.c_str());
}

UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buffer[64];
  HWND c = GetDlgItem(dlg, id);
  if (!c) return 0;
  GetWindowTextW(c, buffer, 64);
  // Leading blanks, an optional minus, digits; translation stops at the first other character.
  const WCHAR* p = buffer;
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  if (isSigned && (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dlg, int first, int last, int check) {
  if (!FindOrFail(dlg)) return FALSE;
  for (const auto& c : Children(dlg)) {
    int id = IdOf(c->handle);
    if (id >= first && id <= last) SendMessageW(c->handle, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageW(c, msg, wp, lp) : 0;
}

BOOL WINAPI MapDialogRect(HWND dlg, LPRECT r) {
  auto d = DialogOf(dlg);
  if (!d) {
    SetLastError(FindOrFail(dlg) ? ERROR_WINDOW_NOT_DIALOG : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!r) return FALSE;
  r->left = Scale(r->left, d->baseX, 4);
  r->right = Scale(r->right, d->baseX, 4);
  r->top = Scale(r->top, d->baseY, 8);
  r->bottom = Scale(r->bottom, d->baseY, 8);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  int x, y;
  BaseUnits(x, y);
  return MAKELONG(x, y);
}

}  // extern "C"
