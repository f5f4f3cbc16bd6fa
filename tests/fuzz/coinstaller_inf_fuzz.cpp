// Fuzz target: the driver's INF as the co-installer reads it while the device
// installer adds a printer: the INF the selected driver names (its path from
// the input or the usual one), its [NVCoInfo] values "RegDriverRootPath" (the
// registry key that keeps the new printer's name) and
// "OriginalInfSourcePath" (the folder of the setup program's INI), through
// CoInstallerMain's whole sequence: DIF_INSTALLDEVICE before and after a
// printer is added, DIF_NEWDEVICEWIZARD_FINISHINSTALL and
// DIF_FINISHINSTALL_ACTION.
// Input: a flags byte (bit 0: Windows 5.1 rather than 6.1; bit 1: the INF's
// path from the input), then, with bit 1, a length byte and the path (one
// character a byte), then the INF's bytes.
//
// Checked: every code is answered as the device installer expects
// (post-processing asked for, the installation's own result passed on, no
// error otherwise); at most one program is started, with the new printer's
// name on its command line; the name kept between the two calls is used
// once: no "NEWPrinterName" value is left anywhere in HKLM.
#include <windows.h>
#include <setupapi.h>
#include <winsys/sim.h>

#include <cstdint>
#include <string>

#include "coinstaller/coinstaller.h"
#include "common/sim_file.h"

extern "C" DWORD WINAPI CoInstallerMain(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device,
                                        PCOINSTALLER_CONTEXT_DATA context);

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

const WCHAR kDriver[] = TEXT("Tolv Test Driver");
const WCHAR kInf[] = TEXT("C:\\Drivers\\Tolv\\TOLV.INF");
const char16_t kNewPrinter[] = u"Tolv VMZ220B";

bool Prepare() {
  winsys::sim::Reset();
  winsys::sim::SetVirtualClock(SYSTEMTIME{2026, 3, 0, 2, 9, 0, 0, 0});
  winsys::sim::DriverSpec driver;
  driver.name = kDriver;
  driver.driverFile.name = TEXT("TOLVGR.DLL");
  driver.dataFile.name = TEXT("TOLV.DDD");
  driver.configFile.name = TEXT("TOLVUI.DLL");
  winsys::sim::PrinterSpec printer;
  printer.name = TEXT("Office Printer");
  printer.driver = kDriver;
  const std::string ini = "[Installer]\r\nPath=..\\Setup Program\\setup.exe\r\n";
  return winsys::sim::InstallDriver(driver) && winsys::sim::InstallPrinter(printer) &&
         CreateDirectoryW(TEXT("C:\\Drivers"), nullptr) && CreateDirectoryW(TEXT("C:\\Drivers\\Tolv"), nullptr) &&
         CreateDirectoryW(TEXT("C:\\Source Disk"), nullptr) &&
         CreateDirectoryW(TEXT("C:\\Source Disk\\Drivers"), nullptr) &&
         sim_file::Write(TEXT("C:\\Source Disk\\Drivers\\SETUP.INI"), ini.data(), ini.size()) &&
         sim_file::Write(TEXT("C:\\Drivers\\Tolv\\TOLV.INI"), ini.data(), ini.size()) &&
         sim_file::Write(TEXT("C:\\Windows\\System32\\rundll32.exe"), "", 0);
}

// Whether a value of this name is left under `key` or any key below it.
bool HoldsValue(HKEY key, const WCHAR* name, int depth) {
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) return true;
  if (depth > 12) return false;
  for (DWORD i = 0;; ++i) {
    WCHAR sub[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, sub, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    const bool holds = HoldsValue(child, name, depth + 1);
    RegCloseKey(child);
    if (holds) return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  // A fresh world each time: the started programs and the registry the last
  // input left are gone.
  if (!Prepare()) __builtin_trap();
  const uint8_t flags = data[0];
  size_t at = 1;
  std::u16string infPath = kInf;
  if (flags & 2) {
    const size_t length = at < size ? data[at++] : 0;
    infPath.clear();
    for (size_t i = 0; i < length && at < size; ++i) infPath.push_back(data[at++]);
  }
  Check(sim_file::Write(kInf, data + at, size - at));

  winsys::sim::OsVersion version;
  version.platform = VER_PLATFORM_WIN32_NT;
  version.major = (flags & 1) ? 5 : 6;
  version.minor = 1;
  winsys::sim::SetOsVersion(version);
  HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  Check(set != INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  device.DevInst = 7;
  winsys::sim::SelectedDriver selected;
  selected.infFileName = infPath;
  selected.description = kDriver;
  selected.hardwareIds = {TEXT("TOLVVMZ220B")};
  winsys::sim::SelectDriver(set, selected);

  COINSTALLER_CONTEXT_DATA context = {};
  Check(CoInstallerMain(DIF_INSTALLDEVICE, set, &device, &context) == ERROR_DI_POSTPROCESSING_REQUIRED);
  winsys::sim::PrinterSpec printer;
  printer.name = kNewPrinter;
  printer.driver = kDriver;
  Check(winsys::sim::InstallPrinter(printer));
  context.PostProcessing = TRUE;
  context.InstallResult = NO_ERROR;
  Check(CoInstallerMain(DIF_INSTALLDEVICE, set, &device, &context) == NO_ERROR);
  Check(context.PrivateData == nullptr);
  Check(CoInstallerMain(DIF_NEWDEVICEWIZARD_FINISHINSTALL, set, &device, nullptr) == NO_ERROR);
  Check(CoInstallerMain(DIF_FINISHINSTALL_ACTION, set, &device, nullptr) == NO_ERROR);

  const auto started = winsys::sim::StartedProcesses();
  Check(started.size() <= 1);
  if (!started.empty()) Check(started.back().commandLine.find(kNewPrinter) != std::u16string::npos);
  Check(!HoldsValue(HKEY_LOCAL_MACHINE, TEXT("NEWPrinterName"), 0));

  SetupDiDestroyDeviceInfoList(set);
  return 0;
}
