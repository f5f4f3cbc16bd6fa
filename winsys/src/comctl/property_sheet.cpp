// Property sheets: pages (CreatePropertySheetPageW, DestroyPropertySheetPage)
// and the sheet frame (PropertySheetW) with its tab control, OK, Cancel, Apply
// (12321) and Help buttons or a wizard's Back, Next and Finish. A page's
// window is made the first time it is shown; the PSN_ notifications go to the
// pages in Windows' order and their answers (DWLP_MSGRESULT) are honoured.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "comctl_internal.h"
#include "property_sheet.h"
#include "winsys/sim.h"

namespace winsys::comctl {

namespace {

// The sheet's own controls (their ids are what applications look for).
constexpr int IDC_TABCONTROL = 0x3020;
constexpr int IDC_APPLYNOW = 0x3021;  // 12321
constexpr int IDC_BACK = 0x3023;
constexpr int IDC_NEXT = 0x3024;
constexpr int IDC_FINISH = 0x3025;

// What stands behind an HPROPSHEETPAGE: the caller's description, copied with
// whatever it appended past the structure, and its strings.
struct PageRecord {
  std::vector<unsigned char> bytes;
  std::u16string templateName, title;
  PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

std::mutex g_pagesLock;
std::set<PageRecord*> g_pages;

internal::ResetHook g_reset([] {
  std::set<PageRecord*> gone;
  {
    std::lock_guard<std::mutex> g(g_pagesLock);
    gone.swap(g_pages);
  }
  for (PageRecord* p : gone) delete p;
});
sim::LeakReporterRegistration g_leaks("property sheet page", [] {
  std::vector<std::string> lines;
  std::lock_guard<std::mutex> g(g_pagesLock);
  for (PageRecord* p : g_pages) {
    char line[96];
    snprintf(line, sizeof line, "page %p (never given to a sheet nor destroyed)", static_cast<void*>(p));
    lines.push_back(line);
  }
  return lines;
});

PageRecord* RecordOf(HPROPSHEETPAGE h) {
  auto* p = reinterpret_cast<PageRecord*>(h);
  std::lock_guard<std::mutex> g(g_pagesLock);
  return g_pages.count(p) ? p : nullptr;
}

UINT CallPageCallback(PageRecord* r, UINT msg) {
  PROPSHEETPAGEW* psp = r->psp();
  if (!(psp->dwFlags & PSP_USECALLBACK) || !psp->pfnCallback) return 1;
  return psp->pfnCallback(nullptr, msg, psp);
}

std::u16string ResourceText(HINSTANCE instance, LPCWSTR text) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return text;
  WCHAR buf[256];
  int n = LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buf, 256);
  return std::u16string(buf, buf + (n > 0 ? n : 0));
}

// ---- dialog templates ----

bool IsExTemplate(const BYTE* t) { return t[0] == 1 && t[1] == 0 && t[2] == 0xFF && t[3] == 0xFF; }

uint16_t Read16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The caption of a template (after its menu and class), or empty.
std::u16string TemplateCaption(const BYTE* t, size_t size) {
  size_t pos = IsExTemplate(t) ? 26 : 18;
  for (int field = 0; field < 2; ++field) {  // menu, class
    if (pos + 2 > size) return {};
    uint16_t first = Read16(t + pos);
    if (first == 0) pos += 2;
    else if (first == 0xFFFF) pos += 4;
    else {
      while (pos + 2 <= size && Read16(t + pos)) pos += 2;
      pos += 2;
    }
  }
  std::u16string caption;
  while (pos + 2 <= size && Read16(t + pos)) {
    caption += static_cast<char16_t>(Read16(t + pos));
    pos += 2;
  }
  return caption;
}

void TemplateSize(const BYTE* t, int* cx, int* cy) {
  size_t at = IsExTemplate(t) ? 22 : 14;
  *cx = static_cast<int16_t>(Read16(t + at));
  *cy = static_cast<int16_t>(Read16(t + at + 2));
}

// The bytes of a page's resource template, or null (indirect templates have
// no size of their own: *size is 0 then).
const BYTE* PageTemplate(PROPSHEETPAGEW* psp, size_t* size) {
  *size = 0;
  if (psp->dwFlags & PSP_DLGINDIRECT) return reinterpret_cast<const BYTE*>(psp->pResource);
  HRSRC res = FindResourceW(psp->hInstance, psp->pszTemplate, RT_DIALOG);
  if (!res) return nullptr;
  *size = SizeofResource(psp->hInstance, res);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(psp->hInstance, res)));
  return *size >= 26 ? bytes : nullptr;
}

// A page is a child of the sheet, whatever its template says.
DWORD PageStyle(DWORD style) {
  return (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME)) |
         WS_CHILD | WS_TABSTOP | DS_3DLOOK | DS_CONTROL;
}

// ---- the sheet ----

struct SheetPage {
  PageRecord* record = nullptr;
  HWND window = nullptr;
  bool failed = false;
};

struct Sheet {
  HWND hwnd = nullptr;
  PROPSHEETHEADERW header{};
  std::u16string caption;
  bool wizard = false;
  std::vector<SheetPage> pages;
  int current = -1;
  int start = 0;
  std::set<HWND> changed;
  bool applied = false;
  bool ended = false;
  INT_PTR result = 0;
  INT_PTR restart = 0;  // ID_PSRESTARTWINDOWS / ID_PSREBOOTSYSTEM asked by a page
  HWND tab = nullptr;
  RECT pageRect{};
};

std::mutex g_sheetsLock;
std::map<HWND, Sheet*> g_sheets;

Sheet* SheetOf(HWND h) {
  std::lock_guard<std::mutex> g(g_sheetsLock);
  auto it = g_sheets.find(h);
  return it == g_sheets.end() ? nullptr : it->second;
}

LRESULT SendNotify(Sheet& s, HWND page, UINT code, LPARAM lParam) {
  if (!page || !IsWindow(page)) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

HWND Button(Sheet& s, int id) { return GetDlgItem(s.hwnd, id); }

void EnableButton(Sheet& s, int id, bool enable) {
  if (HWND b = Button(s, id)) EnableWindow(b, enable);
}

bool CreatePage(Sheet& s, int index) {
  SheetPage& p = s.pages[static_cast<size_t>(index)];
  if (p.window) return true;
  if (p.failed) return false;
  PROPSHEETPAGEW* psp = p.record->psp();
  if (!CallPageCallback(p.record, PSPCB_CREATE)) {
    p.failed = true;
    return false;
  }
  size_t size = 0;
  const BYTE* bytes = PageTemplate(psp, &size);
  HWND w = nullptr;
  if (bytes && size) {
    std::vector<BYTE> copy(bytes, bytes + size);
    size_t at = IsExTemplate(copy.data()) ? 12 : 0;
    DWORD style = static_cast<DWORD>(copy[at] | (copy[at + 1] << 8) | (copy[at + 2] << 16)) |
                  (static_cast<DWORD>(copy[at + 3]) << 24);
    style = PageStyle(style);
    for (int i = 0; i < 4; ++i) copy[at + static_cast<size_t>(i)] = static_cast<BYTE>(style >> (8 * i));
    w = CreateDialogIndirectParamW(psp->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), s.hwnd,
                                   psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp));
  } else if (bytes) {
    w = CreateDialogIndirectParamW(psp->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(bytes), s.hwnd, psp->pfnDlgProc,
                                   reinterpret_cast<LPARAM>(psp));
    if (w) SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(PageStyle(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)))));
  }
  if (!w || !IsWindow(s.hwnd)) {
    p.failed = true;
    return false;
  }
  p.window = w;
  if (s.tab && !s.wizard)
    if (auto page = user::Find(w)) {
      std::lock_guard<std::recursive_mutex> g(user::T().lock);
      page->onTab = true;
    }
  // The page stands right after the tab strip: Tab goes from the strip into
  // the page and from its last control on to the sheet's buttons.
  SetWindowPos(w, s.tab ? s.tab : HWND_TOP, s.pageRect.left, s.pageRect.top, s.pageRect.right - s.pageRect.left,
               s.pageRect.bottom - s.pageRect.top, SWP_NOACTIVATE);
  return true;
}

// Shows page `index` (made on first use) and, unless `quiet`, tells it
// PSN_SETACTIVE first; while it is told, the sheet has no current page.
bool SetActive(Sheet& s, int index, bool quiet = false) {
  if (index < 0 || index >= static_cast<int>(s.pages.size())) return false;
  if (!CreatePage(s, index)) return false;
  HWND page = s.pages[static_cast<size_t>(index)].window;
  int previous = s.current;
  if (!quiet) {
    s.current = -1;
    SendNotify(s, page, PSN_SETACTIVE, 0);
  }
  s.current = index;
  if (s.tab) SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (previous >= 0 && previous != index) {
    if (HWND old = s.pages[static_cast<size_t>(previous)].window) ShowWindow(old, SW_HIDE);
  }
  ShowWindow(page, SW_SHOW);
  // The page hidden leaves its place to the sheet, which paints its own
  // background there: the page shown over it paints after it, all of it.
  if (previous >= 0 && previous != index) RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  bool help = (s.pages[static_cast<size_t>(index)].record->psp()->dwFlags & PSP_HASHELP) != 0;
  EnableButton(s, IDHELP, help);
  return true;
}

// PSN_KILLACTIVE to the current page: false when it refuses to be left.
bool KillActive(Sheet& s) {
  if (s.current < 0) return true;
  return SendNotify(s, s.pages[static_cast<size_t>(s.current)].window, PSN_KILLACTIVE, 0) == 0;
}

// PSN_APPLY to every page made so far; false when one refuses.
bool ApplyAll(Sheet& s, bool ok) {
  for (size_t i = 0; i < s.pages.size(); ++i) {
    HWND page = s.pages[i].window;
    if (!page) continue;
    LRESULT r = SendNotify(s, page, PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    if (r == PSNRET_INVALID) {
      // The refusing page is shown as it is, without PSN_SETACTIVE.
      SetActive(s, static_cast<int>(i), true);
      return false;
    }
  }
  s.changed.clear();
  s.applied = true;
  EnableButton(s, IDC_APPLYNOW, false);
  return true;
}

void End(Sheet& s, INT_PTR result) {
  s.ended = true;
  s.result = result;
}

void Cancel(Sheet& s, bool closeBox) {
  if (s.current >= 0 && SendNotify(s, s.pages[static_cast<size_t>(s.current)].window, PSN_QUERYCANCEL, 0)) return;
  for (const SheetPage& p : s.pages)
    if (p.window) SendNotify(s, p.window, PSN_RESET, closeBox ? TRUE : FALSE);
  End(s, s.applied ? (s.restart ? s.restart : 1) : 0);
}

int PageIndexOf(Sheet& s, HPROPSHEETPAGE h) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (reinterpret_cast<HPROPSHEETPAGE>(s.pages[i].record) == h) return static_cast<int>(i);
  return -1;
}

int PageIndexOfWindow(Sheet& s, HWND page) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (s.pages[i].window == page && page) return static_cast<int>(i);
  return -1;
}

// A wizard page's answer to PSN_WIZNEXT / PSN_WIZBACK: 0 the neighbour, -1
// stay, otherwise the template id of the page to go to.
int WizardTarget(Sheet& s, LRESULT answer, int neighbour) {
  if (answer == -1) return -1;
  if (answer == 0) return neighbour;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    PROPSHEETPAGEW* psp = s.pages[i].record->psp();
    if (!(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
        reinterpret_cast<LRESULT>(psp->pszTemplate) == answer)
      return static_cast<int>(i);
  }
  return -1;
}

void Command(Sheet& s, int id) {
  HWND current = s.current >= 0 ? s.pages[static_cast<size_t>(s.current)].window : nullptr;
  switch (id) {
    case IDOK:
      if (!KillActive(s) || !ApplyAll(s, true)) return;
      End(s, s.restart ? s.restart : 1);
      return;
    case IDCANCEL:
      Cancel(s, false);
      return;
    case IDC_APPLYNOW:
      if (KillActive(s)) ApplyAll(s, false);
      return;
    case IDHELP:
      SendNotify(s, current, PSN_HELP, 0);
      return;
    case IDC_NEXT:
    case IDC_BACK: {
      const bool next = id == IDC_NEXT;
      int target = WizardTarget(s, SendNotify(s, current, next ? PSN_WIZNEXT : PSN_WIZBACK, 0),
                                s.current + (next ? 1 : -1));
      if (target < 0 || target >= static_cast<int>(s.pages.size()) || !KillActive(s)) return;
      SetActive(s, target);
      return;
    }
    case IDC_FINISH:
      if (SendNotify(s, current, PSN_WIZFINISH, 0)) return;
      End(s, 1);
      return;
  }
}

// A button of the sheet's bottom row, 50 by 14 dialog units, its left edge
// `left` pixels from the sheet's.
void MakeButtonAt(Sheet& s, int id, const char16_t* text, int left, DWORD style, bool visible) {
  RECT r{0, 0, 50, 14};
  MapDialogRect(s.hwnd, &r);
  RECT client;
  GetClientRect(s.hwnd, &client);
  const int height = r.bottom - r.top;
  CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_TABSTOP | style | (visible ? WS_VISIBLE : 0), left,
                  client.bottom - height - 7, r.right - r.left, height, s.hwnd,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// The same with its left edge `x` dialog units from the sheet's.
void MakeButton(Sheet& s, int id, const char16_t* text, int x, DWORD style, bool visible) {
  RECT r{x, 0, x, 0};
  MapDialogRect(s.hwnd, &r);
  MakeButtonAt(s, id, text, r.left, style, visible);
}

// OK, Cancel, Apply and Help stand in that order at the sheet's right edge,
// lined up with the tab control; a button the sheet does not show (Apply
// under PSH_NOAPPLYNOW, Help when no page has help) keeps no place in the
// row, so the others close up to the right.
void MakePropertySheetButtons(Sheet& s, bool help) {
  struct Row {
    int id;
    const char16_t* text;
    DWORD style;
    bool shown;
  };
  const Row rows[] = {{IDOK, u"OK", BS_DEFPUSHBUTTON, true},
                      {IDCANCEL, u"Cancel", 0, true},
                      {IDC_APPLYNOW, u"&Apply", 0, !(s.header.dwFlags & PSH_NOAPPLYNOW)},
                      {IDHELP, u"Help", 0, help}};
  RECT unit{7, 0, 50, 4};  // the right margin, a button's width and the gap between two
  MapDialogRect(s.hwnd, &unit);
  RECT client;
  GetClientRect(s.hwnd, &client);
  int shown = 0;
  for (const Row& r : rows) shown += r.shown ? 1 : 0;
  const int step = unit.right + unit.bottom;
  int left = client.right - unit.left - shown * step + unit.bottom;
  for (const Row& r : rows) {
    // A hidden button stands where the next shown one does.
    MakeButtonAt(s, r.id, r.text, left, r.style, r.shown);
    if (r.shown) left += step;
  }
  // OK is the sheet's default, as its template's default push button would
  // be: the border comes back to it from whichever button the focus left.
  SendMessageW(s.hwnd, DM_SETDEFID, IDOK, 0);
}

void BuildFrame(Sheet& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  RECT margin{7, 7, 7, 28};
  MapDialogRect(s.hwnd, &margin);
  RECT tabRect{margin.left, margin.top, client.right - margin.right, client.bottom - margin.bottom};
  s.tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_CLIPSIBLINGS | (s.wizard ? 0 : WS_VISIBLE) | WS_TABSTOP,
                          tabRect.left, tabRect.top, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top,
                          s.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TABCONTROL)), nullptr, nullptr);
  for (size_t i = 0; i < s.pages.size(); ++i) {
    PROPSHEETPAGEW* psp = s.pages[i].record->psp();
    std::u16string text;
    if (psp->dwFlags & PSP_USETITLE) {
      text = ResourceText(psp->hInstance, psp->pszTitle);
    } else {
      size_t size = 0;
      if (const BYTE* t = PageTemplate(psp, &size)) text = TemplateCaption(t, size ? size : 4096);
    }
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text.data();
    item.lParam = static_cast<LPARAM>(i);
    if (s.tab) SendMessageW(s.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  s.pageRect = RECT{0, 0, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top};
  if (s.tab && !s.wizard) SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.pageRect));
  OffsetRect(&s.pageRect, tabRect.left, tabRect.top);
  bool help = (s.header.dwFlags & PSH_HASHELP) != 0;
  for (const SheetPage& p : s.pages) help = help || (p.record->psp()->dwFlags & PSP_HASHELP);
  if (s.wizard) {
    MakeButton(s, IDC_BACK, u"< &Back", 20, 0, true);
    MakeButton(s, IDC_NEXT, u"&Next >", 72, BS_DEFPUSHBUTTON, true);
    MakeButton(s, IDC_FINISH, u"Finish", 72, 0, false);
    MakeButton(s, IDCANCEL, u"Cancel", 130, 0, true);
    MakeButton(s, IDHELP, u"&Help", 182, 0, help);
    EnableButton(s, IDC_BACK, false);
  } else {
    MakePropertySheetButtons(s, help);
    EnableButton(s, IDC_APPLYNOW, false);
  }
}

INT_PTR CALLBACK SheetDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Sheet* s = msg == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lp) : SheetOf(h);
  if (!s) return FALSE;
  auto answer = [h](LRESULT value) {
    SetWindowLongPtrW(h, DWLP_MSGRESULT, value);
    return TRUE;
  };
  switch (msg) {
    case WM_INITDIALOG: {
      s->hwnd = h;
      {
        std::lock_guard<std::mutex> g(g_sheetsLock);
        g_sheets[h] = s;
      }
      BuildFrame(*s);
      if (!SetActive(*s, s->start)) {
        for (size_t i = 0; i < s->pages.size() && s->current < 0; ++i) SetActive(*s, static_cast<int>(i));
      }
      return FALSE;
    }
    case WM_COMMAND: {
      // A command of a control on the current page (Enter on the page's
      // push button is told to the sheet, whose keys the dialog manager
      // reads) is the page's.
      HWND from = reinterpret_cast<HWND>(lp);
      HWND page = s->current >= 0 ? s->pages[static_cast<size_t>(s->current)].window : nullptr;
      if (from && page && IsChild(page, from)) {
        SendMessageW(page, WM_COMMAND, wp, lp);
        return TRUE;
      }
      if (HIWORD(wp) == BN_CLICKED || lp == 0) Command(*s, LOWORD(wp));
      return TRUE;
    }
    case WM_CLOSE:
      Cancel(*s, true);
      return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (!hdr || hdr->hwndFrom != s->tab) return FALSE;
      if (hdr->code == TCN_SELCHANGING) return answer(KillActive(*s) ? FALSE : TRUE);
      if (hdr->code == TCN_SELCHANGE) SetActive(*s, static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0)));
      return TRUE;
    }
    case PSM_CHANGED:
      if (PageIndexOfWindow(*s, reinterpret_cast<HWND>(wp)) >= 0) s->changed.insert(reinterpret_cast<HWND>(wp));
      EnableButton(*s, IDC_APPLYNOW, true);
      return answer(TRUE);
    case PSM_UNCHANGED:
      s->changed.erase(reinterpret_cast<HWND>(wp));
      if (s->changed.empty()) EnableButton(*s, IDC_APPLYNOW, false);
      return answer(TRUE);
    case PSM_SETCURSEL: {
      int index = lp ? PageIndexOf(*s, reinterpret_cast<HPROPSHEETPAGE>(lp)) : static_cast<int>(wp);
      if (index < 0 || index >= static_cast<int>(s->pages.size())) return answer(FALSE);
      if (index != s->current && !KillActive(*s)) return answer(FALSE);
      return answer(SetActive(*s, index));
    }
    case PSM_SETWIZBUTTONS: {
      EnableButton(*s, IDC_BACK, (lp & PSWIZB_BACK) != 0);
      const bool finish = (lp & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
      if (HWND next = Button(*s, IDC_NEXT)) {
        ShowWindow(next, finish ? SW_HIDE : SW_SHOW);
        EnableWindow(next, (lp & PSWIZB_NEXT) != 0);
      }
      if (HWND f = Button(*s, IDC_FINISH)) {
        ShowWindow(f, finish ? SW_SHOW : SW_HIDE);
        EnableWindow(f, (lp & PSWIZB_FINISH) != 0);
      }
      return answer(0);
    }
    case PSM_PRESSBUTTON: {
      static const int ids[] = {IDC_BACK, IDC_NEXT, IDC_FINISH, IDOK, IDC_APPLYNOW, IDCANCEL, IDHELP};
      if (wp < std::size(ids)) {
        HWND b = Button(*s, ids[wp]);
        if (b && IsWindowEnabled(b)) Command(*s, ids[wp]);
      }
      return answer(0);
    }
    case PSM_RESTARTWINDOWS:
      s->restart = ID_PSRESTARTWINDOWS;
      return answer(0);
    case PSM_REBOOTSYSTEM:
      s->restart = ID_PSREBOOTSYSTEM;
      return answer(0);
    case PSM_CANCELTOCLOSE:
      EnableButton(*s, IDCANCEL, false);
      if (HWND ok = Button(*s, IDOK)) SetWindowTextW(ok, u"Close");
      return answer(0);
    case PSM_QUERYSIBLINGS: {
      LRESULT r = 0;
      for (const SheetPage& p : s->pages)
        if (p.window && (r = SendMessageW(p.window, PSM_QUERYSIBLINGS, wp, lp)) != 0) break;
      return answer(r);
    }
    case PSM_GETCURRENTPAGEHWND:
      return answer(s->ended || s->current < 0 ? 0 : reinterpret_cast<LRESULT>(s->pages[static_cast<size_t>(s->current)].window));
    case PSM_GETTABCONTROL: return answer(reinterpret_cast<LRESULT>(s->tab));
    case PSM_INDEXTOPAGE:
      return answer(wp < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wp].record) : 0);
    case PSM_PAGETOINDEX: return answer(PageIndexOf(*s, reinterpret_cast<HPROPSHEETPAGE>(lp)));
    case PSM_GETRESULT: return answer(s->ended ? s->result : -1);
    case PSM_APPLY:
      return answer(KillActive(*s) && ApplyAll(*s, false));
    case WM_DESTROY: {
      std::lock_guard<std::mutex> g(g_sheetsLock);
      g_sheets.erase(h);
      return FALSE;
    }
  }
  return FALSE;
}

// A sheet-sized template: the frame holds the largest page plus margins.
std::vector<BYTE> FrameTemplate(const Sheet& s) {
  int cx = 212, cy = 188;
  for (const SheetPage& p : s.pages) {
    size_t size = 0;
    if (const BYTE* t = PageTemplate(p.record->psp(), &size)) {
      int pcx, pcy;
      TemplateSize(t, &pcx, &pcy);
      cx = std::max(cx, pcx + 14 + 8);
      cy = std::max(cy, pcy + 7 + 28 + 24);
    }
  }
  std::vector<BYTE> t;
  auto put16 = [&](uint32_t v) {
    t.push_back(static_cast<BYTE>(v & 0xFF));
    t.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
  };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP;
  put32(style);
  put32(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  put16(0);  // no items: the frame makes its own controls
  put16(0), put16(0), put16(static_cast<uint32_t>(cx)), put16(static_cast<uint32_t>(cy));
  put16(0), put16(0);  // no menu, the dialog class
  for (char16_t c : s.caption) put16(c);
  put16(0);
  return t;
}

}  // namespace

bool IsPageHandle(HPROPSHEETPAGE page) { return RecordOf(page) != nullptr; }

}  // namespace winsys::comctl

using namespace winsys::comctl;

extern "C" {

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW psp) {
  // The library that makes pages is loaded, and with it every class of its controls.
  EnsureClasses(0xFFFFFFFF);
  if (!psp || psp->dwSize < PROPSHEETPAGEW_V1_SIZE || psp->dwSize > 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((psp->dwFlags & PSP_DLGINDIRECT) ? !psp->pResource : !psp->pszTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* r = new PageRecord;
  r->bytes.assign(std::max<size_t>(psp->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(r->bytes.data(), psp, psp->dwSize);
  if (psp->dwSize < sizeof(PROPSHEETPAGEW)) {
    // Fields the caller's older structure lacks read as zero.
    r->psp()->hActCtx = nullptr;
    if (psp->dwSize < offsetof(PROPSHEETPAGEW, hActCtx)) r->psp()->pszHeaderTitle = r->psp()->pszHeaderSubTitle = nullptr;
  }
  PROPSHEETPAGEW* copy = r->psp();
  if (!(copy->dwFlags & PSP_DLGINDIRECT) && !IS_INTRESOURCE(copy->pszTemplate)) {
    r->templateName = copy->pszTemplate;
    copy->pszTemplate = r->templateName.c_str();
  }
  if ((copy->dwFlags & PSP_USETITLE) && copy->pszTitle && !IS_INTRESOURCE(copy->pszTitle)) {
    r->title = copy->pszTitle;
    copy->pszTitle = r->title.c_str();
  }
  {
    std::lock_guard<std::mutex> g(g_pagesLock);
    g_pages.insert(r);
  }
  CallPageCallback(r, PSPCB_ADDREF);
  return reinterpret_cast<HPROPSHEETPAGE>(r);
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  PageRecord* r = RecordOf(page);
  if (!r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CallPageCallback(r, PSPCB_RELEASE);
  {
    std::lock_guard<std::mutex> g(g_pagesLock);
    g_pages.erase(r);
  }
  delete r;
  return TRUE;
}

INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  // Modeless sheets are not served: the package shows none.
  if (!header || (header->dwSize != sizeof(PROPSHEETHEADERW) && header->dwSize != PROPSHEETHEADERW_V1_SIZE) ||
      (header->dwFlags & PSH_MODELESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  EnsureClasses(0xFFFFFFFF);
  Sheet s;
  std::memcpy(&s.header, header, header->dwSize);
  s.wizard = (header->dwFlags & PSH_WIZARD) != 0;
  // The sheet owns every page it was given from here on, used or not.
  if (header->dwFlags & PSH_PROPSHEETPAGE) {
    const BYTE* p = reinterpret_cast<const BYTE*>(header->ppsp);
    for (UINT i = 0; p && i < header->nPages; ++i) {
      auto* psp = reinterpret_cast<LPCPROPSHEETPAGEW>(p);
      HPROPSHEETPAGE h = CreatePropertySheetPageW(psp);
      if (h) s.pages.push_back({reinterpret_cast<PageRecord*>(h)});
      p += psp->dwSize;
    }
  } else {
    for (UINT i = 0; header->phpage && i < header->nPages; ++i)
      if (PageRecord* r = RecordOf(header->phpage[i])) s.pages.push_back({r});
  }
  auto release = [&s] {
    for (SheetPage& p : s.pages) DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(p.record));
    s.pages.clear();
  };
  if (s.pages.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (header->dwFlags & PSH_USEPSTARTPAGE) {
    std::u16string wanted = ResourceText(header->hInstance, header->pStartPage);
    for (size_t i = 0; i < s.pages.size(); ++i) {
      PROPSHEETPAGEW* psp = s.pages[i].record->psp();
      if ((psp->dwFlags & PSP_USETITLE) && ResourceText(psp->hInstance, psp->pszTitle) == wanted) {
        s.start = static_cast<int>(i);
        break;
      }
    }
  } else if (header->nStartPage < s.pages.size()) {
    s.start = static_cast<int>(header->nStartPage);
  }
  s.caption = ResourceText(header->hInstance, header->pszCaption);
  if (header->dwFlags & PSH_PROPTITLE) s.caption += u" Properties";
  std::vector<BYTE> frame = FrameTemplate(s);
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(frame.data()));
  HWND owner = header->hwndParent ? GetAncestor(header->hwndParent, GA_ROOT) : nullptr;
  HWND sheet = CreateDialogIndirectParamW(header->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(frame.data()), owner,
                                          SheetDlgProc, reinterpret_cast<LPARAM>(&s));
  if (!sheet) {
    release();
    return -1;
  }
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(sheet, PSCB_INITIALIZED, 0);
  bool disabledOwner = false;
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabledOwner = true;
  }
  ShowWindow(sheet, SW_SHOW);
  winsys::user::ModalLoop loop;
  loop.window = sheet;
  loop.finished = [&s, sheet] { return s.ended || !IsWindow(sheet); };
  loop.cancel = [&s, sheet] {
    SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!s.ended) End(s, s.applied ? 1 : 0);  // a page that refuses Cancel cannot hold a test forever
  };
  winsys::user::RunModalLoop(loop);
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(sheet)) DestroyWindow(sheet);
  {
    std::lock_guard<std::mutex> g(g_sheetsLock);
    g_sheets.erase(sheet);
  }
  release();
  return s.ended ? s.result : -1;
}

}  // extern "C"
