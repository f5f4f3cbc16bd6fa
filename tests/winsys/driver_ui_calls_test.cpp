// The spooler's calls into a printer's user-interface library when the library
// or its entry points are missing, and ShellExecuteW's record and results.
// (The calls reaching tolvui itself are tested with tolvui, tests/ui.)
#include <gtest/gtest.h>
#include <shellapi.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <string>
#include "tools/buildtree/build_tree.h"

namespace {

// A printer whose configuration file is `config` (a library without driver
// entry points, or a name with no file behind it).
void InstallPrinterWithConfig(const std::u16string& printer, const winsys::sim::DriverFile& config) {
  winsys::sim::DriverSpec driver;
  driver.name = printer + u" driver";
  driver.configFile = config;
  ASSERT_TRUE(winsys::sim::InstallDriver(driver));
  winsys::sim::PrinterSpec spec;
  spec.name = printer;
  spec.driver = driver.name;
  ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
}

TEST(DriverUiCalls, MissingLibrariesEntryPointsAndPrintersAreRefused) {
  winsys::sim::SetPrinterInitializeEvent(true);
  InstallPrinterWithConfig(u"Plain", {tolv_build::BuildPath(MODDLL_HOST), u"moddll.dll"});
  EXPECT_EQ(winsys::sim::LastPrinterEventResult(), FALSE);  // the library has no DrvPrinterEvent
  InstallPrinterWithConfig(u"Absent", {"", u"absent.dll"});

  struct Case {
    const char16_t* printer;
    DWORD error;
  } cases[] = {
      {u"Plain", ERROR_PROC_NOT_FOUND},
      {u"Absent", ERROR_MOD_NOT_FOUND},
      {u"No Such Printer", ERROR_INVALID_PRINTER_NAME},
  };
  for (const Case& c : cases) {
    std::u16string name = c.printer;
    SetLastError(0);
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_SIZE, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), c.error);
    SetLastError(0);
    EXPECT_EQ(winsys::sim::UpgradePrinterDriver(name), FALSE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  std::u16string name = u"Plain";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(&name[0], &printer, nullptr));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, &name[0], nullptr, nullptr, 0), -1);
  EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, printer, &name[0], nullptr, nullptr), -1);
  ClosePrinter(printer);
  SetLastError(0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, &name[0], nullptr, nullptr, 0), -1);  // a closed handle
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(winsys::sim::OpenPrinterHandles(), 0u);
}

TEST(ShellExecute, RecordsEachCallAndAnswersScriptedOrByTheFile) {
  ASSERT_NE(CreateDirectoryW(TEXT("C:\\Tools.d"), nullptr), FALSE);
  HANDLE f = CreateFileW(TEXT("C:\\Tools.d\\tool.exe"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  struct Case {
    const WCHAR* file;
    INT_PTR result;
  } cases[] = {
      {TEXT("C:\\Tools.d\\tool.exe"), 42},
      {TEXT("C:\\Tools.d\\tool"), 42},       // a program found without its extension
      {TEXT("C:\\Tools.d\\tool.txt"), SE_ERR_FNF},
      {TEXT("C:\\Tools.d\\other"), SE_ERR_FNF},
      {TEXT(""), SE_ERR_FNF},
      {nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    const INT_PTR got = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, c.file, nullptr, nullptr, SW_SHOW));
    EXPECT_EQ(got, c.result);
    if (got <= 32) { EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)); }
  }
  winsys::sim::ScriptShellExecute({SE_ERR_ACCESSDENIED, 33});
  HWND owner = reinterpret_cast<HWND>(0x20);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(owner, TEXT("open"), TEXT("C:\\Tools.d\\tool.exe"), TEXT("-x"),
                                                    TEXT("C:\\"), SW_SHOWNORMAL)),
            SE_ERR_ACCESSDENIED);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, TEXT("C:\\none"), nullptr, nullptr, SW_HIDE)), 33);
  const auto log = winsys::sim::ShellExecuteLog();
  ASSERT_EQ(log.size(), 8u);
  const auto& call = log[6];
  EXPECT_EQ(call.owner, owner);
  EXPECT_TRUE(call.hasOperation);
  EXPECT_EQ(call.operation, u"open");
  EXPECT_EQ(call.parameters, u"-x");
  EXPECT_EQ(call.directory, u"C:\\");
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
  EXPECT_EQ(call.result, SE_ERR_ACCESSDENIED);
  EXPECT_FALSE(log[7].hasOperation);
}

}  // namespace
