// Labels with accelerators, the window services of the pages and the test of
// the window that hosts a sheet.
#include <commctrl.h>
#include <prsht.h>
#include <winreg.h>

#include <string>
#include <vector>

#include "core/sheet_state.h"
#include "core/system_info.h"
#include "sheet_fixture.h"
#include "string_table.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/window_services.h"
#include "tools/buildtree/build_tree.h"

namespace {

struct Labels : SheetResourceTest {
  std::unique_ptr<TestStringTable> strings;
  void SetUp() override {
    SheetResourceTest::SetUp();
    strings = std::make_unique<TestStringTable>(
        &g_driverModuleAnchor, TestStringTable::Strings{{5188, TEXT("&")},
                                                        {100, TEXT("(&P)")},
                                                        {101, TEXT(":")},
                                                        {102, TEXT("(&s)")},
                                                        {103, TEXT("Unit")},
                                                        {104, TEXT("P")}});
    ASSERT_TRUE(strings->registered());
  }
  void TearDown() override {
    strings.reset();
    SheetResourceTest::TearDown();
  }
};

TEST_F(Labels, AcceleratorsAreInsertedOrAppended) {
  struct Case {
    const char16_t* base;
    int accelerator, suffix;
    const char16_t* middle;
    const char16_t* label;
  } cases[] = {
      {u"Paper Size", 100, 101, nullptr, u"&Paper Size:"},
      {u"Orientation", 100, 101, nullptr, u"Orientation(&P):"},  // no P: the accelerator text is kept
      {u"Size", 102, 101, u" (mm)", u"&Size (mm):"},               // either case of the letter
      {u"Pages per sheet", 102, -3, nullptr, u"Page&s per sheet"},
      {u"Copies", -3, -3, nullptr, u"Copies"},
      {u"Copies", 104, -3, nullptr, u"CopiesP"},                   // no marker in the accelerator text
      {u"Copies", 9999, 101, nullptr, u"Copies:"},                  // a missing string is empty
  };
  for (const Case& c : cases) {
    WCHAR label[kLabelChars];
    ASSERT_EQ(1, uiu_ComposeLabel(GetModuleHandleW(nullptr), label, reinterpret_cast<const WCHAR*>(c.base),
                                  c.accelerator, c.suffix, reinterpret_cast<const WCHAR*>(c.middle)));
    EXPECT_EQ(std::u16string(c.label), label) << (&c - cases);
  }
  WCHAR label[kLabelChars];
  EXPECT_EQ(0, uiu_ComposeLabel(nullptr, label, TEXT("x"), -3, -3, nullptr));
  EXPECT_EQ(0, uiu_FormatUnitLabel(GetModuleHandleW(nullptr), label, -3, 100, 101, nullptr));
  ASSERT_EQ(1, uiu_FormatUnitLabel(GetModuleHandleW(nullptr), label, 103, 102, 101, nullptr));
  EXPECT_EQ(std::u16string(u"Unit(&s):"), label) << "no s in the base";
  EXPECT_EQ(0, uiu_InsertAccelerator(label, TEXT("Paper"), TEXT("(&P)"), TEXT("")));
  EXPECT_EQ(std::u16string(u"Paper"), label);
}

// Every part is cut to the 257-character label, the inserted "&" included.
TEST_F(Labels, LongLabelsStayWithinTheirBuffer) {
  const std::u16string base(300, u'x');
  WCHAR label[kLabelChars + 8];
  std::fill(label, label + kLabelChars + 8, WCHAR(0xBEEF));
  ASSERT_EQ(1, uiu_ComposeLabel(GetModuleHandleW(nullptr), label, reinterpret_cast<const WCHAR*>(base.c_str()), 100,
                                101, TEXT(" (mm)")));
  EXPECT_EQ(base.substr(0, kLabelChars - 1), std::u16string(label));
  EXPECT_EQ(WCHAR(0xBEEF), label[kLabelChars]);

  // A base of 256 characters whose last one takes the "&": the letter does not fit.
  std::u16string almost(kLabelChars - 2, u'x');
  almost += u'P';
  ASSERT_EQ(0, uiu_InsertAccelerator(label, reinterpret_cast<const WCHAR*>(almost.c_str()), TEXT("(&P)"), TEXT("&")));
  EXPECT_EQ(almost.substr(0, kLabelChars - 2), std::u16string(label));
  almost.erase(0, 1);
  ASSERT_EQ(1, uiu_InsertAccelerator(label, reinterpret_cast<const WCHAR*>(almost.c_str()), TEXT("(&P)"), TEXT("&")));
  EXPECT_EQ(static_cast<size_t>(kLabelChars - 1), std::u16string(label).size());
}

// A plain window class for the tests' windows; the procedure records PSM_CHANGED.
struct Windows {
  static inline std::vector<WPARAM> changed;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PSM_CHANGED) {
      changed.push_back(w);
      return 77;
    }
    return DefWindowProcW(h, m, w, l);
  }
  Windows() {
    changed.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;  // room for a page's sheet context
    wc.lpszClassName = TEXT("TolvTestWindow");
    RegisterClassW(&wc);
  }
  std::vector<HWND> made;
  HWND Make(HWND parent, DWORD style, const WCHAR* caption = TEXT(""), DWORD exStyle = 0, HINSTANCE instance = nullptr,
            int id = 0, const WCHAR* cls = TEXT("TolvTestWindow")) {
    HWND h = CreateWindowExW(exStyle, cls, caption, style, 0, 0, 100, 100, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    EXPECT_NE(nullptr, h);
    made.push_back(h);
    return h;
  }
  ~Windows() {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
  }
};

using ItemLabels = SheetSettingsTest;

TEST_F(ItemLabels, TheCaptionOfTheSettingsItem) {
  Windows w;
  HWND page = w.Make(nullptr, WS_POPUP);
  WCHAR label[kLabelChars];
  EXPECT_EQ(0, uiu_ComposeItemLabel(page, label, 18, -3, -3, nullptr)) << "a window without a sheet";
  SheetState state{};
  state.model = model;
  SheetContext context{&state};
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&context));
  ASSERT_EQ(1, uiu_ComposeItemLabel(page, label, 18, -3, -3, TEXT(" (on)")));
  EXPECT_EQ(std::u16string(u"Collate (on)"), label);
  EXPECT_EQ(0, uiu_ComposeItemLabel(page, label, 9999, -3, -3, nullptr)) << "no item in the driver data";
}

// A group box greys while every control it holds is grey (its label does
// not count) and is usable again with any of them; a group that holds no
// control keeps its state.
TEST_F(SheetResourceTest, AGroupGreysWithEverythingItHolds) {
  Windows w;
  HWND page = w.Make(nullptr, WS_POPUP);
  auto place = [&](const WCHAR* cls, DWORD style, int x, int y, int cx, int cy) {
    HWND h = w.Make(page, WS_CHILD | WS_VISIBLE | style, TEXT("x"), 0, nullptr, 0, cls);
    MoveWindow(h, x, y, cx, cy, FALSE);
    return h;
  };
  HWND group = place(TEXT("BUTTON"), BS_GROUPBOX, 0, 0, 100, 60);
  HWND label = place(TEXT("STATIC"), 0, 8, 12, 80, 12);
  HWND edit = place(TEXT("EDIT"), 0, 8, 26, 80, 12);
  HWND check = place(TEXT("BUTTON"), BS_AUTOCHECKBOX, 8, 40, 80, 12);
  HWND outside = place(TEXT("EDIT"), 0, 0, 70, 80, 12);
  HWND empty = place(TEXT("BUTTON"), BS_GROUPBOX, 120, 0, 60, 40);
  EnableWindow(edit, FALSE);
  uiu_GreyGroupsWithTheirContents(page);
  EXPECT_TRUE(IsWindowEnabled(group)) << "the check box is usable";
  EnableWindow(check, FALSE);
  uiu_GreyGroupsWithTheirContents(page);
  EXPECT_FALSE(IsWindowEnabled(group)) << "everything in it is grey, its label and the edit outside it aside";
  EXPECT_TRUE(IsWindowEnabled(label));
  EXPECT_TRUE(IsWindowEnabled(outside));
  EXPECT_TRUE(IsWindowEnabled(empty)) << "a group that holds nothing";
  EnableWindow(edit, TRUE);
  uiu_GreyGroupsWithTheirContents(page);
  EXPECT_TRUE(IsWindowEnabled(group));
}

TEST_F(SheetResourceTest, DpiMirroringAndPageChanged) {
  winsys::sim::Display display;
  display.dpi = 144;
  ASSERT_TRUE(winsys::sim::SetDisplay(display));
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(23, uiu_ScaleForDpi(dc, 15, LOGPIXELSY));
  EXPECT_EQ(150, uiu_ScaleForDpi(dc, 100, LOGPIXELSX));
  ReleaseDC(nullptr, dc);

  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&classes));
  Windows w;
  HWND sheet = w.Make(nullptr, WS_POPUP, TEXT("Sheet"), WS_EX_CONTROLPARENT);
  HWND tabs = w.Make(sheet, WS_CHILD, TEXT(""), 0, nullptr, 1, WC_TABCONTROLW);
  HWND button = w.Make(sheet, WS_CHILD, TEXT(""), 0, nullptr, kApplyButtonId, TEXT("BUTTON"));
  HWND page = w.Make(sheet, WS_CHILD);
  constexpr LONG kMirrored = WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT;
  uiu_MirrorTabControls(page);
  EXPECT_EQ(kMirrored, GetWindowLongW(sheet, GWL_EXSTYLE) & kMirrored);
  EXPECT_EQ(kMirrored, GetWindowLongW(tabs, GWL_EXSTYLE) & kMirrored);
  EXPECT_EQ(0, GetWindowLongW(button, GWL_EXSTYLE) & kMirrored);
  HWND plain = w.Make(nullptr, WS_POPUP);
  HWND plainTabs = w.Make(plain, WS_CHILD, TEXT(""), 0, nullptr, 1, WC_TABCONTROLW);
  uiu_MirrorTabControls(w.Make(plain, WS_CHILD));
  EXPECT_EQ(0, GetWindowLongW(plainTabs, GWL_EXSTYLE) & kMirrored) << "a parent without extended style";

  EXPECT_EQ(GetWindowLongW(button, GWL_STYLE), uiu_MarkPageChanged(page)) << "a hidden Apply button: its style";
  EXPECT_TRUE(Windows::changed.empty());
  SetWindowLongW(button, GWL_STYLE, GetWindowLongW(button, GWL_STYLE) | WS_VISIBLE | BS_PUSHBUTTON | 0x100);
  EXPECT_EQ(77, uiu_MarkPageChanged(page));
  EXPECT_EQ(std::vector<WPARAM>{reinterpret_cast<WPARAM>(page)}, Windows::changed);
  ShowWindow(button, SW_HIDE);
  EXPECT_EQ(GetWindowLongW(button, GWL_STYLE), uiu_MarkPageChanged(page));
  EXPECT_EQ(1u, Windows::changed.size());
  EXPECT_EQ(0, uiu_MarkPageChanged(w.Make(plain, WS_CHILD))) << "no Apply button";
  EXPECT_EQ(0, uiu_MarkPageChanged(nullptr));
}

// ---- the host window ----

struct HostCheck : SheetResourceTest {
  Windows w;
  HWND top = nullptr, sheet = nullptr, page = nullptr;
  void SetUp() override {
    SheetResourceTest::SetUp();
    sys_ForgetCaches();
  }
  void TearDown() override {
    sys_ForgetCaches();
    SheetResourceTest::TearDown();
  }
  // The printers folder (top), the sheet it owns with its caption, the page.
  HWND Host(const WCHAR* caption, HINSTANCE instance = nullptr) {
    top = w.Make(nullptr, WS_OVERLAPPED, TEXT("Printers"), 0, instance);
    sheet = w.Make(top, WS_POPUP, caption);
    page = w.Make(sheet, WS_CHILD, TEXT("Page"));
    return page;
  }
};

TEST_F(HostCheck, CaptionsOfTheHostWindow) {
  winsys::sim::SetPrintUiCaption(0, u"System Preferences");
  struct Case {
    const char16_t* caption;
    const char16_t* printer;
    uint32_t flags;
    uint16_t answer;
  } cases[] = {
      {u"Office - Printing Preferences", u"Office", 0, HOST_NOT_CHECKED},  // no caption is read without 0x10
      {u"Office - Printing Preferences", u"Office", 0x10, HOST_DRIVER_PATTERN},
      {u"Office Druckeinstellungen", u"Office", 0x10, HOST_BUILTIN},
      {u"\u200F\u200F\u0627\u0646\u062E\u0641\u0627\u0636 \u0645\u0633\u062D\u0648\u0642 \u0627\u0644\u062D\u0628\u0631",
       u"Office", 0x10, HOST_BUILTIN},
      {u"Office System Preferences", u"Office", 0x10, HOST_PRINTUI},
      {u"Office Properties", u"Office", 0x10, HOST_OTHER},
      // A printer named like the caption: the window must show it twice.
      {u"Printing Preferences Lab", u"Printing Preferences Lab", 0x10, HOST_OTHER},
      {u"Printing Preferences Lab Printing Preferences", u"Printing Preferences Lab", 0x10, HOST_DRIVER_PATTERN},
      {u"Druckeinstellungen 2", u"Druckeinstellungen 2", 0x10, HOST_OTHER},
  };
  for (const Case& c : cases) {
    HWND p = Host(reinterpret_cast<const WCHAR*>(c.caption));
    EXPECT_EQ(c.answer, host_ClassifyHostCaption(p, reinterpret_cast<const WCHAR*>(c.printer), c.flags))
        << (&c - cases);
  }
  // The caption read is that of the outermost window below the top window.
  HWND p = Host(TEXT("Office"));
  SetWindowTextW(top, TEXT("Printing Preferences"));
  SetWindowTextW(page, TEXT("Printing Preferences"));
  EXPECT_EQ(HOST_OTHER, host_ClassifyHostCaption(p, TEXT("Office"), 0x10));
}

TEST_F(HostCheck, SystemsOlderThanWindowsXpAskForTheShell) {
  winsys::sim::OsVersion version;
  version.major = 5;
  version.minor = 0;
  winsys::sim::SetOsVersion(version);
  ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Windows\\System32\\SHELL32.DLL"), tolv_build::BuildPath(TEST_RESOURCE_FILE)));
  HMODULE shell = LoadLibraryW(TEXT("C:\\Windows\\System32\\SHELL32.DLL"));
  ASSERT_NE(nullptr, shell);
  EXPECT_EQ(HOST_DRIVER_PATTERN,
            host_ClassifyHostCaption(Host(TEXT("Printing Preferences"), shell), TEXT("Office"), 0));
  EXPECT_EQ(HOST_NOT_CHECKED, host_ClassifyHostCaption(Host(TEXT("Printing Preferences")), TEXT("Office"), 0x10))
      << "the top window is not the shell's";
  EXPECT_EQ(HOST_NOT_CHECKED, host_ClassifyHostCaption(w.Make(nullptr, WS_OVERLAPPED), TEXT("Office"), 0x10))
      << "no top window above the page";
  FreeLibrary(shell);
}

TEST_F(HostCheck, PrintUiCaptionOfTheUserInterfaceLanguage) {
  winsys::sim::SetPrintUiCaption(0x0407, u"Druckoptionen");
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Control Panel\\Desktop"), 0, nullptr, 0,
                                           KEY_WRITE, nullptr, &key, nullptr));
  const WCHAR id[] = TEXT("0407");
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, TEXT("MultiUILanguageID"), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(id), sizeof id));
  RegCloseKey(key);
  WCHAR text[8];
  ASSERT_EQ(1, host_LoadPrintUiCaption(text, 8));
  EXPECT_EQ(std::u16string(u"Druckop"), text) << "cut and terminated";
  EXPECT_EQ(HOST_PRINTUI, host_ClassifyHostCaption(Host(TEXT("Office Druckoptionen")), TEXT("Office"), 0x10));

  winsys::sim::SetPrintUiCaption(0x0407, u"");
  EXPECT_EQ(0, host_LoadPrintUiCaption(text, 8)) << "no fallback file for the language";
  EXPECT_EQ(HOST_OTHER, host_ClassifyHostCaption(Host(TEXT("Office Druckoptionen")), TEXT("Office"), 0x10));
}

}  // namespace
