// Common controls driven by messages as a user would: the notifications of
// up-down, trackbar, tab and tree-view controls, tooltip tools, and DrawTextW's
// measuring where it does not depend on the font.
#include "check.h"

#include <commctrl.h>

namespace conf_comctl {

namespace {

const WCHAR* kParentClass = TEXT("TolvConfComctlParent");

struct Note {
  UINT msg;
  UINT code;  // WM_NOTIFY code, or LOWORD(wParam) of a scroll message
  int a, b;   // details: position and delta, old and new item data ...
};
Note g_notes[64];
int g_count;
LRESULT g_refuse;  // the parent's answer to the refusable notifications

void Note1(UINT msg, UINT code, int a = 0, int b = 0) {
  if (g_count < 64) g_notes[g_count++] = Note{msg, code, a, b};
}

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr->code == UDN_DELTAPOS) {
        auto* n = reinterpret_cast<NMUPDOWN*>(lp);
        Note1(msg, hdr->code, n->iPos, n->iDelta);
        return g_refuse;
      }
      if (hdr->code == TVN_SELCHANGINGW || hdr->code == TVN_SELCHANGEDW || hdr->code == TVN_ITEMEXPANDINGW ||
          hdr->code == TVN_ITEMEXPANDEDW || hdr->code == TVN_DELETEITEMW) {
        auto* n = reinterpret_cast<NMTREEVIEWW*>(lp);
        Note1(msg, hdr->code, static_cast<int>(n->itemOld.lParam), static_cast<int>(n->itemNew.lParam));
        return hdr->code == TVN_SELCHANGINGW || hdr->code == TVN_ITEMEXPANDINGW ? g_refuse : 0;
      }
      if (hdr->code == TCN_SELCHANGING || hdr->code == TCN_SELCHANGE) {
        Note1(msg, hdr->code);
        return hdr->code == TCN_SELCHANGING ? g_refuse : 0;
      }
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      Note1(msg, LOWORD(wp), HIWORD(wp));
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

HWND MakeParent() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kParentClass;
  RegisterClassW(&wc);
  g_count = 0;
  g_refuse = 0;
  return CreateWindowExW(0, kParentClass, TEXT("parent"), WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void DropParent(HWND parent) {
  DestroyWindow(parent);
  UnregisterClassW(kParentClass, GetModuleHandleW(nullptr));
}

HWND MakeTree(HWND parent) {
  return CreateWindowExW(0, WC_TREEVIEWW, nullptr, WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 0, 0, 150, 100, parent,
                         nullptr, nullptr, nullptr);
}

// An item with a text and data, last under its parent.
HTREEITEM AddItem(HWND tree, HTREEITEM parent, const WCHAR* text, LPARAM data = 0) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<LPWSTR>(text);
  ins.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

}  // namespace

CONF_TEST(Comctl, UpDownStepNotifiesThenScrolls) {
  HWND parent = MakeParent();
  HWND buddy = CreateWindowExW(0, TEXT("EDIT"), TEXT(""), WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent, nullptr,
                               nullptr, nullptr);
  HWND ud = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 40,
                            0, 16, 20, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  CHECK(ud != nullptr);
  CHECK_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessageW(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  SendMessageW(ud, UDM_SETRANGE32, 0, 10);
  CHECK_EQ(SendMessageW(ud, UDM_SETPOS32, 0, 5), 0);
  WCHAR text[16];
  GetWindowTextW(buddy, text, 16);
  CHECK_WSTR(text, TEXT("5"));
  CHECK_EQ(g_count, 0);  // setting the position by message tells nothing
  SendMessageW(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2));  // the upper arrow
  SendMessageW(ud, WM_LBUTTONUP, 0, MAKELPARAM(4, 2));
  CHECK_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 6);
  GetWindowTextW(buddy, text, 16);
  CHECK_WSTR(text, TEXT("6"));
  CHECK(g_count >= 2);
  CHECK_EQ(g_notes[0].code, (UINT)UDN_DELTAPOS);
  CHECK_EQ(g_notes[0].a, 5);
  CHECK_EQ(g_notes[0].b, 1);
  CHECK_EQ(g_notes[1].msg, (UINT)WM_VSCROLL);
  CHECK_EQ(g_notes[1].code, (UINT)SB_THUMBPOSITION);
  CHECK_EQ(g_notes[1].a, 6);
  CHECK_EQ(g_notes[g_count - 1].code, (UINT)SB_ENDSCROLL);
  // A parent that refuses the step keeps the position.
  g_count = 0;
  g_refuse = TRUE;
  SendMessageW(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2));
  SendMessageW(ud, WM_LBUTTONUP, 0, MAKELPARAM(4, 2));
  CHECK_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 6);
  CHECK_EQ(g_notes[0].code, (UINT)UDN_DELTAPOS);
  CHECK_EQ(g_notes[1].msg, (UINT)WM_VSCROLL);  // the scroll message comes all the same
  CHECK_EQ(g_notes[1].code, (UINT)SB_THUMBPOSITION);
  CHECK_EQ(g_notes[1].a, 6);
  DropParent(parent);
}

CONF_TEST(Comctl, TrackbarKeysMoveAndTell) {
  HWND parent = MakeParent();
  HWND tb = CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, parent, nullptr, nullptr,
                            nullptr);
  CHECK(tb != nullptr);
  SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 50));
  SendMessageW(tb, TBM_SETPAGESIZE, 0, 10);
  SendMessageW(tb, TBM_SETPOS, TRUE, 99);
  CHECK_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 50);  // clamped, silently
  SendMessageW(tb, TBM_SETPOS, TRUE, 20);
  CHECK_EQ(g_count, 0);
  SendMessageW(tb, WM_KEYDOWN, VK_NEXT, 0);
  CHECK_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 30);
  SendMessageW(tb, WM_KEYUP, VK_NEXT, 0);
  SendMessageW(tb, WM_KEYDOWN, VK_HOME, 0);
  CHECK_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 0);
  CHECK_EQ(g_count, 3);
  CHECK_EQ(g_notes[0].msg, (UINT)WM_HSCROLL);
  CHECK_EQ(g_notes[0].code, (UINT)TB_PAGEDOWN);
  CHECK_EQ(g_notes[1].code, (UINT)TB_ENDTRACK);
  CHECK_EQ(g_notes[2].code, (UINT)TB_TOP);
  DropParent(parent);
}

CONF_TEST(Comctl, TabFocusSelectsWithRefusableNotifications) {
  HWND parent = MakeParent();
  HWND tab = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent, nullptr,
                             nullptr, nullptr);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(TEXT("One"));
  CHECK_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  item.pszText = const_cast<LPWSTR>(TEXT("Two"));
  CHECK_EQ(SendMessageW(tab, TCM_INSERTITEMW, 5, reinterpret_cast<LPARAM>(&item)), 1);  // past the end: appended
  CHECK_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  CHECK_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 0);  // answers the previous tab, tells nothing
  CHECK_EQ(g_count, 0);
  CHECK_EQ(SendMessageW(tab, TCM_SETCURSEL, 9, 0), -1);
  // A click on a tab asks the parent first; a refusal keeps the selection.
  RECT r;
  CHECK(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  g_refuse = TRUE;
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
  CHECK_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  CHECK_EQ(g_count, 1);
  g_refuse = FALSE;
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tab, WM_LBUTTONUP, 0, at);
  CHECK_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  CHECK_EQ(g_count, 3);
  CHECK_EQ(g_notes[1].code, (UINT)TCN_SELCHANGING);
  CHECK_EQ(g_notes[2].code, (UINT)TCN_SELCHANGE);
  // Moving the focus selects too, with both notifications.
  SendMessageW(tab, TCM_SETCURFOCUS, 1, 0);
  CHECK_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  CHECK_EQ(g_count, 5);
  WCHAR text[8];
  item.pszText = text;
  item.cchTextMax = 8;
  CHECK(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  CHECK_WSTR(text, TEXT("Two"));
  DropParent(parent);
}

CONF_TEST(Comctl, TreeSelectionExpansionAndDeletion) {
  HWND parent = MakeParent();
  HWND tree = MakeTree(parent);
  HTREEITEM top = AddItem(tree, TVI_ROOT, TEXT("top"), 1);
  HTREEITEM child = AddItem(tree, top, TEXT("child"), 2);
  CHECK(top != nullptr && child != nullptr);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(child)), (LRESULT)top);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(top)), 0);
  g_count = 0;
  // Expanding by message: notified the first time only.
  CHECK(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top)));
  CHECK_EQ(g_count, 2);
  CHECK_EQ(g_notes[0].code, (UINT)TVN_ITEMEXPANDINGW);
  CHECK_EQ(g_notes[1].code, (UINT)TVN_ITEMEXPANDEDW);
  SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(top));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
  CHECK_EQ(g_count, 2);
  // Selection: the parent may refuse.
  g_count = 0;
  g_refuse = TRUE;
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
  g_refuse = FALSE;
  CHECK(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child)));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)child);
  CHECK_EQ(g_count, 3);
  CHECK_EQ(g_notes[1].code, (UINT)TVN_SELCHANGINGW);
  CHECK_EQ(g_notes[1].b, 2);
  CHECK_EQ(g_notes[2].code, (UINT)TVN_SELCHANGEDW);
  // Selecting the selected item again tells nothing.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
  CHECK_EQ(g_count, 3);
  // Deleting a branch notifies each item of it.
  g_count = 0;
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
  g_count = 0;
  CHECK(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(top)));
  int deleted = 0;
  for (int i = 0; i < g_count; ++i) deleted += g_notes[i].code == (UINT)TVN_DELETEITEMW;
  CHECK_EQ(deleted, 2);
  CHECK_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  DropParent(parent);
}

// More rows than the tree's height holds: the vertical bar shows, the rows
// scroll to the item selected or made visible, and the first visible item
// can be set; a tree that gets the focus without a selection selects its
// first visible item; emptied, it hides its bar again.
CONF_TEST(Comctl, TreeRowsScrollToWhatIsSelected) {
  HWND parent = MakeParent();
  HWND tree = MakeTree(parent);
  HTREEITEM items[30] = {};
  for (HTREEITEM& item : items) item = AddItem(tree, TVI_ROOT, TEXT("row"));
  const LRESULT rows = SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0);
  CHECK(rows > 0 && rows < 30);
  CHECK((GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) != 0);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[0]);
  // Selecting the last row scrolls it into view, at the bottom.
  CHECK(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[29])));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[30 - rows]);
  RECT client{}, row{};
  GetClientRect(tree, &client);
  *reinterpret_cast<HTREEITEM*>(&row) = items[29];
  CHECK(SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  CHECK(row.top >= client.top && row.bottom <= client.bottom);
  // A row scrolled out of view still has its rectangle, above the client area.
  *reinterpret_cast<HTREEITEM*>(&row) = items[0];
  CHECK(SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  CHECK(row.bottom <= client.top);
  // The first visible item is set; scrolling a line moves it on by one.
  CHECK(SendMessageW(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[3])));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[3]);
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[4]);
  SendMessageW(tree, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[0]);
  CHECK(SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[20])));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0), (LRESULT)items[21 - rows]);
  // Emptied: no bar; refilled, focused without a selection: the first row is taken.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  CHECK((GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) == 0);
  HTREEITEM first = AddItem(tree, TVI_ROOT, TEXT("row"));
  AddItem(tree, TVI_ROOT, TEXT("row"));
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
  SendMessageW(tree, WM_SETFOCUS, 0, 0);
  CHECK_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)first);
  DropParent(parent);
}

CONF_TEST(Comctl, TooltipToolsAndTheirSize) {
  HWND parent = MakeParent();
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent, nullptr,
                             nullptr, nullptr);
  CHECK(tip != nullptr);
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V1_SIZE;  // the first version's size is taken too
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = parent;
  ti.uId = 3;
  ti.rect = RECT{0, 0, 50, 50};
  ti.lpszText = const_cast<LPWSTR>(TEXT("tip text"));
  CHECK(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  CHECK_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  WCHAR text[32] = {};
  TTTOOLINFOW get{};
  get.cbSize = sizeof get;
  get.hwnd = parent;
  get.uId = 3;
  get.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&get));
  CHECK_WSTR(text, TEXT("tip text"));
  get.lpszText = text;
  CHECK(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&get)));
  CHECK_EQ(get.rect.right, 50);
  get.uId = 4;
  CHECK(!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&get)));
  get.uId = 3;
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&get));
  CHECK_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tip);
  DropParent(parent);
}

CONF_TEST(Comctl, DrawTextCalcRectMeasuresLines) {
  HDC dc = GetDC(nullptr);
  auto calc = [dc](const WCHAR* text, UINT format, int width) {
    RECT r = {10, 20, 10 + width, 20};
    int h = DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
    CHECK_EQ(h, r.bottom - r.top);
    return r;
  };
  const RECT one = calc(TEXT("aaaa"), DT_SINGLELINE, 1000);
  const int line = one.bottom - one.top, word = one.right - one.left;
  CHECK(line > 0 && word > 0);
  CHECK_EQ(one.left, 10);
  CHECK_EQ(one.top, 20);
  RECT r = calc(TEXT("aaaa\naaaa"), 0, 1000);
  CHECK_EQ(r.bottom - r.top, 2 * line);
  CHECK_EQ(r.right - r.left, word);
  r = calc(TEXT("aaaa\naaaa"), DT_SINGLELINE, 1000);
  CHECK_EQ(r.bottom - r.top, line);
  r = calc(TEXT("aaaa aaaa"), DT_WORDBREAK, word + word / 2);
  CHECK_EQ(r.bottom - r.top, 2 * line);
  const RECT spaced = calc(TEXT("aaaa "), DT_SINGLELINE, 1000);
  CHECK_EQ(r.right - r.left, spaced.right - spaced.left);  // the widest line, with the space it broke at
  r = calc(TEXT("&a&a&a&a"), DT_SINGLELINE, 1000);
  CHECK_EQ(r.right - r.left, word);  // prefixes take no room
  ReleaseDC(nullptr, dc);
}

}  // namespace conf_comctl
