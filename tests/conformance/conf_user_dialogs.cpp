// Dialogs from the test DLL's resources and from in-memory templates, and the
// standard controls, driven by messages as a user would drive them;
// notifications are compared in order.
#include "check.h"

#include <initializer_list>
#include <vector>

#include "dialog_template.h"
#include "testdll/confdll_ids.h"

namespace conf_user_dialogs {

namespace {

using conf::TemplateBuilder;
using conf::kListBox;
enum {
  kEditId = IDC_EDIT, kCheckId = IDC_CHECK, kRadio1 = IDC_RADIO1, kRadio2 = IDC_RADIO2, kListId = IDC_LIST,
  kComboId = IDC_COMBO, kScrollId = IDC_SCROLL, kStaticId = IDC_STATIC_LABEL, kGroupId = IDC_GROUP,
  kNumberId = IDC_NUMBER, kThreeStateId = IDC_THREESTATE, kNotifyId = IDC_NOTIFY
};

struct Note {
  UINT msg;
  int id;
  int code;
};
Note g_notes[128];
int g_noteCount;
LPARAM g_initParam;
int g_vkeyAnswer;  // what the dialog procedure answers WM_VKEYTOITEM
bool g_editKeepsFocus;  // the edit takes the focus back as it loses it (a check that refuses)
HWND g_owner;
BOOL g_ownerEnabledInside;

void Note_(UINT msg, int id, int code) {
  if (g_noteCount < 128) g_notes[g_noteCount++] = Note{msg, id, code};
}

void Reset() { g_noteCount = 0; }

// The notifications of one control, in order, as codes.
std::vector<int> CodesOf(int id) {
  std::vector<int> out;
  for (int i = 0; i < g_noteCount; ++i)
    if (g_notes[i].msg == WM_COMMAND && g_notes[i].id == id) out.push_back(g_notes[i].code);
  return out;
}

int NotesOf(UINT msg) {
  int n = 0;
  for (int i = 0; i < g_noteCount; ++i) n += g_notes[i].msg == msg;
  return n;
}

// Compares a control's notifications with the expected ones and shows what came when they differ.
bool Codes(int id, std::vector<int> expected) {
  std::vector<int> got = CodesOf(id);
  if (got == expected) return true;
  printf("    control %d notified:", id);
  for (int c : got) printf(" 0x%x", c);
  printf("\n");
  return false;
}

INT_PTR CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      Note_(msg, 0, 0);
      g_initParam = lp;
      return TRUE;
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* mis = (MEASUREITEMSTRUCT*)lp;
      Note_(msg, (int)mis->CtlID, (int)mis->itemID);
      mis->itemHeight = 16;
      return TRUE;
    }
    case WM_COMMAND:
      Note_(msg, LOWORD(wp), HIWORD(wp));
      if (g_editKeepsFocus && LOWORD(wp) == kEditId && HIWORD(wp) == EN_KILLFOCUS) SetFocus(GetDlgItem(h, kEditId));
      return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, 42);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      if (lp == (LPARAM)GetDlgItem(h, kStaticId) && wp == 0) return (INT_PTR)0x5A5A;
      return FALSE;
    case WM_VKEYTOITEM:
      Note_(msg, LOWORD(wp), HIWORD(wp));
      return g_vkeyAnswer;
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT* dis = (DRAWITEMSTRUCT*)lp;
      Note_(msg, (int)dis->CtlID, (int)(dis->itemID << 8 | dis->itemAction));
      return TRUE;
    }
    case WM_HSCROLL:
      Note_(msg, GetDlgCtrlID((HWND)lp), LOWORD(wp));
      return TRUE;
    case WM_COMPAREITEM: {
      // Compared by item data, answered as the value itself.
      COMPAREITEMSTRUCT* cmp = (COMPAREITEMSTRUCT*)lp;
      Note_(msg, (int)cmp->CtlID, (int)cmp->itemID2);
      return cmp->itemData1 < cmp->itemData2 ? -1 : cmp->itemData1 > cmp->itemData2 ? 1 : 0;
    }
    case WM_DELETEITEM:
      Note_(msg, (int)wp, (int)((DELETEITEMSTRUCT*)lp)->itemID);
      return TRUE;
    case WM_APP:
      return TRUE;  // handled, with no result set
  }
  return FALSE;
}

INT_PTR CALLBACK ModalProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    if (lp == 1) EndDialog(h, 55);  // ends before it is shown
    else PostMessageW(h, WM_APP, 0, 0);
    return TRUE;
  }
  if (msg == WM_APP) {
    g_ownerEnabledInside = IsWindowEnabled(g_owner);
    EndDialog(h, 77);
    return TRUE;
  }
  return FALSE;
}

// The dialog with one of each control, from the test DLL's resources.
HWND MakeDialog(HINSTANCE dll) {
  Reset();
  return CreateDialogParamW(dll, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, DialogProc, 99);
}

void Key(HWND dlg, HWND target, WPARAM vk) {
  MSG m = {};
  m.hwnd = target;
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  m.lParam = 1;
  IsDialogMessageW(dlg, &m);
  MSG pending;
  while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &pending)) DispatchMessageW(&pending);
}

// A mouse click as the system delivers it: posted to the control and
// taken from the queue through the dialog manager.
void PostClick(HWND dlg, HWND control) {
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  MSG pending;
  while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &pending)) DispatchMessageW(&pending);
}

// The push button among `buttons` that shows as the default, or 0 when none
// or more than one does.
int ShownDefault(std::initializer_list<HWND> buttons) {
  int id = 0, shown = 0;
  for (HWND b : buttons)
    if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ++shown, id = GetDlgCtrlID(b);
  return shown == 1 ? id : 0;
}

void Type(HWND edit, const WCHAR* text) {
  for (; *text; ++text) SendMessageW(edit, WM_CHAR, *text, 1);
}

}  // namespace

CONF_TEST(UserDialogs, CreationItemsAndTabOrder) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  CHECK(dlg != nullptr);
  // The owner-drawn list box asks its height while it is made, before WM_INITDIALOG.
  CHECK(g_noteCount >= 2);
  CHECK(g_notes[0].msg == WM_MEASUREITEM && g_notes[0].id == kListId);
  int init = -1;
  for (int i = 0; i < g_noteCount; ++i)
    if (g_notes[i].msg == WM_INITDIALOG && init < 0) init = i;
  CHECK(init > 0);
  CHECK_EQ(g_initParam, (LPARAM)99);
  CHECK(GetFocus() == GetDlgItem(dlg, kEditId));  // WM_INITDIALOG answered TRUE
  // Items: ids, classes, creation order and tab order.
  HWND edit = GetDlgItem(dlg, kEditId);
  WCHAR name[32];
  GetClassNameW(edit, name, 32);
  CHECK(lstrcmpiW(name, TEXT("Edit")) == 0);
  CHECK_EQ(GetDlgCtrlID(edit), kEditId);
  CHECK(GetWindow(dlg, GW_CHILD) == edit);
  CHECK(GetWindow(edit, GW_HWNDNEXT) == GetDlgItem(dlg, kCheckId));
  const int tabOrder[] = {kEditId, kCheckId, kRadio1, kListId, kComboId, kNumberId, kThreeStateId, kNotifyId,
                          IDOK, IDCANCEL, kEditId};
  HWND at = edit;
  for (int i = 1; i < (int)(sizeof tabOrder / sizeof tabOrder[0]); ++i) {
    at = GetNextDlgTabItem(dlg, at, FALSE);
    CHECK_EQ(GetDlgCtrlID(at), tabOrder[i]);
  }
  CHECK_EQ(GetDlgCtrlID(GetNextDlgTabItem(dlg, edit, TRUE)), IDCANCEL);
  // Groups: the radio buttons form one; the group wraps.
  CHECK_EQ(GetDlgCtrlID(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kRadio2), FALSE)), kRadio1);
  SetLastError(0);
  CHECK(GetDlgItem(dlg, 4242) == nullptr);
  CHECK_LASTERROR_AS("user.dlgitem_missing_error", ERROR_CONTROL_ID_NOT_FOUND);
  // Dialog units: proportional to the base units, and the items placed by them.
  RECT unit = {0, 0, 4, 8}, ten = {0, 0, 40, 80};
  CHECK(MapDialogRect(dlg, &unit));
  CHECK(MapDialogRect(dlg, &ten));
  CHECK(unit.right > 0 && unit.bottom > 0);
  CHECK(ten.right == 10 * unit.right && ten.bottom == 10 * unit.bottom);
  RECT where = {8, 8, 88, 20};
  MapDialogRect(dlg, &where);
  RECT placed;
  GetWindowRect(edit, &placed);
  MapWindowPoints(nullptr, dlg, (POINT*)&placed, 2);
  CHECK(placed.left == where.left && placed.top == where.top && placed.right == where.right &&
        placed.bottom == where.bottom);
  RECT size;
  GetClientRect(GetDlgItem(dlg, kCheckId), &size);
  RECT checkRect = {8, 24, 68, 34};
  MapDialogRect(dlg, &checkRect);
  CHECK_EQ(size.right, checkRect.right - checkRect.left);
  SetLastError(0);
  HWND plain = GetDlgItem(dlg, kStaticId);
  CHECK(!MapDialogRect(plain, &unit));
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, ItemTextAndNumbers) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  WCHAR text[32];
  CHECK_EQ(GetDlgItemTextW(dlg, kEditId, text, 32), (UINT)5);
  CHECK_WSTR(text, TEXT("start"));
  CHECK(SetDlgItemTextW(dlg, kEditId, TEXT("changed")));
  CHECK_EQ(GetWindowTextLengthW(GetDlgItem(dlg, kEditId)), 7);
  CHECK(SetDlgItemInt(dlg, kEditId, (UINT)-12, TRUE));
  GetDlgItemTextW(dlg, kEditId, text, 32);
  CHECK_WSTR(text, TEXT("-12"));
  SetDlgItemInt(dlg, kEditId, (UINT)-12, FALSE);
  GetDlgItemTextW(dlg, kEditId, text, 32);
  CHECK_WSTR(text, TEXT("4294967284"));
  // Translation stops at the first character that is no digit; the
  // limits of INT and UINT hold (the signed ones are listed for Wine).
  struct Case {
    const WCHAR* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
    const char* id;
  } cases[] = {
      {TEXT("42"), FALSE, TRUE, 42, nullptr},
      {TEXT("  42"), FALSE, TRUE, 42, nullptr},
      {TEXT("-42"), TRUE, TRUE, (UINT)-42, nullptr},
      {TEXT("-42"), FALSE, TRUE, (UINT)-42, nullptr},
      {TEXT("4x"), FALSE, TRUE, 4, nullptr},
      {TEXT("x4"), FALSE, FALSE, 0, nullptr},
      {TEXT(""), FALSE, FALSE, 0, nullptr},
      {TEXT("4294967295"), FALSE, TRUE, 0xFFFFFFFFu, nullptr},
      {TEXT("4294967296"), FALSE, FALSE, 0, nullptr},
      {TEXT("2147483647"), TRUE, TRUE, 0x7FFFFFFFu, "user.dlgitemint_signed_limits"},
      {TEXT("2147483648"), TRUE, FALSE, 0, nullptr},
      {TEXT("-2147483648"), TRUE, TRUE, 0x80000000u, "user.dlgitemint_signed_limits"},
      {TEXT("-2147483649"), TRUE, FALSE, 0, nullptr},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(dlg, kEditId, c.text);
    BOOL ok = -1;
    UINT v = GetDlgItemInt(dlg, kEditId, &ok, c.isSigned);
    CHECK_EQ_AS(c.id, ok, c.ok);
    CHECK_EQ_AS(c.id, v, c.value);
  }
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, ProcedureAnswers) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  NMHDR hdr = {GetDlgItem(dlg, kEditId), (UINT_PTR)kEditId, (UINT)-100};
  // Most messages answer with DWLP_MSGRESULT; the colour messages with the return value itself.
  CHECK_EQ(SendMessageW(dlg, WM_NOTIFY, kEditId, (LPARAM)&hdr), (LRESULT)42);
  CHECK_EQ(SendMessageW(dlg, WM_APP, 0, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(dlg, WM_CTLCOLORSTATIC, 0, (LPARAM)GetDlgItem(dlg, kStaticId)), (LRESULT)0x5A5A);
  CHECK(SetWindowLongPtrW(dlg, DWLP_USER, 0x77) == 0);
  CHECK(GetWindowLongPtrW(dlg, DWLP_USER) == 0x77);
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, EnterEscapeAndTab) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND edit = GetDlgItem(dlg, kEditId);
  SetFocus(edit);
  Reset();
  Key(dlg, edit, VK_RETURN);
  Key(dlg, edit, VK_ESCAPE);
  CHECK(Codes(IDOK, {BN_CLICKED}));
  CHECK(Codes(IDCANCEL, {BN_CLICKED}));
  // Tab moves the focus on, and the edit says it lost it.
  Reset();
  Key(dlg, edit, VK_TAB);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), kCheckId);
  CHECK(Codes(kEditId, {EN_KILLFOCUS}));
  // Enter on a check box goes to the default button; on a push button, to that button.
  Reset();
  Key(dlg, GetFocus(), VK_RETURN);
  CHECK(Codes(IDOK, {BN_CLICKED}));
  CHECK(Codes(kCheckId, {}));
  // A push button that the dialog manager moved the focus to becomes the default.
  SetFocus(GetDlgItem(dlg, IDOK));
  Key(dlg, GetFocus(), VK_TAB);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
  CHECK_EQ(SendMessageW(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, (LRESULT)DLGC_DEFPUSHBUTTON);
  CHECK_EQ(SendMessageW(GetDlgItem(dlg, IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, (LRESULT)0);
  Reset();
  Key(dlg, GetFocus(), VK_RETURN);
  CHECK(Codes(IDCANCEL, {BN_CLICKED}));
  CHECK(Codes(IDOK, {}));
  // DM_SETDEFID moves the default.
  SendMessageW(dlg, DM_SETDEFID, kNotifyId, 0);
  CHECK_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), (LRESULT)MAKELONG(kNotifyId, DC_HASDEFID));
  SetFocus(edit);
  Reset();
  Key(dlg, edit, VK_RETURN);
  CHECK(Codes(kNotifyId, {BN_CLICKED}));
  // An edit keeps the arrow keys for itself.
  SetFocus(edit);
  Key(dlg, edit, VK_DOWN);
  CHECK(GetFocus() == edit);
  // Arrows move through a radio group and check the button they reach.
  CheckDlgButton(dlg, kCheckId, BST_CHECKED);
  CheckRadioButton(dlg, kRadio1, kRadio2, kRadio1);
  CHECK_EQ(IsDlgButtonChecked(dlg, kCheckId), (UINT)BST_CHECKED);  // outside the range: left alone
  SetFocus(GetDlgItem(dlg, kRadio1));
  Reset();
  Key(dlg, GetFocus(), VK_DOWN);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), kRadio2);
  CHECK_EQ(IsDlgButtonChecked(dlg, kRadio2), (UINT)BST_CHECKED);
  CHECK_EQ(IsDlgButtonChecked(dlg, kRadio1), (UINT)BST_UNCHECKED);
  Key(dlg, GetFocus(), VK_UP);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), kRadio1);
  CHECK_EQ(IsDlgButtonChecked(dlg, kRadio1), (UINT)BST_CHECKED);
  DestroyWindow(dlg);
}

// A character through the dialog manager, as the loop takes it from the
// queue: WM_SYSCHAR for a letter pressed with Alt, WM_CHAR without.
void Char(HWND dlg, UINT msg, WCHAR c) {
  MSG m = {};
  m.hwnd = GetFocus();
  m.message = msg;
  m.wParam = c;
  m.lParam = msg == WM_SYSCHAR ? 0x20000001 : 1;
  if (!IsDialogMessageW(dlg, &m)) DispatchMessageW(&m);
  MSG pending;
  while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &pending)) DispatchMessageW(&pending);
}

// A letter a control's text underlines ("&Keep") acts on that control: Alt
// and the letter, or the letter alone where the focused control takes no
// characters. A button takes the focus and is pressed (a check box toggles,
// a radio button is chosen); a label hands the focus to the control after
// it. An edit keeps the letters typed into it.
CONF_TEST(UserDialogs, AnUnderlinedLetterActsOnItsControl) {
  enum { kLabel = 301, kField = 302, kKeep = 303, kFirst = 304, kSecond = 305, kGo = 306 };
  TemplateBuilder t(WS_POPUP | WS_CAPTION, 160, 100, TEXT("Letters"));
  t.Item(conf::kStatic, TEXT("&Name:"), kLabel, SS_LEFT, 4, 4, 40, 8);
  t.Item(conf::kEdit, TEXT(""), kField, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 4, 60, 12);
  t.Item(conf::kButton, TEXT("&Keep"), kKeep, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 60, 10);
  t.Item(conf::kButton, TEXT("&First"), kFirst, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 34, 60, 10);
  t.Item(conf::kButton, TEXT("&Second"), kSecond, BS_AUTORADIOBUTTON, 4, 46, 60, 10);
  t.Item(conf::kButton, TEXT("&Go"), kGo, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 4, 60, 40, 14);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 60, 40, 14);
  std::vector<DWORD> bytes = t.Build();
  Reset();
  HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)bytes.data(), nullptr,
                                        DialogProc, 0);
  CHECK(dlg != nullptr);
  HWND field = GetDlgItem(dlg, kField);
  SetFocus(field);
  Reset();
  Char(dlg, WM_SYSCHAR, 'k');
  CHECK_EQ(GetDlgCtrlID(GetFocus()), (int)kKeep);
  CHECK_EQ(IsDlgButtonChecked(dlg, kKeep), (UINT)BST_CHECKED);
  CHECK(Codes(kKeep, {BN_CLICKED}));
  Char(dlg, WM_SYSCHAR, 'N');
  CHECK(GetFocus() == field);
  // The check box takes no characters: a letter alone is a mnemonic there.
  SetFocus(GetDlgItem(dlg, kKeep));
  Char(dlg, WM_CHAR, 's');
  CHECK_EQ(GetDlgCtrlID(GetFocus()), (int)kSecond);
  CHECK_EQ(IsDlgButtonChecked(dlg, kSecond), (UINT)BST_CHECKED);
  CHECK_EQ(IsDlgButtonChecked(dlg, kKeep), (UINT)BST_CHECKED);
  Reset();
  Char(dlg, WM_SYSCHAR, 'g');
  CHECK(Codes(kGo, {BN_CLICKED}));
  // In the edit a letter is typed.
  SetFocus(field);
  Reset();
  Char(dlg, WM_CHAR, 'k');
  CHECK(GetFocus() == field);
  CHECK_EQ(GetWindowTextLengthW(field), 1);
  CHECK(Codes(kKeep, {}));
  CHECK_EQ(IsDlgButtonChecked(dlg, kKeep), (UINT)BST_CHECKED);
  DestroyWindow(dlg);
}

// A click on a push button takes the focus first: the edit that had it says
// so before the button says it was clicked. Enter in the edit goes to the
// default button without moving the focus.
CONF_TEST(UserDialogs, ClickMovesTheFocusFirst) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND edit = GetDlgItem(dlg, kEditId);
  HWND ok = GetDlgItem(dlg, IDOK);
  SetFocus(edit);
  Reset();
  SendMessageW(ok, BM_CLICK, 0, 0);
  CHECK(GetFocus() == ok);
  int order[2] = {0, 0}, n = 0;
  for (int i = 0; i < g_noteCount && n < 2; ++i)
    if (g_notes[i].msg == WM_COMMAND && (g_notes[i].id == kEditId || g_notes[i].id == IDOK))
      order[n++] = g_notes[i].id << 16 | g_notes[i].code;
  CHECK_EQ(order[0], kEditId << 16 | EN_KILLFOCUS);
  CHECK_EQ(order[1], IDOK << 16 | BN_CLICKED);
  // Enter: the default button is clicked, the focus stays.
  SetFocus(edit);
  Reset();
  Key(dlg, edit, VK_RETURN);
  CHECK(GetFocus() == edit);
  CHECK(Codes(IDOK, {BN_CLICKED}));
  CHECK(Codes(kEditId, {}));
  // A check that takes the focus back does not stop the click: the button
  // is clicked all the same, with the focus left in the edit, so what OK
  // does must check the edit itself.
  g_editKeepsFocus = true;
  Reset();
  SendMessageW(ok, BM_CLICK, 0, 0);
  g_editKeepsFocus = false;
  CHECK(GetFocus() == edit);
  CHECK(Codes(IDOK, {BN_CLICKED}));
  CHECK_EQ(SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED, (LRESULT)0);
  // A button pressed holds the mouse; one that loses it before the release
  // is let go unclicked.
  Reset();
  SendMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  CHECK(GetCapture() == ok);
  CHECK_EQ(SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED, (LRESULT)BST_PUSHED);
  ReleaseCapture();
  CHECK_EQ(SendMessageW(ok, BM_GETSTATE, 0, 0) & BST_PUSHED, (LRESULT)0);
  SendMessageW(ok, WM_LBUTTONUP, 0, 0);
  CHECK(Codes(IDOK, {}));
  DestroyWindow(dlg);
}

// The dialog's default button is its template's: a push button the focus
// visits shows as the default only while it has the focus, and Enter
// elsewhere goes to the template's default again.
CONF_TEST(UserDialogs, TheDefaultButtonIsTheTemplates) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND edit = GetDlgItem(dlg, kEditId), notify = GetDlgItem(dlg, kNotifyId), ok = GetDlgItem(dlg, IDOK);
  CHECK_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), (LRESULT)MAKELONG(IDOK, DC_HASDEFID));
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)notify, TRUE);
  CHECK(GetFocus() == notify);
  CHECK_EQ(SendMessageW(notify, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, (LRESULT)DLGC_DEFPUSHBUTTON);
  CHECK_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), (LRESULT)MAKELONG(IDOK, DC_HASDEFID));
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
  CHECK_EQ(SendMessageW(notify, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, (LRESULT)0);
  CHECK_EQ(SendMessageW(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, (LRESULT)DLGC_DEFPUSHBUTTON);
  Reset();
  Key(dlg, edit, VK_RETURN);
  CHECK(Codes(IDOK, {BN_CLICKED}));
  CHECK(Codes(kNotifyId, {}));
  DestroyWindow(dlg);
}

// A dialog with a page in it (a nested dialog, as a property sheet's tab):
// as Tab walks every control, one push button at a time shows as the
// default, the page's among them: the focused push button, else the
// dialog's default; Enter presses the one shown.
CONF_TEST(UserDialogs, OneDefaultButtonAcrossAPage) {
  TemplateBuilder outer(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 220, 160, TEXT("Sheet"));
  outer.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 110, 140, 50, 14);
  outer.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 164, 140, 50, 14);
  TemplateBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 200, 120, TEXT(""));
  page.Item(conf::kEdit, TEXT(""), 301, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 8, 8, 80, 12);
  page.Item(conf::kButton, TEXT("Details..."), 302, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 8, 24, 60, 14);
  page.Item(conf::kButton, TEXT("Paper..."), 303, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 8, 42, 60, 14);
  page.Item(kListBox, TEXT(""), 304, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 8, 60, 80, 40);
  std::vector<DWORD> o = outer.Build(), p = page.Build();
  Reset();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)o.data(), nullptr, DialogProc, 0);
  HWND pg = dlg ? CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)p.data(), dlg, DialogProc, 0) : nullptr;
  CHECK(dlg && pg);
  if (!dlg || !pg) return;
  ShowWindow(dlg, SW_SHOW);
  HWND buttons[] = {GetDlgItem(dlg, IDOK), GetDlgItem(dlg, IDCANCEL), GetDlgItem(pg, 302), GetDlgItem(pg, 303)};
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(pg, 301), TRUE);
  // Edit, Details..., Paper..., the list, OK, Cancel.
  for (int step = 0; step < 6; ++step) {
    HWND focus = GetFocus();
    int shown = 0;
    HWND which = nullptr;
    for (HWND b : buttons)
      if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ++shown, which = b;
    const bool onButton = (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    if (shown != 1 || which != (onButton ? focus : buttons[0]))
      printf("    with the focus on %d: %d buttons shown as the default\n", GetDlgCtrlID(focus), shown);
    CHECK_EQ(shown, 1);
    CHECK(which == (onButton ? focus : buttons[0]));
    Reset();
    Key(dlg, focus, VK_RETURN);
    CHECK(which && Codes(GetDlgCtrlID(which), {BN_CLICKED}));
    Key(dlg, GetFocus(), VK_TAB);
  }
  DestroyWindow(dlg);
}

// The application's SetFocus goes past the dialog manager: the default
// border stays where it was. A person's click goes through it as Tab does: a
// push button pressed shows as the default, a click in an edit or a list
// gives the border back to the dialog's default.
CONF_TEST(UserDialogs, AClickMovesTheDefaultButtonSetFocusDoesNot) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 220, 160, TEXT("Sheet"));
  t.Item(conf::kEdit, TEXT(""), 301, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("Details..."), 302, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 8, 24, 60, 14);
  t.Item(kListBox, TEXT(""), 304, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 8, 60, 80, 40);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 110, 140, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 164, 140, 50, 14);
  std::vector<DWORD> o = t.Build();
  Reset();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)o.data(), nullptr, DialogProc, 0);
  CHECK(dlg != nullptr);
  if (!dlg) return;
  HWND edit = GetDlgItem(dlg, 301), details = GetDlgItem(dlg, 302), list = GetDlgItem(dlg, 304);
  HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
  for (HWND to : {details, cancel, list, edit}) {
    SetFocus(to);
    CHECK(GetFocus() == to);
    CHECK_EQ(ShownDefault({details, ok, cancel}), IDOK);
  }
  CHECK_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), (LRESULT)MAKELONG(IDOK, DC_HASDEFID));
  const struct {
    HWND clicked;
    int shown;
  } clicks[] = {{details, 302}, {edit, IDOK}, {cancel, IDCANCEL}, {list, IDOK}};
  for (const auto& c : clicks) {
    PostClick(dlg, c.clicked);
    CHECK(GetFocus() == c.clicked);
    CHECK_EQ_AS("user_dialogs.click_moves_default", ShownDefault({details, ok, cancel}), c.shown);
  }
  CHECK_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), (LRESULT)MAKELONG(IDOK, DC_HASDEFID));
  DestroyWindow(dlg);
}

namespace {

// The keys a person presses on the message box, one a timer tick (the box
// runs its own loop, where the timer fires), and whether the box was still
// up at each key after the first.
WPARAM g_boxKeys[2];
int g_boxKeyCount, g_boxKeysPressed;
bool g_boxStayed;

void CALLBACK PressBoxKey(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  if (!box || g_boxKeysPressed >= g_boxKeyCount) return;
  if (g_boxKeysPressed > 0) g_boxStayed = true;
  HWND focus = GetFocus();
  HWND target = focus && IsChild(box, focus) ? focus : box;
  PostMessageW(target, WM_KEYDOWN, g_boxKeys[g_boxKeysPressed], 1);
  PostMessageW(target, WM_KEYUP, g_boxKeys[g_boxKeysPressed], (LPARAM)0xC0000001);
  ++g_boxKeysPressed;
}

}  // namespace

// Enter presses a message box's default button: the first, or the one
// MB_DEFBUTTONn names. Escape is Cancel, and OK on a box with OK alone; on a
// box without Cancel it does nothing (the box stays up). A Yes/No box never
// answers IDOK.
CONF_TEST(UserDialogs, EnterPressesAMessageBoxsDefaultButton) {
  const struct {
    UINT flags;
    WPARAM keys[2];
    int answer;
  } cases[] = {
      {MB_YESNO, {VK_RETURN, 0}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN, 0}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN, 0}, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN, 0}, IDCANCEL},
      {MB_OK, {VK_RETURN, 0}, IDOK},
      {MB_OK, {VK_ESCAPE, 0}, IDOK},
      {MB_YESNOCANCEL, {VK_ESCAPE, 0}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE, VK_RETURN}, IDNO},
  };
  for (const auto& c : cases) {
    g_boxKeys[0] = c.keys[0];
    g_boxKeys[1] = c.keys[1];
    g_boxKeyCount = c.keys[1] ? 2 : 1;
    g_boxKeysPressed = 0;
    g_boxStayed = false;
    // winsys shows no box: Escape where it does nothing is a reply no person
    // could give, reported as misuse, and the box is answered as Enter would.
    if (g_boxKeyCount == 2) conf_ExpectMisuse(1);
    conf_AnswerNextMessageBoxWith(c.keys[0]);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, PressBoxKey);
    const int answer = MessageBoxW(nullptr, TEXT("Replace the favorite?"), TEXT("conformance"), c.flags);
    KillTimer(nullptr, timer);
    if (answer != c.answer) printf("    box 0x%x, key 0x%x: answered %d\n", c.flags, (unsigned)c.keys[0], answer);
    const UINT type = c.flags & MB_TYPEMASK;
    const bool escapeWithoutCancel = c.keys[0] == VK_ESCAPE && (type == MB_OK || type == MB_YESNO);
    const char* id = escapeWithoutCancel ? "user_dialogs.messagebox_escape_without_cancel" : nullptr;
    CHECK_EQ_AS(id, answer, c.answer);
    // The box stayed up after an Escape that did nothing.
    if (g_boxKeyCount == 2 && g_boxKeysPressed > 0) CHECK_AS(id, g_boxStayed);
  }
}

// A list box shows the rows its client area holds: a border is not part of
// it. A list five rows high less a pixel shows four rows within its border,
// and the fifth row chosen is scrolled into view.
CONF_TEST(UserDialogs, AListShowsTheRowsWithinItsBorder) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND list = CreateWindowExW(0, TEXT("ListBox"), TEXT(""),
                              WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS, 0, 0, 100, 50,
                              dlg, (HMENU)(INT_PTR)900, dll.module, nullptr);
  CHECK(list != nullptr);
  const int row = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  CHECK(row > 0);
  SetWindowPos(list, nullptr, 0, 0, 100, 5 * row + 1, SWP_NOMOVE | SWP_NOZORDER);
  for (int i = 0; i < 10; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)TEXT("row"));
  SendMessageW(list, LB_SETCURSEL, 3, 0);
  CHECK_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), (LRESULT)0);
  SendMessageW(list, LB_SETCURSEL, 4, 0);
  CHECK_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), (LRESULT)1);
  DestroyWindow(dlg);
}

// A list box's vertical scroll bar follows its rows (the range its rows,
// the page the rows it shows, the position its top row) and moves them.
CONF_TEST(UserDialogs, AListScrollBarFollowsAndMovesItsRows) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND list = CreateWindowExW(0, TEXT("ListBox"), TEXT(""),
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS, 0, 0,
                              100, 50, dlg, (HMENU)(INT_PTR)900, dll.module, nullptr);
  CHECK(list != nullptr);
  const int row = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  SetWindowPos(list, nullptr, 0, 0, 100, 4 * row + 2, SWP_NOMOVE | SWP_NOZORDER);
  for (int i = 0; i < 7; ++i) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)TEXT("row"));
  SendMessageW(list, LB_SETTOPINDEX, 1, 0);
  SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  CHECK(GetScrollInfo(list, SB_VERT, &info));
  CHECK_EQ(info.nMin, 0);
  CHECK_EQ(info.nMax, 6);
  CHECK_EQ((int)info.nPage, 4);
  CHECK_EQ(info.nPos, 1);
  const struct {
    WPARAM move;
    int top;
  } moves[] = {{SB_LINEDOWN, 2}, {SB_LINEUP, 1}, {SB_BOTTOM, 3}, {SB_TOP, 0}, {MAKEWPARAM(SB_THUMBPOSITION, 2), 2}};
  for (const auto& m : moves) {
    SendMessageW(list, WM_VSCROLL, m.move, 0);
    CHECK_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), (LRESULT)m.top);
    GetScrollInfo(list, SB_VERT, &info);
    CHECK_EQ(info.nPos, m.top);
  }
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, ModalDialogAndOwner) {
  ConfTestDll dll;
  g_owner = CreateWindowExW(0, TEXT("Static"), TEXT("owner"), WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
  g_ownerEnabledInside = TRUE;
  CHECK_EQ(DialogBoxParamW(dll.module, MAKEINTRESOURCEW(IDD_CONTROLS), g_owner, ModalProc, 0), (INT_PTR)77);
  CHECK(!g_ownerEnabledInside);  // the owner is disabled while the dialog runs
  CHECK(IsWindowEnabled(g_owner));
  CHECK_EQ(DialogBoxParamW(dll.module, MAKEINTRESOURCEW(IDD_CONTROLS), g_owner, ModalProc, 1), (INT_PTR)55);
  CHECK(IsWindowEnabled(g_owner));
  DestroyWindow(g_owner);
}

CONF_TEST(UserDialogs, Buttons) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND check = GetDlgItem(dlg, kCheckId);
  Reset();
  SendMessageW(check, BM_CLICK, 0, 0);
  CHECK_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), (LRESULT)BST_CHECKED);
  SendMessageW(check, BM_CLICK, 0, 0);
  CHECK_EQ(IsDlgButtonChecked(dlg, kCheckId), (UINT)BST_UNCHECKED);
  CHECK(Codes(kCheckId, {BN_CLICKED, BN_CLICKED}));
  // Three states in turn.
  HWND three = GetDlgItem(dlg, kThreeStateId);
  const LRESULT cycle[] = {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED};
  for (LRESULT expected : cycle) {
    SendMessageW(three, BM_CLICK, 0, 0);
    CHECK_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), expected);
  }
  // An automatic radio button takes the check from the others of its group.
  CHECK(CheckRadioButton(dlg, kRadio1, kRadio2, kRadio1));
  Reset();
  SendMessageW(GetDlgItem(dlg, kRadio2), BM_CLICK, 0, 0);
  CHECK_EQ(IsDlgButtonChecked(dlg, kRadio1), (UINT)BST_UNCHECKED);
  CHECK_EQ(IsDlgButtonChecked(dlg, kRadio2), (UINT)BST_CHECKED);
  CHECK(Codes(kRadio2, {BN_CLICKED}));
  // The pushed state is the button's own, beside its check.
  SendMessageW(check, BM_SETSTATE, TRUE, 0);
  CHECK_EQ(SendMessageW(check, BM_GETSTATE, 0, 0) & (BST_PUSHED | BST_CHECKED), (LRESULT)BST_PUSHED);
  SendMessageW(check, BM_SETSTATE, FALSE, 0);
  CHECK_EQ(SendMessageW(check, BM_GETSTATE, 0, 0) & BST_PUSHED, (LRESULT)0);
  // Push buttons keep no check; BS_NOTIFY adds the focus notifications.
  SendMessageW(GetDlgItem(dlg, IDOK), BM_SETCHECK, BST_CHECKED, 0);
  CHECK_EQ(SendMessageW(GetDlgItem(dlg, IDOK), BM_GETCHECK, 0, 0), (LRESULT)0);
  Reset();
  SetFocus(GetDlgItem(dlg, kNotifyId));
  SendMessageW(GetDlgItem(dlg, kNotifyId), BM_CLICK, 0, 0);
  SetFocus(GetDlgItem(dlg, kEditId));
  CHECK(Codes(kNotifyId, {BN_SETFOCUS, BN_CLICKED, BN_KILLFOCUS}));
  // BM_SETSTYLE changes the button's kind and keeps its other styles.
  HWND notify = GetDlgItem(dlg, kNotifyId);
  SendMessageW(notify, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  CHECK_EQ(GetWindowLongW(notify, GWL_STYLE) & (BS_TYPEMASK | BS_NOTIFY), (LONG)(BS_DEFPUSHBUTTON | BS_NOTIFY));
  SendMessageW(notify, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  CHECK_EQ(GetWindowLongW(notify, GWL_STYLE) & (BS_TYPEMASK | BS_NOTIFY), (LONG)(BS_PUSHBUTTON | BS_NOTIFY));
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, Edits) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND edit = GetDlgItem(dlg, kEditId);
  Reset();
  SetWindowTextW(edit, TEXT("ab"));  // a single-line edit reports WM_SETTEXT as a change
  CHECK(Codes(kEditId, {EN_UPDATE, EN_CHANGE}));
  CHECK(!SendMessageW(edit, EM_CANUNDO, 0, 0));  // and has nothing to undo
  SendMessageW(edit, EM_UNDO, 0, 0);
  CHECK_EQ(GetWindowTextLengthW(edit), 2);
  SendMessageW(edit, EM_SETSEL, 2, 2);
  Reset();
  Type(edit, TEXT("c"));
  CHECK(Codes(kEditId, {EN_UPDATE, EN_CHANGE}));
  DWORD start = 9, end = 9;
  SendMessageW(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  CHECK(start == 3 && end == 3);
  // The limit: typing beyond it is refused with EN_MAXTEXT.
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  CHECK_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), (LRESULT)4);
  Reset();
  Type(edit, TEXT("de"));
  WCHAR text[16];
  GetWindowTextW(edit, text, 16);
  CHECK_WSTR(text, TEXT("abcd"));
  // The refused key still reports an (empty) change after EN_MAXTEXT.
  CHECK(Codes(kEditId, {EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  // Undo takes back the whole run of typing since the last other change.
  CHECK(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_UNDO, 0, 0);
  GetWindowTextW(edit, text, 16);
  CHECK_WSTR(text, TEXT("ab"));
  // Selection: all, then a replacement.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  CHECK_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), (LRESULT)MAKELONG(0, 2));
  SendMessageW(edit, EM_SETSEL, 2, 1);  // the ends in either order
  SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)TEXT("XY"));
  GetWindowTextW(edit, text, 16);
  CHECK_WSTR(text, TEXT("aXY"));
  CHECK_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), (LRESULT)MAKELONG(3, 3));
  // Read-only edits ignore typing.
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  CHECK(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  Reset();
  Type(edit, TEXT("z"));
  CHECK(Codes(kEditId, {}));
  // Number edits take digits only.
  HWND number = GetDlgItem(dlg, kNumberId);
  Type(number, TEXT("0x9/:"));
  GetWindowTextW(number, text, 16);
  CHECK_WSTR(text, TEXT("09"));
  // The focus notifications.
  SetFocus(number);
  Reset();
  SetFocus(GetDlgItem(dlg, kNumberId + 1));
  SetFocus(number);
  CHECK(Codes(kNumberId, {EN_KILLFOCUS, EN_SETFOCUS}));
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, ListBoxes) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND list = GetDlgItem(dlg, kListId);
  const WCHAR* words[] = {TEXT("pear"), TEXT("Apple"), TEXT("fig")};
  for (const WCHAR* w : words) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)w);
  WCHAR text[16];
  CHECK_EQ(SendMessageW(list, LB_GETTEXT, 0, (LPARAM)text), (LRESULT)5);
  CHECK_WSTR(text, TEXT("Apple"));
  SendMessageW(list, LB_GETTEXT, 2, (LPARAM)text);
  CHECK_WSTR(text, TEXT("pear"));
  CHECK_EQ(SendMessageW(list, LB_INSERTSTRING, 1, (LPARAM)TEXT("zz")), (LRESULT)1);  // no sorting on insert
  CHECK_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), (LRESULT)4);
  CHECK_EQ(SendMessageW(list, LB_GETTEXTLEN, 4, 0), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETTEXTLEN, (WPARAM)-1, 0), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)TEXT("F")), (LRESULT)2);
  CHECK_EQ(SendMessageW(list, LB_FINDSTRING, 2, (LPARAM)TEXT("a")), (LRESULT)0);  // wraps around
  CHECK_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)TEXT("PEAR")), (LRESULT)3);
  CHECK_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)TEXT("pea")), (LRESULT)LB_ERR);
  CHECK(SendMessageW(list, LB_SETITEMDATA, 3, 0xBEEF) != LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETITEMDATA, 3, 0), (LRESULT)0xBEEF);
  CHECK_EQ(SendMessageW(list, LB_SETITEMDATA, 9, 1), (LRESULT)LB_ERR);
  // Selection set by a program sends no notification.
  Reset();
  CHECK_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), (LRESULT)2);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)2);
  CHECK_EQ(SendMessageW(list, LB_SETCURSEL, (WPARAM)-1, 0), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)LB_ERR);
  CHECK(Codes(kListId, {}));
  CHECK_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("zz")), (LRESULT)1);
  CHECK_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("app")), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("zz")), (LRESULT)1);
  CHECK_EQ(SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)TEXT("kiwi")), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)1);
  CHECK(SendMessageW(list, LB_GETSEL, 1, 0) > 0);
  CHECK_EQ(SendMessageW(list, LB_GETSEL, 0, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), (LRESULT)LB_ERR);  // a single-selection list
  // Keys ask the dialog first (WM_VKEYTOITEM): -2 means it did everything.
  SetFocus(list);
  Reset();
  g_vkeyAnswer = -2;
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)1);
  CHECK(Codes(kListId, {}));
  g_vkeyAnswer = -1;  // -1: the list box does the default action
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)2);
  CHECK(Codes(kListId, {LBN_SELCHANGE}));
  int vkeys = 0;
  for (int i = 0; i < g_noteCount; ++i)
    if (g_notes[i].msg == WM_VKEYTOITEM) {
      ++vkeys;
      CHECK_EQ(g_notes[i].id, VK_DOWN);
    }
  CHECK_EQ(vkeys, 2);
  // Down from the first item reaches the second.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
  CHECK_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), (LRESULT)1);
  // Top index, tab stops (refused without LBS_USETABSTOPS), deletion.
  CHECK_EQ(SendMessageW(list, LB_SETTOPINDEX, 1, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), (LRESULT)1);
  CHECK_EQ(SendMessageW(list, LB_SETTOPINDEX, 7, 0), (LRESULT)0);  // past the end is taken
  int stops[] = {10, 20};
  CHECK_EQ(SendMessageW(list, LB_SETTABSTOPS, 2, (LPARAM)stops), (LRESULT)FALSE);
  CHECK_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), (LRESULT)16);  // from WM_MEASUREITEM
  // The owner hears of each item that goes, the last of them with the list itself.
  Reset();
  CHECK_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), (LRESULT)3);
  CHECK_EQ(SendMessageW(list, LB_DELETESTRING, 3, 0), (LRESULT)LB_ERR);
  CHECK_EQ(NotesOf(WM_DELETEITEM), 1);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  CHECK_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), (LRESULT)0);
  CHECK_EQ(NotesOf(WM_DELETEITEM), 4);
  SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)TEXT("last"));
  g_vkeyAnswer = 0;
  DestroyWindow(dlg);
  CHECK_EQ(NotesOf(WM_DELETEITEM), 5);
}

CONF_TEST(UserDialogs, ComboBoxes) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND combo = GetDlgItem(dlg, kComboId);
  const WCHAR* words[] = {TEXT("one"), TEXT("two"), TEXT("three")};
  for (const WCHAR* w : words) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)w);
  CHECK_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), (LRESULT)3);
  CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)CB_ERR);
  Reset();
  CHECK_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), (LRESULT)1);
  WCHAR text[16];
  GetWindowTextW(combo, text, 16);
  CHECK_WSTR(text, TEXT("two"));
  CHECK_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), (LRESULT)5);
  CHECK_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, (LPARAM)text), (LRESULT)5);
  CHECK_WSTR(text, TEXT("three"));
  CHECK_EQ(SendMessageW(combo, CB_GETLBTEXT, 3, (LPARAM)text), (LRESULT)CB_ERR);
  CHECK_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)TEXT("THREE")), (LRESULT)2);
  CHECK_EQ(SendMessageW(combo, CB_SETITEMDATA, 0, 7), (LRESULT)TRUE);
  CHECK_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), (LRESULT)7);
  CHECK(Codes(kComboId, {}));  // nothing reported for a program's changes
  // Dropping down and closing.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  CHECK(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  CHECK(!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  CHECK(Codes(kComboId, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // An arrow key on the closed list picks the next item.
  SetFocus(combo);
  Reset();
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 1);
  CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)2);
  CHECK(Codes(kComboId, {CBN_SELENDOK, CBN_SELCHANGE}));
  CHECK_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), (LRESULT)2);
  CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)1);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  CHECK_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), (LRESULT)0);
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, ScrollBars) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND bar = GetDlgItem(dlg, kScrollId);
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 200, 0};
  CHECK_EQ(SetScrollInfo(bar, SB_CTL, &si, FALSE), 91);  // the last page starts at max - page + 1
  SCROLLINFO got = {sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  CHECK(GetScrollInfo(bar, SB_CTL, &got));
  CHECK(got.nMin == 0 && got.nMax == 100 && got.nPage == 10 && got.nPos == 91);
  CHECK_EQ(SendMessageW(bar, SBM_SETPOS, 5, FALSE), (LRESULT)91);
  CHECK_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), (LRESULT)5);
  si.fMask = SIF_PAGE;
  si.nPage = 500;  // a page larger than the range is cut to it
  SetScrollInfo(bar, SB_CTL, &si, FALSE);
  GetScrollInfo(bar, SB_CTL, &got);
  CHECK_EQ(got.nPage, (UINT)101);
  CHECK_EQ(got.nPos, 0);
  int low = -1, high = -1;
  SendMessageW(bar, SBM_SETRANGE, 10, 20);
  SendMessageW(bar, SBM_GETRANGE, (WPARAM)&low, (LPARAM)&high);
  CHECK(low == 10 && high == 20);
  CHECK_EQ(GetScrollPos(bar, SB_CTL), 0);  // the range alone moves no position
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, FocusNotifications) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  const int walk[] = {kListId, kComboId, kNotifyId, kCheckId, kEditId};
  Reset();
  for (int id : walk) SetFocus(GetDlgItem(dlg, id));
  // A combo box that loses the focus ends its selection as cancelled first.
  int expected[][2] = {{kEditId, EN_KILLFOCUS},   {kListId, LBN_SETFOCUS},     {kListId, LBN_KILLFOCUS},
                       {kComboId, CBN_SETFOCUS},  {kComboId, CBN_SELENDCANCEL}, {kComboId, CBN_KILLFOCUS},
                       {kNotifyId, BN_SETFOCUS},  {kNotifyId, BN_KILLFOCUS},   {kEditId, EN_SETFOCUS}};
  const int count = (int)(sizeof expected / sizeof expected[0]);
  int n = 0;
  for (int i = 0; i < g_noteCount; ++i) {
    if (g_notes[i].msg != WM_COMMAND) continue;
    if (n < count) {
      CHECK_EQ(g_notes[i].id, expected[n][0]);
      CHECK_EQ(g_notes[i].code, expected[n][1]);
    }
    ++n;
  }
  CHECK_EQ(n, count);
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, MultipleSelectionLists) {
  HWND parent = CreateWindowExW(0, TEXT("Static"), TEXT("p"), WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                nullptr);
  HWND list = CreateWindowExW(0, TEXT("ListBox"), TEXT(""), WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL, 0, 0, 100, 100,
                              parent, (HMENU)7, nullptr, nullptr);
  for (const WCHAR* w : {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d")}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)w);
  CHECK_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), (LRESULT)LB_ERR);  // not for a multiple selection
  CHECK_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_SETSEL, TRUE, 1), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_SETSEL, TRUE, 3), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_SETSEL, TRUE, 4), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETSEL, 3, 0) > 0, TRUE);
  CHECK_EQ(SendMessageW(list, LB_GETSEL, 2, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_GETSEL, 4, 0), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), (LRESULT)2);
  int items[4] = {-1, -1, -1, -1};
  CHECK_EQ(SendMessageW(list, LB_GETSELITEMS, 1, (LPARAM)items), (LRESULT)1);  // as many as there is room for
  CHECK_EQ(SendMessageW(list, LB_GETSELITEMS, 4, (LPARAM)items), (LRESULT)2);
  CHECK(items[0] == 1 && items[1] == 3 && items[2] == -1);
  CHECK_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), (LRESULT)3);
  CHECK_EQ(SendMessageW(list, LB_SETCARETINDEX, 4, 0), (LRESULT)LB_ERR);
  CHECK_EQ(SendMessageW(list, LB_SETCARETINDEX, 0, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), (LRESULT)0);
  SendMessageW(list, LB_SETSEL, TRUE, -1);  // -1: every item
  CHECK_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), (LRESULT)4);
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  CHECK_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), (LRESULT)0);
  // A typed letter picks the next item that starts with it (in a plain list).
  HWND plain = CreateWindowExW(0, TEXT("ListBox"), TEXT(""), WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 100, 100,
                               parent, (HMENU)9, nullptr, nullptr);
  for (const WCHAR* w : {TEXT("apple"), TEXT("banana"), TEXT("Blue")}) SendMessageW(plain, LB_ADDSTRING, 0, (LPARAM)w);
  SendMessageW(plain, WM_CHAR, 'b', 1);
  CHECK_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), (LRESULT)1);
  SendMessageW(plain, WM_CHAR, 'b', 1);
  CHECK_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), (LRESULT)2);
  SendMessageW(plain, WM_CHAR, 'b', 1);
  CHECK_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), (LRESULT)1);  // round again
  DestroyWindow(parent);
}

CONF_TEST(UserDialogs, MultilineEdits) {
  HWND parent = CreateWindowExW(0, TEXT("Static"), TEXT("p"), WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                nullptr);
  HWND edit = CreateWindowExW(0, TEXT("Edit"), TEXT(""), WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                              150, 100, parent, (HMENU)8, nullptr, nullptr);
  SetWindowTextW(edit, TEXT("one\r\ntwo\r\nthree"));
  CHECK_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), (LRESULT)3);
  CHECK_EQ(SendMessageW(edit, EM_LINEINDEX, 0, 0), (LRESULT)0);
  CHECK_EQ(SendMessageW(edit, EM_LINEINDEX, 2, 0), (LRESULT)10);
  CHECK_EQ(SendMessageW(edit, EM_LINEINDEX, 3, 0), (LRESULT)-1);
  CHECK_EQ(SendMessageW(edit, EM_LINELENGTH, 5, 0), (LRESULT)3);  // the line of character 5
  CHECK_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 10, 0), (LRESULT)2);
  WCHAR line[8] = {};
  *(WORD*)line = 7;
  CHECK_EQ(SendMessageW(edit, EM_GETLINE, 2, (LPARAM)line), (LRESULT)5);
  CHECK(memcmp(line, TEXT("three"), 5 * sizeof(WCHAR)) == 0);
  // The modified flag: set by typing, cleared by WM_SETTEXT, settable.
  CHECK(!SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, WM_CHAR, 'x', 1);
  CHECK(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
  CHECK(!SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
  CHECK(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SetWindowTextW(edit, TEXT("new"));
  CHECK(!SendMessageW(edit, EM_GETMODIFY, 0, 0));
  DestroyWindow(parent);
}

CONF_TEST(UserDialogs, DropDownComboWithEdit) {
  ConfTestDll dll;
  Reset();
  HWND dlg = CreateDialogParamW(dll.module, MAKEINTRESOURCEW(IDD_COMBO), nullptr, DialogProc, 0);
  HWND combo = GetDlgItem(dlg, kComboId);
  HWND edit = FindWindowExW(combo, nullptr, TEXT("Edit"), nullptr);
  CHECK(edit != nullptr);
  CHECK_EQ(GetDlgCtrlID(edit), 1001);
  for (const WCHAR* w : {TEXT("red"), TEXT("green")}) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)w);
  // The edit shows a selection the program makes, and nobody hears of it.
  Reset();
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  WCHAR text[16];
  GetWindowTextW(edit, text, 16);
  CHECK_WSTR(text, TEXT("green"));
  CHECK(Codes(kComboId, {}));
  // Typing into the edit is reported by the combo box.
  SetWindowTextW(combo, TEXT(""));
  Reset();
  SendMessageW(edit, WM_CHAR, 'b', 1);
  CHECK(Codes(kComboId, {CBN_EDITUPDATE, CBN_EDITCHANGE}));
  GetWindowTextW(combo, text, 16);
  CHECK_WSTR(text, TEXT("b"));
  // The combo box's limit is its edit's.
  SendMessageW(combo, CB_LIMITTEXT, 2, 0);
  SendMessageW(edit, EM_SETSEL, 1, 1);
  SendMessageW(edit, WM_CHAR, 'l', 1);
  SendMessageW(edit, WM_CHAR, 'u', 1);
  GetWindowTextW(combo, text, 16);
  CHECK_WSTR(text, TEXT("bl"));
  DestroyWindow(dlg);
}

// The older DLGTEMPLATE: no version and signature, 16-bit item ids, no font weight.
CONF_TEST(UserDialogs, PlainTemplate) {
  std::vector<WORD> w;
  auto dword = [&w](DWORD d) {
    w.push_back((WORD)(d & 0xFFFF));
    w.push_back((WORD)(d >> 16));
  };
  auto text = [&w](const WCHAR* s) {
    for (; *s; ++s) w.push_back((WORD)*s);
    w.push_back(0);
  };
  auto align = [&w]() {
    if (w.size() % 2) w.push_back(0);
  };
  dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
  dword(0);
  w.push_back(2);  // items
  for (WORD v : {10, 10, 100, 50}) w.push_back(v);
  w.push_back(0);  // menu
  w.push_back(0);  // class
  text(TEXT("Plain"));
  w.push_back(8);
  text(TEXT("MS Shell Dlg"));
  align();
  dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
  dword(0);
  for (WORD v : {4, 4, 40, 8}) w.push_back(v);
  w.push_back(300);  // id
  w.push_back(0xFFFF);
  w.push_back(0x82);  // Static
  text(TEXT("Plain text"));
  w.push_back(0);
  align();
  dword(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
  dword(0);
  for (WORD v : {4, 20, 40, 14}) w.push_back(v);
  w.push_back(IDOK);
  w.push_back(0xFFFF);
  w.push_back(0x80);  // Button
  text(TEXT("OK"));
  w.push_back(0);
  std::vector<DWORD> aligned((w.size() + 1) / 2);
  memcpy(aligned.data(), w.data(), w.size() * sizeof(WORD));
  Reset();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)aligned.data(), nullptr, DialogProc, 5);
  CHECK(dlg != nullptr);
  WCHAR buffer[32];
  CHECK_EQ(GetDlgItemTextW(dlg, 300, buffer, 32), (UINT)10);
  CHECK_WSTR(buffer, TEXT("Plain text"));
  CHECK(GetDlgItem(dlg, IDOK) != nullptr);
  GetWindowTextW(dlg, buffer, 32);
  CHECK_WSTR(buffer, TEXT("Plain"));
  CHECK_EQ(g_initParam, (LPARAM)5);
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, OwnerDrawnItemsAndScrollKeys) {
  ConfTestDll dll;
  HWND dlg = MakeDialog(dll.module);
  HWND list = GetDlgItem(dlg, kListId);
  for (const WCHAR* w : {TEXT("b"), TEXT("a")}) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)w);
  Reset();
  UpdateWindow(list);
  // Each visible item is drawn whole, in order, with its own id.
  int drawn = 0;
  for (int i = 0; i < g_noteCount; ++i)
    if (g_notes[i].msg == WM_DRAWITEM && g_notes[i].id == kListId) {
      CHECK_EQ(g_notes[i].code, (drawn << 8) | ODA_DRAWENTIRE);
      ++drawn;
    }
  CHECK_EQ(drawn, 2);
  // Keys on a scroll bar report the scrolling to its parent, which moves it.
  HWND bar = GetDlgItem(dlg, kScrollId);
  Reset();
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 1);
  SendMessageW(bar, WM_KEYDOWN, VK_HOME, 1);
  int codes[4] = {-1, -1, -1, -1}, n = 0;
  for (int i = 0; i < g_noteCount; ++i)
    if (g_notes[i].msg == WM_HSCROLL && n < 4) {
      CHECK_EQ(g_notes[i].id, kScrollId);
      codes[n++] = g_notes[i].code;
    }
  // Each key scrolls once, with no SB_ENDSCROLL after it.
  CHECK_EQ(n, 2);
  CHECK(codes[0] == SB_LINERIGHT && codes[1] == SB_LEFT);
  CHECK_EQ(GetScrollPos(bar, SB_CTL), 0);
  DestroyWindow(dlg);
}

CONF_TEST(UserDialogs, SortedItemsWithoutStrings) {
  static std::vector<DWORD> tmpl;
  TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 80, TEXT("Tolv sorted"));
  t.Item(kListBox, TEXT(""), kListId, LBS_SORT | LBS_OWNERDRAWFIXED | WS_TABSTOP, 4, 4, 80, 60);
  tmpl = t.Build();
  HWND dlg = CreateDialogIndirectParamW(nullptr, (LPCDLGTEMPLATEW)tmpl.data(), nullptr, DialogProc, 0);
  HWND list = GetDlgItem(dlg, kListId);
  Reset();
  const LPARAM data[] = {30, 10, 20, 40};
  for (LPARAM v : data) SendMessageW(list, LB_ADDSTRING, 0, v);
  CHECK(NotesOf(WM_COMPAREITEM) > 0);
  for (int i = 0; i < 4; ++i) CHECK_EQ(SendMessageW(list, LB_GETITEMDATA, i, 0), (LRESULT)(10 * (i + 1)));
  // Without strings, "text" is the item's data and finding compares data.
  LPARAM got = 0;
  CHECK_EQ(SendMessageW(list, LB_GETTEXT, 1, (LPARAM)&got), (LRESULT)sizeof(LPARAM));
  CHECK_EQ(got, (LPARAM)20);
  CHECK_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, 30), (LRESULT)2);
  DestroyWindow(dlg);
}

}  // namespace conf_user_dialogs
