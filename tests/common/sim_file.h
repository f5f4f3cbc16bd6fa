// A whole file written into the simulated drive through CreateFileW, as an
// application or a user would leave it there.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim_file {

// The bytes as the file's whole contents; false when it cannot be written.
inline bool Write(const WCHAR* path, const void* bytes, size_t size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  return CloseHandle(file) && ok;
}

// The file's whole contents, or "<none>" when it cannot be opened.
inline std::string Read(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<none>";
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD got = 0;
  const bool ok = bytes.empty() || (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                                    got == bytes.size());
  CloseHandle(file);
  return ok ? bytes : "<none>";
}

}  // namespace sim_file
