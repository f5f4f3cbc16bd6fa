// The control API of the simulated Windows, for tests and tools only: the
// package's own code never includes this header. Each service keeps to its
// own section; the implementation lives in winsys/src/<service>/.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "../windows.h"
#include "../objbase.h"
#include "../shlobj.h"
#include "../setupapi.h"
#include "sim_faults.h"
#include "sim_gdi.h"
#include "sim_jobs.h"

namespace winsys::sim {

// ---- base (winsys/src/base) ----
// A fresh world: every service forgets its state (registry, spooler, files'
// root folder, clock, scripted answers ...). Tests call it before each test.
// The root folder is $TOLV_ROOT when set, else a new temporary folder.
WINSYS_API void Reset();
// Host folder that stands for the Windows drives: C:\X maps to <root>/c/X.
WINSYS_API std::string Root();
// Host path of a Windows path under the current mapping ("" when refused).
WINSYS_API std::string HostPath(const WCHAR* windowsPath);
// Keep the root folder after the process ends (tools that show their output).
WINSYS_API void KeepRoot(bool keep);

// ---- memory (winsys/src/memory) ----
// Live GlobalAlloc/LocalAlloc blocks, for leak checks in tests.
WINSYS_API size_t LiveGlobalBlocks();

// ---- files (winsys/src/files) ----
// Files currently open through CreateFileW or _wopen (handles not yet closed).
WINSYS_API size_t OpenFileCount();

// ---- text: ANSI code page (winsys/src/text) ----
// The process code page behind CP_ACP: 1252 (the default, restored by Reset)
// or 932; the OEM code page follows (437 or 932). False for any other value.
WINSYS_API bool SetAnsiCodePage(UINT codePage);

// ---- sync: clock, time zone (winsys/src/sync) ----
// The clock is real by default. A virtual clock stands still unless a test
// advances it, or until every thread winsys knows (threads of CreateThread,
// threads that have waited or slept, the thread that made the clock virtual)
// is blocked in a winsys wait: then it jumps to the earliest wait deadline,
// so Sleep(30000) or a 30-second wait that times out costs nothing, while a
// wait that another thread will satisfy still waits for it. Reset makes the
// clock real again, the time zone UTC.
WINSYS_API void SetVirtualClock(const FILETIME& start);
WINSYS_API void SetVirtualClock(const SYSTEMTIME& startUtc);
WINSYS_API bool IsVirtualClock();
// Moves the virtual clock (and the tick count) forward; wakes waits whose
// time-out has come. No effect on a real clock.
WINSYS_API void AdvanceClock(uint64_t milliseconds);
// The tick count of the virtual clock (GetTickCount's low 32 bits follow it).
WINSYS_API void SetTickCount(uint64_t milliseconds);
// Local time = UTC + offsetMinutes (no daylight saving). The name shows in
// GetTimeZoneInformation and wcsftime's %Z.
WINSYS_API void SetTimeZone(int offsetMinutes, const WCHAR* standardName = nullptr);
// Threads of CreateThread that have not ended yet, for leak checks in tests.
WINSYS_API size_t RunningThreads();

// ---- modules: executable path, absent system modules (winsys/src/modules) ----
// The Windows path GetModuleFileNameW(NULL) answers for the running program
// (default "C:\Program Files\tolv\<program name>.exe").
WINSYS_API void SetExecutablePath(const WCHAR* windowsPath);
// The Windows path of a module linked directly into the program, given by its
// handle or by any address inside it (a function or object of the module).
// GetModuleFileNameW answers it and GetModuleHandleW finds the module by its
// name. Without one, a directly linked libX.so answers "C:\Windows\System32\X.dll".
WINSYS_API bool SetModulePath(const void* moduleOrAddress, const WCHAR* windowsPath);
// Makes a built host shared library loadable from a Windows path: a symbolic
// link at the mapped path (folders created). Loading it through the link gives
// the same module as the library itself.
WINSYS_API bool PlaceModule(const WCHAR* windowsPath, const std::string& hostFile);
// Built-in system modules ("ieframe.dll" ...): an absent one cannot be loaded
// (ERROR_MOD_NOT_FOUND). Reset makes every one present again.
WINSYS_API void SetSystemModuleAbsent(const WCHAR* name, bool absent);
// What ieframe.dll's IEIsProtectedModeProcess answers (default S_OK, FALSE).
WINSYS_API void SetIeProtectedMode(HRESULT result, BOOL protectedMode);
// Reference count of a module loaded with LoadLibrary (0 when not loaded).
WINSYS_API int ModuleLoadCount(HMODULE module);

// ---- registry: save/load (winsys/src/registry) ----
// The whole registry to and from a host file (a text format of winsys' own;
// "" means <root>/registry.txt). LoadRegistry replaces the registry only when
// the whole file reads cleanly; false leaves it as it was.
WINSYS_API bool SaveRegistry(const std::string& hostPath = "");
WINSYS_API bool LoadRegistry(const std::string& hostPath = "");
// Registry keys currently open (handles not yet closed), for leak checks.
WINSYS_API size_t OpenRegistryKeys();

// ---- system: OS version, locale, user, admin, message boxes, debug output, fonts, COM (winsys/src/system) ----
// What GetVersionExW and VerifyVersionInfoW answer (Windows 10 workstation
// by default).
struct OsVersion {
  DWORD major = 10, minor = 0, build = 19045;
  DWORD platform = VER_PLATFORM_WIN32_NT;
  BYTE productType = VER_NT_WORKSTATION;
  WORD servicePackMajor = 0, servicePackMinor = 0;
  WORD suiteMask = VER_SUITE_SINGLEUSERTS;
  std::u16string servicePack;  // szCSDVersion
};
WINSYS_API void SetOsVersion(const OsVersion& version);
// GetVersionExW fails (ERROR_INVALID_PARAMETER) while set.
WINSYS_API void FailGetVersion(bool fail);

// The user's locale (0x0409 English/United States by default; also 0x0809,
// 0x0407, 0x040C, 0x0C0C, 0x0411). false for a locale winsys does not know.
WINSYS_API bool SetUserLocale(LCID lcid);
// One answer of the user's locale replaced (LOCALE_ICOUNTRY, LOCALE_IMEASURE,
// LOCALE_IDATE, LOCALE_SDECIMAL ...), until the next Reset or SetUserLocale.
WINSYS_API void SetLocaleValue(LCTYPE type, const std::u16string& value);
// GetLocaleInfoW fails (ERROR_INVALID_PARAMETER) while set.
WINSYS_API void FailGetLocaleInfo(bool fail);
WINSYS_API void SetUILanguage(LANGID language);

// The logged-on user ("TestUser" by default; "SYSTEM" for a service) and
// whether GetUserNameW fails (error 0: it answers again).
WINSYS_API void SetLoggedOnUser(const std::u16string& name);
WINSYS_API void FailGetUserName(DWORD error);
// The computer name ("TOLVPC" by default) and whether GetComputerNameW/A fail.
WINSYS_API void SetMachineName(const std::u16string& name);
WINSYS_API void FailGetComputerName(DWORD error);
// The process token's membership of BUILTIN\Administrators: absent, enabled,
// or present for deny only (an elevatable administrator before elevation).
enum class Admin { No, Yes, DenyOnly };
WINSYS_API void SetAdministrator(Admin admin);
// OpenProcessToken fails with `error` while it is not 0.
WINSYS_API void FailOpenProcessToken(DWORD error);

// Shell folders: SHGetFolderPathW answers `path` for the CSIDL (defaults under
// C:\Users\<user>, C:\Users\Public, C:\ProgramData, C:\Windows), or fails with
// `result` after FailFolder (S_OK makes it answer again).
WINSYS_API void SetFolder(int csidl, const std::u16string& path);
WINSYS_API void FailFolder(int csidl, HRESULT result);

// COM components that CoCreateInstance can create: the factory gets the asked
// interface and answers like QueryInterface. `contexts` is the CLSCTX mask the
// component is registered for.
using ComFactory = std::function<HRESULT(REFIID iid, void** object)>;
WINSYS_API void RegisterComponent(REFCLSID clsid, ComFactory factory, DWORD contexts = CLSCTX_INPROC_SERVER);
WINSYS_API void RemoveComponent(REFCLSID clsid);
// CoInitialize(Ex) calls of the calling thread not yet balanced by CoUninitialize.
WINSYS_API int ComInitializations();

// Message boxes. Scripted answers are used in order, one per MessageBoxW; a
// box without an answer is answered with its default button, counted as
// unexpected and handed to the unexpected-box hook (the test main fails the
// running test from it). The hook survives Reset.
struct MessageBoxCall {
  HWND owner = nullptr;
  std::u16string caption, text;
  UINT flags = 0;
  int answer = 0;
  bool scripted = false;
};
WINSYS_API void ScriptMessageBoxes(const std::vector<int>& answers);
WINSYS_API std::vector<MessageBoxCall> MessageBoxLog();
WINSYS_API size_t UnexpectedMessageBoxes();
WINSYS_API size_t PendingMessageBoxAnswers();
using MessageBoxHook = void (*)(const MessageBoxCall& call);
// Installs the hook and answers the one it replaces.
WINSYS_API MessageBoxHook SetUnexpectedMessageBoxHook(MessageBoxHook hook);

// Everything written with OutputDebugStringW/A since the last Reset or clear.
WINSYS_API std::u16string DebugOutput();
WINSYS_API void ClearDebugOutput();

// The installed fonts that EnumFontFamiliesW/ExW report, one entry per font
// (family + style + character set). A small TrueType set by default.
struct Font {
  std::u16string family;    // "Arial"
  std::u16string style;     // "Bold"; "Regular" when empty
  std::u16string fullName;  // "Arial Bold"; family + " " + style when empty
  BYTE charSet = ANSI_CHARSET;
  DWORD type = TRUETYPE_FONTTYPE;
  LONG weight = FW_NORMAL;
  bool italic = false;
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
};
WINSYS_API void SetFonts(const std::vector<Font>& fonts);
// Desktop DCs handed out by GetDC and not yet released.
WINSYS_API size_t OpenDesktopDCs();

// ---- user: windows (winsys/src/user) ----
// Live windows (created and not yet destroyed), for leak checks in tests.
WINSYS_API size_t LiveWindows();

// ---- process: program stand-ins (winsys/src/process) ----
// A process that CreateProcessW started: what it was given.
struct ProcessRecord {
  std::u16string program;           // the program file that was found (full Windows path)
  std::u16string applicationName;   // lpApplicationName as given ("" for NULL)
  std::u16string commandLine;       // lpCommandLine as given ("" for NULL)
  DWORD creationFlags = 0;
  std::u16string currentDirectory;  // lpCurrentDirectory ("" for NULL)
  DWORD processId = 0;
};
// What a program does when started: it runs for `runMilliseconds` on the
// winsys clock (INFINITE: until TerminateProcess), then ends with `exitCode`.
// `onStart` runs inside CreateProcessW, on the caller's thread.
struct ProgramScript {
  DWORD runMilliseconds = 0;
  DWORD exitCode = 0;
  std::function<void(const ProcessRecord&)> onStart;
};
// Scripts a program, named by full Windows path or by file name alone
// (case-insensitive; a full path wins). Unscripted programs end at once with 0.
WINSYS_API void SetProgram(const std::u16string& pathOrName, const ProgramScript& script);
// Every process started since the last Reset, in order.
WINSYS_API std::vector<ProcessRecord> StartedProcesses();

// ---- setupapi: selected drivers, pending installations (winsys/src/setupapi) ----
// The driver selected for a device information set (SetupDiGetSelectedDriverW
// and SetupDiGetDriverInfoDetailW answer it).
struct SelectedDriver {
  std::u16string infFileName;  // full Windows path of the driver's INF
  std::u16string description;
  std::u16string manufacturer;
  std::u16string provider;
  std::u16string sectionName;
  std::vector<std::u16string> hardwareIds;
};
WINSYS_API bool SelectDriver(HDEVINFO set, const SelectedDriver& driver);
// What CMP_WaitNoPendingInstallEvents answers: it sleeps for min(busy,
// time-out) on the winsys clock, then answers WAIT_TIMEOUT when the time-out
// was shorter than `busyMilliseconds`, else `answer` (WAIT_OBJECT_0 by default).
WINSYS_API void SetPendingInstallEvents(DWORD busyMilliseconds, DWORD answer = 0);

// ---- spooler: drivers, printers, printer data, forms, access (winsys/src/spooler) ----
// A printer driver as the spooler keeps it. Each file is copied from the host
// into the driver folder (C:\Windows\System32\spool\drivers\x64\3\ for the
// default environment) under `name`, or under the host file's own name when
// `name` is empty. A file without a host path is only named (nothing copied).
struct DriverFile {
  std::string hostPath;
  std::u16string name;
};
struct DriverSpec {
  std::u16string name;
  std::u16string environment;  // empty: "Windows x64"
  DWORD version = 3;
  DriverFile driverFile;       // DRIVER_INFO pDriverPath
  DriverFile dataFile;         // pDataFile
  DriverFile configFile;       // pConfigFile
  DriverFile helpFile;         // pHelpFile (optional)
  std::vector<DriverFile> dependentFiles;
  std::u16string monitorName;
  std::u16string defaultDataType = u"RAW";
};
// Installs (or replaces) a driver; false when a host file cannot be copied or
// the name is empty.
WINSYS_API bool InstallDriver(const DriverSpec& spec);
// The driver folder of an environment, as a Windows path with a trailing
// backslash (empty environment: "Windows x64"); "" for an unknown environment.
WINSYS_API std::u16string DriverFolder(const std::u16string& environment = u"", DWORD version = 3);

// One printer-data value. Keys and names keep their case and match without it.
struct PrinterValue {
  std::u16string key = u"PrinterDriverData";
  std::u16string name;
  DWORD type = 3;  // REG_BINARY
  std::vector<BYTE> data;
};
struct PrinterSpec {
  std::u16string name;
  std::u16string driver;       // must be installed (default environment)
  std::u16string port = u"LPT1:";
  DWORD attributes = 0x40;     // PRINTER_ATTRIBUTE_LOCAL
  std::vector<BYTE> devmode;   // the printer's DEVMODE; empty: none
  std::u16string comment, location, shareName;
  std::vector<PrinterValue> data;  // initial printer data
};
// Installs a printer; false for an empty or taken name or an unknown driver.
WINSYS_API bool InstallPrinter(const PrinterSpec& spec);
WINSYS_API bool RemovePrinter(const std::u16string& name);
// Printer names in installation order (the order of EnumPrintersW).
WINSYS_API std::vector<std::u16string> Printers();

// Printer data and DEVMODE of a printer, by name, bypassing access rights.
WINSYS_API bool SetPrinterValue(const std::u16string& printer, const PrinterValue& value);
// false when the printer or the value does not exist.
WINSYS_API bool GetPrinterValue(const std::u16string& printer, const std::u16string& key, const std::u16string& name,
                                PrinterValue* out);
// Every value of every key, keys and values in creation order.
WINSYS_API std::vector<PrinterValue> PrinterValues(const std::u16string& printer);
WINSYS_API std::vector<BYTE> PrinterDevMode(const std::u16string& printer);
WINSYS_API bool SetPrinterDevMode(const std::u16string& printer, const std::vector<BYTE>& devmode);

// The current user may not administer the printer: OpenPrinterW asking for
// PRINTER_ACCESS_ADMINISTER (PRINTER_ALL_ACCESS ...) fails with
// ERROR_ACCESS_DENIED, and so do form changes through its handles.
WINSYS_API void DenyFullAccess(const std::u16string& printer, bool deny = true);

// Printer handles still open (leak checks in tests).
WINSYS_API size_t OpenPrinterHandles();

}  // namespace winsys::sim
