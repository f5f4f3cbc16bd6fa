// Owner-drawn controls: the DC of WM_DRAWITEM carries the colours the owner
// set answering a list's WM_CTLCOLOR* message, and the control's font
// (lists, combo boxes, buttons and statics); the heights an owner-drawn
// combo box asks for and gives its selection field.
#include "check.h"

namespace conf_owner_draw {

namespace {

const WCHAR* kOwner = TEXT("TolvConfOwner");

struct Seen {
  UINT askedFieldHeight = 0;
  UINT ctlColor = 0;         // the last WM_CTLCOLOR* message
  COLORREF drawText = 0;     // the DC's text colour in WM_DRAWITEM
  HGDIOBJ drawFont = nullptr;  // the DC's font in WM_DRAWITEM
  UINT drawAction = 0;         // WM_DRAWITEM's itemAction
  int draws = 0;
};
Seen g_seen;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mis->itemID == (UINT)-1) g_seen.askedFieldHeight = mis->itemHeight;
      mis->itemHeight = 20;
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      g_seen.ctlColor = msg;
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(200, 10, 20));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      g_seen.drawText = GetTextColor(dis->hDC);
      g_seen.drawFont = GetCurrentObject(dis->hDC, OBJ_FONT);
      g_seen.drawAction = dis->itemAction;
      ++g_seen.draws;
      return TRUE;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

struct Owner {
  HWND window = nullptr;
  Owner() {
    g_seen = Seen{};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = kOwner;
    RegisterClassW(&wc);
    window = CreateWindowExW(0, kOwner, TEXT("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~Owner() {
    DestroyWindow(window);
    UnregisterClassW(kOwner, nullptr);
  }
  HWND Make(const WCHAR* cls, DWORD style, int height) {
    return CreateWindowExW(0, cls, TEXT(""), WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height, window,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  }
};

HFONT ArialFont(LONG height) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lstrcpyW(lf.lfFaceName, TEXT("Arial"));
  return CreateFontIndirectW(&lf);
}

// The control painted again, what its owner sees of it recorded afresh.
void Repaint(HWND control) {
  g_seen.draws = 0;
  g_seen.drawFont = nullptr;
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

LONG HeightOf(HWND h) {
  RECT r = {};
  GetWindowRect(h, &r);
  return r.bottom - r.top;
}

}  // namespace

CONF_TEST(OwnerDraw, ItemsDrawWithTheOwnersColours) {
  Owner o;
  HWND list = o.Make(TEXT("LISTBOX"), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 100);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  CHECK(g_seen.draws > 0);
  CHECK_EQ(g_seen.ctlColor, (UINT)WM_CTLCOLORLISTBOX);
  CHECK_EQ(g_seen.drawText, RGB(200, 10, 20));
}

// The owner draws an item with the control's font (WM_SETFONT's) in the DC,
// not the system font a new DC holds: a list's rows and a combo box's field.
CONF_TEST(OwnerDraw, ItemsDrawWithTheControlsFont) {
  Owner o;
  HFONT font = ArialFont(-13);
  HWND list = o.Make(TEXT("LISTBOX"), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 100);
  HWND combo = o.Make(TEXT("COMBOBOX"), CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 200);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  for (HWND control : {list, combo}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Repaint(control);
    CHECK(g_seen.draws > 0);
    CHECK(g_seen.drawFont == font);
  }
  DestroyWindow(list);
  DestroyWindow(combo);
  DeleteObject(font);
}

// An owner-drawn button and an owner-drawn static hand their owner the DC
// with the font WM_SETFONT gave them (WM_GETFONT's answer) selected, when
// the whole control is painted and, for the button, when it is pushed.
CONF_TEST(OwnerDraw, ButtonsAndStaticsDrawWithTheControlsFont) {
  Owner o;
  HFONT font = ArialFont(-15);
  HWND button = o.Make(TEXT("BUTTON"), BS_OWNERDRAW, 30);
  HWND picture = o.Make(TEXT("STATIC"), SS_OWNERDRAW, 30);
  for (HWND control : {button, picture}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    CHECK(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)) == font);
    Repaint(control);
    CHECK_EQ(g_seen.draws, 1);
    CHECK_EQ(g_seen.drawAction, (UINT)ODA_DRAWENTIRE);
    CHECK(g_seen.drawFont == font);
  }
  g_seen.draws = 0;
  g_seen.drawFont = nullptr;
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  CHECK_EQ(g_seen.draws, 1);
  CHECK_EQ(g_seen.drawAction, (UINT)ODA_SELECT);
  CHECK(g_seen.drawFont == font);
  DestroyWindow(button);
  DestroyWindow(picture);
  DeleteObject(font);
}

// A combo box's field is 6 pixels higher than the item the owner measures
// (asked with the plain field's height less 6), its window 4 higher than
// the field; CB_SETITEMHEIGHT(-1, n) answers n and makes the field n + 2.
CONF_TEST(OwnerDraw, ComboFieldHeights) {
  Owner o;
  HWND plain = o.Make(TEXT("COMBOBOX"), CBS_DROPDOWNLIST, 200);
  const LRESULT textHeight = SendMessageW(plain, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  CHECK_EQ(HeightOf(plain), (LONG)textHeight + 4);
  HWND combo = o.Make(TEXT("COMBOBOX"), CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 200);
  CHECK_EQ(g_seen.askedFieldHeight, (UINT)textHeight - 6);
  CHECK_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), (LRESULT)20 + 6);  // the owner answered 20
  CHECK_EQ(HeightOf(combo), 30L);
  CHECK_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, 30), (LRESULT)30);
  CHECK_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), (LRESULT)32);
  CHECK_EQ(HeightOf(combo), 36L);
}

}  // namespace conf_owner_draw
