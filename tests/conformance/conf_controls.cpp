// The control messages the settings pages send: dialog items by message,
// combo box insertion, selection by text, edit selection and visible
// entries; the edit's undo buffer; 16-bit up-down ranges and positions;
// trackbar ticks; tooltip texts, widths and rectangles; scroll ranges and the
// scroll codes of a scroll bar's keys; static icons; icons loaded as images;
// the ANSI registry calls; the child under a point.
#include "check.h"

#include <commctrl.h>

#include "dialog_template.h"
#include "testdll/confdll_ids.h"

namespace conf_controls {

namespace {

enum { kCombo = 10, kDropList = 11, kEdit = 12, kUpDown = 13, kTrack = 14, kScroll = 15, kIcon = 16, kHidden = 17,
       kDisabled = 18, kClear = 19 };

struct Scroll {
  int code;
  int position;
};
Scroll g_scrolls[32];
int g_scrollCount;

int g_maxTexts;  // EN_MAXTEXT heard

INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM wp, LPARAM) {
  if ((msg == WM_HSCROLL || msg == WM_VSCROLL) && g_scrollCount < 32)
    g_scrolls[g_scrollCount++] = Scroll{LOWORD(wp), (short)HIWORD(wp)};
  if (msg == WM_COMMAND && HIWORD(wp) == EN_MAXTEXT) ++g_maxTexts;
  return msg == WM_INITDIALOG;
}

HWND MakePage() {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  conf::TemplateBuilder t(WS_POPUP | WS_CAPTION, 220, 160, TEXT("Controls"));
  // The combo boxes stand apart: their drop-down height is no part of their window.
  t.Item(conf::kComboBox, TEXT(""), kCombo, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 160, 4, 50, 60);
  t.Item(conf::kComboBox, TEXT(""), kDropList, CBS_DROPDOWNLIST | WS_VSCROLL, 160, 90, 50, 60);
  t.Item(conf::kEdit, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER, 4, 24, 60, 12);
  t.Item(UPDOWN_CLASSW, TEXT(""), kUpDown, 0, 66, 24, 10, 12);
  t.Item(TRACKBAR_CLASSW, TEXT(""), kTrack, TBS_AUTOTICKS, 4, 40, 100, 16);
  t.Item(conf::kScrollBar, TEXT(""), kScroll, SBS_HORZ, 4, 60, 100, 10);
  t.Item(conf::kStatic, TEXT(""), kIcon, SS_ICON, 4, 74, 20, 20);
  t.Item(conf::kButton, TEXT("hidden"), kHidden, BS_PUSHBUTTON, 110, 40, 40, 14);
  t.Item(conf::kButton, TEXT("off"), kDisabled, BS_PUSHBUTTON | WS_DISABLED, 110, 60, 40, 14);
  t.Item(conf::kStatic, TEXT("clear"), kClear, SS_LEFT, 110, 80, 40, 14);
  std::vector<DWORD> bytes = t.Build();
  g_scrollCount = 0;
  HWND page = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)bytes.data(), nullptr, Proc, 0);
  if (page) {
    ShowWindow(GetDlgItem(page, kHidden), SW_HIDE);
    SetWindowLongW(GetDlgItem(page, kClear), GWL_EXSTYLE,
                   GetWindowLongW(GetDlgItem(page, kClear), GWL_EXSTYLE) | WS_EX_TRANSPARENT);
  }
  return page;
}

}  // namespace

CONF_TEST(Controls, ComboBoxMessagesOfTheLists) {
  ConfControlsV6 v6;  // CB_SETMINVISIBLE is a message of version 6's combo boxes
  HWND page = MakePage();
  CHECK(page != nullptr);
  if (!page) return;
  // SendDlgItemMessageW answers what the control answers.
  CHECK_EQ(SendDlgItemMessageW(page, kCombo, CB_ADDSTRING, 0, (LPARAM)TEXT("Letter")), (LRESULT)0);
  CHECK_EQ(SendDlgItemMessageW(page, kCombo, CB_ADDSTRING, 0, (LPARAM)TEXT("A4")), (LRESULT)1);
  CHECK_EQ(SendDlgItemMessageW(page, kCombo, CB_INSERTSTRING, 1, (LPARAM)TEXT("A4 Long")), (LRESULT)1);
  CHECK_EQ(SendDlgItemMessageW(page, kCombo, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)TEXT("A5")), (LRESULT)3);
  CHECK_EQ(SendDlgItemMessageW(page, kCombo, CB_INSERTSTRING, 9, (LPARAM)TEXT("x")), (LRESULT)CB_ERR);
  CHECK_EQ(SendDlgItemMessageW(page, 999, CB_GETCOUNT, 0, 0), (LRESULT)0);  // no such item
  HWND combo = GetDlgItem(page, kCombo);
  // Selection by text: the first entry from the start that begins with it, without case.
  CHECK_EQ(SendMessageW(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("a4")), (LRESULT)1);
  WCHAR text[32] = {};
  GetWindowTextW(combo, text, 32);
  CHECK_WSTR(text, TEXT("A4 Long"));
  CHECK_EQ(SendMessageW(combo, CB_SELECTSTRING, 1, (LPARAM)TEXT("A4")), (LRESULT)2);  // searched after item 1
  CHECK_EQ(SendMessageW(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("B5")), (LRESULT)CB_ERR);
  CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)2);  // a failed search leaves the selection
  // The edit part's selection.
  SetWindowTextW(combo, TEXT("123456"));
  CHECK_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(2, 4)), (LRESULT)TRUE);
  DWORD start = 0, end = 0;
  SendMessageW(combo, CB_GETEDITSEL, (WPARAM)&start, (LPARAM)&end);
  CHECK(start == 2 && end == 4);
  CHECK_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF)), (LRESULT)TRUE);  // -1: to the end
  SendMessageW(combo, CB_GETEDITSEL, (WPARAM)&start, (LPARAM)&end);
  CHECK(start == 0 && end == 6);
  CHECK_EQ(SendDlgItemMessageW(page, kDropList, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), (LRESULT)CB_ERR);  // no edit
  // Visible entries of the drop-down list.
  CHECK_EQ(SendMessageW(combo, CB_SETMINVISIBLE, 7, 0), (LRESULT)TRUE);
  CHECK_EQ(SendMessageW(combo, CB_GETMINVISIBLE, 0, 0), (LRESULT)7);
  CHECK_EQ(SendMessageW(combo, CB_SETMINVISIBLE, 30, 0), (LRESULT)TRUE);
  CHECK_EQ(SendMessageW(combo, CB_GETMINVISIBLE, 0, 0), (LRESULT)30);
  DestroyWindow(page);
}

CONF_TEST(Controls, EditUndoBuffer) {
  HWND page = MakePage();
  if (!page) return;
  HWND edit = GetDlgItem(page, kEdit);
  SetWindowTextW(edit, TEXT("12"));
  SendMessageW(edit, EM_SETSEL, 2, 2);
  SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)TEXT("3"));
  CHECK(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  CHECK(!SendMessageW(edit, EM_CANUNDO, 0, 0));
  CHECK(!SendMessageW(edit, EM_UNDO, 0, 0) || GetWindowTextLengthW(edit) == 3);
  WCHAR text[8] = {};
  GetWindowTextW(edit, text, 8);
  CHECK_WSTR(text, TEXT("123"));
  DestroyWindow(page);
}

// A single-line edit scrolls sideways to keep its caret in view: a text
// typed past its right edge shows its end (the first character shown,
// EM_GETFIRSTVISIBLELINE, moves on), Home shows its start, End its end
// again, and a text set anew starts at the left edge.
CONF_TEST(Controls, EditScrollsToItsCaret) {
  HWND page = MakePage();
  if (!page) return;
  HWND edit = GetDlgItem(page, kEdit);
  CHECK_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), (LRESULT)0);
  // A tree whose layer has no fonts measures no text: nothing can scroll there.
  HDC dc = GetDC(edit);
  SIZE probe = {};
  GetTextExtentPoint32W(dc, TEXT("A"), 1, &probe);
  ReleaseDC(edit, dc);
  if (probe.cx == 0) {
    DestroyWindow(page);
    return;
  }
  SetFocus(edit);
  const WCHAR* typed = TEXT("A long header text typed past the edge of its field");
  for (const WCHAR* c = typed; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
  const LRESULT first = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  CHECK(first > 0);
  CHECK(first < lstrlenW(typed));
  // A caret at the first character shown is in view: nothing scrolls.
  SendMessageW(edit, EM_SETSEL, (WPARAM)first, (LPARAM)first);
  CHECK_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), first);
  SendMessageW(edit, WM_KEYDOWN, VK_HOME, 1);
  CHECK_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), (LRESULT)0);
  SendMessageW(edit, WM_KEYDOWN, VK_END, 1);
  CHECK(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) > 0);
  SetWindowTextW(edit, typed);
  CHECK_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), (LRESULT)0);
  // A multi-line edit answers its first line shown: its lines do not scroll sideways.
  HWND lines = CreateWindowExW(0, TEXT("Edit"), TEXT(""), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 4, 100, 60, 150,
                               page, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (const WCHAR* c = typed; *c; ++c) SendMessageW(lines, WM_CHAR, *c, 1);
  CHECK_EQ(SendMessageW(lines, EM_GETFIRSTVISIBLELINE, 0, 0), (LRESULT)0);
  DestroyWindow(page);
}

// A single-line edit without ES_AUTOHSCROLL never scrolls: it takes only
// what its width shows. Typed or pasted text stops at its right edge (the
// parent hears EN_MAXTEXT); a text set whole is kept whole; an edit that
// scrolls takes it all.
CONF_TEST(Controls, AnEditThatDoesNotScrollTakesOnlyItsWidth) {
  HWND page = MakePage();
  if (!page) return;
  HWND edit = CreateWindowExW(0, TEXT("Edit"), TEXT(""), WS_CHILD | WS_VISIBLE | WS_BORDER, 4, 100, 60, 14, page,
                              (HMENU)(INT_PTR)20, GetModuleHandleW(nullptr), nullptr);
  CHECK(edit != nullptr);
  SendMessageW(edit, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
  // A tree whose layer has no fonts measures no text: nothing fills a width there.
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(edit, WM_GETFONT, 0, 0));
  SIZE probe = {};
  GetTextExtentPoint32W(dc, TEXT("A"), 1, &probe);
  if (probe.cx == 0) {
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    DestroyWindow(page);
    return;
  }
  RECT shown;  // the rectangle the text is drawn in
  SendMessageW(edit, EM_GETRECT, 0, (LPARAM)&shown);
  const LONG width = shown.right - shown.left;
  CHECK(width > 0);
  const WCHAR* typed = TEXT("A long header text typed past the edge of its field");
  const int all = lstrlenW(typed);
  // Each key that would take the text past the edge is refused, with
  // EN_MAXTEXT; a narrower one after it may still fit.
  WCHAR text[80] = {};
  SetFocus(edit);
  g_maxTexts = 0;
  for (const WCHAR* c = typed; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
  int kept = GetWindowTextW(edit, text, 80);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, kept, &size);
  CHECK(kept > 0 && kept < all);
  CHECK(size.cx <= width);
  CHECK_EQ(g_maxTexts, all - kept);
  // A paste over the whole text keeps what fits before the edge.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  g_maxTexts = 0;
  SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)typed);
  kept = GetWindowTextLengthW(edit);
  CHECK(kept > 0 && kept < all);
  GetTextExtentPoint32W(dc, typed, kept, &size);
  CHECK(size.cx <= width);
  GetTextExtentPoint32W(dc, typed, kept + 1, &size);
  CHECK(size.cx > width);
  CHECK_EQ(g_maxTexts, 1);
  // A wide character more at the start: refused, the text unchanged.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, WM_CHAR, 'W', 1);
  CHECK_EQ(GetWindowTextLengthW(edit), kept);
  // Set whole, the text is kept whole.
  SetWindowTextW(edit, typed);
  CHECK_EQ(GetWindowTextLengthW(edit), all);
  // An edit that scrolls takes it all.
  HWND scrolls = GetDlgItem(page, kEdit);
  for (const WCHAR* c = typed; *c; ++c) SendMessageW(scrolls, WM_CHAR, *c, 1);
  CHECK_EQ(GetWindowTextLengthW(scrolls), all);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  DestroyWindow(page);
}

CONF_TEST(Controls, UpDownSixteenBitRangeAndPosition) {
  HWND page = MakePage();
  if (!page) return;
  HWND ud = GetDlgItem(page, kUpDown);
  SendMessageW(ud, UDM_SETRANGE, 0, MAKELONG(20, -20));  // maximum in the low word
  CHECK_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), (LRESULT)MAKELONG(20, -20));
  int low = 0, high = 0;
  SendMessageW(ud, UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
  CHECK(low == -20 && high == 20);
  CHECK_EQ(SendMessageW(ud, UDM_SETPOS, 0, MAKELONG(-5, 0)), (LRESULT)0);  // answers the old position
  CHECK_EQ((short)LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), -5);
  CHECK(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)) != 0);  // no buddy to read: the error word
  BOOL failed = FALSE;
  CHECK_EQ((int)SendMessageW(ud, UDM_GETPOS32, 0, (LPARAM)&failed), -5);
  CHECK(failed);
  CHECK_EQ((short)SendMessageW(ud, UDM_SETPOS, 0, MAKELONG(50, 0)), -5);
  CHECK_EQ((short)LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 20);  // held within the range
  CHECK_EQ((short)SendMessageW(ud, UDM_SETPOS, 0, MAKELONG(-50, 0)), 20);
  CHECK_EQ((short)LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), -20);
  DestroyWindow(page);
}

CONF_TEST(Controls, TrackbarTickFrequency) {
  HWND page = MakePage();
  if (!page) return;
  HWND track = GetDlgItem(page, kTrack);
  SendMessageW(track, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendMessageW(track, TBM_SETTICFREQ, 2, 0);
  CHECK_EQ(SendMessageW(track, TBM_GETNUMTICS, 0, 0), (LRESULT)6);  // 2, 4, 6, 8 and both ends
  SendMessageW(track, TBM_SETTICFREQ, 5, 0);
  CHECK_EQ(SendMessageW(track, TBM_GETNUMTICS, 0, 0), (LRESULT)3);
  SendMessageW(track, TBM_SETPAGESIZE, 0, 4);
  CHECK_EQ(SendMessageW(track, TBM_GETPAGESIZE, 0, 0), (LRESULT)4);
  DestroyWindow(page);
}

CONF_TEST(Controls, TooltipTextWidthAndRectangle) {
  HWND page = MakePage();
  if (!page) return;
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, page,
                             nullptr, nullptr, nullptr);
  CHECK(tip != nullptr);
  if (!tip) return;
  CHECK_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 256), (LRESULT)-1);  // the previous width: none
  CHECK_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 100), (LRESULT)256);
  TTTOOLINFOW ti = {};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = page;
  ti.uId = 1;
  ti.rect = RECT{0, 0, 10, 10};
  ti.lpszText = (LPWSTR)TEXT("first");
  CHECK(SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&ti));
  ti.lpszText = (LPWSTR)TEXT("second text");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
  ti.rect = RECT{5, 6, 30, 40};
  SendMessageW(tip, TTM_NEWTOOLRECTW, 0, (LPARAM)&ti);
  WCHAR text[32] = {};
  TTTOOLINFOW got = {};
  got.cbSize = sizeof got;
  got.hwnd = page;
  got.uId = 1;
  got.lpszText = text;
  CHECK(SendMessageW(tip, TTM_GETTOOLINFOW, 0, (LPARAM)&got));
  CHECK_WSTR(text, TEXT("second text"));
  CHECK(got.rect.left == 5 && got.rect.top == 6 && got.rect.right == 30 && got.rect.bottom == 40);
  DestroyWindow(tip);
  DestroyWindow(page);
}

CONF_TEST(Controls, ScrollRangesAndTheCodesOfKeys) {
  HWND page = MakePage();
  if (!page) return;
  HWND bar = GetDlgItem(page, kScroll);
  CHECK(SetScrollRange(bar, SB_CTL, -50, 50, FALSE));
  int low = 0, high = 0;
  CHECK(GetScrollRange(bar, SB_CTL, &low, &high));
  CHECK(low == -50 && high == 50);
  CHECK(SetScrollRange(bar, SB_CTL, 0, 100, FALSE));
  CHECK_EQ(SetScrollPos(bar, SB_CTL, 30, FALSE), 0);
  CHECK_EQ(SetScrollPos(bar, SB_CTL, 130, FALSE), 30);
  CHECK_EQ(GetScrollPos(bar, SB_CTL), 100);  // held within the range
  // Keys on the bar tell the parent the codes; the position is the program's to set.
  const WPARAM keys[] = {VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
  const int codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM};
  for (int i = 0; i < 6; ++i) {
    g_scrollCount = 0;
    SendMessageW(bar, WM_KEYDOWN, keys[i], 1);
    CHECK_EQ(g_scrollCount, 1);
    CHECK_EQ(g_scrolls[0].code, codes[i]);
    CHECK_EQ(GetScrollPos(bar, SB_CTL), 100);
  }
  DestroyWindow(page);
}

CONF_TEST(Controls, StaticIconsAndIconImages) {
  ConfTestDll dll;
  HWND page = MakePage();
  if (!page || !dll.module) return;
  HICON sized = (HICON)LoadImageW(dll.module, MAKEINTRESOURCEW(IDI_CONF), IMAGE_ICON, 16, 16, 0);
  HICON first = (HICON)LoadImageW(dll.module, MAKEINTRESOURCEW(IDI_CONF), IMAGE_ICON, 0, 0, 0);
  HICON stretched = (HICON)LoadImageW(dll.module, MAKEINTRESOURCEW(IDI_CONF), IMAGE_ICON, 24, 24, 0);
  HICON fitted = (HICON)LoadImageW(dll.module, MAKEINTRESOURCEW(IDI_CONF), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
  CHECK(sized && first && stretched && fitted);
  auto width = [](HICON icon) {
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) return (LONG)0;
    BITMAP bm = {};
    GetObjectW(info.hbmMask, sizeof bm, &bm);
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return (LONG)bm.bmWidth;
  };
  CHECK_EQ(width(sized), (LONG)16);
  CHECK_EQ(width(first), (LONG)16);  // no size asked: the directory's first image
  CHECK_EQ(width(stretched), (LONG)24);
  CHECK_EQ(width(fitted), (LONG)GetSystemMetrics(SM_CXICON));
  CHECK(sized != first);  // not shared without LR_SHARED
  HICON copy = CopyIcon(sized);
  CHECK(copy != nullptr && copy != sized);
  CHECK_EQ(width(copy), (LONG)16);
  // A monochrome icon keeps its two masks through a copy.
  BYTE andBits[32], xorBits[32];
  for (int i = 0; i < 32; ++i) andBits[i] = (BYTE)(i % 2 ? 0xF0 : 0x0F), xorBits[i] = (BYTE)(0x11 * (i % 16));
  HICON mono = CreateIcon(nullptr, 16, 16, 1, 1, andBits, xorBits);
  HICON monoCopy = mono ? CopyIcon(mono) : nullptr;
  CHECK(monoCopy != nullptr);
  if (monoCopy) {
    ICONINFO info = {};
    CHECK(GetIconInfo(monoCopy, &info));
    CHECK(info.hbmColor == nullptr);
    BYTE bits[64] = {};
    CHECK_EQ(GetBitmapBits(info.hbmMask, sizeof bits, bits), 64L);
    CHECK_MEM(bits, andBits, 32);
    CHECK_MEM(bits + 32, xorBits, 32);
    DeleteObject(info.hbmMask);
    DestroyIcon(monoCopy);
  }
  if (mono) DestroyIcon(mono);
  SetLastError(0);
  CHECK(LoadImageW(dll.module, MAKEINTRESOURCEW(IDI_CONF + 1), IMAGE_ICON, 0, 0, 0) == nullptr);
  CHECK(GetLastError() != 0);
  // A static of SS_ICON style answers the icon it had.
  HWND icon = GetDlgItem(page, kIcon);
  CHECK(SendMessageW(icon, STM_SETICON, (WPARAM)sized, 0) == 0);
  CHECK_EQ((HICON)SendMessageW(icon, STM_GETICON, 0, 0), sized);
  CHECK_EQ((HICON)SendMessageW(icon, STM_SETICON, (WPARAM)copy, 0), sized);
  CHECK_EQ((HICON)SendMessageW(icon, STM_GETICON, 0, 0), copy);
  DestroyWindow(page);
  for (HICON h : {sized, first, stretched, fitted, copy})
    if (h) DestroyIcon(h);
}

CONF_TEST(Controls, AnsiRegistryCalls) {
  HKEY key = nullptr;
  CHECK_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\TolvConf\\Ansi"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr),
           ERROR_SUCCESS);
  const WCHAR path[] = TEXT("C:\\Tools\\viewer.ocx");
  RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)path, sizeof path);
  const DWORD number = 0x12345678;
  RegSetValueExW(key, TEXT("Number"), 0, REG_DWORD, (const BYTE*)&number, sizeof number);
  RegCloseKey(key);

  HKEY ansi = nullptr;
  CHECK_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\tolvconf\\ANSI", 0, KEY_READ, &ansi), ERROR_SUCCESS);
  char text[64];
  DWORD type = 0, size = sizeof text;
  memset(text, 'x', sizeof text);
  CHECK_EQ(RegQueryValueExA(ansi, nullptr, nullptr, &type, (BYTE*)text, &size), ERROR_SUCCESS);
  CHECK_EQ(type, (DWORD)REG_SZ);
  CHECK_EQ(size, (DWORD)20);  // the ANSI bytes with the terminator
  CHECK_STR(text, "C:\\Tools\\viewer.ocx");
  size = 5;
  CHECK_EQ(RegQueryValueExA(ansi, nullptr, nullptr, &type, (BYTE*)text, &size), ERROR_MORE_DATA);
  CHECK(size >= 20);
  DWORD got = 0;
  size = sizeof got;
  CHECK_EQ(RegQueryValueExA(ansi, "number", nullptr, &type, (BYTE*)&got, &size), ERROR_SUCCESS);
  CHECK(type == REG_DWORD && size == 4 && got == number);
  CHECK_EQ(RegQueryValueExA(ansi, "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(ansi);
  HKEY none = nullptr;
  CHECK_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TolvConf\\Missing", 0, KEY_READ, &none),
           ERROR_FILE_NOT_FOUND);
  RegDeleteKeyW(HKEY_CURRENT_USER, TEXT("Software\\TolvConf\\Ansi"));
  RegDeleteKeyW(HKEY_CURRENT_USER, TEXT("Software\\TolvConf"));
}

CONF_TEST(Controls, ChildUnderAPoint) {
  HWND page = MakePage();
  if (!page) return;
  auto centre = [page](int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(nullptr, page, (POINT*)&r, 2);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kEdit), CWP_ALL), GetDlgItem(page, kEdit));
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kHidden), CWP_ALL), GetDlgItem(page, kHidden));
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kHidden), CWP_SKIPINVISIBLE), page);
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kDisabled), CWP_SKIPINVISIBLE), GetDlgItem(page, kDisabled));
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kDisabled), CWP_SKIPDISABLED), page);
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kClear), CWP_SKIPINVISIBLE), GetDlgItem(page, kClear));
  CHECK_EQ(ChildWindowFromPointEx(page, centre(kClear), CWP_SKIPTRANSPARENT), page);
  RECT client = {};
  GetClientRect(page, &client);
  CHECK(ChildWindowFromPointEx(page, POINT{client.right + 5, 1}, CWP_ALL) == nullptr);  // outside the client area
  DestroyWindow(page);
}

namespace {

enum { kCheckedEdit = 30, kPush = 31 };
int g_boxes, g_clicks;
HWND g_capturedAtBox;

// Closes the message box the dialog shows (Windows runs the box's own loop,
// where this timer fires; winsys answers the box at once).
void CALLBACK CloseBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
}

INT_PTR CALLBACK CheckingProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == kCheckedEdit && HIWORD(wp) == EN_KILLFOCUS) {
    ++g_boxes;
    g_capturedAtBox = GetCapture();
    UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseBox);
    MessageBoxW(dialog, TEXT("refused"), TEXT("conformance"), MB_OK);
    KillTimer(nullptr, timer);
  }
  if (msg == WM_COMMAND && LOWORD(wp) == kPush && HIWORD(wp) == BN_CLICKED) ++g_clicks;
  return msg == WM_INITDIALOG;
}

}  // namespace

// A button pressed while the focus leaves an edit whose check shows a message
// box: the box comes up inside the press, with the button holding the mouse,
// and the release still clicks the button.
CONF_TEST(Controls, AMessageBoxInsideAPressKeepsTheClick) {
  conf::TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 60, TEXT("Press"));
  t.Item(conf::kEdit, TEXT("a b"), kCheckedEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 4, 60, 12);
  t.Item(conf::kButton, TEXT("OK"), kPush, BS_PUSHBUTTON | WS_TABSTOP, 4, 24, 40, 14);
  std::vector<DWORD> bytes = t.Build();
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)bytes.data(), nullptr,
                                           CheckingProc, 0);
  if (!dialog) return;
  SetForegroundWindow(dialog);
  SetActiveWindow(dialog);
  HWND push = GetDlgItem(dialog, kPush);
  SetFocus(GetDlgItem(dialog, kCheckedEdit));
  g_boxes = g_clicks = 0;
  g_capturedAtBox = nullptr;
  SendMessageW(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(push, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  CHECK_EQ(g_boxes, 1);
  CHECK(g_capturedAtBox == push);
  CHECK_EQ(g_clicks, 1);
  CHECK(GetCapture() == nullptr);
  DestroyWindow(dialog);
}

}  // namespace conf_controls
