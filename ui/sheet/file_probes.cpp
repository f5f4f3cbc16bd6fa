// Folder and registry probes.
#include "ui/sheet/file_probes.h"

#include <winreg.h>

#include <vector>

int uiu_IsDirectory(const WCHAR* path) {
  if (!path || !path[0]) return 0;
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return 0;
  std::vector<WCHAR> saved(needed + 1);
  if (GetCurrentDirectoryW(needed + 1, saved.data()) == 0) return 0;
  if (!SetCurrentDirectoryW(path)) return 0;
  SetCurrentDirectoryW(saved.data());
  return 1;
}

BOOL uiu_CreateDirectoryPath(const WCHAR* path) {
  if (!path || !path[0]) return FALSE;
  std::vector<WCHAR> prefix(path, path + lstrlenW(path) + 1);
  bool first = true;
  for (size_t i = 0; prefix[i]; ++i) {
    if (prefix[i] != TEXT('\\')) continue;
    if (first) {  // the drive's backslash
      first = false;
      continue;
    }
    prefix[i] = 0;
    CreateDirectoryW(prefix.data(), nullptr);
    prefix[i] = TEXT('\\');
  }
  return CreateDirectoryW(path, nullptr);
}

int uiu_CanWriteLocalMachine() {
  const DWORD one = 1;
  if (RegSetValueExW(HKEY_LOCAL_MACHINE, TEXT("WriteCheck"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                     sizeof one) != ERROR_SUCCESS)
    return 0;
  RegDeleteValueW(HKEY_LOCAL_MACHINE, TEXT("WriteCheck"));
  return 1;
}
