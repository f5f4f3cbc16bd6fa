// A whole file written into the simulated drive through CreateFileW, as an
// application or a user would leave it there.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace sim_file {

// The bytes as the file's whole contents; false when it cannot be written.
inline bool Write(const WCHAR* path, const void* bytes, size_t size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  return CloseHandle(file) && ok;
}

}  // namespace sim_file
