// Conformance fixture for Windows (and Wine): each test gets an empty folder
// under the temporary folder and an empty test registry key.
#include "fixture.h"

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

HKEY conf_RegistryRoot() {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TolvConformance", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  return key;
}

bool conf_IsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
