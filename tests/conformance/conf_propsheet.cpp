// Property sheets: the PSN_ notifications in order, pages made when first
// shown, the Apply button (12321) and the sheet's answer, driven by the
// messages a user's clicks become.
#include "check.h"
#include "dialog_template.h"
#include "testdll/confdll_ids.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace conf_propsheet {

namespace {

const int kApplyButton = 12321;  // the sheet's Apply button
std::vector<std::string> g_log;
int g_step;  // what the pages do next when they become active

void Log(const char* what, LPARAM page, LPARAM flag = -1) {
  std::string line = std::string(what) + " " + std::to_string(page);
  if (flag >= 0) line += flag ? " 1" : " 0";
  g_log.push_back(line);
}

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lp);
    SetWindowLongPtrW(h, DWLP_USER, psp->lParam);
    Log("init", psp->lParam);
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
  const LPARAM page = GetWindowLongPtrW(h, DWLP_USER);
  HWND sheet = GetParent(h);
  switch (n->hdr.code) {
    case PSN_SETACTIVE:
      Log("setactive", page);
      if (g_step == 0) {
        // The user changes something and goes to the second tab.
        HWND apply = GetDlgItem(sheet, kApplyButton);
        CHECK(apply != nullptr);
        if (apply) CHECK(!IsWindowEnabled(apply));
        SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
        if (apply) CHECK(IsWindowEnabled(apply));
        g_step = 1;
        PostMessageW(sheet, PSM_SETCURSEL, 1, 0);
      } else if (g_step == 1) {
        g_step = 2;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      } else if (g_step == 10) {
        g_step = 11;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      }
      break;
    case PSN_KILLACTIVE: Log("killactive", page); break;
    case PSN_APPLY: Log("apply", page, n->lParam); break;
    case PSN_RESET: Log("reset", page, n->lParam); break;
    case PSN_QUERYCANCEL: Log("querycancel", page); break;
    default: return FALSE;
  }
  SetWindowLongPtrW(h, DWLP_MSGRESULT, 0);
  return TRUE;
}

UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp) {
  if (msg == PSPCB_CREATE) Log("create", psp->lParam);
  if (msg == PSPCB_RELEASE) Log("release", psp->lParam);
  return 1;
}

// Three pages of one template: the test DLL's dialog `pageId`, or `indirect`
// when it is given.
INT_PTR RunSheet(HINSTANCE dll, int pageId, const std::vector<DWORD>* indirect, int start) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  PROPSHEETPAGEW pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof(PROPSHEETPAGEW);
    pages[i].dwFlags = PSP_USECALLBACK;
    pages[i].hInstance = dll;
    pages[i].pszTemplate = MAKEINTRESOURCEW(pageId);
    if (indirect) {
      pages[i].dwFlags |= PSP_DLGINDIRECT;
      pages[i].pResource = reinterpret_cast<LPCDLGTEMPLATEW>(indirect->data());
    }
    pages[i].pfnDlgProc = PageProc;
    pages[i].pfnCallback = PageCallback;
    pages[i].lParam = i;
  }
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.pszCaption = TEXT("Sheet");
  h.nPages = 3;
  h.nStartPage = static_cast<UINT>(start);
  h.ppsp = pages;
  return PropertySheetW(&h);
}

}  // namespace

CONF_TEST(PropSheet, OkAppliesThePagesMadeSoFar) {
  ConfTestDll dll;
  g_log.clear();
  g_step = 0;
  CHECK_EQ(RunSheet(dll.module, IDD_PAGE, nullptr, 0), 1);
  const char* want[] = {"create 0", "init 0", "setactive 0", "killactive 0", "create 1", "init 1", "setactive 1",
                        "killactive 1", "apply 0 1", "apply 1 1", "release 0", "release 1", "release 2"};
  CHECK_EQ(g_log.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < g_log.size() && i < sizeof want / sizeof want[0]; ++i) CHECK_STR(g_log[i].c_str(), want[i]);
}

CONF_TEST(PropSheet, CancelResetsThePagesMade) {
  // An in-memory page, without items.
  std::vector<DWORD> page = conf::TemplateBuilder(WS_CHILD | DS_CONTROL, 150, 100, TEXT("Page")).Build();
  g_log.clear();
  g_step = 10;
  CHECK_EQ(RunSheet(nullptr, 0, &page, 2), 0);
  const char* want[] = {"create 2", "init 2", "setactive 2", "querycancel 2", "reset 2 0",
                        "release 0", "release 1", "release 2"};
  CHECK_EQ(g_log.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < g_log.size() && i < sizeof want / sizeof want[0]; ++i) CHECK_STR(g_log[i].c_str(), want[i]);
}


namespace {

// The tab order a person meets with Tab and Shift+Tab on a sheet, looked up
// once the sheet runs.
struct TabWalk {
  HWND tab = nullptr, first = nullptr, last = nullptr, ok = nullptr, cancel = nullptr;
  HWND afterTab = nullptr, afterLast = nullptr, beforeFirst = nullptr, afterCancelBack = nullptr;
};
TabWalk g_walk;

INT_PTR CALLBACK TabPageProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_APP && !g_walk.tab) {
    HWND sheet = GetParent(h);
    g_walk.tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    g_walk.first = GetDlgItem(h, 101);
    g_walk.last = GetDlgItem(h, 102);
    g_walk.ok = GetDlgItem(sheet, IDOK);
    g_walk.cancel = GetDlgItem(sheet, IDCANCEL);
    g_walk.afterTab = GetNextDlgTabItem(sheet, g_walk.tab, FALSE);
    g_walk.afterLast = GetNextDlgTabItem(sheet, g_walk.last, FALSE);
    g_walk.beforeFirst = GetNextDlgTabItem(sheet, g_walk.first, TRUE);
    g_walk.afterCancelBack = GetNextDlgTabItem(sheet, g_walk.ok, TRUE);
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    return TRUE;
  }
  if (msg == WM_SHOWWINDOW && wp && !g_walk.tab) PostMessageW(h, WM_APP, 0, 0);
  return FALSE;
}

}  // namespace

// Tab goes from the tab strip into the page, from the page's last control on
// to OK, Cancel and the sheet's other buttons, and from there back to the tab
// strip: the page stands right after the tab strip in the sheet's order.
CONF_TEST(PropSheet, TabGoesFromTheTabStripIntoThePageAndOnToTheButtons) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  conf::TemplateBuilder b(WS_CHILD | DS_CONTROL, 150, 100, TEXT("Page"));
  b.Item(0x0081, TEXT(""), 101, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 7, 80, 12);
  b.Item(0x0081, TEXT(""), 102, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 7, 27, 80, 12);
  std::vector<DWORD> page = b.Build();
  PROPSHEETPAGEW psp{};
  psp.dwSize = sizeof psp;
  psp.dwFlags = PSP_DLGINDIRECT;
  psp.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(page.data());
  psp.pfnDlgProc = TabPageProc;
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.pszCaption = TEXT("Sheet");
  h.nPages = 1;
  h.ppsp = &psp;
  g_walk = TabWalk{};
  CHECK_EQ(PropertySheetW(&h), 0);
  CHECK(g_walk.tab != nullptr);
  CHECK(g_walk.first != nullptr);
  CHECK(g_walk.afterTab == g_walk.first);
  CHECK(g_walk.afterLast == g_walk.ok);
  CHECK(g_walk.beforeFirst == g_walk.tab);
  CHECK(g_walk.afterCancelBack == g_walk.last);
}

}  // namespace conf_propsheet
