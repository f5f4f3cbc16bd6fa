// Conformance fixture for Windows (and Wine): each test gets an empty folder
// under the temporary folder and an empty test registry key.
#include "fixture.h"

#include <winspool.h>

#include <string>

namespace {
WCHAR g_folder[MAX_PATH];

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + L"\\");
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}
}  // namespace

void conf_Setup() {
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  lstrcpynW(g_folder, temp, MAX_PATH);
  lstrcatW(g_folder, L"tolvconf\\");
  RemoveTree(g_folder);
  CreateDirectoryW(g_folder, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TolvConformance");
}

void conf_Teardown() {
  RemoveTree(g_folder);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TolvConformance");
}

const WCHAR* conf_Folder() { return g_folder; }

const WCHAR* conf_TestDll() {
  // The build names the DLL by its host path; under Wine a host path is
  // reached through drive Z:.
  static WCHAR path[MAX_PATH];
  if (!path[0]) {
    const char* host = CONF_TESTDLL_HOST;
    size_t i = 0;
    if (host[0] == '/') {
      path[i++] = L'Z';
      path[i++] = L':';
    }
    for (; *host && i + 1 < MAX_PATH; ++host) path[i++] = *host == '/' ? L'\\' : (WCHAR)(unsigned char)*host;
    path[i] = 0;
  }
  return path;
}

namespace {
const WCHAR kConfPrinter[] = L"Tolv Conformance Printer";
const WCHAR kConfDriver[] = L"Tolv Conformance Driver";

bool WriteDummy(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(f, "x", 1, &written, nullptr);
  CloseHandle(f);
  return true;
}

// Adds the test driver (files that are only named) and a printer on the FILE: port.
bool InstallConfPrinter() {
  HANDLE h = nullptr;
  if (OpenPrinterW((LPWSTR)kConfPrinter, &h, nullptr)) {
    ClosePrinter(h);
    return true;
  }
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"tolvconfdrv\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const wchar_t* files[] = {L"TOLVCONF.DLL", L"TOLVCONF.DAT", L"TOLVCONFUI.DLL", L"TOLVCONF.HLP"};
  for (const wchar_t* f : files)
    if (!WriteDummy(dir + f)) return false;
  std::wstring drv = dir + files[0], dat = dir + files[1], cfg = dir + files[2], hlp = dir + files[3];
  DRIVER_INFO_3W di = {};
  di.cVersion = 3;
  di.pName = (LPWSTR)kConfDriver;
  di.pDriverPath = (LPWSTR)drv.c_str();
  di.pDataFile = (LPWSTR)dat.c_str();
  di.pConfigFile = (LPWSTR)cfg.c_str();
  di.pHelpFile = (LPWSTR)hlp.c_str();
  if (!AddPrinterDriverExW(nullptr, 3, (LPBYTE)&di, APD_COPY_NEW_FILES)) return false;
  PRINTER_INFO_2W pi = {};
  pi.pPrinterName = (LPWSTR)kConfPrinter;
  pi.pPortName = (LPWSTR)L"FILE:";
  pi.pDriverName = (LPWSTR)kConfDriver;
  pi.pPrintProcessor = (LPWSTR)L"winprint";
  pi.pDatatype = (LPWSTR)L"RAW";
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  h = AddPrinterW(nullptr, 2, (LPBYTE)&pi);
  if (!h) return false;
  ClosePrinter(h);
  return true;
}
}  // namespace

const WCHAR* conf_PrinterName() {
  static int state = 0;  // 0 unknown, 1 installed, 2 cannot be installed here
  if (state == 0) state = InstallConfPrinter() ? 1 : 2;
  return state == 1 ? kConfPrinter : nullptr;
}

HKEY conf_RegistryRoot() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TolvConformance", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  return key;
}

void conf_ExpectMisuse(int) {}

void conf_AnswerNextMessageBoxWith(WPARAM) {}

const char* conf_DivergencesFile() { return CONFORMANCE_DIVERGENCES; }

bool conf_IsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

namespace {
// The activation context of the program's manifest resource 2 (made once).
HANDLE ControlsV6Context() {
  static HANDLE context = [] {
    ACTCTXW ctx = {};
    ctx.cbSize = sizeof ctx;
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    ctx.hModule = GetModuleHandleW(nullptr);
    ctx.lpResourceName = MAKEINTRESOURCEW(2);
    return CreateActCtxW(&ctx);
  }();
  return context;
}
}  // namespace

ConfControlsV6::ConfControlsV6() {
  if (ControlsV6Context() != INVALID_HANDLE_VALUE) ActivateActCtx(ControlsV6Context(), &cookie);
}
ConfControlsV6::~ConfControlsV6() {
  if (cookie) DeactivateActCtx(0, cookie);
}
