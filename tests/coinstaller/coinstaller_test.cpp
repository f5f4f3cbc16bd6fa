// The co-installer as the device installer drives it: tolvci is loaded with
// LoadLibraryW and called through GetProcAddress, printers appear in the
// spooler between the pre- and post-processing of DIF_INSTALLDEVICE, and the
// setup program is the stand-in that records its command lines.
#include <gtest/gtest.h>

#include <cfgmgr32.h>
#include <setupapi.h>
#include <windows.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "setup_program.h"
#include "tools/buildtree/build_tree.h"

namespace {

typedef DWORD(WINAPI* CoInstallerProc)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA);
typedef void(WINAPI* LaunchSetupProc)(HWND, HINSTANCE, LPWSTR, int);

const WCHAR kDriver[] = TEXT("Tolv Test Driver");
const WCHAR kDefaultRoot[] = TEXT("SOFTWARE\\NORVELTA\\NV ZK Printer Driver");
const WCHAR kTestRoot[] = TEXT("SOFTWARE\\Tolv Test\\Driver");

void WriteText(const std::u16string& path, const std::string& text) {
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::u16string ReadNewPrinterName(const WCHAR* root) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, root, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  WCHAR value[512] = {};
  DWORD size = sizeof(value) - sizeof(WCHAR);
  DWORD type = 0;
  LONG result = RegQueryValueExW(key, TEXT("NEWPrinterName"), nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return u"<none>";
  return value;
}

void SetOs(DWORD platform, DWORD major, DWORD minor) {
  winsys::sim::OsVersion version;
  version.platform = platform;
  version.major = major;
  version.minor = minor;
  winsys::sim::SetOsVersion(version);
}

class CoInstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(winsys::sim::PlaceModule(TEXT("C:\\Windows\\System32\\libtolvci.so"), tolv_build::BuildPath(TOLVCI_HOST)));
    module_ = LoadLibraryW(TEXT("C:\\Windows\\System32\\tolvci.dll"));
    ASSERT_NE(module_, nullptr);
    coInstaller_ = reinterpret_cast<CoInstallerProc>(reinterpret_cast<void*>(GetProcAddress(module_, "CoInstallerMain")));
    launchSetup_ = reinterpret_cast<LaunchSetupProc>(reinterpret_cast<void*>(GetProcAddress(module_, "LaunchSetupW")));
    ASSERT_NE(coInstaller_, nullptr);
    ASSERT_NE(launchSetup_, nullptr);

    winsys::sim::DriverSpec driver;
    driver.name = kDriver;
    driver.driverFile.name = TEXT("TOLVGR.DLL");
    driver.dataFile.name = TEXT("TOLV.DDD");
    driver.configFile.name = TEXT("TOLVUI.DLL");
    ASSERT_TRUE(winsys::sim::InstallDriver(driver));
    AddPrinter(TEXT("Office Printer"));
    WriteText(TEXT("C:\\Windows\\System32\\rundll32.exe"), "");

    set_ = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    ASSERT_NE(set_, INVALID_HANDLE_VALUE);
    device_.cbSize = sizeof(device_);
    device_.DevInst = 7;
    SelectInf(TEXT("C:\\Drivers\\Tolv\\TOLV.INF"));
    winsys::sim::SetVirtualClock(SYSTEMTIME{2026, 3, 0, 2, 9, 0, 0, 0});
  }
  void TearDown() override {
    SetupDiDestroyDeviceInfoList(set_);
    if (module_) FreeLibrary(module_);
  }

  static void AddPrinter(const std::u16string& name) {
    winsys::sim::PrinterSpec printer;
    printer.name = name;
    printer.driver = kDriver;
    ASSERT_TRUE(winsys::sim::InstallPrinter(printer));
  }
  void SelectInf(const std::u16string& inf) {
    winsys::sim::SelectedDriver selected;
    selected.infFileName = inf;
    selected.description = kDriver;
    selected.hardwareIds = {TEXT("TOLVVMZ220B"), TEXT("TOLVPRINTER")};
    ASSERT_TRUE(winsys::sim::SelectDriver(set_, selected));
  }
  // The driver's INF in C:\Drivers\Tolv with the given [NVCoInfo] lines.
  static void WriteInf(const std::string& coInfo) {
    WriteText(TEXT("C:\\Drivers\\Tolv\\TOLV.INF"),
              "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n\r\n[NVCoInfo]\r\n" + coInfo + "\r\n");
  }

  DWORD Call(DI_FUNCTION function, COINSTALLER_CONTEXT_DATA* context = nullptr) {
    return coInstaller_(function, set_, &device_, context);
  }
  // DIF_INSTALLDEVICE pre-processing, the installation (adding `added`), post-processing.
  void Install(const std::u16string& added, DWORD* pre, DWORD* post) {
    COINSTALLER_CONTEXT_DATA context = {};
    context.PrivateData = reinterpret_cast<PVOID>(1);  // left over from someone else
    *pre = Call(DIF_INSTALLDEVICE, &context);
    if (!added.empty()) AddPrinter(added);
    if (*pre != ERROR_DI_POSTPROCESSING_REQUIRED) return;
    EXPECT_NE(context.PrivateData, nullptr);
    context.PostProcessing = TRUE;
    context.InstallResult = NO_ERROR;
    *post = Call(DIF_INSTALLDEVICE, &context);
    EXPECT_EQ(context.PrivateData, nullptr);
  }

  HMODULE module_ = nullptr;
  CoInstallerProc coInstaller_ = nullptr;
  LaunchSetupProc launchSetup_ = nullptr;
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA device_ = {};
};

// The whole device installation, once per OS class: Windows 6.x keeps the
// name for the finish-install action, which starts the setup program and
// waits for it; every other system starts rundll32 at once.
TEST_F(CoInstallerTest, DeviceInstallationSequences) {
  struct Case {
    const char* label;
    DWORD platform, major, minor;
    bool finishInstall;  // the Windows 6.x way
  };
  const Case cases[] = {
      {"Windows 7", VER_PLATFORM_WIN32_NT, 6, 1, true},     {"Windows Vista", VER_PLATFORM_WIN32_NT, 6, 0, true},
      {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, false},   {"NT 4", VER_PLATFORM_WIN32_NT, 4, 0, false},
      {"NT 3.51", VER_PLATFORM_WIN32_NT, 3, 51, false},     {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, false},
      {"Windows 10", VER_PLATFORM_WIN32_NT, 10, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    winsys::sim::Reset();
    SetUp();
    SetOs(c.platform, c.major, c.minor);
    WriteInf("RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"\r\nOriginalInfSourcePath=C:\\Source Disk\\Drivers");
    // Windows 6.x: the first *.ini in the source folder; older systems: the INF's own name.
    WriteText(TEXT("C:\\Source Disk\\Drivers\\SETUP.INI"), "[Installer]\r\nPath=..\\Setup Program\\setup.exe\r\n");
    WriteText(TEXT("C:\\Drivers\\Tolv\\TOLV.INI"), "[Installer]\r\nPath=..\\Setup Program\\setup.exe\r\n");
    std::u16string setup = c.finishInstall ? TEXT("C:\\Source Disk\\Setup Program\\setup.exe")
                                           : TEXT("C:\\Drivers\\Setup Program\\setup.exe");
    ASSERT_TRUE(standins::setup::Install(setup, 45000));

    DWORD pre = 0, post = 0;
    Install(TEXT("Tolv VMZ220B"), &pre, &post);
    EXPECT_EQ(pre, static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
    EXPECT_EQ(post, static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(ReadNewPrinterName(kTestRoot), c.finishInstall ? u"Tolv VMZ220B" : u"<none>");

    EXPECT_EQ(Call(DIF_NEWDEVICEWIZARD_FINISHINSTALL), static_cast<DWORD>(NO_ERROR));
    SP_DEVINSTALL_PARAMS_W params = {};
    params.cbSize = sizeof(params);
    ASSERT_TRUE(SetupDiGetDeviceInstallParamsW(set_, &device_, &params));
    EXPECT_EQ(params.FlagsEx & DI_FLAGSEX_FINISHINSTALL_ACTION, c.finishInstall ? DI_FLAGSEX_FINISHINSTALL_ACTION : 0u);

    DWORD before = GetTickCount();
    EXPECT_EQ(Call(DIF_FINISHINSTALL_ACTION), static_cast<DWORD>(NO_ERROR));
    auto started = winsys::sim::StartedProcesses();
    ASSERT_EQ(started.size(), 1u);
    if (c.finishInstall) {
      // Waited for the setup program; the name is used up.
      EXPECT_EQ(GetTickCount() - before, 45000u);
      EXPECT_EQ(started[0].program, setup);
      EXPECT_EQ(started[0].creationFlags, static_cast<DWORD>(DETACHED_PROCESS | NORMAL_PRIORITY_CLASS));
      auto runs = standins::setup::Runs();
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].arguments,
                (std::vector<std::u16string>{setup, TEXT("/runfromtemp"), TEXT("/coinst"), TEXT("/prnTolv VMZ220B")}));
      EXPECT_EQ(ReadNewPrinterName(kTestRoot), u"<none>");
    } else {
      EXPECT_EQ(lstrcmpiW(started[0].program.c_str(), TEXT("C:\\Windows\\System32\\rundll32.exe")), 0);
      EXPECT_EQ(started[0].commandLine,
                u"Rundll32.exe tolvci.dll LaunchSetup \"" + setup + u"\" /coinst /prn\"Tolv VMZ220B\"");
      EXPECT_EQ(started[0].creationFlags, static_cast<DWORD>(CREATE_NEW_CONSOLE));
      EXPECT_TRUE(standins::setup::Runs().empty());
    }
    TearDown();
  }
}

// What the installation added decides everything: nothing new (or a name
// that only differs in case) starts nothing; a failed installation passes its
// own result on; a failed snapshot asks for no post-processing.
TEST_F(CoInstallerTest, NewPrinterDetection) {
  WriteInf("RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"");
  for (DWORD major : {6u, 5u}) {
    SCOPED_TRACE(major);
    SetOs(VER_PLATFORM_WIN32_NT, major, 1);
    DWORD pre = 0, post = 0;
    Install(u"", &pre, &post);
    EXPECT_EQ(post, static_cast<DWORD>(NO_ERROR));

    COINSTALLER_CONTEXT_DATA context = {};
    ASSERT_EQ(Call(DIF_INSTALLDEVICE, &context), static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
    ASSERT_TRUE(winsys::sim::RemovePrinter(TEXT("Office Printer")));
    AddPrinter(TEXT("OFFICE PRINTER"));
    context.PostProcessing = TRUE;
    EXPECT_EQ(Call(DIF_INSTALLDEVICE, &context), static_cast<DWORD>(NO_ERROR));

    context = {};
    ASSERT_EQ(Call(DIF_INSTALLDEVICE, &context), static_cast<DWORD>(ERROR_DI_POSTPROCESSING_REQUIRED));
    AddPrinter(major == 6 ? TEXT("Failed One") : TEXT("Failed Two"));
    context.PostProcessing = TRUE;
    context.InstallResult = ERROR_ACCESS_DENIED;
    EXPECT_EQ(Call(DIF_INSTALLDEVICE, &context), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    EXPECT_EQ(ReadNewPrinterName(kTestRoot), u"<none>");
    EXPECT_TRUE(winsys::sim::StartedProcesses().empty());
  }
  winsys::sim::FailCall("EnumPrintersW", ERROR_ACCESS_DENIED);
  COINSTALLER_CONTEXT_DATA context = {};
  EXPECT_EQ(Call(DIF_INSTALLDEVICE, &context), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(context.PrivateData, nullptr);
}

// The registry path comes from the INF, or is the default when the INF has
// no such line, an empty one, or cannot be read.
TEST_F(CoInstallerTest, RegistryPathFromInf) {
  struct Case {
    const char* inf;  // [NVCoInfo] lines; nullptr: no INF file
    const WCHAR* root;
  };
  const Case cases[] = {
      {"RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"", kTestRoot},
      {"regdriverrootpath = %RootKey%", kTestRoot},
      {"OriginalInfSourcePath=C:\\Disk", kDefaultRoot},
      {"RegDriverRootPath=", kDefaultRoot},
      {nullptr, kDefaultRoot},
  };
  SetOs(VER_PLATFORM_WIN32_NT, 6, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inf ? c.inf : "no INF");
    DeleteFileW(TEXT("C:\\Drivers\\Tolv\\TOLV.INF"));
    if (c.inf) {
      WriteText(TEXT("C:\\Drivers\\Tolv\\TOLV.INF"),
                std::string("[Version]\r\nSignature=$Windows NT$\r\n[NVCoInfo]\r\n") + c.inf +
                    "\r\n[Strings]\r\nRootKey=\"SOFTWARE\\Tolv Test\\Driver\"\r\n");
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\Tolv Test"));
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\NORVELTA"));
    DWORD pre = 0, post = 0;
    static int n = 0;
    Install(u"Tolv " + std::u16string(1, static_cast<char16_t>(u'A' + n++)), &pre, &post);
    EXPECT_NE(ReadNewPrinterName(c.root), u"<none>");
    // The finish-install action deletes the value, even when it cannot start anything.
    EXPECT_EQ(Call(DIF_FINISHINSTALL_ACTION), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(ReadNewPrinterName(c.root), u"<none>");
  }
}

// The installer path is resolved against the source folder: "..\" parts
// climb, too many of them or too long a result start nothing.
TEST_F(CoInstallerTest, RelativeInstallerPaths) {
  struct Case {
    const char* source;  // OriginalInfSourcePath
    const char* path;    // [Installer] Path
    const WCHAR* program;  // nullptr: nothing starts
  };
  const std::string longName(240, 'x');
  const Case cases[] = {
      {"C:\\Pkg\\Disk1\\Drivers", "setup.exe", TEXT("C:\\Pkg\\Disk1\\Drivers\\setup.exe")},
      {"C:\\Pkg\\Disk1\\Drivers\\", "..\\setup.exe", TEXT("C:\\Pkg\\Disk1\\setup.exe")},
      {"C:\\Pkg\\Disk1\\Drivers", "..\\..\\Setup\\setup.exe", TEXT("C:\\Pkg\\Setup\\setup.exe")},
      {"C:\\Pkg\\Disk1\\Drivers", "..\\..\\..\\setup.exe", TEXT("C:\\setup.exe")},
      {"C:\\Pkg\\Disk1\\Drivers", "..\\..\\..\\..\\setup.exe", nullptr},
      {"C:\\Pkg\\Disk1\\Drivers", nullptr, nullptr},  // long path, set below
  };
  SetOs(VER_PLATFORM_WIN32_NT, 6, 0);
  for (const Case& c : cases) {
    std::string path = c.path ? c.path : longName + "\\setup.exe";
    SCOPED_TRACE(path);
    WriteInf("RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"\r\nOriginalInfSourcePath=\"" + std::string(c.source) + "\"");
    WriteText(TEXT("C:\\Pkg\\Disk1\\Drivers\\a.ini"), "[Installer]\r\nPath=" + path + "\r\n");
    if (c.program) {
      ASSERT_TRUE(standins::setup::Install(c.program));
    }
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const WCHAR name[] = TEXT("Tolv Printer");
    RegSetValueExW(key, TEXT("NEWPrinterName"), 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof(name));
    RegCloseKey(key);
    size_t startedBefore = winsys::sim::StartedProcesses().size();
    EXPECT_EQ(Call(DIF_FINISHINSTALL_ACTION), static_cast<DWORD>(NO_ERROR));
    auto started = winsys::sim::StartedProcesses();
    if (c.program) {
      ASSERT_EQ(started.size(), startedBefore + 1);
      EXPECT_EQ(started.back().program, c.program);
    } else {
      EXPECT_EQ(started.size(), startedBefore);
    }
  }
}

// Printer names reach the setup program exactly, whatever they hold, and
// setup programs in folders with blanks start, on both ways of starting.
TEST_F(CoInstallerTest, PrinterNamesAndPathsOnTheCommandLine) {
  const WCHAR* names[] = {TEXT("Tolv \"Fast\" Printer"), TEXT("Tolv\\Back\\\"Slash"), TEXT("Ends in \\"),
                          TEXT("Plain")};
  const WCHAR setup[] = TEXT("C:\\Program Files\\Tolv Setup\\setup.exe");
  WriteInf("RegDriverRootPath=\"SOFTWARE\\Tolv Test\\Driver\"\r\nOriginalInfSourcePath=\"C:\\Program Files\\Tolv Setup\"");
  WriteText(TEXT("C:\\Program Files\\Tolv Setup\\install.ini"), "[Installer]\r\nPath=setup.exe\r\n");
  WriteText(TEXT("C:\\Drivers\\Tolv\\TOLV.INI"), "[Installer]\r\nPath=..\\..\\Program Files\\Tolv Setup\\setup.exe\r\n");
  // "C:\Program.exe" would be taken for an unquoted path with blanks.
  WriteText(TEXT("C:\\Program.exe"), "");
  for (const WCHAR* name : names) {
    SCOPED_TRACE(testing::Message() << std::string(name, name + std::char_traits<char16_t>::length(name)));
    ASSERT_TRUE(standins::setup::Install(setup));
    std::u16string printer = name;
    DWORD pre = 0, post = 0;
    SetOs(VER_PLATFORM_WIN32_NT, 6, 1);
    Install(printer, &pre, &post);
    Call(DIF_FINISHINSTALL_ACTION);
    // Older systems: through rundll32, whose command tail is LaunchSetupW's.
    SetOs(VER_PLATFORM_WIN32_NT, 5, 1);
    ASSERT_TRUE(winsys::sim::RemovePrinter(printer));
    Install(printer, &pre, &post);
    auto started = winsys::sim::StartedProcesses();
    ASSERT_FALSE(started.empty());
    const std::u16string prefix = u"Rundll32.exe tolvci.dll LaunchSetup ";
    ASSERT_EQ(started.back().commandLine.compare(0, prefix.size(), prefix), 0);
    std::u16string tail = started.back().commandLine.substr(prefix.size());
    launchSetup_(nullptr, nullptr, &tail[0], 1);

    auto runs = standins::setup::Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].arguments.back(), u"/prn" + printer);
    EXPECT_EQ(runs[1].arguments,
              (std::vector<std::u16string>{setup, TEXT("/coinst"), u"/prn" + printer}));
    ASSERT_TRUE(winsys::sim::RemovePrinter(printer));
  }
}

// A window of another program that closes after a while: only the thread
// that made a window can destroy it, so the closing thread makes it too.
struct Closer {
  const WCHAR* title;
  DWORD after;
  HANDLE made;
  HWND window;
};
DWORD WINAPI CloseLater(LPVOID arg) {
  Closer* closer = static_cast<Closer*>(arg);
  closer->window =
      CreateWindowExW(0, TEXT("STATIC"), closer->title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetEvent(closer->made);
  Sleep(closer->after);
  DestroyWindow(closer->window);
  return 0;
}

// LaunchSetupW waits while a window named in "tolvinst.ini" exists, looking
// again every 2 seconds, and starts nothing when installations stay pending.
TEST_F(CoInstallerTest, LaunchSetupWaits) {
  struct Window {
    const WCHAR* title;
    DWORD closesAfter;  // INFINITE: stays open
  };
  struct Case {
    const char* label;
    const char* list;  // nullptr: no tolvinst.ini
    std::vector<Window> windows;
    DWORD pendingAnswer;
    DWORD startsAfter;  // INFINITE: nothing starts
  };
  const Case cases[] = {
      {"no list", nullptr, {{TEXT("Add Printer"), INFINITE}}, WAIT_OBJECT_0, 0},
      {"number 0", "number=0\r\n1=Add Printer\r\n", {{TEXT("Add Printer"), INFINITE}}, WAIT_OBJECT_0, 0},
      {"no such window", "number=1\r\n1=Add Printer\r\n", {}, WAIT_OBJECT_0, 0},
      // Windows close between two looks, never at one: the start times tell a
      // 2 s poll from 1 s (5000, 7000) or 3 s (6000, 9000).
      {"one window", "number=1\r\n1=Add Printer\r\n", {{TEXT("Add Printer"), 4500}}, WAIT_OBJECT_0, 6000},
      {"two windows", "number=3\r\n1=Add Printer\r\n2=\r\n3=Found New Hardware\r\n",
       {{TEXT("Add Printer"), 2500}, {TEXT("Found New Hardware"), 6500}}, WAIT_OBJECT_0, 8000},
      {"pending installations", nullptr, {}, WAIT_TIMEOUT, INFINITE},
  };
  const WCHAR setup[] = TEXT("C:\\Program Files\\Tolv Setup\\setup.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(standins::setup::Install(setup));
    DeleteFileW(TEXT("C:\\Program Files\\Tolv Setup\\tolvinst.ini"));
    if (c.list) WriteText(TEXT("C:\\Program Files\\Tolv Setup\\tolvinst.ini"), std::string("[INS Window Name]\r\n") + c.list);
    winsys::sim::SetPendingInstallEvents(0, c.pendingAnswer);
    std::vector<Closer> closers(c.windows.size());
    std::vector<HANDLE> threads;
    for (size_t i = 0; i < c.windows.size(); ++i) {
      closers[i] = {c.windows[i].title, c.windows[i].closesAfter, nullptr, nullptr};
      if (c.windows[i].closesAfter == INFINITE) {
        closers[i].window = CreateWindowExW(0, TEXT("STATIC"), c.windows[i].title, 0, 0, 0, 10, 10, nullptr, nullptr,
                                            nullptr, nullptr);
      } else {
        closers[i].made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        threads.push_back(CreateThread(nullptr, 0, &CloseLater, &closers[i], 0, nullptr));
        WaitForSingleObject(closers[i].made, INFINITE);
        CloseHandle(closers[i].made);
      }
      ASSERT_NE(closers[i].window, nullptr);
    }
    std::u16string line = u"\"" + std::u16string(setup) + u"\" /coinst /prn\"Tolv Printer\"";
    DWORD before = GetTickCount();
    launchSetup_(nullptr, nullptr, &line[0], 1);
    auto runs = standins::setup::Runs();
    if (c.startsAfter == INFINITE) {
      EXPECT_TRUE(runs.empty());
    } else {
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].commandLine, line);
      EXPECT_EQ(GetTickCount() - before, c.startsAfter);
    }
    for (HANDLE thread : threads) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
    for (const Closer& closer : closers)
      if (IsWindow(closer.window)) DestroyWindow(closer.window);
  }
}

// Without setupapi.dll there is no pending-installation check: the setup
// program starts at once.
TEST_F(CoInstallerTest, LaunchSetupWithoutSetupapi) {
  winsys::sim::SetSystemModuleAbsent(TEXT("setupapi.dll"), true);
  winsys::sim::SetPendingInstallEvents(0, WAIT_TIMEOUT);
  ASSERT_TRUE(standins::setup::Install(TEXT("C:\\Tolv\\setup.exe")));
  std::u16string line = u"C:\\Tolv\\setup.exe /coinst /prn\"P\"";
  launchSetup_(nullptr, nullptr, &line[0], 1);
  EXPECT_EQ(standins::setup::Runs().size(), 1u);
}

}  // namespace
