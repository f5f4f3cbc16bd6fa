// The C runtime's wide file functions: descriptors, streams, text and binary modes.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif
#include <errno.h>
#include <stdio.h>

#include <string>

#include "check.h"

namespace conf_files_crt {

namespace {

typedef std::basic_string<WCHAR> wstr;

wstr In(const WCHAR* name) { return wstr(conf_Folder()) + name; }

std::string RawBytes(const wstr& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[256];
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf, &got, nullptr);
  CloseHandle(h);
  return std::string(buf, got);
}

}  // namespace

CONF_TEST(CrtFiles, BinaryDescriptors) {
  wstr path = In(TEXT("crt.bin"));
  int fd = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  CHECK(fd >= 3);
  CHECK_EQ(_write(fd, "line1\nline2\n", 12), 12);
  CHECK_EQ(_lseek(fd, 0, SEEK_END), 12L);
  CHECK_EQ(_lseek(fd, 6, SEEK_SET), 6L);
  char buf[16] = {};
  CHECK_EQ(_read(fd, buf, sizeof buf), 6);
  CHECK_MEM(buf, "line2\n", 6);
  CHECK_EQ(_read(fd, buf, sizeof buf), 0);
  CHECK_EQ(_lseek(fd, -1, SEEK_SET), -1L);
  CHECK_EQ(errno, EINVAL);
  CHECK_EQ(_close(fd), 0);
  CHECK_EQ(_close(fd), -1);
  CHECK_EQ(errno, EBADF);
  CHECK(RawBytes(path) == "line1\nline2\n");

  // _O_EXCL refuses an existing file; a missing one without _O_CREAT is ENOENT.
  CHECK_EQ(_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, _S_IWRITE), -1);
  CHECK_EQ(errno, EEXIST);
  CHECK_EQ(_wopen(In(TEXT("none.bin")).c_str(), _O_RDONLY | _O_BINARY), -1);
  CHECK_EQ(errno, ENOENT);
  // _O_TRUNC empties, _O_APPEND writes at the end whatever the position.
  fd = _wopen(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
  CHECK_EQ(_write(fd, "ab", 2), 2);
  _close(fd);
  fd = _wopen(path.c_str(), _O_RDWR | _O_APPEND | _O_BINARY);
  _lseek(fd, 0, SEEK_SET);
  CHECK_EQ(_write(fd, "cd", 2), 2);
  _close(fd);
  CHECK(RawBytes(path) == "abcd");
}

CONF_TEST(CrtFiles, TextModeTranslatesLineEnds) {
  wstr path = In(TEXT("crt.txt"));
  int fd = _wopen(path.c_str(), _O_CREAT | _O_WRONLY | _O_TEXT, _S_IREAD | _S_IWRITE);
  CHECK_EQ(_write(fd, "a\nb\n", 4), 4);
  _close(fd);
  CHECK(RawBytes(path) == "a\r\nb\r\n");
  fd = _wopen(path.c_str(), _O_RDONLY | _O_TEXT);
  char buf[16] = {};
  CHECK_EQ(_read(fd, buf, sizeof buf), 4);
  CHECK_MEM(buf, "a\nb\n", 4);
  _close(fd);

  // A lone CR stays; Ctrl+Z ends a text file.
  FILE* f = _wfopen(path.c_str(), TEXT("wb"));
  CHECK(f != nullptr);
  fwrite("x\ry\r\nz\x1Arest", 1, 11, f);
  fclose(f);
  f = _wfopen(path.c_str(), TEXT("rt"));
  CHECK(f != nullptr);
  size_t n = fread(buf, 1, sizeof buf, f);
  CHECK_EQ(n, (size_t)5);
  CHECK_MEM(buf, "x\ry\nz", 5);
  fclose(f);
}

CONF_TEST(CrtFiles, StreamModes) {
  wstr path = In(TEXT("stream.bin"));
  FILE* f = nullptr;
  CHECK_EQ(_wfopen_s(&f, path.c_str(), TEXT("r")), ENOENT);
  CHECK(f == nullptr);
  f = _wfopen(path.c_str(), TEXT("w+b"));
  CHECK(f != nullptr);
  CHECK_EQ(fputs("12345", f) >= 0, true);
  CHECK_EQ(fseek(f, 1, SEEK_SET), 0);
  char buf[8] = {};
  CHECK_EQ(fread(buf, 1, 2, f), (size_t)2);
  CHECK_MEM(buf, "23", 2);
  CHECK_EQ(ftell(f), 3L);
  fclose(f);

  f = _wfopen(path.c_str(), TEXT("ab"));
  fputs("67", f);
  fclose(f);
  CHECK(RawBytes(path) == "1234567");

  f = _wfopen(path.c_str(), TEXT("r+b"));
  fputs("X", f);
  fclose(f);
  CHECK(RawBytes(path) == "X234567");

  // "w" empties the file.
  f = _wfopen(path.c_str(), TEXT("wb"));
  fclose(f);
  CHECK(RawBytes(path) == "");
}

CONF_TEST(CrtFiles, NamesAccessRenameUnlink) {
  wstr a = In(TEXT("one.txt")), b = In(TEXT("two.txt"));
  FILE* f = _wfopen(a.c_str(), TEXT("wb"));
  fclose(f);
  CHECK_EQ(_waccess(a.c_str(), 0), 0);
  CHECK_EQ(_waccess(a.c_str(), 6), 0);
  CHECK_EQ(_waccess(b.c_str(), 0), -1);
  CHECK_EQ(errno, ENOENT);
  SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_READONLY);
  CHECK_EQ(_waccess(a.c_str(), 2), -1);
  CHECK_EQ(errno, EACCES);
  CHECK_EQ(_wunlink(a.c_str()), -1);
  CHECK_EQ(errno, EACCES);
  SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_NORMAL);

  CHECK_EQ(_wrename(a.c_str(), b.c_str()), 0);
  CHECK_EQ(_waccess(a.c_str(), 0), -1);
  f = _wfopen(a.c_str(), TEXT("wb"));
  fclose(f);
  CHECK_EQ(_wrename(a.c_str(), b.c_str()), -1);
  CHECK_EQ_AS("crt.rename_over_existing_errno", errno, EACCES);
  CHECK_EQ(_wunlink(a.c_str()), 0);
  CHECK_EQ(_wremove(b.c_str()), 0);
  CHECK_EQ(_wremove(b.c_str()), -1);
  CHECK_EQ(errno, ENOENT);
}

}  // namespace conf_files_crt
