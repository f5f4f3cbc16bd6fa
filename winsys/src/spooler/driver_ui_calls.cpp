// The spooler's calls into a printer's user-interface library (the driver's
// configuration file): DeviceCapabilitiesW, DocumentPropertiesW,
// AdvancedDocumentPropertiesW, PrinterProperties (also bound by name from the
// built-in winspool.drv), the initialisation event at printer installation and
// the driver upgrade. Each call loads the library by the
// Windows path the spooler keeps for the driver, binds the entry point by name
// and frees the library again; the spooler's lock is never held while the
// library runs, since it calls the spooler back.
#include "driver_ui_calls.h"

#include <winsys/sim_acting.h>
#include <atomic>
#include <iterator>
#include <new>

#include "../internal.h"
#include "compstui.h"

#include "spooler_state.h"
#include "winddiui.h"
#include "winsys/sim.h"

namespace winsys::spooler {
namespace {

std::atomic<bool> g_initializeEvent{false};
std::atomic<BOOL> g_lastEventResult{FALSE};

void ResetDriverUi() {
  g_initializeEvent = false;
  g_lastEventResult = FALSE;
}
internal::ResetHook g_resetDriverUiCalls(&ResetDriverUi);

// The configuration file of a printer's driver, by printer name or handle;
// "" (with *error set) when there is none.
std::u16string ConfigFileOf(const std::shared_ptr<Printer>& printer, State& s, DWORD* error) {
  auto driver = printer ? FindDriver(s, printer->driver, kNativeEnvironment) : nullptr;
  if (!driver || driver->configFile.empty()) {
    *error = printer ? ERROR_UNKNOWN_PRINTER_DRIVER : ERROR_INVALID_PRINTER_NAME;
    return {};
  }
  return driver->configFile;
}

std::u16string ConfigFileByName(const std::u16string& name, DWORD* error) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  return ConfigFileOf(FindPrinter(s, name), s, error);
}

std::u16string ConfigFileByHandle(HANDLE printer, DWORD* error) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  auto handle = FindHandle(s, printer, error);
  if (!handle) return {};
  return ConfigFileOf(handle->printer, s, error);
}

// The loaded configuration file for the length of one call. The last error
// that the driver's entry point leaves survives the unloading.
class DriverUi {
 public:
  explicit DriverUi(const std::u16string& path, DWORD error) {
    if (path.empty()) {
      SetLastError(error);
      return;
    }
    module_ = LoadLibraryW(path.c_str());
  }
  ~DriverUi() {
    if (!module_) return;
    DWORD error = GetLastError();
    FreeLibrary(module_);
    SetLastError(error);
  }
  DriverUi(const DriverUi&) = delete;
  DriverUi& operator=(const DriverUi&) = delete;

  // The entry point, or null with ERROR_PROC_NOT_FOUND (the library's own
  // load error when it could not be loaded).
  template <class Fn>
  Fn Bind(const char* name) const {
    if (!module_) return nullptr;
    FARPROC proc = GetProcAddress(module_, name);
    if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
  }

 private:
  HMODULE module_ = nullptr;
};

// ClosePrinter that keeps the caller's last error.
void ClosePrinterKeepingError(HANDLE printer) {
  DWORD error = GetLastError();
  ClosePrinter(printer);
  SetLastError(error);
}

// PrinterProperties: the driver's own entry when it has one, else the device
// sheet through the common host. Kept apart from the exported name, which a
// driver library of the same process may also define.
BOOL SpoolerPrinterProperties(HWND window, HANDLE printer) try {
  DWORD error = 0;
  const std::u16string path = ConfigFileByHandle(printer, &error);
  DriverUi ui(path, error);
  if (auto own = ui.Bind<BOOL(WINAPI*)(HWND, HANDLE)>("PrinterProperties")) return own(window, printer);
  auto sheets = ui.Bind<PFNPROPSHEETUI>("DrvDevicePropertySheets");
  if (!sheets) return FALSE;
  HMODULE compstui = LoadLibraryW(u"compstui.dll");
  auto common = compstui ? reinterpret_cast<PFN_CommonPropertySheetUIW>(
                               reinterpret_cast<void*>(GetProcAddress(compstui, "CommonPropertySheetUIW")))
                         : nullptr;
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  DWORD result = 0;
  const LONG answer = common ? common(window, sheets, reinterpret_cast<LPARAM>(&header), &result) : -1;
  if (compstui) FreeLibrary(compstui);
  return answer > 0 ? TRUE : FALSE;
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

const internal::BuiltinExport kWinspoolExports[] = {
    {"PrinterProperties", reinterpret_cast<void*>(&SpoolerPrinterProperties), 0},
};
internal::BuiltinModule kWinspool = {u"winspool.drv", kWinspoolExports, std::size(kWinspoolExports)};
internal::BuiltinModuleRegistration winspoolRegistration(&kWinspool);

}  // namespace

void AfterPrinterInstalled(const std::u16string& printer) {
  if (!g_initializeEvent) return;
  winsys::sim::ActingScope asSpooler(winsys::sim::ActingProcess::Spooler);  // the spooler installs printers
  DWORD error = 0;
  const std::u16string path = ConfigFileByName(printer, &error);
  DriverUi ui(path, error);
  auto event = ui.Bind<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  std::u16string name = printer;
  g_lastEventResult = event ? event(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0) : FALSE;
}

}  // namespace winsys::spooler

using namespace winsys::spooler;

int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW* pDevMode) try {
  (void)pPort;  // the spooler finds the printer by name alone
  if (!pDevice) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string name(pDevice);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(&name[0], &printer, nullptr)) return -1;
  int result = -1;
  {
    DWORD error = 0;
    const std::u16string path = ConfigFileByHandle(printer, &error);
    DriverUi ui(path, error);
    if (auto caps = ui.Bind<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities"))
      result = static_cast<int>(caps(printer, &name[0], fwCapability, pOutput, const_cast<PDEVMODEW>(pDevMode)));
  }
  ClosePrinterKeepingError(printer);
  return result;
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return -1;
}

LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode) try {
  DWORD error = 0;
  const std::u16string path = ConfigFileByHandle(hPrinter, &error);
  DriverUi ui(path, error);
  // A library with the document-properties entry answers itself; one with only
  // the sheet entry is asked for the DEVMODE with no sheet information.
  if (auto props = ui.Bind<PFN_DrvDocumentProperties>("DrvDocumentProperties"))
    return props(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput, fMode);
  auto sheets = ui.Bind<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  if (!sheets) return -1;
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = hPrinter;
  header.pszPrinterName = pDeviceName;
  header.pdmIn = pDevModeInput;
  header.pdmOut = pDevModeOutput;
  header.fMode = fMode;
  LONG result = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (fMode == 0 || !pDevModeOutput) return result > 0 ? static_cast<LONG>(header.cbOut) : result;
  return result > 0 ? IDOK : result;
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return -1;
}

BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter) { return SpoolerPrinterProperties(hWnd, hPrinter); }

LONG WINAPI AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                        PDEVMODEW pDevModeInput) try {
  if (!pDevModeOutput) return DocumentPropertiesW(hWnd, hPrinter, pDeviceName, nullptr, nullptr, 0);
  DWORD error = 0;
  const std::u16string path = ConfigFileByHandle(hPrinter, &error);
  DriverUi ui(path, error);
  if (auto advanced = ui.Bind<PFN_DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties"))
    return advanced(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput) ? 1 : 0;
  return DocumentPropertiesW(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput,
                             DM_IN_PROMPT | DM_OUT_BUFFER | DM_IN_BUFFER | DM_ADVANCED) == IDOK
             ? 1
             : 0;
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return 0;
}

namespace winsys::sim {

void SetPrinterInitializeEvent(bool on) { g_initializeEvent = on; }

BOOL LastPrinterEventResult() { return g_lastEventResult; }

BOOL UpgradePrinterDriver(const std::u16string& printer, const std::u16string& oldDriverDirectory) try {
  winsys::sim::ActingScope asSpooler(winsys::sim::ActingProcess::Spooler);  // the spooler upgrades drivers
  DWORD error = 0;
  const std::u16string path = ConfigFileByName(printer, &error);
  DriverUi ui(path, error);
  auto upgrade = ui.Bind<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
  if (!upgrade) return FALSE;
  std::u16string name = printer, folder = oldDriverDirectory;
  DRIVER_UPGRADE_INFO_1 info{&name[0], folder.empty() ? nullptr : &folder[0]};
  return upgrade(1, reinterpret_cast<LPBYTE>(&info));
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

}  // namespace winsys::sim
