// The device links of the pages: the device-configuration library called in
// its order (and closed after any failure), its path fixed per process, the
// local-port tests, the local device tool's command line, the printer's web
// page opened only at a plain host, the option texts fitted to their
// columns, and the status button's three forms.
#include <shellapi.h>

#include <string>

#include "device_config_control.h"
#include "sheet_dialog_host.h"
#include "ui/controls/device_links.h"
#include "ui/controls/option_lines.h"
#include "ui/pages/status_button.h"
#include "ui/sheet/ansi_text.h"
#include "tools/buildtree/build_tree.h"

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The stand-in as the tests keep it loaded (its state outlives the pages' loads).
struct Voderi {
  HMODULE module = nullptr;
  VoderiTestResetFn reset = nullptr;
  VoderiTestFailFn fail = nullptr;
  VoderiTestAnswerFn answer = nullptr;
  VoderiTestLogFn log = nullptr;
  explicit Voderi(const WCHAR* path) {
    module = LoadLibraryW(path);
    EXPECT_NE(module, nullptr);
    reset = Bind<VoderiTestResetFn>("VoderiTest_Reset");
    fail = Bind<VoderiTestFailFn>("VoderiTest_Fail");
    answer = Bind<VoderiTestAnswerFn>("VoderiTest_Answer");
    log = Bind<VoderiTestLogFn>("VoderiTest_Log");
    if (reset) reset();
  }
  ~Voderi() {
    if (module) FreeLibrary(module);
  }
  template <class Fn>
  Fn Bind(const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  std::string Log() {
    char text[4096] = {};
    log(text, sizeof text);
    return text;
  }
};

constexpr const WCHAR* kLibrary = TEXT("C:\\Drivers\\x64\\VODERI.DLL");
constexpr const WCHAR* kOtherLibrary = TEXT("C:\\Drivers\\x64\\VODERIB.DLL");

struct DeviceLinksTest : SheetDialogHost {
  std::unique_ptr<Voderi> voderi;
  void SetUp() override {
    SheetDialogHost::SetUp();
    dcl_ForgetLibraryPath();
    ASSERT_TRUE(winsys::sim::PlaceModule(kLibrary, tolv_build::BuildPath(TOLV_VODERI_LIBRARY)));
    ASSERT_TRUE(winsys::sim::PlaceModule(kOtherLibrary, tolv_build::BuildPath(TOLV_VODERIB_LIBRARY)));
    voderi = std::make_unique<Voderi>(kLibrary);
  }
  void TearDown() override {
    voderi.reset();
    dcl_ForgetLibraryPath();
    SheetDialogHost::TearDown();
  }
  // A second printer of the sample driver on `port` with `attributes`, opened.
  HANDLE AddPrinter(const std::u16string& name, const std::u16string& port, DWORD attributes) {
    winsys::sim::PrinterSpec spec;
    spec.name = name;
    spec.driver = tolv_install::kSampleDriverName;
    spec.port = port;
    spec.attributes = attributes;
    EXPECT_TRUE(winsys::sim::InstallPrinter(spec));
    HANDLE handle = nullptr;
    std::u16string n = name;
    EXPECT_TRUE(OpenPrinterW(&n[0], &handle, nullptr));
    opened.push_back(handle);
    return handle;
  }
  std::vector<HANDLE> opened;
  void CloseOpened() {
    for (HANDLE h : opened) ClosePrinter(h);
    opened.clear();
  }
  void SetWorkingText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(ddm_SetValue(id, sheet->working.settings, sheet->working.device, DDMTYPE_STRING,
                           2 * lstrlenW(text) + 2, &text),
              0);
  }
  std::string ModelName() {
    WCHAR* name = ddm_GetModelName(model, nullptr);
    std::u16string s = name ? name : u"";
    if (name) GlobalFree(name);
    return Narrow(s);
  }
};

TEST_F(DeviceLinksTest, TheLibraryIsCalledInItsOrderAndTheDeviceClosedAfterAnyFailure) {
  OpenHost(nullptr, 24, nullptr);
  voderi->answer("_VODERI_NetworkAddress", "192.168.1.20", 0);
  WCHAR address[kDeviceStringChars] = {};
  std::string log;
  ASSERT_EQ(devopt_GetWebAddress(page, model, TEXT("Office"), TEXT("MZ220"), TEXT(""), TEXT("10.0.0.9"), address), 1)
      << voderi->Log();
  EXPECT_EQ(std::u16string(address), u"192.168.1.20");
  log = voderi->Log();
  EXPECT_EQ(log,
            "OpenDevice \"VODERI.INI\" \"VMZ220BS.DAT\" 0\n"
            "SetAttribute 0x7d00 \"_VODERI_LangId\" 1033\n"
            "SetAttribute 0x7d00 \"_VODERI_Mode\" 2\n"
            "SetAttribute 0x7d00 \"_VODERI_EWSTryAddress\" \"10.0.0.9\"\n"
            "SelectDevice 0x7d00 \"Office\" \"MZ220\" \"" +
                log.substr(log.find("\"MZ220\" \"") + 9, log.find("\"\nGetValueString") - log.find("\"MZ220\" \"") - 9) +
                "\"\n"
                "GetValueString 0x7d00 \"_VODERI_NetworkAddress\" 0\n"
                "CloseDevice 0x7d00\n");

  // A failure at each step: nothing is answered, and an opened device is closed.
  struct Step {
    const char* function;
    int nth;
    bool closed;
  } steps[] = {
      {"OpenDevice", 1, false},    {"SetAttribute", 1, true}, {"SetAttribute", 2, true},
      {"SelectDevice", 1, true},   {"GetValueString", 1, true},
  };
  for (const Step& s : steps) {
    voderi->reset();
    voderi->answer("_VODERI_NetworkAddress", "192.168.1.20", 0);
    voderi->fail(s.function, s.nth);
    address[0] = 0;
    EXPECT_EQ(devopt_GetWebAddress(page, model, TEXT("Office"), TEXT("MZ220"), TEXT(""), TEXT("10.0.0.9"), address),
              0)
        << s.function << " " << s.nth;
    log = voderi->Log();
    EXPECT_EQ(log.find("CloseDevice") != std::string::npos, s.closed) << s.function << " " << s.nth << "\n" << log;
    EXPECT_EQ(log.find("GetValueString") != std::string::npos, std::string(s.function) == "GetValueString") << log;
  }
}

TEST_F(DeviceLinksTest, AStringAttributeIsTakenOnlyWhenItEndsWithinItsBufferAndFits) {
  OpenHost(nullptr, 24, nullptr);
  struct Case {
    std::string reply;
    int unterminated;
    int answered;
  } cases[] = {
      {std::string(255, 'a'), 0, 1},
      {std::string(256, 'a'), 0, 0},
      {"host", 1, 0},  // 512 bytes without a terminator
  };
  for (const Case& c : cases) {
    voderi->reset();
    voderi->answer("_VODERI_NetworkAddress", c.reply.c_str(), c.unterminated);
    WCHAR address[kDeviceStringChars] = {};
    EXPECT_EQ(devopt_GetWebAddress(page, model, TEXT("Office"), TEXT("MZ220"), TEXT(""), TEXT(""), address), c.answered)
        << c.reply.size() << " " << c.unterminated;
    if (c.answered) {
      EXPECT_EQ(lstrlenW(address), static_cast<int>(c.reply.size()));
    }
  }
}

TEST_F(DeviceLinksTest, TheFirstLibraryPathOfTheProcessLocksOutAnyOther) {
  OpenHost(nullptr, 24, nullptr);
  Voderi other(kOtherLibrary);
  voderi->answer("_VODERI_NetworkAddress", "10.1.1.1", 0);
  WCHAR address[kDeviceStringChars] = {};
  ASSERT_EQ(devopt_GetWebAddress(page, model, TEXT("Office"), TEXT("MZ220"), TEXT(""), TEXT(""), address), 1);
  // A second printer whose driver names another library file.
  DeviceLibraryArgs* args = nullptr;
  ASSERT_TRUE(devopt_MakeLibraryArgs(page, model, TEXT("Second"), TEXT("MZ220"), TEXT(""), &args));
  GlobalFree(args->libraryPath);
  char* path = nullptr;
  int length = 0;
  ASSERT_TRUE(uiu_WideToAnsi(kOtherLibrary, &path, &length));
  args->libraryPath = path;
  EXPECT_EQ(devopt_OpenLibraryDevice(page, args, kDeviceModeWebAddress, nullptr), nullptr);
  devopt_FreeLibraryArgs(args);
  EXPECT_EQ(other.Log(), "") << "the other library is never called";
  EXPECT_EQ(dcl_SetLibraryPath("C:\\Drivers\\x64\\VODERIB.DLL"), 0);
  EXPECT_EQ(dcl_SetLibraryPath("C:\\Drivers\\x64\\VODERI.DLL"), 1);
  // The first printer goes on working.
  voderi->reset();
  voderi->answer("_VODERI_NetworkAddress", "10.1.1.1", 0);
  EXPECT_EQ(devopt_GetWebAddress(page, model, TEXT("Office"), TEXT("MZ220"), TEXT(""), TEXT(""), address), 1);
}

TEST_F(DeviceLinksTest, LocalPortsAreKnownByName) {
  struct Case {
    const char16_t* port;
    DWORD attributes;
    int bidi;
    int local;
  } cases[] = {
      {u"USB001", PRINTER_ATTRIBUTE_ENABLE_BIDI, 1, 0}, {u"USB001", 0, 0, 0},
      {u"usb001", PRINTER_ATTRIBUTE_ENABLE_BIDI, 0, 0}, {u"QVUSB1", PRINTER_ATTRIBUTE_ENABLE_BIDI, 0, 0},
      {u"LPT1:", PRINTER_ATTRIBUTE_ENABLE_BIDI, 0, 1},  {u"LPT4:", PRINTER_ATTRIBUTE_ENABLE_BIDI, 0, 0},
      {u"COM4:", 0, 0, 1},                               {u"COM5:", 0, 0, 0},
      {u"FILE:", 0, 0, 1},                               {u"XPSPort:", 0, 0, 1},
      {u"xpsport:", 0, 0, 0},                            {u"IP_10.0.0.9", PRINTER_ATTRIBUTE_ENABLE_BIDI, 0, 0},
  };
  for (const Case& c : cases) {
    std::u16string port = c.port;
    PRINTER_INFO_2W info{};
    info.pPortName = &port[0];
    info.Attributes = c.attributes;
    // The sample model has neither the LPT nor the vendor USB feature.
    EXPECT_EQ(devopt_IsLocalBidiPortName(&info, model), c.bidi) << Narrow(port);
    EXPECT_EQ(ctl_IsLocalPortName(c.port), c.local) << Narrow(port);
  }
}

TEST_F(DeviceLinksTest, TheLocalToolStartsWithItsQuotedPathAndThePrinterName) {
  HANDLE usb = AddPrinter(u"Desk", u"USB001", PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
  OpenHost(nullptr, 24, nullptr, SHEET_DEVICE, nullptr, usb);
  EXPECT_EQ(devopt_FindLocalTool(page), nullptr) << "no tool installed";
  HKEY key = nullptr;
  const std::string modelName = ModelName();
  const std::u16string modelKey = u"SOFTWARE\\Verdalyne\\Device Tool\\Models\\" +
                                  std::u16string(modelName.begin(), modelName.end());
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, modelKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Verdalyne\\Device Tool"), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const WCHAR tool[] = TEXT("C:\\Tools\\devtool.exe");
  // Stored without its terminator: the path still ends where its bytes do.
  ASSERT_EQ(RegSetValueExW(key, TEXT("ToolPath"), 0, REG_SZ, reinterpret_cast<const BYTE*>(tool),
                           static_cast<DWORD>(lstrlenW(tool) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  std::u16string found = TakeText(devopt_FindLocalTool(page));
  EXPECT_EQ(found, u"C:\\Tools\\devtool.exe");
  CreateDirectoryW(TEXT("C:\\Tools"), nullptr);
  HANDLE file = CreateFileW(tool, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(devopt_OpenDeviceWebPage(page), 1) << "the local port's tool, not the web page";
  const auto started = winsys::sim::StartedProcesses();
  EXPECT_EQ(started.size(), 1u);
  if (!started.empty()) {
    EXPECT_EQ(started[0].commandLine, u"\"C:\\Tools\\devtool.exe\" /L:Desk");
  }
  EXPECT_TRUE(winsys::sim::ShellExecuteLog().empty());

  // A quote in the stored path would close the tool's quotes and add
  // arguments of its own: no tool is started.
  const WCHAR quoted[] = TEXT("C:\\Tools\\devtool.exe\" /install C:\\x.exe \"");
  ASSERT_EQ(RegSetValueExW(key, TEXT("ToolPath"), 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted), sizeof quoted),
            ERROR_SUCCESS);
  EXPECT_EQ(devopt_StartLocalTool(page), 0);
  EXPECT_EQ(winsys::sim::StartedProcesses().size(), 1u);

  // Only a text value names the tool.
  ASSERT_EQ(RegSetValueExW(key, TEXT("ToolPath"), 0, REG_BINARY, reinterpret_cast<const BYTE*>(tool), sizeof tool),
            ERROR_SUCCESS);
  EXPECT_EQ(devopt_FindLocalTool(page), nullptr);
  RegCloseKey(key);
  EXPECT_EQ(TakeText(devopt_MakeToolCommandLine(TEXT("C:\\T.exe"), TEXT("Desk \"2\""))), u"<null>")
      << "a quote in the printer name would end the tool's argument";
  EXPECT_EQ(TakeText(devopt_MakeToolCommandLine(TEXT("C:\\T.exe\" /x \""), TEXT("Desk"))), u"<null>");
  EXPECT_EQ(TakeText(devopt_MakeToolCommandLine(TEXT("C:\\T.exe"), TEXT("Desk 2"))), u"\"C:\\T.exe\" /L:Desk 2");
  DestroyWindow(page);
  page = nullptr;
  CloseOpened();
}

TEST_F(DeviceLinksTest, TheWebPageOpensOnlyAtAPlainHost) {
  OpenHost(nullptr, 24, nullptr);
  SetWorkingText(8213, TEXT("10.0.0.9"));
  struct Case {
    const char* reply;
    const char16_t* opened;  // null: nothing opens
  } cases[] = {
      {"192.168.1.20", u"http://192.168.1.20/"},
      {"printer-3.example.com", u"http://printer-3.example.com/"},
      {"[fe80::1]", u"http://[fe80::1]/"},
      {"evil.example/x", nullptr},
      {"user@host", nullptr},
      {"host\"x", nullptr},
      {"host x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    voderi->reset();
    voderi->answer("_VODERI_NetworkAddress", c.reply, 0);
    const size_t before = winsys::sim::ShellExecuteLog().size();
    winsys::sim::ScriptShellExecute({42});
    EXPECT_EQ(devopt_OpenDeviceWebPage(page), c.opened ? 1 : 0) << c.reply;
    winsys::sim::ScriptShellExecute({});
    const auto log = winsys::sim::ShellExecuteLog();
    ASSERT_EQ(log.size(), before + (c.opened ? 1 : 0)) << c.reply;
    if (!c.opened) continue;
    EXPECT_EQ(log.back().file, std::u16string(c.opened));
    EXPECT_EQ(log.back().operation, u"open");
    EXPECT_EQ(log.back().parameters, u"");
    EXPECT_EQ(log.back().show, SW_SHOW);
    EXPECT_NE(voderi->Log().find("\"_VODERI_EWSTryAddress\" \"10.0.0.9\""), std::string::npos);
  }
}

TEST(OptionLineTexts, AFittedTextKeepsWholeCharactersBeforeItsEllipsis) {
  struct Case {
    const char16_t* text;
    int kept;
    const char16_t* expected;
  } cases[] = {
      {u"Tray 2", 6, u"Tray 2"}, {u"Tray 2", 9, u"Tray 2"}, {u"Tray 2", 3, u"Tra..."},
      {u"Tray 2", 0, u"..."},    {u"", 0, u""},            {u"A\xD83D\xDE00", 2, u"A..."},
      {u"A\xD83D\xDE00", 3, u"A\xD83D\xDE00"}, {u"AB\xDBFF\xDFFF", 3, u"AB..."},
      {u"AB\xD7FF", 3, u"AB\xD7FF"}, {u"AB\xD7FF" u"C", 3, u"AB\xD7FF..."},
  };
  for (const Case& c : cases) {
    WCHAR out[kFittedTextChars + 8];
    devopt_FitText(c.text, c.kept, TEXT("..."), out);
    EXPECT_EQ(std::u16string(out), c.expected) << Narrow(c.text) << " " << c.kept;
  }
}

TEST(OptionLineTexts, JoinedTextsKeepTheirBracketPartOrDropTheirSuffix) {
  struct Case {
    const char16_t* option;
    int bracketed;
    const char16_t* expected;
  } cases[] = {
      {u"Tray 2 (Large Capacity)", 1, u"Large Capacity Installed"},
      {u"Tray 2", 1, u"Tray 2 Installed"},
      {u"Tray 2 (Large Capacity)", 0, u"Tray 2 Installed"},
      {u"Tray 2 [A4]", 0, u"Tray 2 Installed"},
      {u"", 0, u" Installed"},
  };
  for (const Case& c : cases) {
    WCHAR* out = nullptr;
    ASSERT_TRUE(devopt_JoinDisplayText(nullptr, c.option, TEXT("Installed"), c.bracketed, &out));
    EXPECT_EQ(TakeText(out), c.expected) << Narrow(c.option);
  }
  WCHAR* copy = nullptr;
  ASSERT_TRUE(devopt_CopyDisplayText(nullptr, TEXT("Plain (Recycled)"), 1, &copy));
  EXPECT_EQ(TakeText(copy), u"Plain ");
  uint16_t setting = 0;
  EXPECT_FALSE(devopt_GetCustomMediaSetting(12, &setting));
  EXPECT_TRUE(devopt_GetCustomMediaSetting(13, &setting));
  EXPECT_EQ(setting, 6401);
  EXPECT_TRUE(devopt_GetCustomMediaSetting(17, &setting));
  EXPECT_EQ(setting, 6405);
  EXPECT_TRUE(devopt_GetCustomMediaSetting(14, &setting));
  EXPECT_EQ(setting, 6402);
  EXPECT_FALSE(devopt_GetCustomMediaSetting(18, &setting));
}

}  // namespace

namespace {

// The status button: the status tool where the status monitor is on, else
// hidden; or the printer's web page where the printer has one to show.
TEST_F(DeviceLinksTest, TheStatusButtonStartsTheToolOrOpensTheWebPage) {
  OpenHost(nullptr, 24, nullptr, SHEET_DOCUMENT | SHEET_APPLICATION, ctl_StatusButtonHandler);
  HWND button = GetDlgItem(page, kOpenButton);
  auto setMonitor = [&](int32_t on) {
    ASSERT_EQ(ddm_SetValue(5199, sheet->working.settings, sheet->working.device, DDMTYPE_BOOL, 4, &on), 0);
  };
  setMonitor(0);
  Activate();
  auto shown = [&] { return (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_FALSE(shown()) << "no status monitor, no status button";
  setMonitor(1);
  Activate();
  EXPECT_TRUE(shown());
  winsys::sim::ScriptShellExecute({42});
  Press();
  auto log = winsys::sim::ShellExecuteLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].parameters.find(u"\"Verdalyne MZ220 b\""), std::u16string::npos) << Narrow(log[0].parameters);
  DestroyWindow(page);
  page = nullptr;
  sheet->state->model = nullptr;
  psh_FreeSheet(sheet);
  sheet = nullptr;

  // The web-page form: enabled on a network port, disabled on a local one.
  struct Case {
    const char16_t* port;
    bool enabled;
  } cases[] = {{u"IP_10.0.0.9", true}, {u"FILE:", false}, {u"LPT1:", false}};
  int n = 0;
  for (const Case& c : cases) {
    HANDLE on = AddPrinter(u"Web " + std::u16string(1, static_cast<char16_t>(u'A' + n++)), c.port, PRINTER_ATTRIBUTE_LOCAL);
    OpenHost(nullptr, 24, nullptr, SHEET_DOCUMENT | SHEET_APPLICATION, ctl_WebPageButton, on);
    Activate();
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, kOpenButton)) != FALSE, c.enabled) << Narrow(c.port);
    if (c.enabled) {
      SetWorkingText(8213, TEXT("10.0.0.9"));
      voderi->answer("_VODERI_NetworkAddress", "10.0.0.9", 0);
      winsys::sim::ScriptShellExecute({42});
      Press();
      log = winsys::sim::ShellExecuteLog();
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().file, u"http://10.0.0.9/");
    }
    DestroyWindow(page);
    page = nullptr;
    sheet->state->model = nullptr;
    psh_FreeSheet(sheet);
    sheet = nullptr;
  }
  CloseOpened();
}

}  // namespace

