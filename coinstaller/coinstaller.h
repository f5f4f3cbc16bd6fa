// Internal interface of tolvci: the printer snapshot, the driver's INF keys,
// installer paths and the setup program's command lines.
#pragma once
#include <windows.h>
#include <setupapi.h>
#include <winspool.h>

#include <string>

namespace tolvci {

typedef std::basic_string<WCHAR> WString;

// Paths the co-installer builds hold at most this many characters.
constexpr size_t kMaxPathChars = 259;

// OS classes from GetVersionExW.
constexpr int kOsWin9x = 0;
constexpr int kOsNt351 = 1;
constexpr int kOsNt4 = 2;
constexpr int kOsNt5 = 3;
constexpr int kOsNt6 = 4;
constexpr int kOsUnknown = -1;
int ci_GetOsClass();

// The local printers (EnumPrintersW level 2) at one moment.
struct PrinterSnapshot {
  BYTE* buffer;
  DWORD count;
};
// NULL when the printers cannot be enumerated.
PrinterSnapshot* ci_TakeSnapshot();
void ci_FreeSnapshot(PrinterSnapshot* snapshot);
// The first local printer whose name (without case) is in no snapshot entry.
bool ci_FindNewPrinter(const PrinterSnapshot& before, WString& name);

// The selected driver's INF path; false when no driver is selected.
bool ci_GetInfPath(HDEVINFO set, PSP_DEVINFO_DATA device, WString& infPath);
// Field 1 of the line `key` of section "NVCoInfo" of the selected driver's
// INF; false when the driver, the INF or the line is missing or empty.
bool ci_ReadCoInfo(HDEVINFO set, PSP_DEVINFO_DATA device, const WCHAR* key, WString& value);
// The registry path of the driver under HKEY_LOCAL_MACHINE.
WString ci_GetRegDriverRootPath(HDEVINFO set, PSP_DEVINFO_DATA device);

// `relative` (with leading "..\" parts) against `base`; false when a part
// climbs above the base's root or the result exceeds kMaxPathChars.
bool ci_ResolvePath(const WString& base, const WString& relative, WString& result);
// The setup program's path from section "Installer", key "Path" of `iniFile`,
// resolved against `folder`.
bool ci_GetSetupPath(const WString& iniFile, const WString& folder, WString& setupPath);
// " /coinst /prn" and the printer name quoted so that the setup program's
// command-line parsing gives back the name exactly, '"' included.
WString ci_PrinterArgument(const WString& printerName);
// Starts a command line; waits for the program to end when `wait`.
bool ci_StartProgram(const WCHAR* applicationName, const WString& commandLine, DWORD flags, bool wait);

// The finish-install action of Windows 6.x.
void ci_RunFinishInstallAction(HDEVINFO set, PSP_DEVINFO_DATA device);
// Older systems: starts rundll32 with LaunchSetup for the new printer.
void ci_StartThroughRundll32(HDEVINFO set, PSP_DEVINFO_DATA device, const WString& printerName);

}  // namespace tolvci
