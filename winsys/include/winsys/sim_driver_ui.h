// Control API of the spooler's calls into a printer's user-interface library
// and of ShellExecuteW (winsys/src/spooler/driver_ui_calls.cpp,
// winsys/src/system/shell_execute.cpp). Included by sim.h.
#pragma once
#include <string>
#include <vector>

#include "../windows.h"

namespace winsys::sim {

// ---- spooler: printer events and driver upgrade ----
// While on, installing a printer (InstallPrinter) ends as the spooler's does:
// the printer's configuration file is loaded and its DrvPrinterEvent is called
// with PRINTER_EVENT_INITIALIZE. Off by default and after Reset.
WINSYS_API void SetPrinterInitializeEvent(bool on);
// What the last initialisation event answered (FALSE also when the library or
// its entry point could not be had).
WINSYS_API BOOL LastPrinterEventResult();
// The spooler's upgrade of a printer's driver: DrvUpgradePrinter(1, {printer,
// oldDriverDirectory}) of the printer's configuration file. Answers its result
// with its last error kept; FALSE with ERROR_INVALID_PRINTER_NAME,
// ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND when it cannot be called.
WINSYS_API BOOL UpgradePrinterDriver(const std::u16string& printer, const std::u16string& oldDriverDirectory = u"");

// ---- shell execute ----
struct ShellExecuteCall {
  HWND owner = nullptr;
  bool hasOperation = false;  // false: lpOperation was null (the default verb)
  std::u16string operation, file, parameters, directory;
  int show = 0;
  INT_PTR result = 0;
};
// Results for the next ShellExecuteW calls, one each, in order (values above
// 32 start, others fail with that SE_ERR_ code). Reset clears them.
WINSYS_API void ScriptShellExecute(const std::vector<INT_PTR>& results);
// Every ShellExecuteW call since the last Reset.
WINSYS_API std::vector<ShellExecuteCall> ShellExecuteLog();

}  // namespace winsys::sim
