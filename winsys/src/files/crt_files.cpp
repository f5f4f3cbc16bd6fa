// The C runtime's file functions under their Windows names: low-level
// descriptors and FILE streams over winsys files, so sharing, faults and
// times follow the same rules as CreateFileW.
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "file_state.h"
#include "winsys/crt.h"

namespace {

using winsys::files::File;

struct CrtFile {
  std::shared_ptr<File> file;
  bool text = false;
  bool append = false;
};

struct CrtTable {
  std::mutex lock;
  std::map<int, std::shared_ptr<CrtFile>> fds;
};
CrtTable& CrtFiles() {
  static CrtTable* t = new CrtTable;
  return *t;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NEGATIVE_SEEK: return EINVAL;
    default: return EINVAL;
  }
}

int SetErrno(int e) {
  errno = e;
  return -1;
}

// Opens with the _open flags; null with errno set on failure.
std::shared_ptr<CrtFile> OpenCrt(std::u16string_view path, int oflag, int pmode, bool defaultText) {
  int mode = oflag & (_O_RDONLY | _O_WRONLY | _O_RDWR);
  if (mode == (_O_WRONLY | _O_RDWR) || ((oflag & _O_TEXT) && (oflag & _O_BINARY))) {
    errno = EINVAL;
    return nullptr;
  }
  DWORD access = mode == _O_RDONLY ? GENERIC_READ : mode == _O_WRONLY ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition;
  if (oflag & _O_CREAT) {
    if (oflag & _O_EXCL) disposition = CREATE_NEW;
    else if (oflag & _O_TRUNC) disposition = CREATE_ALWAYS;
    else disposition = OPEN_ALWAYS;
  } else {
    disposition = (oflag & _O_TRUNC) ? TRUNCATE_EXISTING : OPEN_EXISTING;
    if ((oflag & _O_TRUNC) && mode == _O_RDONLY) access |= GENERIC_WRITE;
  }
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if ((oflag & _O_CREAT) && !(pmode & _S_IWRITE)) flags |= FILE_ATTRIBUTE_READONLY;
  if (oflag & _O_TEMPORARY) {
    flags |= FILE_FLAG_DELETE_ON_CLOSE;
    share |= FILE_SHARE_DELETE;
  }
  if (oflag & _O_SHORT_LIVED) flags |= FILE_ATTRIBUTE_TEMPORARY;
  DWORD error = 0;
  auto f = winsys::files::OpenFile(path, access, share, disposition, flags, &error, "_wopen");
  if (!f) {
    errno = ErrnoOf(error);
    return nullptr;
  }
  auto c = std::make_shared<CrtFile>();
  c->file = std::move(f);
  c->text = (oflag & _O_TEXT) || (defaultText && !(oflag & _O_BINARY));
  c->append = (oflag & _O_APPEND) != 0;
  return c;
}

int CrtRead(CrtFile& c, void* buffer, unsigned n) {
  if (!buffer && n) return SetErrno(EINVAL);
  File& f = *c.file;
  DWORD got = 0, error = 0;
  if (!c.text) {
    if (!winsys::files::ReadAt(f, buffer, n, nullptr, &got, &error)) return SetErrno(error == ERROR_ACCESS_DENIED ? EBADF : ErrnoOf(error));
    return static_cast<int>(got);
  }
  // Text mode: CR LF becomes LF and Ctrl+Z ends the file.
  uint64_t start;
  {
    std::lock_guard<std::mutex> g(f.lock);
    start = f.position;
  }
  std::vector<char> raw(n);
  if (!winsys::files::ReadAt(f, raw.data(), n, &start, &got, &error)) return SetErrno(error == ERROR_ACCESS_DENIED ? EBADF : ErrnoOf(error));
  char* out = static_cast<char*>(buffer);
  unsigned produced = 0;
  DWORD used = 0;
  while (used < got) {
    char b = raw[used];
    if (b == 0x1A) break;
    if (b == '\r') {
      char next = 0;
      DWORD more = 0;
      if (used + 1 < got) {
        next = raw[used + 1];
        more = 1;
      } else {
        uint64_t at = start + got;
        winsys::files::ReadAt(f, &next, 1, &at, &more, &error);
      }
      if (more && next == '\n') {
        out[produced++] = '\n';
        used += 2;
        continue;
      }
    }
    out[produced++] = b;
    ++used;
  }
  std::lock_guard<std::mutex> g(f.lock);
  f.position = start + used;
  return static_cast<int>(produced);
}

int CrtWrite(CrtFile& c, const void* buffer, unsigned n) {
  if (!buffer && n) return SetErrno(EINVAL);
  File& f = *c.file;
  if (c.append) {
    struct stat st;
    std::lock_guard<std::mutex> g(f.lock);
    if (fstat(f.fd, &st) == 0) f.position = static_cast<uint64_t>(st.st_size);
  }
  const char* in = static_cast<const char*>(buffer);
  std::vector<char> converted;
  if (c.text) {
    converted.reserve(n + n / 8);
    for (unsigned i = 0; i < n; ++i) {
      if (in[i] == '\n') converted.push_back('\r');
      converted.push_back(in[i]);
    }
    in = converted.data();
  }
  DWORD total = c.text ? static_cast<DWORD>(converted.size()) : n;
  DWORD done = 0, error = 0;
  if (!winsys::files::WriteAt(f, in, total, nullptr, &done, &error, "_write")) return SetErrno(error == ERROR_ACCESS_DENIED ? EBADF : ErrnoOf(error));
  return static_cast<int>(n);
}

long long CrtSeek(CrtFile& c, long long offset, int origin) {
  File& f = *c.file;
  std::lock_guard<std::mutex> g(f.lock);
  long long base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<long long>(f.position); break;
    case SEEK_END: {
      struct stat st;
      if (fstat(f.fd, &st) != 0) return SetErrno(EBADF);
      base = st.st_size;
      break;
    }
    default: return SetErrno(EINVAL);
  }
  long long target = base + offset;
  if (target < 0) return SetErrno(EINVAL);
  f.position = static_cast<uint64_t>(target);
  return target;
}

std::shared_ptr<CrtFile> Lookup(int fd) {
  CrtTable& t = CrtFiles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.fds.find(fd);
  return it == t.fds.end() ? nullptr : it->second;
}

int AddFd(std::shared_ptr<CrtFile> c) {
  CrtTable& t = CrtFiles();
  std::lock_guard<std::mutex> g(t.lock);
  int fd = 3;  // the lowest free descriptor after the standard streams
  for (auto& [k, v] : t.fds) {
    if (k != fd) break;
    ++fd;
  }
  t.fds[fd] = std::move(c);
  return fd;
}

// FILE streams: a cookie stream over a CrtFile.
ssize_t CookieRead(void* cookie, char* buf, size_t size) {
  auto* c = static_cast<std::shared_ptr<CrtFile>*>(cookie);
  unsigned n = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<unsigned>(size);
  return CrtRead(**c, buf, n);
}
ssize_t CookieWrite(void* cookie, const char* buf, size_t size) {
  auto* c = static_cast<std::shared_ptr<CrtFile>*>(cookie);
  unsigned n = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<unsigned>(size);
  int r = CrtWrite(**c, buf, n);
  return r < 0 ? 0 : r;
}
int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<std::shared_ptr<CrtFile>*>(cookie);
  long long r = CrtSeek(**c, *offset, whence);
  if (r < 0) return -1;
  *offset = r;
  return 0;
}
int CookieClose(void* cookie) {
  delete static_cast<std::shared_ptr<CrtFile>*>(cookie);
  return 0;
}

// Parses a Windows fopen mode; false for a mode the C runtime refuses.
bool ParseMode(const WCHAR* mode, int* oflag, const char** hostMode) {
  if (!mode) return false;
  while (*mode == u' ') ++mode;
  int flag;
  switch (*mode) {
    case u'r': flag = _O_RDONLY; break;
    case u'w': flag = _O_WRONLY | _O_CREAT | _O_TRUNC; break;
    case u'a': flag = _O_WRONLY | _O_CREAT | _O_APPEND; break;
    default: return false;
  }
  bool plus = false, translation = false, exclusive = false;
  for (++mode; *mode; ++mode) {
    switch (*mode) {
      case u'+':
        if (plus) return false;
        plus = true;
        flag = (flag & ~(_O_WRONLY | _O_RDONLY)) | _O_RDWR;
        break;
      case u'b':
      case u't':
        if (translation) return false;
        translation = true;
        flag |= *mode == u'b' ? _O_BINARY : _O_TEXT;
        break;
      case u'x':
        if (!(flag & _O_TRUNC) || exclusive) return false;
        exclusive = true;
        flag |= _O_EXCL;
        break;
      case u'D': flag |= _O_TEMPORARY; break;
      case u'T': flag |= _O_SHORT_LIVED; break;
      case u'R': flag |= _O_RANDOM; break;
      case u'S': flag |= _O_SEQUENTIAL; break;
      case u'N': flag |= _O_NOINHERIT; break;
      case u'c':
      case u'n':
      case u' ': break;
      default: return false;  // including ",ccs=": encoded streams are not provided
    }
  }
  *oflag = flag;
  *hostMode = plus ? "r+" : (flag & _O_WRONLY) ? "w" : "r";
  return true;
}

}  // namespace

FILE* _wfopen(const WCHAR* filename, const WCHAR* mode) {
  try {
    int oflag;
    const char* hostMode;
    if (!filename || !ParseMode(mode, &oflag, &hostMode)) {
      errno = EINVAL;
      return nullptr;
    }
    auto c = OpenCrt(filename, oflag, _S_IREAD | _S_IWRITE, true);
    if (!c) return nullptr;
    auto* cookie = new std::shared_ptr<CrtFile>(std::move(c));
    cookie_io_functions_t io{CookieRead, CookieWrite, CookieSeek, CookieClose};
    FILE* fp = fopencookie(cookie, hostMode, io);
    if (!fp) {
      delete cookie;
      errno = ENOMEM;
    }
    return fp;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return nullptr;
  }
}

errno_t _wfopen_s(FILE** stream, const WCHAR* filename, const WCHAR* mode) {
  if (!stream) return EINVAL;
  *stream = _wfopen(filename, mode);
  return *stream ? 0 : errno;
}

int _wopen(const WCHAR* filename, int oflag, int pmode) {
  try {
    if (!filename) return SetErrno(EINVAL);
    auto c = OpenCrt(filename, oflag, pmode, true);
    if (!c) return -1;
    return AddFd(std::move(c));
  } catch (const std::bad_alloc&) {
    return SetErrno(ENOMEM);
  }
}

int _open(const char* filename, int oflag, int pmode) {
  if (!filename) return SetErrno(EINVAL);
  // The narrow name is in the ANSI code page.
  int n = MultiByteToWideChar(CP_ACP, 0, filename, -1, nullptr, 0);
  if (n <= 0) return SetErrno(EINVAL);
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, filename, -1, wide.data(), n);
  return _wopen(wide.data(), oflag, pmode);
}

int _read(int fd, void* buffer, unsigned int count) {
  if (fd >= 0 && fd <= 2) return static_cast<int>(read(fd, buffer, count));
  auto c = Lookup(fd);
  if (!c) return SetErrno(EBADF);
  try {
    return CrtRead(*c, buffer, count > 0x7FFFFFFFu ? 0x7FFFFFFFu : count);
  } catch (const std::bad_alloc&) {
    return SetErrno(ENOMEM);
  }
}

int _write(int fd, const void* buffer, unsigned int count) {
  if (fd >= 0 && fd <= 2) return static_cast<int>(write(fd, buffer, count));
  auto c = Lookup(fd);
  if (!c) return SetErrno(EBADF);
  try {
    return CrtWrite(*c, buffer, count > 0x7FFFFFFFu ? 0x7FFFFFFFu : count);
  } catch (const std::bad_alloc&) {
    return SetErrno(ENOMEM);
  }
}

long long _lseeki64(int fd, long long offset, int origin) {
  auto c = Lookup(fd);
  if (!c) return SetErrno(EBADF);
  return CrtSeek(*c, offset, origin);
}

long _lseek(int fd, long offset, int origin) {
  auto c = Lookup(fd);
  if (!c) return SetErrno(EBADF);
  long long r = CrtSeek(*c, offset, origin);
  if (r > 0x7FFFFFFF) return SetErrno(EINVAL);
  return static_cast<long>(r);
}

long _filelength(int fd) {
  auto c = Lookup(fd);
  if (!c) return SetErrno(EBADF);
  struct stat st;
  if (fstat(c->file->fd, &st) != 0) return SetErrno(EBADF);
  return static_cast<long>(st.st_size);
}

int _close(int fd) {
  std::shared_ptr<CrtFile> dropped;
  CrtTable& t = CrtFiles();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.fds.find(fd);
  if (it == t.fds.end()) return SetErrno(EBADF);
  dropped = std::move(it->second);
  t.fds.erase(it);
  // A failed close (the last write-back refused) still frees the descriptor.
  DWORD error = 0;
  if (winsys::sim::Faulted("_close", &error)) return SetErrno(ErrnoOf(error));
  return 0;
}

int _wunlink(const WCHAR* filename) {
  if (!filename) return SetErrno(EINVAL);
  if (!DeleteFileW(filename)) return SetErrno(ErrnoOf(GetLastError()));
  return 0;
}

int _wremove(const WCHAR* filename) { return _wunlink(filename); }

int _wrename(const WCHAR* oldname, const WCHAR* newname) {
  if (!oldname || !newname) return SetErrno(EINVAL);
  if (!MoveFileExW(oldname, newname, MOVEFILE_COPY_ALLOWED)) {
    DWORD e = GetLastError();
    return SetErrno(e == ERROR_ALREADY_EXISTS ? EACCES : ErrnoOf(e));
  }
  return 0;
}

int _waccess(const WCHAR* path, int mode) {
  if (!path || (mode & ~6)) return SetErrno(EINVAL);
  DWORD attrs = GetFileAttributesW(path);
  if (attrs == INVALID_FILE_ATTRIBUTES) return SetErrno(ENOENT);
  if ((mode & 2) && (attrs & FILE_ATTRIBUTE_READONLY) && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return SetErrno(EACCES);
  return 0;
}

namespace {
winsys::internal::ResetHook g_resetCrtFiles([] {
  CrtTable& t = CrtFiles();
  std::map<int, std::shared_ptr<CrtFile>> dropped;
  std::lock_guard<std::mutex> g(t.lock);
  dropped.swap(t.fds);
});
}  // namespace
