// The property-sheet rules the package's page framework relies on: refusals
// through DWLP_MSGRESULT (PSN_KILLACTIVE, PSN_APPLY's PSNRET_INVALID and
// PSNRET_INVALID_NOCHANGEPAGE, PSN_SETACTIVE answering -1), PSN_HELP with
// PSP_HASHELP, the PSM_ messages pages send, a nested sheet opened from a
// page, the dialog result reset before each message, WM_HELP and
// WM_CONTEXTMENU passed up from a control, and the template's font given to
// every control.
#include "check.h"
#include "dialog_template.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace conf_propsheet_rules {

namespace {

const UINT kStep = WM_APP + 1;   // the page runs the next step of the test
const UINT kProbe = WM_APP + 2;  // records the dialog result at entry
const int kButton = 100;
const int kApplyButton = 12321;

typedef void (*Step)(HWND sheet, HWND page);

struct Script {
  LRESULT killActive[2];
  LRESULT apply[2];
  LRESULT setActive[2];
  const Step* steps;
  int stepCount;
  int next;
  bool started;
  std::vector<std::string> log;
  HWND pages[2];
  LONG_PTR probed;
  HWND currentInSetActive[2];
};
Script g;

void Reset(const Step* steps, int count) {
  g = Script();
  g.steps = steps;
  g.stepCount = count;
  g.probed = -1;
}

void Log(const char* what, int page) { g.log.push_back(std::string(what) + " " + std::to_string(page)); }

bool Logged(const char* line) {
  for (size_t i = 0; i < g.log.size(); ++i)
    if (g.log[i] == line) return true;
  return false;
}

INT_PTR Answer(HWND h, LRESULT value) {
  SetWindowLongPtrW(h, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  int page = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      page = static_cast<int>(reinterpret_cast<PROPSHEETPAGEW*>(lp)->lParam);
      SetWindowLongPtrW(h, DWLP_USER, page);
      g.pages[page] = h;
      return TRUE;
    case kStep:
      if (g.next < g.stepCount) {
        Step step = g.steps[g.next++];
        step(GetParent(h), h);
        PostMessageW(h, kStep, 0, 0);
      }
      return TRUE;
    case kProbe:
      g.probed = GetWindowLongPtrW(h, DWLP_MSGRESULT);
      return Answer(h, 77);
    case WM_HELP:
      Log("help", page);
      return TRUE;
    case WM_CONTEXTMENU:
      Log("contextmenu", page);
      return TRUE;
    case PSM_QUERYSIBLINGS:
      Log("querysiblings", page);
      return Answer(h, page == 1 ? 55 : 0);
    case WM_NOTIFY:
      break;
    default:
      return FALSE;
  }
  NMHDR* n = reinterpret_cast<NMHDR*>(lp);
  HWND sheet = GetParent(h);
  switch (n->code) {
    case PSN_SETACTIVE:
      Log("setactive", page);
      g.currentInSetActive[page] = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      if (!g.started) {
        g.started = true;
        PostMessageW(h, kStep, 0, 0);
      }
      return Answer(h, g.setActive[page]);
    case PSN_KILLACTIVE:
      Log("killactive", page);
      return Answer(h, g.killActive[page]);
    case PSN_APPLY:
      Log("apply", page);
      return Answer(h, g.apply[page]);
    case PSN_RESET:
      Log("reset", page);
      return Answer(h, 0);
    case PSN_HELP:
      Log("pshelp", page);
      return Answer(h, 0);
  }
  return FALSE;
}

INT_PTR RunSheet(DWORD pageFlags, int pageCount = 2, DWORD sheetFlags = 0) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  conf::TemplateBuilder t(WS_CHILD | DS_CONTROL, 150, 100, TEXT("Page"));
  t.Item(0x80, TEXT("Button"), kButton, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 60, 14);
  std::vector<DWORD> bytes = t.Build();
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < pageCount; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_DLGINDIRECT | pageFlags;
    pages[i].pResource = reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data());
    pages[i].pfnDlgProc = PageProc;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERW h = {};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | sheetFlags;
  h.pszCaption = TEXT("Sheet");
  h.nPages = static_cast<UINT>(pageCount);
  h.ppsp = pages;
  return PropertySheetW(&h);
}

HWND Current(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
void Select1(HWND sheet, HWND) { SendMessageW(sheet, PSM_SETCURSEL, 1, 0); }
void Select0(HWND sheet, HWND) { SendMessageW(sheet, PSM_SETCURSEL, 0, 0); }
void PressOk(HWND sheet, HWND) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }
void PressCancel(HWND sheet, HWND) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }
void PressApply(HWND sheet, HWND) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0); }
void AcceptApply(HWND, HWND) { g.apply[0] = g.apply[1] = PSNRET_NOERROR; }
// Page 1 refuses Apply (with `answer`) and OK is pressed; the log starts afresh.
template <LRESULT answer>
void OkRefusedByPage1(HWND sheet, HWND) {
  g.apply[1] = answer;
  g.log.clear();
  PressOk(sheet, nullptr);
}
// The sheet stayed open on page `page`, page 1 not told PSN_SETACTIVE again.
template <int page>
void StillOpenOn(HWND sheet, HWND) {
  CHECK(IsWindow(sheet));
  CHECK_EQ(Current(sheet), g.pages[page]);
  CHECK(!Logged("setactive 1"));
}

}  // namespace

CONF_TEST(PropSheetRules, KillActiveRefusedKeepsThePage) {
  static const Step steps[] = {
      [](HWND sheet, HWND page) {
        g.killActive[0] = TRUE;
        CHECK(!SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
        CHECK_EQ(Current(sheet), page);
        g.killActive[0] = FALSE;
      },
      PressCancel};
  Reset(steps, 2);
  CHECK_EQ(RunSheet(0), 0);
  CHECK(Logged("killactive 0"));
  CHECK(!Logged("setactive 1"));
  CHECK(Logged("reset 0"));
}

CONF_TEST(PropSheetRules, ApplyInvalidMovesToTheRefusingPage) {
  static const Step steps[] = {
      Select1, Select0, OkRefusedByPage1<PSNRET_INVALID>,
      StillOpenOn<1>,  // shown as it is
      [](HWND, HWND) {
        CHECK(Logged("apply 0"));
        CHECK(Logged("apply 1"));
      },
      AcceptApply, PressOk};
  Reset(steps, 7);
  CHECK_EQ(RunSheet(0), 1);
}

// The page that refuses is the current one: it stays, and becomes active no second time.
CONF_TEST(PropSheetRules, ApplyInvalidOnTheCurrentPage) {
  static const Step steps[] = {Select1, OkRefusedByPage1<PSNRET_INVALID>, StillOpenOn<1>, AcceptApply, PressOk};
  Reset(steps, 5);
  CHECK_EQ(RunSheet(0), 1);
}

CONF_TEST(PropSheetRules, ApplyInvalidNoChangePageStays) {
  static const Step steps[] = {
      Select1, Select0, OkRefusedByPage1<PSNRET_INVALID_NOCHANGEPAGE>, StillOpenOn<0>, AcceptApply, PressOk};
  Reset(steps, 6);
  CHECK_EQ(RunSheet(0), 1);
}

// While a page is told PSN_SETACTIVE, the sheet reports no current page yet.
CONF_TEST(PropSheetRules, SetActiveSeesNoCurrentPage) {
  static const Step steps[] = {Select1, PressCancel};
  Reset(steps, 2);
  RunSheet(0);
  CHECK(g.pages[1] != nullptr);
  CHECK(g.currentInSetActive[0] == nullptr);
  CHECK(g.currentInSetActive[1] == nullptr);
}

// Skipping a page with -1 belongs to wizards: a property sheet shows the page.
CONF_TEST(PropSheetRules, SetActiveAnsweringMinusOneOnAPropertySheet) {
  static const Step steps[] = {
      [](HWND sheet, HWND) {
        g.setActive[1] = -1;
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        CHECK(Logged("setactive 1"));
        CHECK_EQ(Current(sheet), g.pages[1]);
      },
      PressCancel};
  Reset(steps, 2);
  RunSheet(0);
}

CONF_TEST(PropSheetRules, HelpButtonFollowsHasHelp) {
  static const Step withHelp[] = {
      [](HWND sheet, HWND) {
        CHECK(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0);
        CHECK(Logged("pshelp 0"));
      },
      PressCancel};
  Reset(withHelp, 2);
  RunSheet(PSP_HASHELP);
  CHECK(Logged("pshelp 0"));
  static const Step withoutHelp[] = {
      [](HWND sheet, HWND) {
        HWND help = GetDlgItem(sheet, IDHELP);
        CHECK(!help || !IsWindowEnabled(help) || !IsWindowVisible(help));
      },
      PressCancel};
  Reset(withoutHelp, 2);
  RunSheet(0);
}

// A sheet without Apply keeps no place for it: OK, Cancel and Help close up
// at the right edge, lined up with the tab control.
CONF_TEST(PropSheetRules, ButtonsCloseUpWithoutApply) {
  static const Step steps[] = {
      [](HWND sheet, HWND) {
        HWND apply = GetDlgItem(sheet, kApplyButton);
        CHECK(!apply || !IsWindowVisible(apply));
        RECT ok, cancel, help, tab;
        GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
        GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
        GetWindowRect(GetDlgItem(sheet, IDHELP), &help);
        GetWindowRect(PropSheet_GetTabControl(sheet), &tab);
        CHECK(IsWindowVisible(GetDlgItem(sheet, IDHELP)));
        CHECK(cancel.left > ok.right);
        CHECK_EQ(help.left - cancel.right, cancel.left - ok.right);
        CHECK_EQ(help.right, tab.right);
        CHECK_EQ(ok.top, help.top);
      },
      PressCancel};
  Reset(steps, 2);
  RunSheet(PSP_HASHELP, 2, PSH_NOAPPLYNOW);
}

CONF_TEST(PropSheetRules, ChangedUnchangedDriveApply) {
  static const Step steps[] = {
      Select1, Select0,
      [](HWND sheet, HWND) {
        HWND apply = GetDlgItem(sheet, kApplyButton);
        CHECK(!IsWindowEnabled(apply));
        SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(g.pages[0]), 0);
        SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(g.pages[1]), 0);
        CHECK(IsWindowEnabled(apply));
        SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(g.pages[0]), 0);
        CHECK(IsWindowEnabled(apply));  // page 1 is still changed
        SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(g.pages[1]), 0);
        CHECK(!IsWindowEnabled(apply));
        SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(g.pages[1]), 0);
        g.log.clear();
      },
      PressApply,
      [](HWND sheet, HWND) {
        CHECK(Logged("apply 0"));
        CHECK(Logged("apply 1"));
        CHECK(!IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
      },
      PressCancel};
  Reset(steps, 6);
  // Cancel after an Apply: changes were saved, which the sheet's answer says.
  CHECK_EQ_AS("propsheet.cancel_after_apply", RunSheet(0), 1);
}

CONF_TEST(PropSheetRules, QuerySiblingsAndCancelToClose) {
  static const Step steps[] = {
      Select1, Select0,
      [](HWND sheet, HWND) {
        CHECK_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 1, 2), 55);
        CHECK(Logged("querysiblings 0"));
        CHECK(Logged("querysiblings 1"));
        SendMessageW(sheet, PSM_CANCELTOCLOSE, 0, 0);
        CHECK(!IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));
        WCHAR text[32] = {};
        GetWindowTextW(GetDlgItem(sheet, IDOK), text, 32);
        CHECK_WSTR(text, TEXT("Close"));
      },
      PressOk};
  Reset(steps, 4);
  CHECK_EQ(RunSheet(0), 1);
}

namespace {
INT_PTR g_nested = -2;
}  // namespace

CONF_TEST(PropSheetRules, ANestedSheetFromAPage) {
  static const Step steps[] = {
      [](HWND sheet, HWND page) {
        // The nested sheet's one page presses its OK at once; it must not
        // disturb the outer script, so it runs with a script of its own.
        Script outer = g;
        static const Step inner[] = {PressOk};
        Reset(inner, 1);
        g_nested = RunSheet(0, 1);
        Script nested = g;
        g = outer;
        CHECK(nested.log.size() > 0 && nested.log[0] == "setactive 0");
        CHECK(IsWindow(sheet));
        CHECK(IsWindowEnabled(sheet));
        CHECK_EQ(Current(sheet), page);
      },
      PressCancel};
  Reset(steps, 2);
  RunSheet(0);
  CHECK_EQ(g_nested, 1);
}

CONF_TEST(PropSheetRules, DialogResultResetHelpAndFonts) {
  static const Step steps[] = {
      [](HWND, HWND page) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 5);
        SendMessageW(page, kProbe, 0, 0);  // sets 77 as its answer
        g.probed = -1;
        SendMessageW(page, kProbe, 0, 0);
        CHECK_EQ(g.probed, 0);
        HWND button = GetDlgItem(page, kButton);
        HELPINFO help = {};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = kButton;
        help.hItemHandle = button;
        SendMessageW(button, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        CHECK(Logged("help 0"));
        SendMessageW(button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(button), MAKELPARAM(10, 10));
        CHECK(Logged("contextmenu 0"));
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0));
        CHECK(font != nullptr);
        CHECK_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), font);
      },
      PressCancel};
  Reset(steps, 2);
  RunSheet(0);
}

}  // namespace conf_propsheet_rules
