// Registrations of fax temporary files in the user's registry.
#include "core/fax_temp_files.h"

#include <winsys/crt.h>

#include <cstring>
#include <set>

#include "core/byte_access.h"
#include "core/printer_id.h"

namespace {

const WCHAR kValuePrefix[] = TEXT("VsndInfo_");
constexpr size_t kValuePrefixChars = 9;
constexpr DWORD kValueNameChars = 260;
constexpr uint64_t kTicksPerSecond = 10000000;  // FILETIME counts 100 ns

uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

void EntryToBytes(const FaxTempFileEntry& e, uint8_t bytes[kFaxTempFileEntrySize]) {
  std::memset(bytes, 0, kFaxTempFileEntrySize);
  MutableByteSpan out(bytes, kFaxTempFileEntrySize);
  for (int i = 0; i < kFaxTempPathChars && e.path[i]; ++i) out.PutU16(2 * i, static_cast<uint16_t>(e.path[i]));
  out.PutU32(offsetof(FaxTempFileEntry, window), static_cast<uint32_t>(e.window));
  out.PutU32(offsetof(FaxTempFileEntry, window) + 4, static_cast<uint32_t>(e.window >> 32));
  out.PutU32(offsetof(FaxTempFileEntry, instance), static_cast<uint32_t>(e.instance));
  out.PutU32(offsetof(FaxTempFileEntry, instance) + 4, static_cast<uint32_t>(e.instance >> 32));
}

uint64_t U64(ByteSpan in, size_t at) {
  uint32_t low = 0, high = 0;
  in.U32(at, low);
  in.U32(at + 4, high);
  return (static_cast<uint64_t>(high) << 32) | low;
}

// The registration of `name`, when all its 544 bytes can be read; the path is
// cut to its field.
bool ReadEntry(HKEY key, const WCHAR* name, FaxTempFileEntry* e) {
  uint8_t bytes[kFaxTempFileEntrySize];
  DWORD size = sizeof bytes, type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS || size != sizeof bytes)
    return false;
  ByteSpan in(bytes, sizeof bytes);
  for (int i = 0; i < kFaxTempPathChars; ++i) {
    uint16_t c = 0;
    in.U16(2 * i, c);
    e->path[i] = static_cast<WCHAR>(c);
  }
  e->path[kFaxTempPathChars - 1] = 0;
  e->window = U64(in, offsetof(FaxTempFileEntry, window));
  e->instance = U64(in, offsetof(FaxTempFileEntry, instance));
  return true;
}

uint64_t HandleBits(const void* handle) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)); }

// The number n of a value named "VsndInfo_<n>", or 0.
unsigned long ValueNumber(const WCHAR* name) {
  const WCHAR* digits = name + kValuePrefixChars;
  if (!*digits) return 0;
  for (const WCHAR* c = digits; *c; ++c)
    if (*c < TEXT('0') || *c > TEXT('9')) return 0;
  return wcstoul(digits, nullptr, 10);
}

enum class Verdict { kKeep, kDropRegistration, kDropBoth };

Verdict Judge(const FaxTempFileEntry& e, const FILETIME& now) {
  HANDLE file = CreateFileW(e.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return Verdict::kDropRegistration;
  Verdict verdict = Verdict::kKeep;
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(e.window));
  // Through uintptr_t, so a 32-bit instance is widened as a handle is, without sign.
  const bool ownerAlive = e.window && IsWindow(owner) &&
                          static_cast<uint64_t>(static_cast<uintptr_t>(GetWindowLongPtrW(owner, GWLP_HINSTANCE))) ==
                              e.instance;
  if (!ownerAlive) {
    FILETIME written{};
    if (GetFileTime(file, nullptr, nullptr, &written) && Ticks(now) >= Ticks(written) &&
        Ticks(now) - Ticks(written) >= kFaxTempFileMaxAgeSeconds * kTicksPerSecond)
      verdict = Verdict::kDropBoth;
  }
  CloseHandle(file);
  return verdict;
}

// Whether a registered path names a file directly in the temporary folder,
// where the sheets make their files; true with its full path (".." and "."
// resolved) in `full`. A registration is only a registry value that anyone
// of the user's programs may have written: the cleaning deletes no file
// anywhere else.
bool InTempFolder(const WCHAR* path, WCHAR (&full)[kFaxTempPathChars]) {
  WCHAR given[MAX_PATH + 1];
  const DWORD g = GetTempPathW(MAX_PATH + 1, given);
  if (g == 0 || g > MAX_PATH) return false;
  WCHAR folder[MAX_PATH + 1];
  const DWORD n = GetFullPathNameW(given, MAX_PATH + 1, folder, nullptr);
  if (n == 0 || n > MAX_PATH || folder[n - 1] != TEXT('\\')) return false;
  const DWORD m = GetFullPathNameW(path, kFaxTempPathChars, full, nullptr);
  if (m == 0 || m >= static_cast<DWORD>(kFaxTempPathChars) || m <= n || _wcsnicmp(full, folder, n) != 0) return false;
  // A file of the folder itself: no further folder, no stream.
  return !wcspbrk(full + n, TEXT("\\/:"));
}

bool Concat(const WCHAR* base, const WCHAR* suffix, WCHAR out[kUserKeyPathChars]) {
  const size_t a = wcslen(base), b = suffix ? wcslen(suffix) : 0;
  if (a + b >= static_cast<size_t>(kUserKeyPathChars)) return false;
  std::memcpy(out, base, a * sizeof(WCHAR));
  if (b) std::memcpy(out + a, suffix, b * sizeof(WCHAR));
  out[a + b] = 0;
  return true;
}

bool ListPath(SettingsModel* model, int which, const WCHAR* base, const WCHAR* suffix, WCHAR out[kUserKeyPathChars]) {
  if (base) return Concat(base, suffix, out);
  return usr_BuildBaseKeyPath(model, which, suffix, out) == 1;
}

}  // namespace

int fax_IsTempInfoValueName(const WCHAR* name) {
  return name && wcsncmp(name, kValuePrefix, kValuePrefixChars) == 0 ? 1 : 0;
}

LSTATUS fax_PurgeTempFileKey(const WCHAR* listKeyPath) {
  if (!listKeyPath) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyW(HKEY_CURRENT_USER, listKeyPath, &key);
  if (status != ERROR_SUCCESS) return status;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  for (DWORD index = 0;;) {
    WCHAR name[kValueNameChars + 1];
    DWORD chars = kValueNameChars + 1;
    LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) {  // a name of more than 260 characters
      ++index;
      continue;
    }
    if (e != ERROR_SUCCESS) break;
    FaxTempFileEntry entry;
    if (!fax_IsTempInfoValueName(name) || !ReadEntry(key, name, &entry)) {
      ++index;
      continue;
    }
    const Verdict verdict = Judge(entry, now);
    if (verdict == Verdict::kKeep) {
      ++index;
      continue;
    }
    const bool dropped = RegDeleteValueW(key, name) == ERROR_SUCCESS;
    WCHAR full[kFaxTempPathChars];
    if (verdict == Verdict::kDropBoth && InTempFolder(entry.path, full)) DeleteFileW(full);
    // Deleting shifts the values after it, so the walk starts again; a
    // registration that could not be deleted is passed over instead.
    index = dropped ? 0 : index + 1;
  }
  RegCloseKey(key);
  return ERROR_SUCCESS;
}

void fax_RegisterTempFile(const WCHAR* listKeyPath, const WCHAR* filePath, HWND owner, HINSTANCE instance) {
  if (!listKeyPath || !filePath) return;
  FaxTempFileEntry entry{};
  const size_t chars = wcslen(filePath);
  // A cut path would name another file, which a later cleaning could delete.
  if (chars == 0 || chars >= static_cast<size_t>(kFaxTempPathChars)) return;
  std::memcpy(entry.path, filePath, chars * sizeof(WCHAR));
  entry.window = HandleBits(owner);
  entry.instance = HandleBits(instance);

  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, listKeyPath, &key) != ERROR_SUCCESS) return;
  std::set<unsigned long> used;
  bool known = false;
  for (DWORD index = 0; !known; ++index) {
    WCHAR name[kValueNameChars + 1];
    DWORD nameChars = kValueNameChars + 1;
    LSTATUS e = RegEnumValueW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) break;
    if (!fax_IsTempInfoValueName(name)) continue;
    if (unsigned long n = ValueNumber(name)) used.insert(n);
    FaxTempFileEntry stored;
    known = ReadEntry(key, name, &stored) && lstrcmpiW(stored.path, entry.path) == 0 &&
            stored.window == entry.window && stored.instance == entry.instance;
  }
  if (!known) {
    unsigned long n = 1;
    while (used.count(n)) ++n;
    WCHAR name[kValueNameChars + 1];
    swprintf(name, kValueNameChars + 1, TEXT("VsndInfo_%lu"), n);
    uint8_t bytes[kFaxTempFileEntrySize];
    EntryToBytes(entry, bytes);
    RegSetValueExW(key, name, 0, REG_BINARY, bytes, sizeof bytes);
  }
  RegCloseKey(key);
}

void fax_PurgeTempFiles(SettingsModel* model, const WCHAR* modelBase, const WCHAR* userBase) {
  WCHAR path[kUserKeyPathChars];
  if (ListPath(model, 0, modelBase, TEXT("Velosend\\TempFile"), path)) fax_PurgeTempFileKey(path);
  if (ListPath(model, 1, userBase, TEXT("TempFile"), path)) fax_PurgeTempFileKey(path);
}

void fax_TrackTempFile(SettingsModel* model, HWND window, const WCHAR* path) {
  fax_PurgeTempFiles(model, nullptr, nullptr);
  HWND top = window;
  // The sheet's own window is a child of the dialog the host made; the owner is the top of that chain.
  for (int depth = 0; top && depth < 256; ++depth) {
    HWND parent = GetParent(top);
    if (!parent) break;
    top = parent;
  }
  HINSTANCE instance = top ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(top, GWLP_HINSTANCE)) : nullptr;
  WCHAR list[kUserKeyPathChars];
  if (usr_BuildBaseKeyPath(model, 1, TEXT("TempFile"), list)) fax_RegisterTempFile(list, path, top, instance);
}

namespace {

// Drops every registration of `path` in one list; true when there was one.
bool DropRegistrations(const WCHAR* listKeyPath, const WCHAR* path) {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, listKeyPath, &key) != ERROR_SUCCESS) return false;
  bool found = false;
  for (DWORD index = 0;;) {
    WCHAR name[kValueNameChars + 1];
    DWORD chars = kValueNameChars + 1;
    LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) {
      ++index;
      continue;
    }
    if (e != ERROR_SUCCESS) break;
    FaxTempFileEntry entry;
    if (fax_IsTempInfoValueName(name) && ReadEntry(key, name, &entry) && lstrcmpiW(entry.path, path) == 0) {
      found = true;
      if (RegDeleteValueW(key, name) == ERROR_SUCCESS) {
        index = 0;
        continue;
      }
    }
    ++index;
  }
  RegCloseKey(key);
  return found;
}

}  // namespace

int fax_DeleteTrackedTempFile(SettingsModel* model, const WCHAR* path) {
  if (!path || !path[0]) return 0;
  WCHAR list[kUserKeyPathChars];
  bool listed = false;
  if (ListPath(model, 0, nullptr, TEXT("Velosend\\TempFile"), list)) listed |= DropRegistrations(list, path);
  if (ListPath(model, 1, nullptr, TEXT("TempFile"), list)) listed |= DropRegistrations(list, path);
  if (!listed) return 0;
  return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : -1;
}
