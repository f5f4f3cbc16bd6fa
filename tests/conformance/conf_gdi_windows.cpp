// Drawing on windows: what a window DC shows of a control, bitmap statics
// (STM_SETIMAGE, SS_BITMAP with and without SS_CENTERIMAGE and
// SS_REALSIZEIMAGE), the list box's WM_CTLCOLORLISTBOX, owner-drawn
// entries' DCs, system colours, and the palette messages on a true-colour
// screen.
#include "check.h"

namespace conf_gdi_windows {

namespace {

struct Recorded {
  int ctlColorListBox = 0;
  HWND ctlColorFrom = nullptr;
  HBRUSH answer = nullptr;
  int drawItem = 0;
  DRAWITEMSTRUCT lastCombo = {};
  int comboDraws = 0;
  COLORREF drawnPixel = CLR_INVALID;
  int queryNewPalette = 0;
  int paletteChanged = 0;
  HGDIOBJ listDrawFont = nullptr, comboDrawFont = nullptr;  // the font of the owner's DC
};
Recorded* g_recorded = nullptr;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORLISTBOX:
      if (g_recorded) {
        ++g_recorded->ctlColorListBox;
        g_recorded->ctlColorFrom = reinterpret_cast<HWND>(lp);
        if (g_recorded->answer) return reinterpret_cast<LRESULT>(g_recorded->answer);
      }
      break;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (g_recorded && dis->CtlType == ODT_COMBOBOX) {
        ++g_recorded->comboDraws;
        g_recorded->lastCombo = *dis;
        g_recorded->comboDrawFont = GetCurrentObject(dis->hDC, OBJ_FONT);
      }
      if (g_recorded && dis->CtlType == ODT_LISTBOX) g_recorded->listDrawFont = GetCurrentObject(dis->hDC, OBJ_FONT);
      if (g_recorded && dis->CtlType == ODT_LISTBOX) {
        ++g_recorded->drawItem;
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dis->hDC, &dis->rcItem, green);
        DeleteObject(green);
        g_recorded->drawnPixel = GetPixel(dis->hDC, dis->rcItem.left + 1, dis->rcItem.top + 1);
      }
      return TRUE;
    }
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 12;
      return TRUE;
    case WM_QUERYNEWPALETTE:
      if (g_recorded) ++g_recorded->queryNewPalette;
      break;
    case WM_PALETTECHANGED:
      if (g_recorded) ++g_recorded->paletteChanged;
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// A visible top-level window of its own class, destroyed at the end.
struct Parent {
  HWND hwnd = nullptr;
  Recorded recorded;
  Parent() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = TEXT("ConfPictureParent");
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    g_recorded = &recorded;
    hwnd = CreateWindowExW(0, TEXT("ConfPictureParent"), TEXT("pictures"), WS_POPUP | WS_VISIBLE, 40, 40, 200, 120,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~Parent() {
    DestroyWindow(hwnd);
    g_recorded = nullptr;
    UnregisterClassW(TEXT("ConfPictureParent"), GetModuleHandleW(nullptr));
  }
};

bool TrueColour() {
  HDC screen = GetDC(nullptr);
  const bool yes = GetDeviceCaps(screen, BITSPIXEL) == 32;
  ReleaseDC(nullptr, screen);
  return yes;
}

HBITMAP TwoByTwo(COLORREF topLeft, COLORREF other) {
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, 2, 2);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(dc, x, y, x == 0 && y == 0 ? topLeft : other);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return b;
}

RECT ClientOf(HWND h) {
  RECT r = {};
  GetClientRect(h, &r);
  return r;
}

}  // namespace

// A bitmap static takes its bitmap's size; with SS_CENTERIMAGE and
// SS_REALSIZEIMAGE it keeps its own, centres the bitmap and fills the rest
// with the colour of the bitmap's top left pixel.
CONF_TEST(GdiWindows, BitmapStatics) {
  Parent p;
  CHECK(p.hwnd != nullptr);
  HBITMAP bitmap = TwoByTwo(RGB(255, 0, 0), RGB(0, 0, 255));
  HWND plain = CreateWindowExW(0, TEXT("STATIC"), nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 20, 10, p.hwnd,
                               reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND centred = CreateWindowExW(0, TEXT("STATIC"), nullptr,
                                 WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE, 50, 0, 20, 10,
                                 p.hwnd, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  CHECK(plain != nullptr && centred != nullptr);
  CHECK(SendMessageW(plain, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)) == 0);
  CHECK(SendMessageW(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)) == 0);
  CHECK(reinterpret_cast<HBITMAP>(SendMessageW(centred, STM_GETIMAGE, IMAGE_BITMAP, 0)) == bitmap);
  CHECK_EQ(ClientOf(plain).right, 2);
  CHECK_EQ(ClientOf(plain).bottom, 2);
  CHECK_EQ(ClientOf(centred).right, 20);
  CHECK_EQ(ClientOf(centred).bottom, 10);
  // An icon static refuses a bitmap.
  HWND icon = CreateWindowExW(0, TEXT("STATIC"), nullptr, WS_CHILD | SS_ICON, 0, 50, 20, 10, p.hwnd, nullptr, nullptr,
                              nullptr);
  CHECK(SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)) == 0);
  CHECK(SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0) == 0);
  // It takes an icon, and the icon's size.
  HICON shown = LoadIconW(nullptr, IDI_APPLICATION);
  CHECK(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(shown), 0) == 0);
  CHECK_EQ(ClientOf(icon).right, GetSystemMetrics(SM_CXICON));
  CHECK_EQ(ClientOf(icon).bottom, GetSystemMetrics(SM_CYICON));

  UpdateWindow(p.hwnd);
  UpdateWindow(centred);
  if (TrueColour()) {
    HDC dc = GetDC(centred);
    CHECK_EQ(GetPixel(dc, 9, 4), RGB(255, 0, 0));   // the bitmap at (9, 4)
    CHECK_EQ(GetPixel(dc, 10, 5), RGB(0, 0, 255));
    CHECK_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));   // the rest in the top left pixel's colour
    CHECK_EQ(GetPixel(dc, 19, 9), RGB(255, 0, 0));
    ReleaseDC(centred, dc);
  }
  DestroyWindow(icon);
  DestroyWindow(plain);
  DestroyWindow(centred);
  DeleteObject(bitmap);
}

// A list box asks its parent for its colours with WM_CTLCOLORLISTBOX and
// paints its background with the brush; an owner-drawn entry's DC draws
// onto the list box.
CONF_TEST(GdiWindows, ListBoxColoursAndOwnerDrawnEntries) {
  Parent p;
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  p.recorded.answer = yellow;
  HWND list = CreateWindowExW(0, TEXT("LISTBOX"), nullptr,
                              WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10,
                              10, 100, 60, p.hwnd, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  CHECK(list != nullptr);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  CHECK(p.recorded.ctlColorListBox > 0);
  CHECK(p.recorded.ctlColorFrom == list);
  CHECK(p.recorded.drawItem > 0);
  if (TrueColour()) {
    CHECK_EQ(p.recorded.drawnPixel, RGB(0, 255, 0));
    HDC dc = GetDC(list);
    CHECK_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0));     // the entry
    CHECK_EQ(GetPixel(dc, 5, 40), RGB(255, 255, 0));  // below it, the parent's brush
    ReleaseDC(list, dc);
  }
  DestroyWindow(list);
  DeleteObject(yellow);
}

// DefWindowProc's brushes for the control colours are the system colours'.
CONF_TEST(GdiWindows, DefaultControlColours) {
  Parent p;
  HDC dc = GetDC(p.hwnd);
  struct Case {
    UINT msg;
    int colour;
  } cases[] = {{WM_CTLCOLORLISTBOX, COLOR_WINDOW}, {WM_CTLCOLOREDIT, COLOR_WINDOW}, {WM_CTLCOLORSTATIC, COLOR_BTNFACE},
               {WM_CTLCOLORBTN, COLOR_BTNFACE}, {WM_CTLCOLORDLG, COLOR_BTNFACE}};
  for (const Case& c : cases) {
    const LRESULT brush = DefWindowProcW(p.hwnd, c.msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(p.hwnd));
    CHECK(reinterpret_cast<HBRUSH>(brush) == GetSysColorBrush(c.colour));
    CHECK_EQ(GetBkColor(dc), GetSysColor(c.colour));
    CHECK_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  }
  ReleaseDC(p.hwnd, dc);
}

// A window about to be activated hears WM_QUERYNEWPALETTE; on a true-colour
// screen realising a palette maps no entries, so no window hears
// WM_PALETTECHANGED; DefWindowProc answers both with 0.
CONF_TEST(GdiWindows, PalettesOnATrueColourScreen) {
  if (!TrueColour()) return;
  Parent p;
  struct {
    WORD version, count;
    PALETTEENTRY entries[2];
  } logical = {0x300, 2, {{255, 0, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  HDC dc = GetDC(p.hwnd);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  CHECK(old != nullptr);
  CHECK_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_PAL));
  CHECK_EQ(RealizePalette(dc), 0u);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  CHECK_EQ(p.recorded.paletteChanged, 0);
  CHECK_EQ(p.recorded.queryNewPalette, 1);  // its activation asked it once
  CHECK(SelectPalette(dc, old, FALSE) == palette);
  ReleaseDC(p.hwnd, dc);
  CHECK_EQ(DefWindowProcW(p.hwnd, WM_QUERYNEWPALETTE, 0, 0), 0);
  CHECK_EQ(DefWindowProcW(p.hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(p.hwnd), 0), 0);
  DeleteObject(palette);
}

// A right-to-left window's DC is mirrored: its logical left is the client
// area's right edge.
CONF_TEST(GdiWindows, RightToLeftWindowDc) {
  Parent p;
  HWND child = CreateWindowExW(WS_EX_LAYOUTRTL, TEXT("STATIC"), nullptr, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 10, 10, 20,
                               10, p.hwnd, nullptr, nullptr, nullptr);
  CHECK(child != nullptr);
  UpdateWindow(p.hwnd);
  HDC dc = GetDC(child);
  CHECK_EQ(GetLayout(dc), static_cast<DWORD>(LAYOUT_RTL));
  if (TrueColour()) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT first = {0, 0, 1, 10};
    CHECK(FillRect(dc, &first, red));
    DeleteObject(red);
    SetLayout(dc, 0);
    CHECK_EQ(GetPixel(dc, 19, 5), RGB(255, 0, 0));
    CHECK(GetPixel(dc, 0, 5) != RGB(255, 0, 0));
  }
  ReleaseDC(child, dc);
  DestroyWindow(child);
}

// A closed owner-drawn combo box has its parent draw the selection in its
// field, marked ODS_COMBOBOXEDIT, inside its border and left of the
// drop-down button.
CONF_TEST(GdiWindows, OwnerDrawnComboBoxField) {
  Parent p;
  HWND combo = CreateWindowExW(0, TEXT("COMBOBOX"), nullptr,
                               WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 10, 10,
                               120, 100, p.hwnd, reinterpret_cast<HMENU>(4), nullptr, nullptr);
  CHECK(combo != nullptr);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("two")));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  p.recorded.comboDraws = 0;
  InvalidateRect(combo, nullptr, TRUE);
  UpdateWindow(combo);
  CHECK(p.recorded.comboDraws > 0);
  const DRAWITEMSTRUCT& dis = p.recorded.lastCombo;
  RECT client = {};
  GetClientRect(combo, &client);
  CHECK_EQ(dis.itemID, 1u);
  CHECK_EQ(dis.itemState, static_cast<UINT>(ODS_COMBOBOXEDIT));  // not focused: not shown selected
  CHECK_EQ(dis.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  CHECK(dis.hwndItem == combo);
  // The field: the client area less a 3-pixel border and the button.
  CHECK_EQ(dis.rcItem.left, 3);
  CHECK_EQ(dis.rcItem.top, 3);
  CHECK_EQ(dis.rcItem.right, client.right - GetSystemMetrics(SM_CXVSCROLL) - 3);
  CHECK_EQ(dis.rcItem.bottom, client.bottom - 3);
  DestroyWindow(combo);
}

// The owner of a list or combo box draws an entry with the control's font
// (WM_SETFONT) selected into the DC it is handed.
CONF_TEST(GdiWindows, OwnerDrawnEntriesHaveTheControlsFont) {
  Parent p;
  LOGFONTW logical = {};
  logical.lfHeight = -19;
  logical.lfWeight = FW_NORMAL;
  lstrcpyW(logical.lfFaceName, TEXT("Arial"));
  HFONT font = CreateFontIndirectW(&logical);
  CHECK(font != nullptr);
  HWND list = CreateWindowExW(0, TEXT("LISTBOX"), nullptr,
                              WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10,
                              10, 100, 60, p.hwnd, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  HWND combo = CreateWindowExW(0, TEXT("COMBOBOX"), nullptr,
                               WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 120, 10,
                               70, 100, p.hwnd, reinterpret_cast<HMENU>(4), nullptr, nullptr);
  CHECK(list != nullptr && combo != nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TEXT("one")));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  InvalidateRect(combo, nullptr, TRUE);
  UpdateWindow(list);
  UpdateWindow(combo);
  CHECK(p.recorded.listDrawFont == font);
  CHECK(p.recorded.comboDrawFont == font);
  DestroyWindow(list);
  DestroyWindow(combo);
  DeleteObject(font);
}

// A closed drop-down combo box is only as high as its selection field and a
// 2-pixel frame, whatever height it is created or moved with; that height is
// its list's (CB_GETDROPPEDCONTROLRECT). A simple combo box keeps its height.
CONF_TEST(GdiWindows, ADropDownComboBoxIsAsHighAsItsField) {
  Parent p;
  const DWORD styles[] = {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CBS_DROPDOWNLIST, CBS_DROPDOWN};
  for (DWORD style : styles) {
    HWND combo = CreateWindowExW(0, TEXT("COMBOBOX"), nullptr, WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 100, p.hwnd,
                                 reinterpret_cast<HMENU>(4), nullptr, nullptr);
    CHECK(combo != nullptr);
    const int field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    RECT r = {};
    GetWindowRect(combo, &r);
    CHECK_EQ(r.bottom - r.top, field + 4);
    CHECK_EQ(r.right - r.left, 120);
    SetWindowPos(combo, nullptr, 0, 0, 100, 150, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(combo, &r);
    CHECK_EQ(r.bottom - r.top, field + 4);
    CHECK_EQ(r.right - r.left, 100);
    RECT dropped = {};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    CHECK(dropped.bottom > r.bottom);
    DestroyWindow(combo);
  }
  HWND simple = CreateWindowExW(0, TEXT("COMBOBOX"), nullptr, WS_CHILD | WS_VISIBLE | CBS_SIMPLE, 10, 10, 120, 100,
                                p.hwnd, reinterpret_cast<HMENU>(4), nullptr, nullptr);
  RECT r = {};
  GetWindowRect(simple, &r);
  CHECK_EQ(r.bottom - r.top, 100);
  DestroyWindow(simple);
}

namespace {
LRESULT CALLBACK BluePainter(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all = {0, 0, 1000, 1000};
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// BeginPaint's DC draws only inside the part of the window made invalid.
CONF_TEST(GdiWindows, PaintingStaysInsideTheUpdateArea) {
  if (!TrueColour()) return;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BluePainter;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = TEXT("ConfBluePainter");
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, nullptr, WS_POPUP | WS_VISIBLE, 60, 60, 40, 30, nullptr, nullptr,
                           wc.hInstance, nullptr);
  UpdateWindow(w);
  HDC dc = GetDC(w);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all = {0, 0, 40, 30};
  FillRect(dc, &all, red);
  DeleteObject(red);
  RECT part = {0, 0, 10, 10};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  CHECK_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  CHECK_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));
  ReleaseDC(w, dc);
  DestroyWindow(w);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// A hidden window's DC has nothing to draw on: what is drawn there does not
// reach the screen, and what lies under it is not read.
CONF_TEST(GdiWindows, HiddenWindowsDrawNothing) {
  if (!TrueColour()) return;
  Parent p;
  UpdateWindow(p.hwnd);
  HWND hidden = CreateWindowExW(0, TEXT("STATIC"), nullptr, WS_CHILD | SS_OWNERDRAW, 10, 10, 20, 10, p.hwnd, nullptr,
                                nullptr, nullptr);
  HDC parentDc = GetDC(p.hwnd);
  const COLORREF before = GetPixel(parentDc, 15, 15);
  HDC dc = GetDC(hidden);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all = {0, 0, 20, 10};
  CHECK(FillRect(dc, &all, red));
  DeleteObject(red);
  CHECK_EQ_AS("gdi.pixel_outside_clip", GetPixel(dc, 5, 5), CLR_INVALID);
  CHECK_EQ(GetPixel(parentDc, 15, 15), before);
  CHECK(before != RGB(255, 0, 0));
  ReleaseDC(hidden, dc);
  ReleaseDC(p.hwnd, parentDc);
  DestroyWindow(hidden);
}

}  // namespace conf_gdi_windows
