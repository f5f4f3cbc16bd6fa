// Files: dispositions and their errors, sharing, attributes, folders, moves and copies.
#include <string>
#include <vector>

#include "check.h"

namespace conf_files {

namespace {

typedef std::basic_string<WCHAR> wstr;

wstr In(const WCHAR* name) { return wstr(conf_Folder()) + name; }

// Makes a file with the given bytes (text without its NUL).
void MakeFile(const wstr& path, const char* bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  CHECK(WriteFile(h, bytes, (DWORD)strlen(bytes), &written, nullptr));
  CHECK_EQ(written, (DWORD)strlen(bytes));
  CloseHandle(h);
}

DWORD SizeOf(const wstr& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return INVALID_FILE_SIZE;
  DWORD size = GetFileSize(h, nullptr);
  CloseHandle(h);
  return size;
}

std::string ReadAll(const wstr& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[256];
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf, &got, nullptr);
  CloseHandle(h);
  return std::string(buf, got);
}

bool Exists(const wstr& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CONF_TEST(Files, DispositionsAndTheirErrors) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;      // last error after the call (checked when `checkError`)
    bool checkError;  // Windows documents the last error of this case
    DWORD sizeAfter;  // size of the file after the call (existing file holds 5 bytes)
  } cases[] = {
      {CREATE_NEW, false, true, 0, false, 0},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, true, 5},
      {CREATE_ALWAYS, false, true, 0, true, 0},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, 0},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, true, INVALID_FILE_SIZE},
      {OPEN_EXISTING, true, true, 0, false, 5},
      {OPEN_ALWAYS, false, true, 0, true, 0},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, 5},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, true, INVALID_FILE_SIZE},
      {TRUNCATE_EXISTING, true, true, 0, false, 0},
  };
  int i = 0;
  for (const auto& c : cases) {
    wstr path = In(TEXT("disp.bin"));
    DeleteFileW(path.c_str());
    if (c.exists) MakeFile(path, "12345");
    SetLastError(0xDEAD);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    DWORD error = GetLastError();
    CHECK_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (c.checkError) CHECK_EQ(error, c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    CHECK_EQ(SizeOf(path), c.sizeAfter);
    if (h == INVALID_HANDLE_VALUE && c.opens) printf("  case %d\n", i);
    ++i;
  }
}

CONF_TEST(Files, MissingFolderIsPathNotFound) {
  const DWORD dispositions[] = {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS};
  for (DWORD d : dispositions) {
    HANDLE h = CreateFileW(In(TEXT("nowhere\\x.bin")).c_str(), GENERIC_WRITE, 0, nullptr, d, 0, nullptr);
    CHECK(h == INVALID_HANDLE_VALUE);
    CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
  }
  SetLastError(0);
  CHECK_EQ(GetFileAttributesW(In(TEXT("nowhere\\x.bin")).c_str()), INVALID_FILE_ATTRIBUTES);
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
  CHECK_EQ(GetFileAttributesW(In(TEXT("x.bin")).c_str()), INVALID_FILE_ATTRIBUTES);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
  CHECK_EQ(GetFileAttributesW(conf_Folder()) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
}

CONF_TEST(Files, ReadWriteSeekAndSize) {
  wstr path = In(TEXT("rw.bin"));
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD n = 99;
  CHECK(WriteFile(h, "hello world", 11, &n, nullptr));
  CHECK_EQ(n, (DWORD)11);
  CHECK_EQ(GetFileSize(h, nullptr), (DWORD)11);
  LARGE_INTEGER size;
  CHECK(GetFileSizeEx(h, &size));
  CHECK_EQ(size.QuadPart, (LONGLONG)11);

  // Reading from the middle, then at the end: success with 0 bytes.
  CHECK_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), (DWORD)6);
  char buf[32] = {};
  CHECK(ReadFile(h, buf, sizeof buf, &n, nullptr));
  CHECK_EQ(n, (DWORD)5);
  CHECK_MEM(buf, "world", 5);
  CHECK(ReadFile(h, buf, sizeof buf, &n, nullptr));
  CHECK_EQ(n, (DWORD)0);

  // Before the start is refused and leaves the position alone.
  SetLastError(0);
  CHECK_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  CHECK_LASTERROR(ERROR_NEGATIVE_SEEK);
  CHECK_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), (DWORD)11);

  // Writing past the end fills the gap with zeros.
  CHECK_EQ(SetFilePointer(h, 2, nullptr, FILE_END), (DWORD)13);
  CHECK(WriteFile(h, "!", 1, &n, nullptr));
  CHECK_EQ(GetFileSize(h, nullptr), (DWORD)14);
  LARGE_INTEGER to, now;
  to.QuadPart = 11;
  CHECK(SetFilePointerEx(h, to, &now, FILE_BEGIN));
  CHECK_EQ(now.QuadPart, (LONGLONG)11);
  CHECK(ReadFile(h, buf, 3, &n, nullptr));
  CHECK_MEM(buf, "\0\0!", 3);

  // SetEndOfFile cuts at the position.
  CHECK_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), (DWORD)5);
  CHECK(SetEndOfFile(h));
  CHECK_EQ(GetFileSize(h, nullptr), (DWORD)5);
  CHECK(FlushFileBuffers(h));
  CHECK(CloseHandle(h));
  CHECK(ReadAll(path) == "hello");
}

CONF_TEST(Files, AccessRightsOfTheHandle) {
  wstr path = In(TEXT("access.bin"));
  MakeFile(path, "abc");
  HANDLE r = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD n = 7;
  CHECK(!WriteFile(r, "x", 1, &n, nullptr));
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CHECK_EQ(n, (DWORD)0);
  CHECK(!SetEndOfFile(r));
  CHECK_LASTERROR_AS("files.set_end_on_read_only_handle", ERROR_ACCESS_DENIED);
  CloseHandle(r);
  HANDLE w = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  char c;
  CHECK(!ReadFile(w, &c, 1, &n, nullptr));
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CloseHandle(w);
  CHECK(!CloseHandle(w));
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
}

CONF_TEST(Files, ShareModesBetweenOpenHandles) {
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  } cases[] = {
      {R, SR, R, SR, true},           {R, 0, R, SR | SW, false},     {R, SR, W, SR | SW, false},
      {R, SR | SW, W, SR, true},     {R, SR | SW, W, SR | SW, true}, {W, SR, R, SR, false},
      {W, SR, R, SR | SW, true},      {W, 0, R, SR | SW, false},      {R | W, SR | SW, R | W, SR | SW, true},
      {0, 0, R | W, SR | SW, true},
  };
  wstr path = In(TEXT("shared.bin"));
  MakeFile(path, "data");
  for (const auto& c : cases) {
    HANDLE a = CreateFileW(path.c_str(), c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK(a != INVALID_HANDLE_VALUE);
    HANDLE b = CreateFileW(path.c_str(), c.access2, c.share2, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK_EQ(b != INVALID_HANDLE_VALUE, c.second);
    if (!c.second) CHECK_LASTERROR(ERROR_SHARING_VIOLATION);
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    CloseHandle(a);
  }
  // Once the holder is closed the file opens again.
  HANDLE x = CreateFileW(path.c_str(), R, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  CloseHandle(x);
  HANDLE y = CreateFileW(path.c_str(), R | W, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(y != INVALID_HANDLE_VALUE);
  CloseHandle(y);
}

CONF_TEST(Files, DeleteAndMoveNeedDeleteSharing) {
  wstr path = In(TEXT("held.bin"));
  MakeFile(path, "x");
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(!DeleteFileW(path.c_str()));
  CHECK_LASTERROR(ERROR_SHARING_VIOLATION);
  CHECK(!MoveFileW(path.c_str(), In(TEXT("moved.bin")).c_str()));
  CHECK_LASTERROR(ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  CHECK(Exists(path));

  h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(DeleteFileW(path.c_str()));
  CloseHandle(h);
  CHECK(!Exists(path));
  CHECK(!DeleteFileW(path.c_str()));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
}

CONF_TEST(Files, DeleteOnClose) {
  wstr path = In(TEXT("scratch.tmp"));
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD n;
  CHECK(WriteFile(h, "abc", 3, &n, nullptr));
  CHECK(Exists(path));
  // Another open must allow the pending deletion.
  HANDLE other = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(other == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  CHECK(!Exists(path));
}

CONF_TEST(Files, Attributes) {
  wstr path = In(TEXT("attr.txt"));
  MakeFile(path, "x");
  CHECK_EQ(GetFileAttributesW(path.c_str()), (DWORD)FILE_ATTRIBUTE_ARCHIVE);

  // SetFileAttributesW sets exactly the attributes given (ARCHIVE goes).
  CHECK(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  CHECK_EQ_AS("files.attributes_exact", GetFileAttributesW(path.c_str()), (DWORD)FILE_ATTRIBUTE_READONLY);
  CHECK(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK_AS("files.readonly_refuses_write", h == INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  CHECK(!DeleteFileW(path.c_str()));
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CHECK(ReadAll(path) == "x");

  // CREATE_ALWAYS over a hidden file must name the hidden attribute.
  CHECK(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK_AS("files.create_always_hidden", h == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR_AS("files.create_always_hidden", ERROR_ACCESS_DENIED);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  CloseHandle(h);
  CHECK_EQ(GetFileAttributesW(path.c_str()), (DWORD)(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  CHECK(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  CHECK_EQ_AS("files.attributes_exact", GetFileAttributesW(path.c_str()), (DWORD)FILE_ATTRIBUTE_NORMAL);
  CHECK(DeleteFileW(path.c_str()));

  // A file created read-only still writes through the handle that made it.
  h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  DWORD n;
  CHECK(WriteFile(h, "ro", 2, &n, nullptr));
  CloseHandle(h);
  CHECK_EQ(GetFileAttributesW(path.c_str()), (DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

CONF_TEST(Files, Folders) {
  wstr dir = In(TEXT("sub"));
  CHECK(CreateDirectoryW(dir.c_str(), nullptr));
  CHECK(!CreateDirectoryW(dir.c_str(), nullptr));
  CHECK_LASTERROR(ERROR_ALREADY_EXISTS);
  CHECK(!CreateDirectoryW(In(TEXT("none\\deeper")).c_str(), nullptr));
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
  CHECK_EQ(GetFileAttributesW(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);

  MakeFile(In(TEXT("sub\\inner.txt")), "i");
  CHECK(!RemoveDirectoryW(dir.c_str()));
  CHECK_LASTERROR(ERROR_DIR_NOT_EMPTY);
  CHECK(!RemoveDirectoryW(In(TEXT("sub\\inner.txt")).c_str()));
  CHECK_LASTERROR(ERROR_DIRECTORY);
  // A folder is not opened as a file.
  HANDLE h = CreateFileW(dir.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(h == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CHECK(!DeleteFileW(dir.c_str()));
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);

  CHECK(DeleteFileW(In(TEXT("sub\\inner.txt")).c_str()));
  CHECK(RemoveDirectoryW(dir.c_str()));
  CHECK(!Exists(dir));
  CHECK(!RemoveDirectoryW(dir.c_str()));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
}

CONF_TEST(Files, NamesIgnoreCase) {
  MakeFile(In(TEXT("MixedCase.Txt")), "m");
  CHECK(ReadAll(In(TEXT("mixedcase.TXT"))) == "m");
  HANDLE h = CreateFileW(In(TEXT("MIXEDCASE.TXT")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  CHECK(h == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_FILE_EXISTS);
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(In(TEXT("mixedcase.txt")).c_str(), &fd);
  CHECK(f != INVALID_HANDLE_VALUE);
  CHECK_WSTR(fd.cFileName, TEXT("MixedCase.Txt"));
  FindClose(f);
}

CONF_TEST(Files, MoveAndCopy) {
  wstr a = In(TEXT("a.txt")), b = In(TEXT("b.txt")), c = In(TEXT("c.txt"));
  MakeFile(a, "alpha");
  MakeFile(b, "beta");
  CHECK(!MoveFileW(a.c_str(), b.c_str()));
  CHECK_LASTERROR(ERROR_ALREADY_EXISTS);
  CHECK(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  CHECK(!Exists(a));
  CHECK(ReadAll(b) == "alpha");
  CHECK(!MoveFileW(a.c_str(), c.c_str()));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);

  CHECK(CopyFileW(b.c_str(), c.c_str(), TRUE));
  CHECK(ReadAll(c) == "alpha");
  MakeFile(a, "new");
  CHECK(!CopyFileW(a.c_str(), c.c_str(), TRUE));
  CHECK_LASTERROR(ERROR_FILE_EXISTS);
  CHECK(CopyFileW(a.c_str(), c.c_str(), FALSE));
  CHECK(ReadAll(c) == "new");
  CHECK(!CopyFileW(In(TEXT("missing.txt")).c_str(), c.c_str(), FALSE));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);

  // A copy keeps the source's last-write time.
  HANDLE h = CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME ta, tc;
  GetFileTime(h, nullptr, nullptr, &ta);
  CloseHandle(h);
  h = CreateFileW(c.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileTime(h, nullptr, nullptr, &tc);
  CloseHandle(h);
  CHECK_EQ(ta.dwLowDateTime, tc.dwLowDateTime);
  CHECK_EQ(ta.dwHighDateTime, tc.dwHighDateTime);

  // Moving a folder moves what it holds.
  CHECK(CreateDirectoryW(In(TEXT("d1")).c_str(), nullptr));
  MakeFile(In(TEXT("d1\\x.txt")), "x");
  CHECK(MoveFileW(In(TEXT("d1")).c_str(), In(TEXT("d2")).c_str()));
  CHECK(ReadAll(In(TEXT("d2\\x.txt"))) == "x");
}

CONF_TEST(Files, FileTimesFollowWrites) {
  wstr path = In(TEXT("times.bin"));
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  FILETIME created, accessed, written;
  CHECK(GetFileTime(h, &created, &accessed, &written));
  ULONGLONG c = ((ULONGLONG)created.dwHighDateTime << 32) | created.dwLowDateTime;
  ULONGLONG w = ((ULONGLONG)written.dwHighDateTime << 32) | written.dwLowDateTime;
  CHECK(c != 0);
  CHECK(w >= c);

  // Set times come back as set.
  FILETIME past;
  past.dwHighDateTime = 0x01D00000;
  past.dwLowDateTime = 0x12345670;
  CHECK(SetFileTime(h, nullptr, nullptr, &past));
  FILETIME back;
  CHECK(GetFileTime(h, nullptr, nullptr, &back));
  CHECK_EQ(back.dwHighDateTime, past.dwHighDateTime);
  CHECK_EQ(back.dwLowDateTime, past.dwLowDateTime);
  CloseHandle(h);

  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(path.c_str(), &fd);
  CHECK_EQ(fd.ftLastWriteTime.dwLowDateTime, past.dwLowDateTime);
  FindClose(f);

  // A read-only handle cannot set times.
  h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK_AS("files.settime_needs_write_attributes", !SetFileTime(h, nullptr, nullptr, &past));
  CHECK_LASTERROR_AS("files.settime_needs_write_attributes", ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

}  // namespace conf_files
