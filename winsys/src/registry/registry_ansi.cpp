// The ANSI forms of the registry calls the package makes: names converted
// from the ANSI code page, string values handed out in it.
#include <cstring>
#include <string>
#include <vector>

#include "registry.h"

namespace {

// A name in the ANSI code page as UTF-16; false when it cannot be converted.
bool Widen(LPCSTR text, std::u16string* out) {
  out->clear();
  if (!text) return true;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, out->data(), n);
  out->resize(static_cast<size_t>(n - 1));
  return true;
}

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  std::u16string name;
  if (!Widen(lpSubKey, &name)) return ERROR_INVALID_PARAMETER;
  return RegOpenKeyExW(hKey, lpSubKey ? name.c_str() : nullptr, ulOptions, samDesired, phkResult);
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::u16string name;
  if (!Widen(lpValueName, &name)) return ERROR_INVALID_PARAMETER;
  LPCWSTR wideName = lpValueName ? name.c_str() : nullptr;
  DWORD type = 0, size = 0;
  LSTATUS r = RegQueryValueExW(hKey, wideName, lpReserved, &type, nullptr, &size);
  if (r != ERROR_SUCCESS) return r;
  std::vector<BYTE> data(size);
  r = RegQueryValueExW(hKey, wideName, lpReserved, &type, data.data(), &size);
  if (r != ERROR_SUCCESS) return r;
  data.resize(size);
  if (lpType) *lpType = type;
  if (IsString(type)) {
    // The stored characters as they are: a value stored without its
    // terminator is handed out without one.
    const int units = static_cast<int>(data.size() / sizeof(WCHAR));
    std::u16string wide(units, u'\0');
    if (units) std::memcpy(wide.data(), data.data(), units * sizeof(WCHAR));
    const int bytes =
        units ? WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr) : 0;
    std::vector<BYTE> narrow(static_cast<size_t>(bytes));
    if (bytes)
      WideCharToMultiByte(CP_ACP, 0, wide.data(), units, reinterpret_cast<LPSTR>(narrow.data()), bytes, nullptr,
                          nullptr);
    data.swap(narrow);
  }
  if (!lpcbData) return ERROR_SUCCESS;
  const DWORD need = static_cast<DWORD>(data.size());
  if (lpData) {
    if (*lpcbData < need) {
      *lpcbData = need;
      return ERROR_MORE_DATA;
    }
    if (need) std::memcpy(lpData, data.data(), need);
  }
  *lpcbData = need;
  return ERROR_SUCCESS;
}
