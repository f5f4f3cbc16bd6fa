// The dialog manager's keys against how a control got the focus: Enter on a
// push button, a letter two controls underline, Tab from a combo box's own
// edit field. Each dialog is built in memory and driven through
// IsDialogMessageW, as a modeless dialog's loop drives it.
#include "check.h"

#include <vector>

#include "dialog_template.h"

namespace conf_dialog_keys {

namespace {

using conf::TemplateBuilder;

std::vector<int> g_clicked;  // the ids of the BN_CLICKED the dialog heard, in order
int g_listenTo;              // the control whose notifications g_heard keeps
std::vector<int> g_heard;    // its notification codes, in order
// A control WM_INITDIALOG gives the focus with WM_NEXTDLGCTL (with SetFocus
// when g_initSetFocus); 0: none, and WM_INITDIALOG asks for the dialog
// manager's choice; -1: none, and it answers FALSE.
int g_initFocus;
bool g_initSetFocus;

INT_PTR CALLBACK KeysProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    if (!g_initFocus) return TRUE;
    if (g_initFocus < 0) return FALSE;
    if (g_initSetFocus) SetFocus(GetDlgItem(h, g_initFocus));
    else SendMessageW(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, g_initFocus), TRUE);
    return FALSE;
  }
  if (msg == WM_COMMAND && g_listenTo && LOWORD(wp) == g_listenTo) {
    g_heard.push_back(HIWORD(wp));
    return TRUE;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    g_clicked.push_back(LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

HWND Create(const TemplateBuilder& t) {
  static std::vector<DWORD> bytes;
  bytes = t.Build();
  g_clicked.clear();
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)bytes.data(), nullptr, KeysProc, 0);
}

// Every message waiting, through the dialog manager.
void Pump(HWND dlg) {
  MSG pending;
  while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dlg, &pending)) {
      TranslateMessage(&pending);
      DispatchMessageW(&pending);
    }
}

// A message to the focus as the loop takes it from the queue, through the
// dialog manager, and what it posted in turn.
void ToFocus(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = {};
  m.hwnd = GetFocus();
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  if (!IsDialogMessageW(dlg, &m)) DispatchMessageW(&m);
  Pump(dlg);
}

// A key pressed; Alt and a letter, as WM_SYSCHAR reaches the loop.
void Press(HWND dlg, UINT vk) { ToFocus(dlg, WM_KEYDOWN, vk, 1); }
void AltLetter(HWND dlg, WCHAR letter) { ToFocus(dlg, WM_SYSCHAR, letter, 0x20000001); }

void Click(HWND dlg, HWND control) {
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  Pump(dlg);
}

bool ShowsDefault(HWND button) { return (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; }

std::string Clicked() {
  std::string out;
  for (int id : g_clicked) out += std::to_string(id) + " ";
  return out;
}

enum { kField = 301, kUp = 302, kDown = 303 };

// A field, two push buttons, the default OK and Cancel; with `buttonFirst`
// the push buttons come first in the tab order.
TemplateBuilder MoveDialog(bool buttonFirst) {
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 200, 100, TEXT("Keys"));
  if (!buttonFirst) t.Item(conf::kEdit, TEXT(""), kField, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("Move Up"), kUp, BS_PUSHBUTTON | WS_TABSTOP, 100, 8, 50, 14);
  t.Item(conf::kButton, TEXT("Move Down"), kDown, BS_PUSHBUTTON | WS_TABSTOP, 100, 26, 50, 14);
  if (buttonFirst) t.Item(conf::kEdit, TEXT(""), kField, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 80, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 80, 50, 14);
  return t;
}

}  // namespace

// Enter presses the focused push button only when it shows as the default;
// otherwise it presses the dialog's default (DM_GETDEFID), whatever button
// has the focus. The dialog manager's own moves (Tab, WM_NEXTDLGCTL, a
// click on Windows) make the button it focuses the default; the
// application's SetFocus does not, nor does it move the border back. The
// dialog's first focus on a push button is given as SetFocus gives it,
// whether the dialog manager chose it or WM_INITDIALOG set it. Whichever
// button shows as the default, the dialog's default (DM_GETDEFID) stays OK.
CONF_TEST(DialogKeys, EnterPressesTheButtonThatShowsAsTheDefault) {
  enum How {
    kSetFocus, kTab, kNextCtl, kNextCtlHandle, kClick, kSetFocusAfterTab,
    kFirstAtCreation, kNextCtlAtInit, kNoneAtInit, kSetFocusAtInit  // the dialog's first focus
  };
  const struct {
    const char* name;
    How how;
    int pressed;      // the button Enter presses
    int shown;        // the button that shows as the default before Enter
    const char* id;   // a divergence of Wine's
  } cases[] = {
      {"SetFocus", kSetFocus, IDOK, IDOK, nullptr},
      {"Tab", kTab, kUp, kUp, nullptr},
      {"WM_NEXTDLGCTL to the next", kNextCtl, kUp, kUp, nullptr},
      {"WM_NEXTDLGCTL with the handle", kNextCtlHandle, kUp, kUp, nullptr},
      {"a click", kClick, kUp, kUp, "user_dialogs.click_moves_default"},
      // Tab showed Move Down as the default; SetFocus then left the border there.
      {"SetFocus after Tab", kSetFocusAfterTab, IDOK, kDown, nullptr},
      // The focus a dialog takes at its creation is set as SetFocus sets it.
      {"the first tab stop at creation", kFirstAtCreation, IDOK, IDOK, nullptr},
      // None chosen, and FALSE answered: the activation gives it as SetFocus does.
      {"nothing in WM_INITDIALOG", kNoneAtInit, IDOK, IDOK, nullptr},
      // WM_INITDIALOG's own choice, answered FALSE, stays as the dialog shows.
      {"WM_NEXTDLGCTL in WM_INITDIALOG", kNextCtlAtInit, kUp, kUp, nullptr},
      // SetFocus in WM_INITDIALOG, answered FALSE, is an application's SetFocus.
      {"SetFocus in WM_INITDIALOG", kSetFocusAtInit, IDOK, IDOK, nullptr},
  };
  for (const auto& c : cases) {
    g_initFocus = c.how == kNextCtlAtInit || c.how == kSetFocusAtInit ? kUp : c.how == kNoneAtInit ? -1 : 0;
    g_initSetFocus = c.how == kSetFocusAtInit;
    HWND dlg = Create(MoveDialog(c.how == kFirstAtCreation || c.how == kNoneAtInit));
    g_initFocus = 0;
    g_initSetFocus = false;
    CHECK(dlg != nullptr);
    if (!dlg) continue;
    HWND field = GetDlgItem(dlg, kField), up = GetDlgItem(dlg, kUp), down = GetDlgItem(dlg, kDown);
    if (c.how < kFirstAtCreation) SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)field, TRUE);
    switch (c.how) {
      case kSetFocus: SetFocus(up); break;
      case kTab: Press(dlg, VK_TAB); break;
      case kNextCtl: SendMessageW(dlg, WM_NEXTDLGCTL, 0, FALSE); break;
      case kNextCtlHandle: SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)up, TRUE); break;
      case kClick: Click(dlg, up); break;
      case kSetFocusAfterTab:
        Press(dlg, VK_TAB);
        Press(dlg, VK_TAB);
        SetFocus(up);
        break;
      case kFirstAtCreation: case kNextCtlAtInit: case kNoneAtInit: case kSetFocusAtInit: break;
    }
    CHECK(GetFocus() == up);
    const int shown =
        ShowsDefault(up) ? kUp : ShowsDefault(down) ? kDown : ShowsDefault(GetDlgItem(dlg, IDOK)) ? IDOK : 0;
    if (shown != c.shown) printf("    %s: %d shows as the default\n", c.name, shown);
    CHECK_EQ_AS(c.id, shown, c.shown);
    const LRESULT defId = SendMessageW(dlg, DM_GETDEFID, 0, 0);
    if (defId != MAKELONG(IDOK, DC_HASDEFID)) printf("    %s: DM_GETDEFID %lx\n", c.name, (unsigned long)defId);
    CHECK_EQ(defId, (LRESULT)MAKELONG(IDOK, DC_HASDEFID));
    g_clicked.clear();
    Press(dlg, VK_RETURN);
    if (g_clicked.size() != 1 || g_clicked[0] != c.pressed)
      printf("    %s: Enter pressed %s\n", c.name, Clicked().c_str());
    CHECK_EQ_AS(c.id, g_clicked.size(), (size_t)1);
    CHECK_EQ_AS(c.id, g_clicked.empty() ? 0 : g_clicked[0], c.pressed);
    DestroyWindow(dlg);
  }
}

// A letter two usable controls underline presses neither: each Alt and the
// letter moves the focus on to the next of them after the focus, round to
// the first (a label's turn gives the focus to the control after it). A
// letter one usable control underlines still acts on it (a grey control's
// letter is no one's); a letter none underlines does nothing.
CONF_TEST(DialogKeys, ALetterTwoControlsShareOnlyMovesTheFocus) {
  enum { kEdit = 301, kKeep = 302, kKind = 303, kLabel = 304, kNamed = 305, kNext = 306, kGrey = 307 };
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 200, 120, TEXT("Letters"));
  t.Item(conf::kEdit, TEXT(""), kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kButton, TEXT("&Keep"), kKeep, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 24, 60, 10);
  t.Item(conf::kButton, TEXT("&Kind..."), kKind, BS_PUSHBUTTON | WS_TABSTOP, 8, 38, 60, 14);
  t.Item(conf::kStatic, TEXT("&Name:"), kLabel, SS_LEFT, 8, 56, 40, 8);
  t.Item(conf::kEdit, TEXT(""), kNamed, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 56, 60, 12);
  t.Item(conf::kButton, TEXT("&Next"), kNext, BS_PUSHBUTTON | WS_TABSTOP, 8, 72, 60, 14);
  t.Item(conf::kButton, TEXT("&Go"), kGrey, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 80, 72, 60, 14);
  t.Item(conf::kButton, TEXT("&Gone"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 100, 40, 14);
  HWND dlg = Create(t);
  CHECK(dlg != nullptr);
  if (!dlg) return;
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, kEdit), TRUE);
  const char* shared = "user_dialogs.shared_mnemonic";
  const struct {
    WCHAR letter;
    int focus;
  } presses[] = {{'k', kKeep}, {'K', kKind}, {'k', kKeep}, {'n', kNamed}, {'n', kNext}, {'n', kNamed}};
  for (const auto& p : presses) {
    const int from = GetDlgCtrlID(GetFocus());
    g_clicked.clear();
    AltLetter(dlg, p.letter);
    if (GetDlgCtrlID(GetFocus()) != p.focus || !g_clicked.empty())
      printf("    Alt+%c from %d: the focus on %d, pressed %s\n", (char)p.letter, from, GetDlgCtrlID(GetFocus()),
             Clicked().c_str());
    CHECK_EQ_AS(shared, GetDlgCtrlID(GetFocus()), p.focus);
    CHECK_AS(shared, g_clicked.empty());
  }
  CHECK_EQ_AS(shared, IsDlgButtonChecked(dlg, kKeep), (UINT)BST_UNCHECKED);
  g_clicked.clear();
  AltLetter(dlg, 'g');
  CHECK_EQ(g_clicked.size(), (size_t)1);
  CHECK_EQ(g_clicked.empty() ? 0 : g_clicked[0], IDOK);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  g_clicked.clear();
  AltLetter(dlg, 'z');
  CHECK(g_clicked.empty());
  CHECK_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  DestroyWindow(dlg);
}

// Tab in a combo box's own edit field moves on from the combo box (Shift+Tab
// back before it): the field stands for its combo box in the tab order. Tab
// into the combo box gives its field the focus.
CONF_TEST(DialogKeys, TabFromAComboBoxsFieldLeavesTheComboBox) {
  enum { kBefore = 301, kCombo = 302, kAfter = 303 };
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 200, 100, TEXT("Fields"));
  t.Item(conf::kEdit, TEXT(""), kBefore, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12);
  t.Item(conf::kComboBox, TEXT(""), kCombo, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 8, 24, 80, 60);
  t.Item(conf::kEdit, TEXT(""), kAfter, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 44, 80, 12);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 80, 50, 14);
  HWND dlg = Create(t);
  CHECK(dlg != nullptr);
  if (!dlg) return;
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND field = FindWindowExW(combo, nullptr, TEXT("Edit"), nullptr);
  CHECK(field != nullptr);
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, kBefore), TRUE);
  Press(dlg, VK_TAB);
  CHECK(GetFocus() == field);
  Press(dlg, VK_TAB);
  CHECK_EQ(GetDlgCtrlID(GetFocus()), kAfter);
  SetFocus(field);
  CHECK(GetNextDlgTabItem(dlg, field, FALSE) == GetDlgItem(dlg, kAfter));
  CHECK(GetNextDlgTabItem(dlg, field, TRUE) == GetDlgItem(dlg, kBefore));
  DestroyWindow(dlg);
}

// What a list's owner heard from the keys of case `what`, and that they
// pressed no button, left the list closed and the dialog open.
void CheckListEnded(HWND dlg, HWND list, const char* what, const std::vector<int>& heard) {
  if (g_heard != heard) {
    printf("    %s: heard", what);
    for (int h : g_heard) printf(" %d", h);
    printf("\n");
  }
  CHECK(g_heard == heard);
  const std::string clicked = Clicked();
  CHECK_STR(clicked.c_str(), "");
  CHECK(!SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0));
  CHECK(IsWindowVisible(dlg));
}

// A drop-down list's keys as a person presses them in a dialog. On the
// closed list an arrow and a typed letter each pick and confirm at once. F4
// or Alt+Down drops the list; an arrow in the dropped list only moves the
// selection. The dropped list keeps Enter and Escape from the dialog
// manager: Enter takes the entry shown and closes the list; Escape closes it
// with CBN_SELENDCANCEL and leaves the entry the arrows reached shown (its
// owner decides what that entry means). Neither presses a button.
CONF_TEST(DialogKeys, ADroppedListTakesEnterAndEscape) {
  enum { kList = 301 };
  const UINT kTyped = 0x10000, kAlt = 0x20000;
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 200, 100, TEXT("List"));
  t.Item(conf::kComboBox, TEXT(""), kList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 8, 8, 80, 60);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 80, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 80, 50, 14);
  HWND dlg = Create(t);
  CHECK(dlg != nullptr);
  if (!dlg) return;
  HWND list = GetDlgItem(dlg, kList);
  for (const WCHAR* w : {TEXT("Apple"), TEXT("Banana"), TEXT("Cherry"), TEXT("Blue")})
    SendMessageW(list, CB_ADDSTRING, 0, (LPARAM)w);
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)list, TRUE);
  g_listenTo = kList;
  struct Case {
    const char* what;
    int start;      // the entry picked before the keys
    UINT keys[3];   // pressed in order (0: none); kTyped | a letter types it, kAlt | a key holds Alt
    int picked;     // the entry after them
    std::vector<int> heard;
  };
  const Case cases[] = {
      {"arrow", 0, {VK_DOWN}, 1, {CBN_SELENDOK, CBN_SELCHANGE}},
      {"letter", 0, {kTyped | 'c'}, 2, {CBN_SELENDOK, CBN_SELCHANGE}},
      {"letter again", 1, {kTyped | 'b'}, 3, {CBN_SELENDOK, CBN_SELCHANGE}},
      {"letter round to the first", 3, {kTyped | 'a'}, 0, {CBN_SELENDOK, CBN_SELCHANGE}},
      {"F4 Down Enter", 0, {VK_F4, VK_DOWN, VK_RETURN}, 1, {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Alt+Down Down Enter", 2, {kAlt | VK_DOWN, VK_DOWN, VK_RETURN}, 3,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4 Down Escape", 0, {VK_F4, VK_DOWN, VK_ESCAPE}, 1,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"Alt+Down Down Alt+Up", 0, {kAlt | VK_DOWN, VK_DOWN, kAlt | VK_UP}, 1,
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      {"F4 Down F4", 0, {VK_F4, VK_DOWN, VK_F4}, 1, {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
      // Alt and another key is no drop: a letter's goes to the dialog's mnemonics.
      {"Alt+B", 0, {kAlt | 'B'}, 0, {}},
  };
  for (const Case& c : cases) {
    SendMessageW(list, CB_SETCURSEL, c.start, 0);
    g_heard.clear();
    g_clicked.clear();
    for (UINT k : c.keys) {
      if (k & kTyped) ToFocus(dlg, WM_CHAR, k & ~kTyped, 1);
      else if (k & kAlt) ToFocus(dlg, WM_SYSKEYDOWN, k & ~kAlt, 0x20000001);
      else if (k) Press(dlg, k);
    }
    CHECK_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), (LRESULT)c.picked);
    CheckListEnded(dlg, list, c.what, c.heard);
  }
  g_listenTo = 0;
  DestroyWindow(dlg);
}

// A drop-down combo box's own edit field hands its list's keys to the combo
// box: an arrow on the closed list picks the next entry and shows it in the
// field; F4 or Alt+Down drops the list, and while it is dropped Enter takes
// the entry and Escape closes the list, neither reaching the dialog.
CONF_TEST(DialogKeys, AComboBoxsFieldHandsItsListsKeysToIt) {
  enum { kCombo = 301 };
  const UINT kAlt = 0x20000;
  TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 200, 100, TEXT("Names"));
  t.Item(conf::kComboBox, TEXT(""), kCombo, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 8, 8, 80, 60);
  t.Item(conf::kButton, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 80, 50, 14);
  t.Item(conf::kButton, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 80, 50, 14);
  HWND dlg = Create(t);
  CHECK(dlg != nullptr);
  if (!dlg) return;
  HWND combo = GetDlgItem(dlg, kCombo);
  HWND field = FindWindowExW(combo, nullptr, TEXT("Edit"), nullptr);
  for (const WCHAR* w : {TEXT("Aaa"), TEXT("Bbb"), TEXT("Ccc")}) SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)w);
  SendMessageW(dlg, WM_NEXTDLGCTL, (WPARAM)combo, TRUE);
  CHECK(GetFocus() == field);
  g_listenTo = kCombo;
  struct Case {
    const char* what;
    int start;
    UINT keys[3];
    int picked;
    const char* shown;
    std::vector<int> heard;
  };
  const Case cases[] = {
      {"Down", 0, {VK_DOWN}, 1, "Bbb", {CBN_SELENDOK, CBN_SELCHANGE}},
      {"Up", 2, {VK_UP}, 1, "Bbb", {CBN_SELENDOK, CBN_SELCHANGE}},
      {"F4 Down Enter", 0, {VK_F4, VK_DOWN, VK_RETURN}, 1, "Bbb",
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"Alt+Down Down Enter", 0, {kAlt | VK_DOWN, VK_DOWN, VK_RETURN}, 1, "Bbb",
       {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
      {"F4 Escape", 0, {VK_F4, VK_ESCAPE}, 0, "Aaa", {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}},
  };
  for (const Case& c : cases) {
    SendMessageW(combo, CB_SETCURSEL, c.start, 0);
    g_heard.clear();
    g_clicked.clear();
    for (UINT k : c.keys) {
      if (k & kAlt) ToFocus(dlg, WM_SYSKEYDOWN, k & ~kAlt, 0x20000001);
      else if (k) Press(dlg, k);
    }
    CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)c.picked);
    WCHAR text[32] = {};
    GetWindowTextW(field, text, 32);
    char shown[32] = {};
    for (int i = 0; i < 31 && text[i]; ++i) shown[i] = static_cast<char>(text[i]);
    CHECK_STR(shown, c.shown);
    CheckListEnded(dlg, combo, c.what, c.heard);
    CHECK(GetFocus() == field);
  }
  // Its other keys stay the field's own: Delete at the start takes a letter
  // of the text, which is then no entry of the closed list.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(field, EM_SETSEL, 0, 0);
  Press(dlg, VK_DELETE);
  WCHAR edited[32] = {};
  GetWindowTextW(field, edited, 32);
  CHECK_WSTR(edited, TEXT("bb"));
  CHECK_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), (LRESULT)-1);
  g_listenTo = 0;
  DestroyWindow(dlg);
}

}  // namespace conf_dialog_keys
