// Property sheets and the common host: pages made on first show, the PSN_
// notifications in Windows' order with their answers honoured, the Apply
// button, wizards, and the reasons CommonPropertySheetUIW runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <compstui.h>
#include <winsys/sim.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sim = winsys::sim;
namespace ui = winsys::sim::ui;

namespace {

std::vector<std::string> g_log;
std::map<std::pair<int, UINT>, LRESULT> g_answers;  // (page, PSN code) -> DWLP_MSGRESULT

const char* CodeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "setactive";
    case PSN_KILLACTIVE: return "killactive";
    case PSN_APPLY: return "apply";
    case PSN_RESET: return "reset";
    case PSN_QUERYCANCEL: return "querycancel";
    case PSN_HELP: return "help";
    case PSN_WIZNEXT: return "wiznext";
    case PSN_WIZBACK: return "wizback";
    case PSN_WIZFINISH: return "wizfinish";
  }
  return "other";
}

INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lp);
    SetWindowLongPtrW(h, DWLP_USER, psp->lParam);
    g_log.push_back("init " + std::to_string(psp->lParam));
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
    const int page = static_cast<int>(GetWindowLongPtrW(h, DWLP_USER));
    EXPECT_EQ(n->hdr.hwndFrom, GetParent(h));
    std::string line = std::string(CodeName(n->hdr.code)) + " " + std::to_string(page);
    if (n->hdr.code == PSN_APPLY || n->hdr.code == PSN_RESET) line += n->lParam ? " 1" : " 0";
    g_log.push_back(line);
    auto it = g_answers.find({page, n->hdr.code});
    SetWindowLongPtrW(h, DWLP_MSGRESULT, it == g_answers.end() ? 0 : it->second);
    return TRUE;
  }
  return FALSE;
}

UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp) {
  static const char* names[] = {"addref", "release", "create"};
  g_log.push_back(std::string(names[msg]) + " " + std::to_string(psp->lParam));
  return 1;
}

PROPSHEETPAGEW Page(int id, int number, DWORD flags = PSP_USECALLBACK) {
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  p.dwFlags = flags;
  p.hInstance = GetModuleHandleW(nullptr);
  p.pszTemplate = MAKEINTRESOURCEW(id);
  p.pfnDlgProc = PageProc;
  p.pfnCallback = PageCallback;
  p.lParam = number;
  return p;
}

// A sheet "Sheet" of `count` pages, run to its end.
INT_PTR RunSheet(PROPSHEETPAGEW* pages, UINT count, DWORD flags, UINT start = 0) {
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE | flags;
  h.hInstance = GetModuleHandleW(nullptr);
  h.pszCaption = TEXT("Sheet");
  h.nPages = count;
  h.nStartPage = start;
  h.ppsp = pages;
  return PropertySheetW(&h);
}

class PropertySheets : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_answers.clear();
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
  }
  INT_PTR Run(DWORD flags, UINT start = 0) {
    pages[0] = Page(100, 0);
    pages[1] = Page(101, 1);
    pages[2] = Page(102, 2, PSP_USECALLBACK | PSP_USETITLE | PSP_HASHELP);
    pages[2].pszTitle = MAKEINTRESOURCEW(3000);
    return RunSheet(pages, 3, flags, start);
  }
  PROPSHEETPAGEW pages[3];
};

const int kTab = 0x3020;
// The sheet's buttons, by the ids applications know them by.
const int kApplyButton = 12321;
const int kBackButton = 0x3023;
const int kNextButton = 0x3024;
const int kFinishButton = 0x3025;

// A page's push button the focus moved to shows as the sheet's one
// default button, and Enter presses it: the page hears of it, and the sheet
// stays open.
INT_PTR CALLBACK ButtonPageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) g_log.push_back("command " + std::to_string(LOWORD(wp)));
  return PageProc(h, msg, wp, lp);
}

TEST_F(PropertySheets, EnterPressesThePagesDefaultButton) {
  PROPSHEETPAGEW page = Page(103, 0, 0);
  page.pfnDlgProc = ButtonPageProc;
  std::vector<int> defaults;
  sim::ScriptUi({ui::Check([&defaults](HWND sheet) {
                   HWND details = GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), 1032);
                   SendMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(details), TRUE);
                   for (HWND b : {GetDlgItem(sheet, IDOK), GetDlgItem(sheet, IDCANCEL), details})
                     if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) defaults.push_back(GetDlgCtrlID(b));
                 }),
                 ui::Key(VK_RETURN), ui::Check([](HWND sheet) { EXPECT_TRUE(IsWindowVisible(sheet)); }), ui::Cancel()});
  EXPECT_EQ(RunSheet(&page, 1, PSH_NOAPPLYNOW), 0);
  EXPECT_EQ(defaults, std::vector<int>{1032});
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "command 1032"), g_log.end());
}

// The sheet's default is OK: the border comes back to it from the sheet's
// own Cancel when a click moves the focus to a page's field.
TEST_F(PropertySheets, AClickOnAPagesFieldGivesTheBorderBackToOk) {
  PROPSHEETPAGEW page = Page(103, 0, 0);
  page.pfnDlgProc = ButtonPageProc;
  const auto shown = [](HWND sheet) {
    std::vector<int> ids;
    for (HWND b : {GetDlgItem(sheet, IDOK), GetDlgItem(sheet, IDCANCEL),
                   GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), 1032)})
      if (SendMessageW(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ids.push_back(GetDlgCtrlID(b));
    return ids;
  };
  std::vector<int> onCancel, onField;
  sim::ScriptUi({ui::Check([&](HWND sheet) {
                   SendMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(sheet, IDCANCEL)), TRUE);
                   onCancel = shown(sheet);
                 }),
                 ui::Click(1031), ui::Check([&](HWND sheet) { onField = shown(sheet); }), ui::Cancel()});
  EXPECT_EQ(RunSheet(&page, 1, PSH_NOAPPLYNOW), 0);
  EXPECT_EQ(onCancel, std::vector<int>{IDCANCEL});
  EXPECT_EQ(onField, std::vector<int>{IDOK});
  EXPECT_EQ(sim::PendingUiSteps(), 0u);
}

TEST_F(PropertySheets, OkAppliesEveryPageMadeInOrder) {
  sim::ScriptUi({ui::Select(kTab, 1), ui::Check([](HWND sheet) {
                   HWND apply = GetDlgItem(sheet, kApplyButton);
                   ASSERT_NE(apply, nullptr);
                   EXPECT_TRUE(IsWindowVisible(apply));
                   EXPECT_FALSE(IsWindowEnabled(apply));
                   PropSheet_Changed(sheet, PropSheet_GetCurrentPageHwnd(sheet));
                   EXPECT_TRUE(IsWindowEnabled(apply));
                   WCHAR text[32];
                   TCITEMW item{};
                   item.mask = TCIF_TEXT;
                   item.pszText = text;
                   item.cchTextMax = 32;
                   SendMessageW(GetDlgItem(sheet, kTab), TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
                   EXPECT_EQ(std::u16string(text), u"Titled");  // PSP_USETITLE with a string id
                   SendMessageW(GetDlgItem(sheet, kTab), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                   EXPECT_EQ(std::u16string(text), u"First");  // else the template's caption
                   EXPECT_EQ(GetWindowLongW(PropSheet_GetCurrentPageHwnd(sheet), GWL_STYLE) & (WS_CHILD | WS_CAPTION),
                             WS_CHILD);
                 }),
                 ui::Ok()});
  EXPECT_EQ(Run(0), 1);
  const std::vector<std::string> want = {
      "addref 0", "addref 1", "addref 2",                                // the sheet makes the pages
      "create 0", "init 0",   "setactive 0",                             // the start page, made when shown
      "killactive 0", "create 1", "init 1", "setactive 1",               // tab to page 1
      "killactive 1", "apply 0 1", "apply 1 1",                          // OK: page 2 was never made
      "release 0", "release 1", "release 2"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(sim::PendingUiSteps(), 0u);
}

TEST_F(PropertySheets, CancelResetsAndApplyThenCancelStillReportsChanges) {
  sim::ScriptUi({ui::Cancel()});
  EXPECT_EQ(Run(0, 2), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"addref 0", "addref 1", "addref 2", "create 2", "init 2", "setactive 2",
                                             "querycancel 2", "reset 2 0", "release 0", "release 1", "release 2"}));
  g_log.clear();
  sim::ScriptUi({ui::Check([](HWND sheet) { PropSheet_Changed(sheet, PropSheet_GetCurrentPageHwnd(sheet)); }),
                 ui::Apply(), ui::Check([](HWND sheet) {
                   EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));  // applied: nothing to apply
                 }),
                 ui::Cancel()});
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(std::vector<std::string>(g_log.begin() + 6, g_log.begin() + 10),
            (std::vector<std::string>{"killactive 0", "apply 0 0", "querycancel 0", "reset 0 0"}));
}

TEST_F(PropertySheets, PagesThatRefuseKeepTheSheetWhereItIs) {
  g_answers[{0, PSN_KILLACTIVE}] = TRUE;  // page 0 will not be left
  g_answers[{0, PSN_QUERYCANCEL}] = TRUE;  // nor cancelled
  sim::ScriptUi({ui::Select(kTab, 1), ui::Check([](HWND sheet) {
                   EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(sheet, kTab)), 0);
                   g_answers[{0, PSN_KILLACTIVE}] = FALSE;
                   g_answers[{0, PSN_APPLY}] = PSNRET_INVALID_NOCHANGEPAGE;
                 }),
                 ui::Ok(), ui::Cancel(), ui::Check([](HWND sheet) {
                   EXPECT_TRUE(IsWindow(sheet));  // neither OK nor Cancel closed it
                   g_answers.clear();
                 }),
                 ui::Ok()});
  EXPECT_EQ(Run(0), 1);
  const std::vector<std::string> want = {"killactive 0", "killactive 0", "apply 0 1", "querycancel 0", "killactive 0",
                                         "apply 0 1"};
  EXPECT_EQ(std::vector<std::string>(g_log.begin() + 6, g_log.end() - 3), want);
}

TEST_F(PropertySheets, NoApplyNowHidesTheButtonAndHelpFollowsThePage) {
  sim::ExpectMisuse();
  sim::ScriptUi({ui::Check([](HWND sheet) {
                   HWND apply = GetDlgItem(sheet, kApplyButton);
                   ASSERT_NE(apply, nullptr);
                   EXPECT_FALSE(GetWindowLongW(apply, GWL_STYLE) & WS_VISIBLE);
                   EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));  // page 2 has PSP_HASHELP
                 }),
                 ui::Apply(), ui::Help(), ui::Select(kTab, 0),
                 ui::Check([](HWND sheet) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDHELP))); }),
                 ui::Cancel()});
  EXPECT_EQ(Run(PSH_NOAPPLYNOW, 2), 0);
  ASSERT_EQ(sim::FailedUiSteps().size(), 1u);  // the hidden Apply cannot be pressed
  EXPECT_EQ(g_log[6], "help 2");
}

// A page on the tab stands on the tab's white: its background and its
// texts' default colour are the window colour; a wizard's page (no tab
// shown) and a plain dialog keep the face colour.
TEST_F(PropertySheets, PagesOnTheTabAreWhite) {
  std::vector<HBRUSH> brushes;
  auto look = [&brushes](HWND sheet) {
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    for (UINT msg : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN})
      brushes.push_back(reinterpret_cast<HBRUSH>(DefWindowProcW(page, msg, 0, reinterpret_cast<LPARAM>(page))));
  };
  sim::ScriptUi({ui::Check(look), ui::Cancel()});
  Run(0);
  sim::ScriptUi({ui::Check(look), ui::Cancel()});
  Run(PSH_WIZARD);
  const HBRUSH white = GetSysColorBrush(COLOR_WINDOW), face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(brushes, (std::vector<HBRUSH>{white, white, white, face, face, face}));
}

TEST_F(PropertySheets, WizardMovesWithNextAndBackAndEndsWithFinish) {
  g_answers[{1, PSN_WIZNEXT}] = 100;  // page 1 sends the user back to template 100
  sim::ScriptUi({ui::Click(kNextButton), ui::Check([](HWND sheet) {
                   EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kBackButton)) == FALSE);  // until the page says so
                   PropSheet_SetWizButtons(sheet, PSWIZB_BACK | PSWIZB_NEXT);
                 }),
                 ui::Click(kNextButton), ui::Check([](HWND sheet) {
                   PropSheet_SetWizButtons(sheet, PSWIZB_BACK | PSWIZB_FINISH);
                 }),
                 ui::Click(kFinishButton)});
  EXPECT_EQ(Run(PSH_WIZARD), 1);
  const std::vector<std::string> want = {"create 0", "init 0",      "setactive 0", "wiznext 0",   "killactive 0",
                                         "create 1", "init 1",      "setactive 1", "wiznext 1",   "killactive 1",
                                         "setactive 0", "wizfinish 0"};
  EXPECT_EQ(std::vector<std::string>(g_log.begin() + 3, g_log.end() - 3), want);
}

TEST_F(PropertySheets, PagesCopyTheirDescriptionAndAreReleasedOnce) {
  struct Extended {
    PROPSHEETPAGEW page;
    int extra;
  } ext{Page(100, 7, 0), 4711};
  ext.page.dwSize = sizeof ext;
  HPROPSHEETPAGE h = CreatePropertySheetPageW(&ext.page);
  ASSERT_NE(h, nullptr);
  ext.extra = 0;  // the page keeps its own copy
  static int seen = 0;
  struct Probe {
    static INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM lp) {
      if (msg == WM_INITDIALOG) seen = reinterpret_cast<Extended*>(lp)->extra;
      return FALSE;
    }
  };
  (void)h;
  EXPECT_TRUE(DestroyPropertySheetPage(h));
  EXPECT_FALSE(DestroyPropertySheetPage(h));
  ext.page.pfnDlgProc = Probe::Proc;
  ext.extra = 4711;
  h = CreatePropertySheetPageW(&ext.page);
  ext.extra = 0;
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  sheet.nPages = 1;
  sheet.phpage = &h;
  sim::ScriptUi({ui::Cancel()});
  EXPECT_EQ(PropertySheetW(&sheet), 0);
  EXPECT_EQ(seen, 4711);
  // Refusals.
  PROPSHEETPAGEW bad = Page(100, 0);
  bad.dwSize = PROPSHEETPAGEW_V1_SIZE - 1;
  EXPECT_EQ(CreatePropertySheetPageW(&bad), nullptr);
  bad.dwSize = sizeof bad;
  bad.pszTemplate = nullptr;
  EXPECT_EQ(CreatePropertySheetPageW(&bad), nullptr);
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  sheet.dwSize = PROPSHEETHEADERW_V1_SIZE + 1;
  EXPECT_EQ(PropertySheetW(&sheet), -1);
  EXPECT_EQ(PropertySheetW(nullptr), -1);
}

// ---- the common host ----

std::vector<std::string> g_reasons;
HANDLE g_childGroup = nullptr;

LONG Record(const char* who, PPROPSHEETUI_INFO info, LPARAM lParam) {
  std::string line = std::string(who) + " " + std::to_string(info->Reason);
  if (info->Reason == PROPSHEETUI_REASON_SET_RESULT) {
    auto* r = reinterpret_cast<SETRESULT_INFO*>(lParam);
    line += " result " + std::to_string(r->Result);
    info->Result = static_cast<ULONG_PTR>(r->Result) + 10;
  }
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) line += " shown " + std::to_string(lParam);
  g_reasons.push_back(line);
  return 1;
}

LONG CALLBACK ChildUi(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    EXPECT_EQ(lParam, 99);
    EXPECT_EQ(info->lParamInit, 99);
    PROPSHEETPAGEW p = Page(101, 1, 0);
    EXPECT_NE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0), 0);
  }
  Record("child", info, lParam);
  return info->Reason == PROPSHEETUI_REASON_SET_RESULT ? 0 : 1;  // keeps its result to itself
}

DWORD g_headerFlags = PSUIHDRF_NOAPPLYNOW;

LONG CALLBACK RootUi(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    PROPSHEETPAGEW p = Page(100, 0, 0);
    HPROPSHEETPAGE h = CreatePropertySheetPageW(&p);
    EXPECT_NE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(h), 0), 0);
    g_childGroup = reinterpret_cast<HANDLE>(
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW, reinterpret_cast<LPARAM>(ChildUi), 99));
    EXPECT_NE(g_childGroup, nullptr);
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 2);
  }
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
    auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    EXPECT_EQ(header->cbSize, sizeof(PROPSHEETUI_INFO_HEADER));
    header->Flags = static_cast<WORD>(g_headerFlags);
    header->pTitle = const_cast<LPWSTR>(TEXT("Printer"));
  }
  return Record("root", info, lParam);
}

using CommonUi = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

class CommonHost : public PropertySheets {
 protected:
  LONG Show(DWORD* result) {
    g_reasons.clear();
    HMODULE m = LoadLibraryW(TEXT("compstui.dll"));
    EXPECT_NE(m, nullptr);
    auto run = reinterpret_cast<CommonUi>(reinterpret_cast<void*>(GetProcAddress(m, "CommonPropertySheetUIW")));
    EXPECT_NE(run, nullptr);
    LONG r = run ? run(nullptr, RootUi, 5, result) : -1;
    FreeLibrary(m);
    return r;
  }
};

TEST_F(CommonHost, ReasonsInOrderAndOneResultPerGroupOnOk) {
  sim::ScriptUi({ui::Check([](HWND sheet) {
                   EXPECT_FALSE(GetWindowLongW(GetDlgItem(sheet, kApplyButton), GWL_STYLE) & WS_VISIBLE);
                   WCHAR title[64];
                   GetWindowTextW(sheet, title, 64);
                   EXPECT_EQ(std::u16string(title), u"Printer");
                 }),
                 ui::Ok()});
  DWORD result = 0;
  EXPECT_EQ(Show(&result), CPSUI_OK);
  const std::vector<std::string> want = {"child 0", "root 0", "root 1", "root 3 result 1", "child 3 result 1",
                                         "child 2 shown 1", "root 2 shown 1"};
  EXPECT_EQ(g_reasons, want);
  EXPECT_EQ(result, 11u);  // the top group's Result
}

TEST_F(CommonHost, CancelReportsCancelAndTheTopHeaderDecidesApply) {
  g_headerFlags = 0;
  sim::ScriptUi({ui::Check([](HWND sheet) {
                   EXPECT_TRUE(GetWindowLongW(GetDlgItem(sheet, kApplyButton), GWL_STYLE) & WS_VISIBLE);
                 }),
                 ui::Cancel()});
  DWORD result = 0;
  EXPECT_EQ(Show(&result), CPSUI_CANCEL);
  g_headerFlags = PSUIHDRF_NOAPPLYNOW;
  EXPECT_EQ(g_reasons[3], "root 3 result 0");
  EXPECT_EQ(g_reasons[4], "child 3 result 0");
  EXPECT_EQ(result, 10u);
}

LONG CALLBACK SettingUi(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    PROPSHEETPAGEW p = Page(100, 0, 0);
    HANDLE page = reinterpret_cast<HANDLE>(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                                 reinterpret_cast<LPARAM>(&p), 0));
    // SET_RESULT for a page goes to the group that added it: this one.
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(page), 42), 1);
    // What cannot be added is refused.
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW, 0, 0), 0);
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, 0x1234, 0), 0);
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0x1234, 0), 0);
    EXPECT_EQ(info->pfnComPropSheet(reinterpret_cast<HANDLE>(0x1234), CPSFUNC_GET_PAGECOUNT, 0, 0), 0);
  }
  return Record("own", info, lParam);
}

TEST_F(CommonHost, SetResultGoesToTheOwningGroupAndBadHandlesAreRefused) {
  g_reasons.clear();
  HMODULE m = LoadLibraryW(TEXT("compstui.dll"));
  auto run = reinterpret_cast<CommonUi>(reinterpret_cast<void*>(GetProcAddress(m, "CommonPropertySheetUIW")));
  sim::ScriptUi({ui::Ok()});
  DWORD result = 0;
  EXPECT_EQ(run(nullptr, SettingUi, 0, &result), CPSUI_OK);
  EXPECT_EQ(g_reasons[0], "own 3 result 42");
  EXPECT_EQ(g_reasons[1], "own 0");
  EXPECT_EQ(run(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
  FreeLibrary(m);
  sim::SetSystemModuleAbsent(u"compstui.dll", true);
  EXPECT_EQ(LoadLibraryW(TEXT("compstui.dll")), nullptr);
}

}  // namespace
