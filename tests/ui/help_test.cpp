// Help of pages and dialogs: the help file's kind by its extension, HTML
// Help found through its registration or by name and never tried again
// after a failure, WinHelp told to quit, and the help of one control.
#include <htmlhelp.h>

#include "control_page.h"
#include "tools/buildtree/build_tree.h"

namespace {

using namespace control_page;

constexpr int kEdit = 600, kLabel = 601, kHelpButton = 602;

struct Help : ControlPage {
  void SetUp() override {
    ControlPage::SetUp();
    dlg_ForgetHtmlHelpBinding();
  }
  void TearDown() override {
    dlg_ForgetHtmlHelpBinding();
    ControlPage::TearDown();
  }
  void OpenWithHelp(const WCHAR* file) {
    static const ButtonAction kHelp{ACTION_HELP, nullptr};
    helpPairs = {{kEdit, 4242}};
    OpenPage({{nullptr, kEditClass, kEdit, ES_AUTOHSCROLL}, {nullptr, kStaticClass, kLabel, SS_LEFT},
              {nullptr, kButtonClass, kHelpButton, BS_PUSHBUTTON}},
             {{kHelpButton, 0, nullptr, CTL_BUTTON, nullptr, &kHelp, ID_NONE, ID_NONE, nullptr}}, 1,
             [file](SheetState* state) { lstrcpynW(state->helpFile, file, kHelpPathChars); });
  }
  // Registers HTML Help's server with the given bytes as the default value.
  void RegisterServer(const std::vector<BYTE>& path) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT,
                                             TEXT("CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32"), 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    std::vector<BYTE> wide;
    for (BYTE b : path) wide.push_back(b), wide.push_back(0);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, REG_SZ, wide.data(), static_cast<DWORD>(wide.size())));
    RegCloseKey(key);
  }
  static std::vector<BYTE> Bytes(const std::string& text, bool terminated = true) {
    std::vector<BYTE> b(text.begin(), text.end());
    if (terminated) b.push_back(0);
    return b;
  }
  std::vector<winsys::sim::HelpCall> Calls() { return winsys::sim::HelpCalls(); }
};

TEST_F(Help, TheHelpFileKindGoesByItsExactExtension) {
  const struct {
    const WCHAR* file;
    bool html, winHelp;
  } cases[] = {
      {TEXT("C:\\Help\\tolv.chm"), true, false},  {TEXT("C:\\Help\\tolv.hlp"), false, true},
      {TEXT("C:\\Help\\tolv.CHM"), false, false}, {TEXT("C:\\Help\\tolv.txt"), false, false},
      {TEXT("C:\\Help\\tolv"), false, false},     {TEXT(""), false, false},
  };
  OpenWithHelp(TEXT("C:\\Help\\tolv.chm"));
  EXPECT_EQ(1, dlg_ShowHelp(page, static_cast<UINT>(PSN_HELP), 0, 0, 5)) << "a page without a table";
  EXPECT_EQ(1, dlg_ShowHelp(page, static_cast<UINT>(PSN_HELP), 0, 0, PAGE_NONE));
  EXPECT_TRUE(Calls().empty());
  for (const auto& c : cases) {
    Close();
    OpenWithHelp(c.file);
    const size_t before = Calls().size();
    Notify(PSN_HELP);
    auto calls = Calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(c.html || c.winHelp ? 1u : 0u, calls.size()) << std::u16string(c.file).size();
    if (calls.empty()) continue;
    EXPECT_EQ(c.html, calls[0].html);
    EXPECT_EQ(std::u16string(c.file), calls[0].file);
    EXPECT_EQ(1990u, calls[0].data) << "the dialog's own help context, not 9999";
    EXPECT_EQ(c.html ? static_cast<UINT>(HH_HELP_CONTEXT) : static_cast<UINT>(HELP_CONTEXT), calls[0].command);
    EXPECT_EQ(c.html ? nullptr : page, calls[0].window);
  }
}

TEST_F(Help, TheHelpButtonAndTheMessagesThatShowNoHelp) {
  OpenWithHelp(TEXT("C:\\Help\\tolv.chm"));
  SendMessageW(Item(kHelpButton), BM_CLICK, 0, 0);
  ASSERT_EQ(1u, Calls().size());
  EXPECT_EQ(1990u, Calls()[0].data);
  // F1 on a control and a right click are answered without help.
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.hItemHandle = Item(kEdit);
  MessageContext context = Context();
  PageCall call{&context, records.data(), static_cast<int32_t>(records.size()), PAGE_KIND_DIALOG};
  EXPECT_EQ(1, dlg_OnHelpMessage(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info), kPage, &call));
  EXPECT_EQ(1, dlg_OnHelpMessage(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), 0, kPage, &call));
  EXPECT_EQ(1u, Calls().size());

  // The help of one control, by the page's pairs.
  ASSERT_EQ(1, dlg_ShowHelp(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info), kPage));
  ASSERT_EQ(2u, Calls().size());
  EXPECT_EQ(4242u, Calls()[1].data);
  info.hItemHandle = Item(kLabel);
  dlg_ShowHelp(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info), kPage);
  EXPECT_EQ(2u, Calls().size()) << "a control without a pair has no help";
}

TEST_F(Help, WinHelpForControlsAndItsQuit) {
  OpenWithHelp(TEXT("C:\\Help\\tolv.hlp"));
  RECT r{};
  GetWindowRect(Item(kEdit), &r);
  ASSERT_EQ(1, dlg_ShowHelp(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(kEdit)),
                            MAKELPARAM(r.left + 1, r.top + 1), kPage));
  auto calls = Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(static_cast<UINT>(HELP_CONTEXTMENU), calls[0].command);
  EXPECT_EQ(Item(kEdit), calls[0].window) << "the child under the point";

  MessageContext context = Context();
  PageCall call{&context, records.data(), static_cast<int32_t>(records.size()), PAGE_KIND_SHEET_TAB};
  EXPECT_EQ(0, dlg_OnDestroyHelp(page, WM_DESTROY, 0, 0, kPage, &call));
  calls = Calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(static_cast<UINT>(HELP_QUIT), calls[1].command);
  winsys::sim::SetWinHelpResult(FALSE);
  EXPECT_EQ(1, dlg_OnDestroyHelp(page, WM_DESTROY, 0, 0, kPage, &call)) << "a failed quit";
}

TEST_F(Help, HtmlHelpThroughTheRegistryPathOrByName) {
  OpenWithHelp(TEXT("C:\\Help\\tolv.chm"));
  // Not registered: found by name.
  Notify(PSN_HELP);
  ASSERT_EQ(1u, Calls().size());
  EXPECT_TRUE(Calls()[0].html);

  // Registered: the registered library is the one loaded. A library without
  // HtmlHelpW there shows no help, although the one by name would.
  dlg_ForgetHtmlHelpBinding();
  ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Tools\\viewer.ocx"), tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
  RegisterServer(Bytes("C:\\Tools\\viewer.ocx"));
  Notify(PSN_HELP);
  EXPECT_EQ(1u, Calls().size());
  Notify(PSN_HELP);
  EXPECT_EQ(1u, Calls().size()) << "and is not tried again";

  // A registered path of 260 bytes without its terminator is cut within them:
  // it names no library, so the one by name is loaded.
  dlg_ForgetHtmlHelpBinding();
  RegisterServer(Bytes("C:\\" + std::string(257, 'x'), false));
  Notify(PSN_HELP);
  ASSERT_EQ(2u, Calls().size());
}

TEST_F(Help, AFailedBindingIsNeverRetried) {
  OpenWithHelp(TEXT("C:\\Help\\tolv.chm"));
  winsys::sim::SetSystemModuleAbsent(TEXT("hhctrl.ocx"), true);
  Notify(PSN_HELP);
  EXPECT_TRUE(Calls().empty());
  winsys::sim::SetSystemModuleAbsent(TEXT("hhctrl.ocx"), false);
  Notify(PSN_HELP);
  EXPECT_TRUE(Calls().empty()) << "no load after a failure";
  EXPECT_EQ(nullptr, dlg_HtmlHelp(nullptr, TEXT("x.chm"), HH_HELP_CONTEXT, 1));
}

}  // namespace
