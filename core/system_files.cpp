// Small file helpers of the settings core.
#include "core/system_info.h"

namespace {

constexpr uint64_t kFileTimeUnitsPerSecond = 10000000;

uint64_t ToUnits(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

HANDLE sys_OpenFileForRead(const WCHAR* path, DWORD* size) {
  if (!path || !size) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low == 0) {
    // Too large to describe in 32 bits, or empty (an empty file cannot be mapped).
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  *size = low;
  return file;
}

void* sys_MapOpenFile(HANDLE file) {
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  return view;
}

int sys_MapFileReadOnly(const WCHAR* path, void** view, DWORD* size) {
  if (!path || !view || !size) return 0;
  DWORD length = 0;
  HANDLE file = sys_OpenFileForRead(path, &length);
  if (file == INVALID_HANDLE_VALUE) return 0;
  void* mapped = sys_MapOpenFile(file);
  CloseHandle(file);
  if (!mapped) return 0;
  *view = mapped;
  *size = length;
  return 1;
}

DWORD sys_GetFileSize(const WCHAR* path) {
  if (!path) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  if (low == INVALID_FILE_SIZE || high != 0) return 0;
  return low;
}

int sys_IsFileOlderThan(const WCHAR* path, DWORD seconds) {
  if (!path) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME written = {};
  const BOOL got = GetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  if (!got) return 0;
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  const uint64_t then = ToUnits(written), current = ToUnits(now);
  if (then >= current) return 0;
  return current - then >= static_cast<uint64_t>(seconds) * kFileTimeUnitsPerSecond ? 1 : 0;
}

SIZE_T sys_GetGlobalSize(const void* pointer) {
  if (!pointer) return 0;
  HGLOBAL block = GlobalHandle(pointer);
  return block ? GlobalSize(block) : 0;
}

BOOL sys_DeleteFile(const WCHAR* path) { return DeleteFileW(path); }
