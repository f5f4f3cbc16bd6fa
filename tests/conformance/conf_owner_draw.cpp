// Owner-drawn controls: before each WM_DRAWITEM the control asks its owner
// for colours with its own WM_CTLCOLOR* message, and the DC carries what the
// owner set, with the control's font (lists, combo boxes, buttons and
// statics); the focus of a list without a selection is on its first row;
// the heights an owner-drawn combo box asks for and gives its selection
// field.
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
  UINT drawItem = 0;           // WM_DRAWITEM's itemID
  UINT drawState = 0;          // WM_DRAWITEM's itemState
  bool firstRowUnfocused = false;  // a WM_DRAWITEM of item 0 without ODS_FOCUS
  int draws = 0;
  std::vector<UINT> heard;     // the WM_CTLCOLOR* and WM_DRAWITEM messages, in order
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
    case WM_CTLCOLORBTN:
      g_seen.ctlColor = msg;
      g_seen.heard.push_back(msg);
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(200, 10, 20));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      g_seen.drawText = GetTextColor(dis->hDC);
      g_seen.drawFont = GetCurrentObject(dis->hDC, OBJ_FONT);
      g_seen.drawAction = dis->itemAction;
      g_seen.drawItem = dis->itemID;
      g_seen.drawState = dis->itemState;
      g_seen.firstRowUnfocused |= dis->itemID == 0 && !(dis->itemState & ODS_FOCUS);
      g_seen.heard.push_back(msg);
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

// Every WM_DRAWITEM heard came right after the control's `ctlColor`, and no
// other WM_CTLCOLOR* message was heard.
bool AskedBeforeEveryDraw(UINT ctlColor) {
  const auto& heard = g_seen.heard;
  bool drawn = false;
  for (size_t i = 0; i < heard.size(); ++i) {
    if (heard[i] != WM_DRAWITEM && heard[i] != ctlColor) return false;
    if (heard[i] == WM_DRAWITEM) {
      if (i == 0 || heard[i - 1] != ctlColor) return false;
      drawn = true;
    }
  }
  return drawn;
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

// Before every WM_DRAWITEM an owner-drawn static, button or closed combo box
// asks its owner for colours (a combo box's field as an edit), and the owner
// draws with the text colour it set: when painted, pushed or focused.
CONF_TEST(OwnerDraw, ControlsAskTheirColoursBeforeEachDraw) {
  Owner o;
  enum Step { kPaint, kPush, kFocus };
  const struct {
    const WCHAR* cls;
    DWORD style;
    UINT ctlColor;
    std::vector<Step> steps;
  } cases[] = {
      {TEXT("STATIC"), SS_OWNERDRAW, WM_CTLCOLORSTATIC, {kPaint}},
      {TEXT("BUTTON"), BS_OWNERDRAW, WM_CTLCOLORBTN, {kPaint, kPush, kFocus}},
      {TEXT("COMBOBOX"), CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, WM_CTLCOLOREDIT, {kPaint, kFocus}},
  };
  for (const auto& c : cases) {
    HWND control = o.Make(c.cls, c.style, 200);
    if (c.ctlColor == WM_CTLCOLOREDIT) {  // the combo box shows a selection
      SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
      SendMessageW(control, CB_SETCURSEL, 0, 0);
    }
    UpdateWindow(control);
    for (Step step : c.steps) {
      g_seen.heard.clear();
      g_seen.drawText = 0;
      if (step == kPaint) Repaint(control);
      if (step == kPush) SendMessageW(control, BM_SETSTATE, TRUE, 0);
      if (step == kFocus) {
        SetFocus(control);
        UpdateWindow(control);  // a combo box repaints its field
      }
      CHECK(AskedBeforeEveryDraw(c.ctlColor));
      CHECK_EQ(g_seen.drawText, RGB(200, 10, 20));
    }
    SetFocus(o.window);
    DestroyWindow(control);
  }
}

// A list box without a selection has its focus on its first row: taking the
// focus draws it there, losing it draws it away, and so does a selection
// made while the list has the focus.
CONF_TEST(OwnerDraw, ListWithoutSelectionFocusesItsFirstRow) {
  Owner o;
  for (DWORD selection : {0L, LBS_EXTENDEDSEL}) {
    HWND list = o.Make(TEXT("LISTBOX"), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | selection, 100);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("two")));
    UpdateWindow(list);
    CHECK_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), (LRESULT)0);
    for (bool focused : {true, false}) {
      g_seen.draws = 0;
      SetFocus(focused ? list : o.window);
      CHECK_EQ(g_seen.draws, 1);
      CHECK_EQ(g_seen.drawAction, (UINT)ODA_FOCUS);
      CHECK_EQ(g_seen.drawItem, 0u);
      CHECK_EQ(g_seen.drawState, focused ? (UINT)ODS_FOCUS : 0u);
    }
    if (!selection) {
      SetFocus(list);
      g_seen.firstRowUnfocused = false;
      SendMessageW(list, LB_SETCURSEL, 1, 0);
      UpdateWindow(list);
      CHECK(g_seen.firstRowUnfocused);
      CHECK_EQ(g_seen.drawItem, 1u);
      CHECK(g_seen.drawState & ODS_SELECTED);
    }
    DestroyWindow(list);
  }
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
