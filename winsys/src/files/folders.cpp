// Names in the file system: delete, move, copy, folders, attributes, search,
// the system folders, temp names, the current folder and full path names.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "file_state.h"

using winsys::files::File;

namespace winsys::files {
namespace {

constexpr char16_t kWindowsFolder[] = u"C:\\Windows";
constexpr char16_t kSystemFolder[] = u"C:\\Windows\\System32";
constexpr char16_t kTempFolder[] = u"C:\\Windows\\Temp\\";

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

BOOL FailWith(DWORD e) {
  SetLastError(e);
  return FALSE;
}

// Copies text with its NUL when it fits: the length without the NUL; else
// the size needed with the NUL (the buffer is left alone).
DWORD CopyOut(std::u16string_view text, WCHAR* buffer, DWORD size) {
  if (!buffer || size < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Wildcard match of Windows file names: '*' any run, '?' one character, without case.
bool WildMatch(std::u16string_view name, std::u16string_view pat) {
  size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == u'?' || internal::FoldCase(pat[p]) == internal::FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == u'*') ++p;
  return p == pat.size();
}

// A name without a dot also matches as if it ended in one, so "*.*" and
// "name.*" find "name", and "*." finds names without an extension.
bool NameMatches(std::u16string_view name, std::u16string_view pat) {
  if (WildMatch(name, pat)) return true;
  if (name.find(u'.') == std::u16string_view::npos && name != u"." && name != u"..") {
    std::u16string dotted(name);
    dotted += u'.';
    return WildMatch(dotted, pat);
  }
  return false;
}

void FillFindData(const std::string& host, const std::u16string& name, const struct stat& st, WIN32_FIND_DATAW* d) {
  *d = WIN32_FIND_DATAW{};
  d->dwFileAttributes = AttributesOf(host, st);
  auto put = [](FILETIME& out, uint64_t t) {
    out.dwLowDateTime = static_cast<DWORD>(t);
    out.dwHighDateTime = static_cast<DWORD>(t >> 32);
  };
  put(d->ftCreationTime, CreationTime(IdOf(st), st));
  put(d->ftLastAccessTime, ToFileTime(st.st_atim));
  put(d->ftLastWriteTime, ToFileTime(st.st_mtim));
  if (!S_ISDIR(st.st_mode)) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size);
  }
  size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::copy(name.begin(), name.begin() + n, d->cFileName);
}

struct FindState : internal::KernelObject {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

}  // namespace

void EnsureFolders() { EnsureSystemFolders(); }

}  // namespace winsys::files

using namespace winsys::files;

extern "C" {

BOOL WINAPI DeleteFileW(LPCWSTR name) {
  std::string host;
  DWORD error;
  if (!Resolve(name, host, &error)) return FailWith(error);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailWith(MissingError(host));
  if (S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
  if (AttributesOf(host, st) & FILE_ATTRIBUTE_READONLY) return FailWith(ERROR_ACCESS_DENIED);
  FileId id = IdOf(st);
  if (HeldWithoutDeleteShare(id)) return FailWith(ERROR_SHARING_VIOLATION);
  if (unlink(host.c_str()) != 0) return FailWith(ErrnoToError(errno));
  ForgetFile(id);
  return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string src, dst;
  DWORD error;
  if (!Resolve(from, src, &error)) return FailWith(error);
  struct stat sst;
  if (lstat(src.c_str(), &sst) != 0) return FailWith(MissingError(src));
  if (!to) {
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return TRUE;  // nothing reboots here
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  if (!Resolve(to, dst, &error)) return FailWith(error);
  if (HeldWithoutDeleteShare(IdOf(sst))) return FailWith(ERROR_SHARING_VIOLATION);
  struct stat dstSt;
  if (lstat(dst.c_str(), &dstSt) == 0) {
    if (IdOf(dstSt) == IdOf(sst)) {
      // The same file under another case: take the new spelling.
      std::u16string name(to);
      size_t cut = name.find_last_of(u"\\/");
      std::string target = dst.substr(0, dst.find_last_of('/') + 1) +
                           winsys::internal::ToUtf8(cut == std::u16string::npos ? name : name.substr(cut + 1));
      if (rename(src.c_str(), target.c_str()) != 0) return FailWith(ErrnoToError(errno));
      return TRUE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return FailWith(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(dstSt.st_mode) || S_ISDIR(sst.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    if (AttributesOf(dst, dstSt) & FILE_ATTRIBUTE_READONLY) return FailWith(ERROR_ACCESS_DENIED);
    if (HeldWithoutDeleteShare(IdOf(dstSt))) return FailWith(ERROR_ACCESS_DENIED);
  } else if (MissingError(dst) == ERROR_PATH_NOT_FOUND) {
    return FailWith(ERROR_PATH_NOT_FOUND);
  }
  if (rename(src.c_str(), dst.c_str()) != 0) return FailWith(ErrnoToError(errno));
  return TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) {
  if (!to) return FailWith(ERROR_INVALID_PARAMETER);
  return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  try {
    std::string src, dst;
    DWORD error;
    if (!Resolve(from, src, &error) || !Resolve(to, dst, &error)) return FailWith(error);
    struct stat sst, dstSt;
    if (stat(src.c_str(), &sst) != 0) return FailWith(MissingError(src));
    if (S_ISDIR(sst.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    if (stat(dst.c_str(), &dstSt) == 0) {
      if (failIfExists) return FailWith(ERROR_FILE_EXISTS);
      if (IdOf(dstSt) == IdOf(sst)) return FailWith(ERROR_SHARING_VIOLATION);
      if (S_ISDIR(dstSt.st_mode)) return FailWith(ERROR_ACCESS_DENIED);
    }
    auto in = OpenFile(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, &error);
    if (!in) return FailWith(error);
    DWORD srcAttrs = AttributesOf(src, sst);
    auto out = OpenFile(to, GENERIC_WRITE, 0, CREATE_ALWAYS, 0, &error, "CopyFileW");
    if (!out) return FailWith(error);
    std::vector<char> buf(1 << 16);
    for (;;) {
      DWORD got = 0, put = 0;
      if (!ReadAt(*in, buf.data(), static_cast<DWORD>(buf.size()), nullptr, &got, &error) ||
          (got && !WriteAt(*out, buf.data(), got, nullptr, &put, &error, "CopyFileW"))) {
        std::string outHost = out->host;
        out.reset();
        unlink(outHost.c_str());
        return FailWith(error);
      }
      if (!got) break;
    }
    // The copy keeps the source's attributes and last-write time.
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    futimens(out->fd, times);
    struct stat ost;
    if (fstat(out->fd, &ost) == 0) SetAttributes(out->host, ost, srcAttrs & ~DWORD(FILE_ATTRIBUTE_NORMAL));
    return TRUE;
  } catch (const std::bad_alloc&) {
    return FailWith(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
  std::string host;
  DWORD error;
  if (!Resolve(name, host, &error)) return FailWith(error);
  struct stat st;
  if (lstat(host.c_str(), &st) == 0) return FailWith(ERROR_ALREADY_EXISTS);
  if (mkdir(host.c_str(), 0777) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FailWith(ERROR_PATH_NOT_FOUND);
    return FailWith(ErrnoToError(errno));
  }
  if (stat(host.c_str(), &st) == 0) {
    SetCreationTime(IdOf(st), winsys::internal::NowFileTime());
    struct timespec now = ToTimespec(winsys::internal::NowFileTime());
    struct timespec times[2] = {now, now};
    utimensat(AT_FDCWD, host.c_str(), times, 0);
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR name) {
  std::string host;
  DWORD error;
  if (!Resolve(name, host, &error)) return FailWith(error);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailWith(MissingError(host));
  if (!S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
  if (AttributesOf(host, st) & FILE_ATTRIBUTE_READONLY) return FailWith(ERROR_ACCESS_DENIED);
  if (rmdir(host.c_str()) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return FailWith(ERROR_DIR_NOT_EMPTY);
    return FailWith(ErrnoToError(errno));
  }
  ForgetFile(IdOf(st));
  return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
  std::string host;
  DWORD error;
  if (name && DeviceAnswer(name, &error)) {
    if (error == ERROR_PATH_NOT_FOUND) {
      SetLastError(error);
      return INVALID_FILE_ATTRIBUTES;
    }
    return FILE_ATTRIBUTE_ARCHIVE;  // every device, openable or not
  }
  if (!Resolve(name, host, &error)) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(MissingError(host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(host, st);
}

BOOL WINAPI SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  std::string host;
  DWORD error;
  if (!Resolve(name, host, &error)) return FailWith(error);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailWith(MissingError(host));
  SetAttributes(host, st, attributes & ~DWORD(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY));
  return TRUE;
}

HANDLE WINAPI FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW data) {
  try {
    if (!name || !*name || !data) {
      SetLastError(name && !*name ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string path(name);
    size_t cut = path.find_last_of(u"\\/");
    std::u16string folder = cut == std::u16string::npos ? u"" : path.substr(0, cut + 1);
    std::u16string pattern = cut == std::u16string::npos ? path : path.substr(cut + 1);
    if (cut == std::u16string::npos && path.size() >= 2 && path[1] == u':') {
      folder = path.substr(0, 2);
      pattern = path.substr(2);
    }
    if (pattern.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string full = winsys::internal::FullWindowsPath(folder.empty() ? u"." : folder);
    std::string host;
    DWORD error;
    if (!Resolve(full.c_str(), host, &error)) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // A drive's root lists no "." and "..".
    bool root = full.size() <= 3;
    auto state = std::make_shared<FindState>();
    std::vector<std::pair<std::u16string, std::u16string>> names;  // folded key, name
    DIR* d = opendir(host.c_str());
    if (!d) {
      SetLastError(ErrnoToError(errno));
      return INVALID_HANDLE_VALUE;
    }
    while (dirent* e = readdir(d)) {
      std::u16string n = winsys::internal::FromUtf8(e->d_name);
      if (root && (n == u"." || n == u"..")) continue;
      if (!NameMatches(n, pattern)) continue;
      std::u16string key = n;
      for (auto& c : key) c = winsys::internal::FoldCase(c);
      if (n == u".") key.assign(1, u'\x01');
      if (n == u"..") key.assign(1, u'\x02');
      names.emplace_back(key, n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& [key, n] : names) {
      std::string entry = host + "/" + winsys::internal::ToUtf8(n);
      struct stat est;
      if (stat(entry.c_str(), &est) != 0 || n.size() >= MAX_PATH) continue;
      WIN32_FIND_DATAW fd;
      FillFindData(entry, n, est, &fd);
      state->entries.push_back(fd);
    }
    if (state->entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    *data = state->entries[0];
    state->next = 1;
    SetLastError(NO_ERROR);
    return winsys::internal::AddHandle(state);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL WINAPI FindNextFileW(HANDLE h, LPWIN32_FIND_DATAW data) {
  auto state = winsys::internal::LookupHandleAs<FindState>(h);
  if (!state) return FailWith(ERROR_INVALID_HANDLE);
  if (state->next >= state->entries.size()) return FailWith(ERROR_NO_MORE_FILES);
  if (!data) return FailWith(ERROR_INVALID_PARAMETER);
  *data = state->entries[state->next++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE h) {
  if (!winsys::internal::LookupHandleAs<FindState>(h)) return FailWith(ERROR_INVALID_HANDLE);
  winsys::internal::RemoveHandle(h);
  return TRUE;
}

DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) {
  if (winsys::internal::InjectFault("GetTempPathW")) return 0;
  EnsureFolders();
  return CopyOut(kTempFolder, buffer, size);
}

UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  EnsureFolders();
  return CopyOut(kWindowsFolder, buffer, size);
}

UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); }

UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  EnsureFolders();
  return CopyOut(kSystemFolder, buffer, size);
}

UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out) {
  if (!folder || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(folder);
  if (base.empty() || !IsSep(base.back())) base += u'\\';
  for (int i = 0; prefix && i < 3 && prefix[i]; ++i) base += prefix[i];
  if (base.size() + 4 + 4 >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  auto nameFor = [&](UINT n) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string hex;
    do {
      hex.insert(hex.begin(), digits[n & 15]);
      n >>= 4;
    } while (n);
    return base + hex + u".tmp";
  };
  auto give = [&](const std::u16string& name) {
    std::copy(name.begin(), name.end(), out);
    out[name.size()] = 0;
  };
  unique &= 0xFFFF;
  if (unique) {
    give(nameFor(unique));
    return unique;
  }
  std::string host;
  DWORD error;
  struct stat st;
  if (!Resolve(folder, host, &error) || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Start from the clock, as Windows does, and count up past names in use.
  UINT start = static_cast<UINT>((winsys::internal::NowFileTime() / 10000) & 0xFFFF);
  if (!start) start = 1;
  UINT n = start;
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    std::u16string name = nameFor(n);
    auto f = OpenFile(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, &error, "GetTempFileNameW");
    if (f) {
      f.reset();
      give(name);
      SetLastError(NO_ERROR);
      return n;
    }
    if (error != ERROR_FILE_EXISTS) {
      SetLastError(error);
      return 0;
    }
    n = (n & 0xFFFF) == 0xFFFF ? 1 : n + 1;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::u16string cur = winsys::internal::CurrentFolder();
  if (cur.size() > 3 && IsSep(cur.back())) cur.pop_back();
  return CopyOut(cur, buffer, size);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR name) {
  if (!name || !*name) return FailWith(ERROR_INVALID_PARAMETER);
  std::u16string full = winsys::internal::FullWindowsPath(name);
  std::string host;
  DWORD error;
  if (!Resolve(full.c_str(), host, &error)) return FailWith(error);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailWith(MissingError(host));
  if (!S_ISDIR(st.st_mode)) return FailWith(ERROR_DIRECTORY);
  winsys::internal::SetCurrentFolder(full);
  return TRUE;
}

DWORD WINAPI GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::u16string full = winsys::internal::FullWindowsPath(name);
  DWORD r = CopyOut(full, buffer, size);
  if (filePart && r < size) {
    size_t cut = full.find_last_of(u'\\');
    *filePart = (cut == std::u16string::npos || cut + 1 == full.size()) ? nullptr : buffer + cut + 1;
  }
  return r;
}

static DWORD SamePathIfExists(LPCWSTR in, LPWSTR out, DWORD size) {
  std::string host;
  DWORD error;
  if (!in) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!Resolve(in, host, &error)) {
    SetLastError(error);
    return 0;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(MissingError(host));
    return 0;
  }
  // The answer may be written over the question (same buffer).
  std::u16string copy(in);
  return CopyOut(copy, out, size);
}

DWORD WINAPI GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size) {
  return SamePathIfExists(longPath, shortPath, size);
}

DWORD WINAPI GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size) {
  return SamePathIfExists(shortPath, longPath, size);
}

}  // extern "C"
