// Printer data: values under named keys of a printer, as the Get/Set/Delete
// PrinterData(Ex) calls keep them. These calls return the Windows error code
// instead of setting the last error. Reading needs only a handle; writing and
// deleting need PRINTER_ACCESS_ADMINISTER on it.
#include <algorithm>
#include <new>

#include "spooler_state.h"

namespace winsys::spooler {
namespace {

bool CanAdminister(const PrinterHandle& h) { return (h.access & PRINTER_ACCESS_ADMINISTER) != 0; }

DWORD GetValue(HANDLE hPrinter, const char* function, LPCWSTR key, LPCWSTR name, LPDWORD pType, LPBYTE pData,
               DWORD nSize, LPDWORD pcbNeeded) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return error;
  if (winsys::sim::Faulted(function, &error)) return error;
  if (!key || !*key || !name || !pcbNeeded) return ERROR_INVALID_PARAMETER;
  if (!pData && nSize > 0) return ERROR_INVALID_PARAMETER;
  DataKey* k = FindKey(*handle->printer, key);
  DataValue* v = k ? FindValue(*k, name) : nullptr;
  if (!v) {
    *pcbNeeded = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  *pcbNeeded = static_cast<DWORD>(v->data.size());
  if (pType) *pType = v->type;
  if (nSize < v->data.size()) return ERROR_MORE_DATA;
  if (!v->data.empty()) std::memcpy(pData, v->data.data(), v->data.size());
  return ERROR_SUCCESS;
}

DWORD SetValue(HANDLE hPrinter, const char* function, LPCWSTR key, LPCWSTR name, DWORD type, const BYTE* pData,
               DWORD cbData) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return error;
  if (winsys::sim::Faulted(function, &error)) return error;
  if (!key || !*key || !name) return ERROR_INVALID_PARAMETER;
  if (!pData && cbData > 0) return ERROR_INVALID_PARAMETER;
  if (!CanAdminister(*handle)) return ERROR_ACCESS_DENIED;
  StoreValue(*handle->printer, key, name, type, pData, cbData);
  return ERROR_SUCCESS;
}

DWORD DeleteValue(HANDLE hPrinter, const char* function, LPCWSTR key, LPCWSTR name) {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return error;
  if (winsys::sim::Faulted(function, &error)) return error;
  if (!key || !*key || !name) return ERROR_INVALID_PARAMETER;
  if (!CanAdminister(*handle)) return ERROR_ACCESS_DENIED;
  DataKey* k = FindKey(*handle->printer, key);
  if (!k) return ERROR_FILE_NOT_FOUND;
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const DataValue& v) { return internal::EqualNoCase(v.name, name); });
  if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
  k->values.erase(it);
  return ERROR_SUCCESS;
}

// True when `key` is `parent` or lies below it ("parent\child").
bool IsKeyOrBelow(std::u16string_view key, std::u16string_view parent) {
  if (key.size() < parent.size()) return false;
  if (!internal::EqualNoCase(key.substr(0, parent.size()), parent)) return false;
  return key.size() == parent.size() || key[parent.size()] == u'\\';
}

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) try {
  return GetValue(hPrinter, "GetPrinterDataW", kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                               DWORD nSize, LPDWORD pcbNeeded) try {
  return GetValue(hPrinter, "GetPrinterDataExW", pKeyName, pValueName, pType, pData, nSize, pcbNeeded);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) try {
  return SetValue(hPrinter, "SetPrinterDataW", kDriverDataKey, pValueName, Type, pData, cbData);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData) try {
  return SetValue(hPrinter, "SetPrinterDataExW", pKeyName, pValueName, Type, pData, cbData);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) try {
  return DeleteValue(hPrinter, "DeletePrinterDataW", kDriverDataKey, pValueName);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) try {
  return DeleteValue(hPrinter, "DeletePrinterDataExW", pKeyName, pValueName);
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return error;
  if (winsys::sim::Faulted("DeletePrinterKeyW", &error)) return error;
  if (!pKeyName || !*pKeyName) return ERROR_INVALID_PARAMETER;
  if (!CanAdminister(*handle)) return ERROR_ACCESS_DENIED;
  auto& keys = handle->printer->data;
  std::u16string_view parent(pKeyName);
  auto end = std::remove_if(keys.begin(), keys.end(), [&](const DataKey& k) { return IsKeyOrBelow(k.name, parent); });
  if (end == keys.end()) return ERROR_FILE_NOT_FOUND;
  keys.erase(end, keys.end());
  return ERROR_SUCCESS;
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                              LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return error;
  if (winsys::sim::Faulted("EnumPrinterDataW", &error)) return error;
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  if ((!pValueName && cbValueName > 0) || (!pData && cbData > 0)) return ERROR_INVALID_PARAMETER;
  DataKey* k = FindKey(*handle->printer, kDriverDataKey);
  size_t count = k ? k->values.size() : 0;
  if (dwIndex >= count) return ERROR_NO_MORE_ITEMS;
  if (cbValueName == 0 && cbData == 0) {
    // The sizing call: the largest name and the largest data of the key.
    size_t name = 0, data = 0;
    for (const auto& v : k->values) {
      name = std::max(name, (v.name.size() + 1) * sizeof(WCHAR));
      data = std::max(data, v.data.size());
    }
    *pcbValueName = static_cast<DWORD>(name);
    *pcbData = static_cast<DWORD>(data);
    return ERROR_SUCCESS;
  }
  const DataValue& v = k->values[dwIndex];
  size_t nameBytes = (v.name.size() + 1) * sizeof(WCHAR);
  *pcbValueName = static_cast<DWORD>(nameBytes);
  *pcbData = static_cast<DWORD>(v.data.size());
  if (pType) *pType = v.type;
  if (cbValueName < nameBytes || cbData < v.data.size()) return ERROR_MORE_DATA;
  std::memcpy(pValueName, v.name.c_str(), nameBytes);
  if (!v.data.empty()) std::memcpy(pData, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
} catch (const std::bad_alloc&) {
  return ERROR_NOT_ENOUGH_MEMORY;
}
