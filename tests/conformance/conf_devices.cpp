// DOS device names in file paths, full path names, and the pseudo-handles of
// the current process and thread.
#include "check.h"

#include <string>

namespace conf_devices {

namespace {


std::basic_string<WCHAR> InFolder(const WCHAR* name) {
  std::basic_string<WCHAR> path(conf_Folder());
  path += name;
  return path;
}

HANDLE OpenForWrite(const WCHAR* path) {
  return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

DWORD WINAPI DuplicateOwnHandle(LPVOID p) {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), (HANDLE*)p, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return 0;
}

}  // namespace

// NUL opens wherever its folder exists, whatever extension, blanks or colon
// follow, and swallows what is written; the port names answer as a machine
// without those ports does; the folder is checked first.
CONF_TEST(Devices, NulOpensAndPortsAreAbsent) {
  struct Case {
    std::basic_string<WCHAR> path;
    DWORD error;  // 0: opens
  } cases[] = {
      {TEXT("NUL"), 0},
      {TEXT("nul"), 0},
      {TEXT("NUL:"), 0},
      {InFolder(TEXT("nul.txt")), 0},
      {InFolder(TEXT("Nul .log")), 0},
      {TEXT("\\\\.\\NUL"), 0},
      {InFolder(TEXT("Missing\\NUL")), ERROR_PATH_NOT_FOUND},
      {InFolder(TEXT("LPT1")), ERROR_FILE_NOT_FOUND},
      {TEXT("LPT1:"), ERROR_FILE_NOT_FOUND},
      {InFolder(TEXT("lpt9.prn")), ERROR_FILE_NOT_FOUND},
      {TEXT("PRN"), ERROR_FILE_NOT_FOUND},
      {InFolder(TEXT("Missing\\LPT1")), ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    HANDLE h = OpenForWrite(c.path.c_str());
    if (c.error == 0) {
      CHECK(h != INVALID_HANDLE_VALUE);
      if (h == INVALID_HANDLE_VALUE) continue;
      DWORD written = 0;
      CHECK(WriteFile(h, "abc", 3, &written, nullptr));
      CHECK_EQ(written, (DWORD)3);
      CHECK(CloseHandle(h));
    } else {
      CHECK(h == INVALID_HANDLE_VALUE);
      CHECK_LASTERROR(c.error);
    }
  }
  // Nothing was made in the folder.
  CHECK_EQ(GetFileAttributesW(InFolder(TEXT("nul.txt")).c_str()), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(InFolder(TEXT("*.txt")).c_str(), &data);
  CHECK(find == INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  // Devices have attributes, ports that cannot open included.
  CHECK_EQ(GetFileAttributesW(TEXT("NUL")), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
  CHECK_EQ(GetFileAttributesW(InFolder(TEXT("LPT1")).c_str()), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
  CHECK_EQ(GetFileAttributesW(InFolder(TEXT("Missing\\NUL")).c_str()), INVALID_FILE_ATTRIBUTES);
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);
}

// The full path of a device name is the device; other paths keep the case of
// their drive letter.
CONF_TEST(Devices, FullPathNames) {
  struct Case {
    std::basic_string<WCHAR> path;
    const WCHAR* full;
  } cases[] = {
      {InFolder(TEXT("nul.txt")), TEXT("\\\\.\\nul")},
      {TEXT("LPT1 "), TEXT("\\\\.\\LPT1")},
      {TEXT("C:\\Dir\\COM3:"), TEXT("\\\\.\\COM3")},
      {TEXT("c:\\b\\..\\x.dll"), TEXT("c:\\x.dll")},
      {TEXT("C:\\lpt10"), TEXT("C:\\lpt10")},
      {TEXT("C:\\Dir\\trail. "), TEXT("C:\\Dir\\trail")},
      {TEXT("\\\\server\\share\\a\\..\\..\\b"), TEXT("\\\\server\\share\\b")},
  };
  for (const Case& c : cases) {
    WCHAR full[MAX_PATH];
    DWORD n = GetFullPathNameW(c.path.c_str(), MAX_PATH, full, nullptr);
    CHECK_WSTR(full, c.full);
    DWORD length = 0;
    while (c.full[length]) ++length;
    CHECK_EQ(n, length);
  }
}

CONF_TEST(Handles, PseudoHandles) {
  // Closing a pseudo-handle does nothing and succeeds.
  SetLastError(0);
  CHECK(CloseHandle(GetCurrentProcess()));
  CHECK(CloseHandle(GetCurrentThread()));
  CHECK_LASTERROR(0);

  // The thread pseudo-handle duplicates into a real handle of the thread.
  HANDLE mine = nullptr;
  CHECK(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mine, 0, FALSE,
                        DUPLICATE_SAME_ACCESS));
  CHECK(mine != nullptr && mine != GetCurrentThread());
  CHECK_EQ(GetThreadId(mine), GetCurrentThreadId());
  CHECK_EQ(WaitForSingleObject(mine, 0), (DWORD)WAIT_TIMEOUT);
  CHECK(CloseHandle(mine));

  // Duplicated by a thread that then ends: the handle signals its end.
  HANDLE theirs = nullptr;
  HANDLE t = CreateThread(nullptr, 0, DuplicateOwnHandle, &theirs, 0, nullptr);
  CHECK_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  CHECK(theirs != nullptr);
  if (theirs) {
    CHECK_EQ(GetThreadId(theirs), GetThreadId(t));
    CHECK_EQ(WaitForSingleObject(theirs, 0), WAIT_OBJECT_0);
    CHECK(CloseHandle(theirs));
  }
  CloseHandle(t);
}

}  // namespace conf_devices
