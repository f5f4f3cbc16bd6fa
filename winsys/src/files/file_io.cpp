// CreateFileW and the calls on an open file handle.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "file_state.h"

namespace winsys::files {
namespace {

constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | MAXIMUM_ALLOWED;
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | MAXIMUM_ALLOWED;
constexpr DWORD kAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::shared_ptr<File> Fail(DWORD* error, DWORD code) {
  *error = code;
  return nullptr;
}

// The NUL device: any number of opens, writes vanish, reads find the end.
std::shared_ptr<File> OpenNul(DWORD access) {
  auto f = std::make_shared<File>();
  f->host = "NUL";
  f->read = (access & kReadRights) != 0;
  f->write = (access & (kWriteRights | FILE_APPEND_DATA)) != 0;
  f->fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  return f->fd < 0 ? nullptr : f;
}

}  // namespace

std::shared_ptr<File> OpenFile(std::u16string_view path, DWORD access, DWORD share, DWORD disposition,
                               DWORD flags, DWORD* error, const char* function) {
  std::u16string windowsPath(path);
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(error, ERROR_INVALID_PARAMETER);
  if (DeviceAnswer(path, error)) {
    if (*error) return nullptr;
    if (auto nul = OpenNul(access)) return nul;
    return Fail(error, ERROR_GEN_FAILURE);
  }
  std::string host;
  if (!Resolve(windowsPath.c_str(), host, error)) return nullptr;
  const bool wantRead = (access & kReadRights) != 0;
  const bool wantWrite = (access & (kWriteRights | FILE_APPEND_DATA)) != 0;
  const bool deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  const bool wantDelete = (access & (DELETE | GENERIC_ALL)) != 0 || deleteOnClose;
  if (disposition == TRUNCATE_EXISTING && !(access & kWriteRights)) return Fail(error, ERROR_INVALID_PARAMETER);

  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    if (disposition == CREATE_NEW) return Fail(error, ERROR_FILE_EXISTS);
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)
      return Fail(error, ERROR_ACCESS_DENIED);
  }
  if (disposition == CREATE_NEW && exists) return Fail(error, ERROR_FILE_EXISTS);
  if ((disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) && !exists)
    return Fail(error, MissingError(host));
  if (!exists && MissingError(host) == ERROR_PATH_NOT_FOUND) return Fail(error, ERROR_PATH_NOT_FOUND);

  const bool truncate = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  if (exists && !S_ISDIR(st.st_mode)) {
    DWORD attrs = AttributesOf(host, st);
    if ((attrs & FILE_ATTRIBUTE_READONLY) && (wantWrite || truncate || deleteOnClose))
      return Fail(error, ERROR_ACCESS_DENIED);
    if (disposition == CREATE_ALWAYS) {
      DWORD keep = attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
      if ((flags & keep) != keep) return Fail(error, ERROR_ACCESS_DENIED);
    }
  }
  if ((wantWrite || !exists || truncate) && sim::Faulted(function, error, "file.create_for_write")) return nullptr;

  auto f = std::make_shared<File>();
  f->host = host;
  f->read = wantRead;
  f->write = wantWrite;
  f->appendOnly = (access & FILE_APPEND_DATA) && !(access & kWriteRights);
  f->del = wantDelete;
  f->share = share & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  bool created = false;
  if (exists && S_ISDIR(st.st_mode)) {
    f->fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    f->directory = true;
  } else if (exists) {
    f->fd = open(host.c_str(), ((wantWrite || truncate) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  } else {
    f->fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f->fd < 0 && errno == EEXIST) return Fail(error, disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    created = true;
  }
  if (f->fd < 0) return Fail(error, ErrnoToError(errno));
  if (fstat(f->fd, &st) != 0) return Fail(error, ErrnoToError(errno));
  f->id = IdOf(st);
  if (!RegisterOpen(f.get())) {
    if (created) unlink(host.c_str());
    return Fail(error, ERROR_SHARING_VIOLATION);
  }
  f->deleteOnClose = deleteOnClose;
  if (created || truncate) {
    if (truncate && ftruncate(f->fd, 0) != 0) return Fail(error, ErrnoToError(errno));
    uint64_t now = internal::NowFileTime();
    if (created) SetCreationTime(f->id, now);
    StampWrite(f->fd);
    DWORD attrs = (flags & kAttributeBits) | FILE_ATTRIBUTE_ARCHIVE;
    SetAttributes(host, st, attrs);
  }
  *error = (exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS : 0;
  return f;
}

bool ReadAt(File& f, void* buffer, DWORD n, const uint64_t* offset, DWORD* done, DWORD* error) {
  *done = 0;
  if (f.directory) {
    *error = ERROR_INVALID_FUNCTION;
    return false;
  }
  if (!f.read) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  std::lock_guard<std::mutex> g(f.lock);
  uint64_t pos = offset ? *offset : f.position;
  char* out = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < n) {
    ssize_t r = pread(f.fd, out + total, n - total, static_cast<off_t>(pos + total));
    if (r < 0) {
      if (errno == EINTR) continue;
      *error = ErrnoToError(errno);
      return false;
    }
    if (r == 0) break;
    total += static_cast<DWORD>(r);
  }
  f.position = pos + total;
  *done = total;
  return true;
}

bool WriteAt(File& f, const void* buffer, DWORD n, const uint64_t* offset, DWORD* done, DWORD* error,
             const char* function) {
  *done = 0;
  if (f.directory) {
    *error = ERROR_INVALID_FUNCTION;
    return false;
  }
  if (!f.write) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  if (sim::Faulted(function, error, "file.write")) return false;
  std::lock_guard<std::mutex> g(f.lock);
  uint64_t pos = offset ? *offset : f.position;
  if (f.appendOnly) {
    struct stat st;
    if (fstat(f.fd, &st) == 0) pos = static_cast<uint64_t>(st.st_size);
  }
  const char* in = static_cast<const char*>(buffer);
  DWORD total = 0;
  while (total < n) {
    ssize_t w = pwrite(f.fd, in + total, n - total, static_cast<off_t>(pos + total));
    if (w < 0) {
      if (errno == EINTR) continue;
      *error = ErrnoToError(errno);
      if (total) StampWrite(f.fd);
      f.position = pos + total;
      *done = total;
      return false;
    }
    total += static_cast<DWORD>(w);
  }
  if (n) StampWrite(f.fd);
  f.position = pos + total;
  *done = total;
  return true;
}

}  // namespace winsys::files

using winsys::files::File;

namespace {

std::shared_ptr<File> FileOf(HANDLE h) {
  auto f = winsys::internal::LookupHandleAs<File>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

BOOL FailWith(DWORD e) {
  SetLastError(e);
  return FALSE;
}

bool FileSize(File& f, uint64_t* size) {
  struct stat st;
  if (fstat(f.fd, &st) != 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

// Moves the file position; false with the last error set.
bool Seek(File& f, int64_t distance, DWORD method, uint64_t* result, uint64_t limit = ~uint64_t(0)) {
  std::lock_guard<std::mutex> g(f.lock);
  int64_t base;
  switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = static_cast<int64_t>(f.position); break;
    case FILE_END: {
      uint64_t size;
      if (!FileSize(f, &size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
      }
      base = static_cast<int64_t>(size);
      break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return false;
  }
  int64_t target = base + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  if (static_cast<uint64_t>(target) > limit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  f.position = static_cast<uint64_t>(target);
  *result = f.position;
  return true;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD flags, HANDLE) {
  DWORD error = 0;
  try {
    auto f = winsys::files::OpenFile(name ? std::u16string_view(name) : std::u16string_view(), access, share,
                                     disposition, flags, &error);
    if (!f) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE h = winsys::internal::AddHandle(std::move(f));
    SetLastError(error);
    return h;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL WINAPI ReadFile(HANDLE h, LPVOID buffer, DWORD n, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read) *read = 0;
  auto f = FileOf(h);
  if (!f) return FALSE;
  if (!buffer && n) return FailWith(ERROR_INVALID_USER_BUFFER);
  uint64_t offset = 0;
  if (overlapped) offset = (uint64_t(overlapped->u.s.OffsetHigh) << 32) | overlapped->u.s.Offset;
  DWORD done = 0, error = 0;
  bool ok = winsys::files::ReadAt(*f, buffer, n, overlapped ? &offset : nullptr, &done, &error);
  if (read) *read = done;
  if (overlapped) overlapped->InternalHigh = done;
  if (!ok) return FailWith(error);
  if (overlapped && n && !done) return FailWith(ERROR_HANDLE_EOF);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE h, LPCVOID buffer, DWORD n, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto f = FileOf(h);
  if (!f) return FALSE;
  if (!buffer && n) return FailWith(ERROR_INVALID_USER_BUFFER);
  uint64_t offset = 0;
  if (overlapped) offset = (uint64_t(overlapped->u.s.OffsetHigh) << 32) | overlapped->u.s.Offset;
  DWORD done = 0, error = 0;
  bool ok = winsys::files::WriteAt(*f, buffer, n, overlapped ? &offset : nullptr, &done, &error);
  if (written) *written = done;
  if (overlapped) overlapped->InternalHigh = done;
  if (!ok) return FailWith(error);
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE h, LONG distance, PLONG high, DWORD method) {
  auto f = FileOf(h);
  if (!f) return INVALID_SET_FILE_POINTER;
  int64_t d = high ? static_cast<int64_t>((uint64_t(uint32_t(*high)) << 32) | uint32_t(distance)) : distance;
  uint64_t result;
  // Without a high part the new position must fit the 32-bit answer.
  if (!Seek(*f, d, method, &result, high ? ~uint64_t(0) : 0xFFFFFFFEull)) return INVALID_SET_FILE_POINTER;
  if (high) *high = static_cast<LONG>(result >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(result);
}

BOOL WINAPI SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  uint64_t result;
  if (!Seek(*f, distance.QuadPart, method, &result)) return FALSE;
  if (newPosition) newPosition->QuadPart = static_cast<LONGLONG>(result);
  return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE h) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  if (!f->write || f->directory) return FailWith(ERROR_ACCESS_DENIED);
  std::lock_guard<std::mutex> g(f->lock);
  if (ftruncate(f->fd, static_cast<off_t>(f->position)) != 0) return FailWith(winsys::files::ErrnoToError(errno));
  winsys::files::StampWrite(f->fd);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE h) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  if (!f->write) return FailWith(ERROR_ACCESS_DENIED);
  return TRUE;  // every write already reached the host file
}

DWORD WINAPI GetFileSize(HANDLE h, LPDWORD high) {
  auto f = FileOf(h);
  if (!f) return INVALID_FILE_SIZE;
  uint64_t size;
  if (!FileSize(*f, &size)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (high) *high = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

BOOL WINAPI GetFileSizeEx(HANDLE h, PLARGE_INTEGER size) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  uint64_t s;
  if (!size) return FailWith(ERROR_INVALID_PARAMETER);
  if (!FileSize(*f, &s)) return FailWith(ERROR_INVALID_HANDLE);
  size->QuadPart = static_cast<LONGLONG>(s);
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE h) {
  auto f = FileOf(h);
  if (!f) return FILE_TYPE_UNKNOWN;
  SetLastError(NO_ERROR);
  return FILE_TYPE_DISK;
}

BOOL WINAPI GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailWith(ERROR_INVALID_HANDLE);
  auto put = [](LPFILETIME out, uint64_t t) {
    if (!out) return;
    out->dwLowDateTime = static_cast<DWORD>(t);
    out->dwHighDateTime = static_cast<DWORD>(t >> 32);
  };
  put(creation, winsys::files::CreationTime(f->id, st));
  put(access, winsys::files::ToFileTime(st.st_atim));
  put(write, winsys::files::ToFileTime(st.st_mtim));
  return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* access, const FILETIME* write) {
  auto f = FileOf(h);
  if (!f) return FALSE;
  if (!f->write && !f->directory) return FailWith(ERROR_ACCESS_DENIED);
  auto value = [](const FILETIME* t) { return (uint64_t(t->dwHighDateTime) << 32) | t->dwLowDateTime; };
  // 0 and all-ones leave a time as it is.
  auto given = [&](const FILETIME* t) { return t && value(t) != 0 && value(t) != ~uint64_t(0); };
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = times[1].tv_sec = 0;
  if (given(access)) times[0] = winsys::files::ToTimespec(value(access));
  if (given(write)) times[1] = winsys::files::ToTimespec(value(write));
  if (futimens(f->fd, times) != 0) return FailWith(winsys::files::ErrnoToError(errno));
  if (given(creation)) winsys::files::SetCreationTime(f->id, value(creation));
  return TRUE;
}

}  // extern "C"
