// Starting the setup program: installer paths, command lines, the
// finish-install action, rundll32 and LaunchSetupW.
#include <cfgmgr32.h>

#include <vector>

#include "coinstaller.h"

namespace tolvci {
namespace {

const WCHAR kNewPrinterValue[] = TEXT("NEWPrinterName");
const WCHAR kPrinterSwitch[] = TEXT(" /coinst /prn\"");
// More titles than this in "tolvinst.ini" are not looked at: a broken count
// (say -1) would otherwise keep the loop reading empty keys for a long time.
constexpr UINT kMaxWindowTitles = 1000;

WString ci_WithBackslash(WString folder) {
  if (!folder.empty() && folder.back() != TEXT('\\')) folder += TEXT('\\');
  return folder;
}

bool ci_FileExists(const WString& path) {
  DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The first "*.ini" file in `folder` (which ends in a backslash).
bool ci_FindFirstIni(const WString& folder, WString& iniFile) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + TEXT("*.ini")).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      iniFile = folder + found.cFileName;
      ok = iniFile.size() <= kMaxPathChars;
      break;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return ok && ci_FileExists(iniFile);
}

// The window titles of "tolvinst.ini" beside the setup program named at the
// start of `commandLine` (quoted or not).
std::vector<WString> ci_ReadWindowTitles(const WString& commandLine) {
  std::vector<WString> titles;
  size_t at = commandLine.find(kPrinterSwitch);
  if (at == WString::npos) return titles;
  WString program = commandLine.substr(0, at);
  size_t start = program.find_first_not_of(TEXT(" \t"));
  if (start == WString::npos) return titles;
  program.erase(0, start);
  if (program[0] == TEXT('"')) {
    // A quoted path: the quotes are not part of the folder.
    size_t close = program.find(TEXT('"'), 1);
    program = program.substr(1, close == WString::npos ? WString::npos : close - 1);
  }
  size_t slash = program.rfind(TEXT('\\'));
  if (slash == WString::npos) return titles;
  WString listFile = program.substr(0, slash + 1) + TEXT("tolvinst.ini");
  if (listFile.size() > kMaxPathChars || !ci_FileExists(listFile)) return titles;
  UINT count = GetPrivateProfileIntW(TEXT("INS Window Name"), TEXT("number"), 0, listFile.c_str());
  if (count > kMaxWindowTitles) count = kMaxWindowTitles;
  for (UINT i = 1; i <= count; ++i) {
    WCHAR key[16];
    wsprintfW(key, TEXT("%u"), i);
    WCHAR title[kMaxPathChars + 1];
    GetPrivateProfileStringW(TEXT("INS Window Name"), key, TEXT(""), title, kMaxPathChars + 1, listFile.c_str());
    if (title[0]) titles.push_back(title);
  }
  return titles;
}

bool ci_AnyWindowOpen(const std::vector<WString>& titles) {
  for (const auto& title : titles)
    if (FindWindowW(nullptr, title.c_str())) return true;
  return false;
}

}  // namespace

bool ci_ResolvePath(const WString& base, const WString& relative, WString& result) {
  WString folder = base;
  if (!folder.empty() && folder.back() == TEXT('\\')) folder.pop_back();
  WString rest = relative;
  for (int climbs = 0; climbs < 261 && rest.compare(0, 3, TEXT("..\\")) == 0; ++climbs) {
    size_t slash = folder.rfind(TEXT('\\'));
    if (slash == WString::npos) return false;
    folder.erase(slash);
    rest.erase(0, 3);
  }
  WString full = folder + TEXT('\\') + rest;
  if (full.size() > kMaxPathChars) return false;
  result = full;
  return true;
}

bool ci_GetSetupPath(const WString& iniFile, const WString& folder, WString& setupPath) {
  WCHAR relative[kMaxPathChars + 1];
  GetPrivateProfileStringW(TEXT("Installer"), TEXT("Path"), TEXT(""), relative, kMaxPathChars + 1, iniFile.c_str());
  if (!relative[0]) return false;
  return ci_ResolvePath(folder, relative, setupPath);
}

WString ci_PrinterArgument(const WString& printerName) {
  // Inside quotes, the setup program's parser reads 2n backslashes before a
  // quotation mark as n backslashes, and 2n+1 as n and a literal mark.
  WString out = kPrinterSwitch;
  size_t backslashes = 0;
  for (WCHAR c : printerName) {
    if (c == TEXT('\\')) {
      ++backslashes;
      continue;
    }
    if (c == TEXT('"')) {
      out.append(backslashes * 2 + 1, TEXT('\\'));
    } else {
      out.append(backslashes, TEXT('\\'));
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, TEXT('\\'));
  out += TEXT('"');
  return out;
}

bool ci_StartProgram(const WCHAR* applicationName, const WString& commandLine, DWORD flags, bool wait) {
  std::vector<WCHAR> line(commandLine.begin(), commandLine.end());  // CreateProcessW may write to it
  line.push_back(0);
  STARTUPINFOW startup;
  GetStartupInfoW(&startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(applicationName, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                      &process))
    return false;
  if (wait) WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void ci_RunFinishInstallAction(HDEVINFO set, PSP_DEVINFO_DATA device) {
  WString root = ci_GetRegDriverRootPath(set, device);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  struct Cleanup {
    HKEY key;
    ~Cleanup() {
      // The name is used once, whatever happened to it.
      RegDeleteValueW(key, kNewPrinterValue);
      RegCloseKey(key);
    }
  } cleanup{key};

  WCHAR name[1024];
  DWORD type = 0;
  DWORD size = sizeof(name) - sizeof(WCHAR);
  if (RegQueryValueExW(key, kNewPrinterValue, nullptr, &type, reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return;
  name[size / sizeof(WCHAR)] = 0;
  if (!name[0]) return;

  WString source;
  if (!ci_ReadCoInfo(set, device, TEXT("OriginalInfSourcePath"), source)) return;
  source = ci_WithBackslash(source);
  WString iniFile;
  if (!ci_FindFirstIni(source, iniFile)) return;
  WString setupPath;
  if (!ci_GetSetupPath(iniFile, source, setupPath)) return;
  // The path goes both as the program to start and, quoted, as the first
  // word of the command line, so a folder with blanks starts this program.
  WString line = TEXT("\"") + setupPath + TEXT("\" /runfromtemp") + ci_PrinterArgument(name);
  ci_StartProgram(setupPath.c_str(), line, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, true);
}

void ci_StartThroughRundll32(HDEVINFO set, PSP_DEVINFO_DATA device, const WString& printerName) {
  WString infPath;
  if (!ci_GetInfPath(set, device, infPath)) return;
  size_t slash = infPath.rfind(TEXT('\\'));
  if (slash == WString::npos) return;
  WString folder = infPath.substr(0, slash + 1);
  WString baseName = infPath.substr(slash + 1);
  size_t dot = baseName.rfind(TEXT('.'));
  if (dot != WString::npos) baseName.erase(dot);
  WString iniFile = folder + baseName + TEXT(".INI");
  if (iniFile.size() > kMaxPathChars || !ci_FileExists(iniFile)) return;
  WString setupPath;
  if (!ci_GetSetupPath(iniFile, folder, setupPath)) return;
  WString line = TEXT("Rundll32.exe tolvci.dll LaunchSetup \"") + setupPath + TEXT("\"") + ci_PrinterArgument(printerName);
  ci_StartProgram(nullptr, line, CREATE_NEW_CONSOLE, false);
}

}  // namespace tolvci

// rundll32's entry: waits until the device installer and the windows named
// in "tolvinst.ini" beside the setup program are done, then starts
// `commandLine` (the setup program's command line). Nothing is started when
// the wait for pending installations times out.
extern "C" __attribute__((visibility("default"))) void WINAPI LaunchSetupW(HWND, HINSTANCE, LPWSTR commandLine, int) {
  try {
    if (!commandLine) return;
    HMODULE setupapi = LoadLibraryW(TEXT("setupapi.dll"));
    if (setupapi) {
      typedef DWORD(WINAPI * WaitFunction)(DWORD);
      // Through void* first: the export's real type is not FARPROC's.
      WaitFunction wait = reinterpret_cast<WaitFunction>(
          reinterpret_cast<void*>(GetProcAddress(setupapi, "CMP_WaitNoPendingInstallEvents")));
      DWORD answer = wait ? wait(INFINITE) : WAIT_OBJECT_0;
      FreeLibrary(setupapi);
      if (answer == WAIT_TIMEOUT) return;
    }
    tolvci::WString line = commandLine;
    std::vector<tolvci::WString> titles = tolvci::ci_ReadWindowTitles(line);
    while (tolvci::ci_AnyWindowOpen(titles)) Sleep(2000);
    tolvci::ci_StartProgram(nullptr, line, CREATE_NEW_CONSOLE, false);
  } catch (...) {
    // Out of memory: nothing is started.
  }
}
