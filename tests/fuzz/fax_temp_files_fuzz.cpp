// Fuzz target: fax temporary-file registrations as the cleaning finds them in
// the user's registry (any program of the user may have written them), on
// the virtual clock a month after files inside and outside the temporary
// folder were last written, their owners gone. Input: a count byte (its low
// four bits), then that many registrations, each a
// byte that picks the value's name, a length byte and that many bytes of
// data (a whole entry when the length byte is 0xFF: 544 bytes follow), with
// a path the fuzzer writes; then one registration made through the driver's
// own call with the rest as its path. Whatever they say, the cleaning
// deletes no file outside the temporary folder, and a second cleaning finds
// nothing left to drop.
#include <windows.h>
#include <winsys/sim.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/fax_temp_files.h"

namespace {

const WCHAR kList[] = TEXT("Software\\Fuzz\\TempFile");
// Files of the world, a month old: the temporary folder's own may go, the others must stay.
const WCHAR* const kInside[] = {TEXT("C:\\Windows\\Temp\\QVF1.tmp"), TEXT("C:\\Windows\\Temp\\QVF2.tmp")};
const WCHAR* const kOutside[] = {TEXT("C:\\letter.doc"), TEXT("C:\\Windows\\win.ini"),
                                 TEXT("C:\\Windows\\Temp\\sub\\kept.tmp"), TEXT("C:\\Windows\\Temporary\\kept.tmp"),
                                 TEXT("C:\\Windows\\Temp.tmp")};

void MakeOldFile(const WCHAR* path) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) __builtin_trap();
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t t = ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                     30ull * 86400ull * 10000000ull;
  FILETIME written = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  SetFileTime(f, nullptr, nullptr, &written);
  CloseHandle(f);
}

bool Prepare() {
  winsys::sim::Reset();
  SYSTEMTIME start = {2026, 3, 0, 10, 12, 0, 0, 0};
  winsys::sim::SetVirtualClock(start);
  WCHAR temp[MAX_PATH + 1];
  return GetTempPathW(MAX_PATH + 1, temp) && CreateDirectoryW(TEXT("C:\\Windows\\Temp\\sub"), nullptr) &&
         CreateDirectoryW(TEXT("C:\\Windows\\Temporary"), nullptr) && SetCurrentDirectoryW(TEXT("C:\\Windows"));
}

size_t Registrations() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, kList, &key) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = Prepare();
  if (!prepared) __builtin_trap();
  if (size > 8192) return 0;
  for (const WCHAR* path : kInside) MakeOldFile(path);
  for (const WCHAR* path : kOutside) MakeOldFile(path);
  RegDeleteKeyW(HKEY_CURRENT_USER, kList);
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, kList, &key) != ERROR_SUCCESS) __builtin_trap();
  if (size < 1) return 0;
  const int count = data[0] & 0x0F;
  size_t at = 1;
  for (int n = 1; n <= count && at + 2 <= size; ++n) {
    const uint8_t pick = data[at];
    size_t length = data[at + 1] == 0xFF ? kFaxTempFileEntrySize : data[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    WCHAR name[32];
    wsprintfW(name, pick & 0x80 ? TEXT("VsndInfo_%u") : TEXT("VsndInfo_%u\x0001"), pick & 0x7F ? pick & 0x7F : n);
    if (pick == 0x7F) lstrcpyW(name, TEXT("Other"));
    RegSetValueExW(key, name, 0, REG_BINARY, data + at, static_cast<DWORD>(length));
    at += length;
  }
  RegCloseKey(key);
  // The rest, as a path handed to the driver's own registration.
  std::basic_string<WCHAR> path;
  for (size_t i = at; i + 1 < size; i += 2) path += static_cast<WCHAR>(data[i] | (data[i + 1] << 8));
  fax_RegisterTempFile(kList, path.c_str(), nullptr, nullptr);

  if (fax_PurgeTempFileKey(kList) != ERROR_SUCCESS) __builtin_trap();
  for (const WCHAR* outside : kOutside)
    if (GetFileAttributesW(outside) == INVALID_FILE_ATTRIBUTES) __builtin_trap();
  // Whatever stayed registered stays at a second cleaning: the first one
  // judged every registration it could read.
  const size_t left = Registrations();
  fax_PurgeTempFileKey(kList);
  if (Registrations() != left) __builtin_trap();
  return 0;
}
