// Conformance fixture for the simulated Windows: each test gets a fresh world.
#include "fixture.h"

#include <winsys/sim.h>

#include "tools/buildtree/build_tree.h"

namespace {

const WCHAR kConfPrinter[] = TEXT("Tolv Conformance Printer");
const WCHAR kConfDriver[] = TEXT("Tolv Conformance Driver");

// The test printer: a driver whose files are only named, and a printer on it.
void InstallConfPrinter() {
  winsys::sim::DriverSpec driver;
  driver.name = kConfDriver;
  driver.driverFile.name = TEXT("TOLVCONF.DLL");
  driver.dataFile.name = TEXT("TOLVCONF.DAT");
  driver.configFile.name = TEXT("TOLVCONFUI.DLL");
  driver.helpFile.name = TEXT("TOLVCONF.HLP");
  winsys::sim::InstallDriver(driver);
  winsys::sim::PrinterSpec printer;
  printer.name = kConfPrinter;
  printer.driver = kConfDriver;
  winsys::sim::InstallPrinter(printer);
}

}  // namespace

void conf_Setup() {
  winsys::sim::Reset();
  CreateDirectoryW(conf_Folder(), nullptr);
  InstallConfPrinter();
}

void conf_Teardown() {}

const WCHAR* conf_Folder() { return TEXT("C:\\conf\\"); }

HKEY conf_RegistryRoot() {
  // One handle for the whole run; a fresh world deletes the key under it, and
  // the next call then creates the key again.
  static HKEY root = nullptr;
  DWORD subKeys = 0;
  if (root && RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr) == ERROR_SUCCESS)
    return root;
  if (root) RegCloseKey(root);
  root = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, TEXT("Software\\TolvConformance"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &root, nullptr) != ERROR_SUCCESS)
    root = nullptr;
  return root;
}

const WCHAR* conf_TestDll() {
  // The built library, reached through a link in the simulated drive; it is
  // found under its Windows name ("confdll.dll" -> libconfdll.so).
  winsys::sim::PlaceModule(TEXT("C:\\confbin\\libconfdll.so"), tolv_build::BuildPath(CONF_TESTDLL_HOST));
  return TEXT("C:\\confbin\\confdll.dll");
}

const char* conf_DivergencesFile() { return tolv_build::SourcePath(CONFORMANCE_DIVERGENCES); }

bool conf_IsWine() { return false; }

void conf_ExpectMisuse(int count) { winsys::sim::ExpectMisuse(static_cast<size_t>(count)); }

void conf_AnswerNextMessageBoxWith(WPARAM key) {
  winsys::sim::ScriptMessageBoxes({key == VK_ESCAPE ? winsys::sim::kMessageBoxEscape : winsys::sim::kMessageBoxEnter});
}

const WCHAR* conf_PrinterName() { return kConfPrinter; }

ConfControlsV6::ConfControlsV6() {}
ConfControlsV6::~ConfControlsV6() {}
