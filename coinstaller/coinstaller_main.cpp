// CoInstallerMain: what the co-installer does for each device-installation code.
#include <new>

#include "coinstaller.h"

namespace tolvci {
namespace {

const WCHAR kNewPrinterValue[] = TEXT("NEWPrinterName");

// Pre-processing of DIF_INSTALLDEVICE: the printers before the installation.
DWORD ci_BeforeInstall(PCOINSTALLER_CONTEXT_DATA context) {
  context->PrivateData = nullptr;
  PrinterSnapshot* snapshot = ci_TakeSnapshot();
  if (!snapshot) return NO_ERROR;  // no snapshot, no post-processing
  context->PrivateData = snapshot;
  return ERROR_DI_POSTPROCESSING_REQUIRED;
}

// Windows 6.x keeps the new printer's name until the finish-install action.
void ci_RememberNewPrinter(HDEVINFO set, PSP_DEVINFO_DATA device, const WString& name) {
  WString root = ci_GetRegDriverRootPath(set, device);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, kNewPrinterValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
}

// Post-processing of DIF_INSTALLDEVICE: hand the new printer on.
DWORD ci_AfterInstall(HDEVINFO set, PSP_DEVINFO_DATA device, PCOINSTALLER_CONTEXT_DATA context, int osClass) {
  struct Owned {
    PrinterSnapshot* snapshot;
    ~Owned() { ci_FreeSnapshot(snapshot); }  // freed on every path
  } owned{static_cast<PrinterSnapshot*>(context->PrivateData)};
  context->PrivateData = nullptr;
  DWORD result = context->InstallResult;
  if (result == NO_ERROR && owned.snapshot) {
    WString name;
    if (ci_FindNewPrinter(*owned.snapshot, name)) {
      if (osClass == kOsNt6) ci_RememberNewPrinter(set, device, name);
      else ci_StartThroughRundll32(set, device, name);
    }
  }
  return result;
}

// Asks the device installer to run the finish-install action.
void ci_RequestFinishInstallAction(HDEVINFO set, PSP_DEVINFO_DATA device) {
  SP_DEVINSTALL_PARAMS_W params = {};
  params.cbSize = sizeof(params);
  if (!SetupDiGetDeviceInstallParamsW(set, device, &params)) return;
  params.FlagsEx |= DI_FLAGSEX_FINISHINSTALL_ACTION;
  SetupDiSetDeviceInstallParamsW(set, device, &params);
}

DWORD ci_Dispatch(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device, PCOINSTALLER_CONTEXT_DATA context) {
  int osClass = ci_GetOsClass();
  if (function == DIF_INSTALLDEVICE) {
    if (!context) return NO_ERROR;
    if (!context->PostProcessing) return ci_BeforeInstall(context);
    return ci_AfterInstall(set, device, context, osClass);
  }
  if (osClass != kOsNt6) return NO_ERROR;
  if (function == DIF_NEWDEVICEWIZARD_FINISHINSTALL) {
    ci_RequestFinishInstallAction(set, device);
  } else if (function == DIF_FINISHINSTALL_ACTION) {
    ci_RunFinishInstallAction(set, device);  // its result is not the installation's
  }
  return NO_ERROR;
}

}  // namespace

int ci_GetOsClass() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return kOsUnknown;
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return kOsWin9x;
  if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return kOsUnknown;
  if (version.dwMajorVersion == 3 && version.dwMinorVersion == 51) return kOsNt351;
  if (version.dwMajorVersion == 4) return kOsNt4;
  if (version.dwMajorVersion == 5) return kOsNt5;
  if (version.dwMajorVersion == 6) return kOsNt6;
  return kOsUnknown;
}

}  // namespace tolvci

// The device installer calls this for every device-installation code while a
// printer of this driver is installed. Answers NO_ERROR, or
// ERROR_DI_POSTPROCESSING_REQUIRED from the pre-processing of
// DIF_INSTALLDEVICE when the printers could be listed, or the installation's
// own result from its post-processing. The installation is never failed here.
extern "C" __attribute__((visibility("default"))) DWORD WINAPI CoInstallerMain(DI_FUNCTION function, HDEVINFO set,
                                                                                PSP_DEVINFO_DATA device,
                                                                                PCOINSTALLER_CONTEXT_DATA context) {
  try {
    return tolvci::ci_Dispatch(function, set, device, context);
  } catch (...) {
    // Out of memory on the way: the installation goes on without us.
    if (context && context->PostProcessing) return context->InstallResult;
    return NO_ERROR;
  }
}
