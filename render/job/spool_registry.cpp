// The machine-wide listing of live spool temp files: each has a key
// HKEY_LOCAL_MACHINE\<base>TempFile\<path with '/' for '\'> whose default
// value is its creation time, so that the next job can delete the files of a
// job that died.
#include <algorithm>

#include "core/module_locks.h"
#include "render/job/spool_file.h"

namespace {

// Guarded by LOCK_SPOOL_FILE.
WCHAR registryBase[kSplBaseChars] = SPL_DEFAULT_REGISTRY_BASE;

// The key of the listing (base + "TempFile\"), or of one file's entry in it.
// false when the key would not fit a registry path.
bool ListKey(const WCHAR* path, WCHAR* key, int capacity) {
  WCHAR base[kSplBaseChars];
  spl_GetRegistryBase(base);
  int n = lstrlenW(base) + lstrlenW(SPL_TEMP_FILE_KEY) + (path ? lstrlenW(path) : 0);
  if (n >= capacity) return false;
  lstrcpyW(key, base);
  lstrcatW(key, SPL_TEMP_FILE_KEY);
  if (path) {
    WCHAR* entry = key + lstrlenW(key);
    lstrcatW(key, path);
    std::replace(entry, entry + lstrlenW(entry), TEXT('\\'), TEXT('/'));
  }
  return true;
}

constexpr int kKeyChars = 2 * kSplBaseChars + 16;

}  // namespace

void spl_SetRegistryBase(const WCHAR* base) {
  if (!base) return;
  ModuleLock lock(LOCK_SPOOL_FILE);
  lstrcpynW(registryBase, base, kSplBaseChars);
}

void spl_GetRegistryBase(WCHAR* base) {
  ModuleLock lock(LOCK_SPOOL_FILE);
  lstrcpynW(base, registryBase, kSplBaseChars);
}

int spl_RegisterTempFile(const WCHAR* path) {
  WCHAR key[kKeyChars];
  if (!path || !ListKey(path, key, kKeyChars)) return -1;
  SYSTEMTIME now;
  GetLocalTime(&now);
  WCHAR stamp[32];
  wsprintfW(stamp, TEXT("[%04d,%02d/%02d,%02d:%02d:%02d]"), now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  HKEY k = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, key, &k) != ERROR_SUCCESS) return -1;
  LSTATUS set = RegSetValueW(k, nullptr, REG_SZ, stamp, static_cast<DWORD>((lstrlenW(stamp) + 1) * sizeof(WCHAR)));
  RegCloseKey(k);
  return set == ERROR_SUCCESS ? 0 : -1;
}

int spl_UnregisterTempFile(const WCHAR* path) {
  WCHAR key[kKeyChars];
  if (!path || !ListKey(path, key, kKeyChars)) return -1;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, key) == ERROR_SUCCESS ? 0 : -1;
}

int spl_DeleteStaleTempFiles() {
  WCHAR listKey[kKeyChars];
  if (!ListKey(nullptr, listKey, kKeyChars)) return -1;
  HKEY list = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, listKey, &list) != ERROR_SUCCESS) return -1;
  int result = 0;
  DWORD index = 0;
  for (;;) {
    WCHAR name[kFilPathChars + 1];
    LSTATUS e = RegEnumKeyW(list, index, name, kFilPathChars + 1);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) {
      result = -1;
      break;
    }
    WCHAR path[kFilPathChars + 1];
    lstrcpyW(path, name);
    std::replace(path, path + lstrlenW(path), TEXT('/'), TEXT('\\'));
    bool drop = false;
    HANDLE h = fil_Create(path, kFilReadOnly);
    if (h != INVALID_HANDLE_VALUE) {
      fil_Close(h);
      drop = DeleteFileW(path) != FALSE;
    } else {
      // Gone: drop the listing. Held open by a running job (or otherwise
      // unreadable): keep it, that job deletes its own file.
      DWORD error = GetLastError();
      drop = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (!drop) {
      ++index;
      continue;
    }
    if (RegDeleteKeyW(list, name) != ERROR_SUCCESS) {
      result = -1;
      break;
    }
    index = 0;
  }
  RegCloseKey(list);
  return result;
}
