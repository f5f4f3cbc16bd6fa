// Files: searching with wildcards, system folders, temp names, the current
// folder, full path names and file mappings.
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"

namespace conf_files_paths {

namespace {

typedef std::basic_string<WCHAR> wstr;

wstr In(const WCHAR* name) { return wstr(conf_Folder()) + name; }

void MakeFile(const wstr& path, const char* bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes, (DWORD)strlen(bytes), &written, nullptr);
  CloseHandle(h);
}

// Names found for a pattern, sorted, without "." and "..".
std::vector<wstr> Find(const WCHAR* pattern) {
  std::vector<wstr> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(In(pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    wstr n = fd.cFileName;
    if (n != TEXT(".") && n != TEXT("..")) names.push_back(n);
  } while (FindNextFileW(h, &fd));
  CHECK_LASTERROR(ERROR_NO_MORE_FILES);
  CHECK(FindClose(h));
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<wstr>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ",";
    for (WCHAR c : n) out += (char)c;
  }
  return out;
}

bool StartsWithNoCase(const WCHAR* s, const WCHAR* prefix) {
  for (; *prefix; ++s, ++prefix) {
    WCHAR a = *s, b = *prefix;
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return false;
  }
  return true;
}

}  // namespace

CONF_TEST(FindFiles, WildcardsMatchWithoutCase) {
  MakeFile(In(TEXT("Alpha.ini")), "a");
  MakeFile(In(TEXT("beta.INI")), "bb");
  MakeFile(In(TEXT("gamma.txt")), "ccc");
  MakeFile(In(TEXT("noext")), "");
  CreateDirectoryW(In(TEXT("Sub")).c_str(), nullptr);
  struct Case {
    const WCHAR* pattern;
    const char* names;
  } cases[] = {
      {TEXT("*.ini"), "Alpha.ini,beta.INI"},
      {TEXT("*.INI"), "Alpha.ini,beta.INI"},
      {TEXT("?ETA.ini"), "beta.INI"},
      {TEXT("*a.*"), "Alpha.ini,beta.INI,gamma.txt"},
      {TEXT("*"), "Alpha.ini,Sub,beta.INI,gamma.txt,noext"},
      {TEXT("*.*"), "Alpha.ini,Sub,beta.INI,gamma.txt,noext"},
      {TEXT("g*t"), "gamma.txt"},
      {TEXT("sub"), "Sub"},
      {TEXT("*.xyz"), ""},
  };
  for (const auto& c : cases) {
    std::string got = Joined(Find(c.pattern));
    CHECK_STR(got.c_str(), c.names);
  }
}

CONF_TEST(FindFiles, DataAndErrors) {
  MakeFile(In(TEXT("five.bin")), "12345");
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(In(TEXT("five.bin")).c_str(), &fd);
  CHECK(h != INVALID_HANDLE_VALUE);
  CHECK_WSTR(fd.cFileName, TEXT("five.bin"));
  CHECK_EQ(fd.nFileSizeLow, (DWORD)5);
  CHECK_EQ(fd.nFileSizeHigh, (DWORD)0);
  CHECK_EQ(fd.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_ARCHIVE);
  CHECK(!FindNextFileW(h, &fd));
  CHECK_LASTERROR(ERROR_NO_MORE_FILES);
  CHECK(FindClose(h));

  h = FindFirstFileW(In(TEXT("*.none")).c_str(), &fd);
  CHECK(h == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
  h = FindFirstFileW(In(TEXT("nofolder\\*")).c_str(), &fd);
  CHECK(h == INVALID_HANDLE_VALUE);
  CHECK_LASTERROR(ERROR_PATH_NOT_FOUND);

  // A folder other than a drive's root lists "." and ".." first.
  h = FindFirstFileW(In(TEXT("*")).c_str(), &fd);
  CHECK_WSTR(fd.cFileName, TEXT("."));
  CHECK(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CHECK(FindNextFileW(h, &fd));
  CHECK_WSTR(fd.cFileName, TEXT(".."));
  FindClose(h);
}

CONF_TEST(SystemFolders, WindowsSystemAndTemp) {
  WCHAR win[MAX_PATH], sys[MAX_PATH], temp[MAX_PATH];
  UINT nw = GetWindowsDirectoryW(win, MAX_PATH);
  CHECK(nw > 3 && nw < MAX_PATH);
  CHECK_EQ((size_t)nw, wstr(win).size());
  CHECK(win[nw - 1] != '\\');
  UINT ns = GetSystemDirectoryW(sys, MAX_PATH);
  CHECK_EQ((size_t)ns, wstr(sys).size());
  CHECK(StartsWithNoCase(sys, (wstr(win) + TEXT("\\")).c_str()));
  CHECK(GetFileAttributesW(win) & FILE_ATTRIBUTE_DIRECTORY);
  CHECK(GetFileAttributesW(sys) & FILE_ATTRIBUTE_DIRECTORY);

  DWORD nt = GetTempPathW(MAX_PATH, temp);
  CHECK(nt > 3 && nt < MAX_PATH);
  CHECK_EQ(temp[nt - 1], (WCHAR)'\\');
  CHECK(GetFileAttributesW(temp) & FILE_ATTRIBUTE_DIRECTORY);

  // Too small a buffer: the size needed, with the terminator, and nothing written.
  WCHAR small[3] = {'x', 'x', 'x'};
  CHECK_EQ(GetTempPathW(3, small), nt + 1);
  CHECK_EQ(GetWindowsDirectoryW(small, 3), nw + 1);
  CHECK_EQ(GetSystemDirectoryW(small, 3), ns + 1);
}

CONF_TEST(TempFiles, UniqueNamesAndCreation) {
  wstr folder(conf_Folder());
  WCHAR first[MAX_PATH], second[MAX_PATH];
  UINT u1 = GetTempFileNameW(folder.c_str(), TEXT("QVPX"), 0, first);
  UINT u2 = GetTempFileNameW(folder.c_str(), TEXT("QVPX"), 0, second);
  CHECK(u1 != 0);
  CHECK(u2 != 0);
  CHECK(u1 != u2);
  CHECK(wstr(first) != wstr(second));
  // folder + the first three characters of the prefix + hex digits + ".tmp"
  CHECK(StartsWithNoCase(first, (folder + TEXT("QVP")).c_str()));
  wstr name(first);
  CHECK(name.size() > 4);
  CHECK(StartsWithNoCase(name.c_str() + name.size() - 4, TEXT(".tmp")));
  // The file exists and is empty.
  CHECK_EQ(GetFileAttributesW(first) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)0);
  HANDLE h = CreateFileW(first, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(h != INVALID_HANDLE_VALUE);
  CHECK_EQ(GetFileSize(h, nullptr), (DWORD)0);
  CloseHandle(h);

  // A given number only makes the name; the folder need not even exist.
  WCHAR named[MAX_PATH];
  CHECK_EQ(GetTempFileNameW(folder.c_str(), TEXT("ab"), 0x1A2B, named), (UINT)0x1A2B);
  CHECK(StartsWithNoCase(named, (folder + TEXT("ab1A2B.tmp")).c_str()));
  CHECK_EQ(wstr(named).size(), folder.size() + 10);
  CHECK_EQ(GetFileAttributesW(named), INVALID_FILE_ATTRIBUTES);
  // The folder without a trailing backslash gives the same place.
  wstr bare = folder.substr(0, folder.size() - 1);
  CHECK_EQ(GetTempFileNameW(bare.c_str(), TEXT("ab"), 0x1A2B, named), (UINT)0x1A2B);
  CHECK(StartsWithNoCase(named, (folder + TEXT("ab1A2B.tmp")).c_str()));

  // Without a folder there is no file.
  CHECK_EQ(GetTempFileNameW(In(TEXT("missing")).c_str(), TEXT("QVP"), 0, named), (UINT)0);
  DeleteFileW(first);
  DeleteFileW(second);
}

CONF_TEST(CurrentFolder, RelativeNamesFollowIt) {
  WCHAR saved[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, saved);
  CHECK(n > 0 && n < MAX_PATH);
  wstr folder(conf_Folder());
  wstr bare = folder.substr(0, folder.size() - 1);
  CHECK(SetCurrentDirectoryW(folder.c_str()));
  WCHAR cur[MAX_PATH];
  CHECK_EQ(GetCurrentDirectoryW(MAX_PATH, cur), (DWORD)bare.size());
  CHECK(StartsWithNoCase(cur, bare.c_str()));
  CHECK_EQ(GetCurrentDirectoryW(2, cur), (DWORD)bare.size() + 1);

  MakeFile(TEXT("relative.txt"), "r");
  CHECK(GetFileAttributesW(In(TEXT("relative.txt")).c_str()) != INVALID_FILE_ATTRIBUTES);

  WCHAR full[MAX_PATH];
  WCHAR* part = nullptr;
  DWORD len = GetFullPathNameW(TEXT("a\\..\\b.txt"), MAX_PATH, full, &part);
  CHECK_EQ(len, (DWORD)(folder.size() + 5));
  CHECK(StartsWithNoCase(full, (folder + TEXT("b.txt")).c_str()));
  CHECK(part != nullptr && part == full + folder.size());

  // Short forms exist only for existing paths.
  WCHAR shortName[MAX_PATH];
  DWORD ns = GetShortPathNameW(folder.c_str(), shortName, MAX_PATH);
  CHECK(ns > 0 && ns < MAX_PATH);
  CHECK_EQ(GetShortPathNameW(In(TEXT("missing.txt")).c_str(), shortName, MAX_PATH), (DWORD)0);
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
  CHECK_EQ(GetShortPathNameW(folder.c_str(), shortName, 2), ns + 1);

  CHECK(!SetCurrentDirectoryW(In(TEXT("missing")).c_str()));
  CHECK_LASTERROR(ERROR_FILE_NOT_FOUND);
  CHECK(SetCurrentDirectoryW(saved));
}

CONF_TEST(FileMapping, ReadOnlyViewOutlivesHandles) {
  wstr path = In(TEXT("mapped.bin"));
  MakeFile(path, "0123456789");
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CHECK(m != nullptr);
  CHECK(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0) == nullptr);
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  const char* view = (const char*)MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
  CHECK(view != nullptr);
  CloseHandle(m);
  CloseHandle(f);
  if (view) CHECK_MEM(view, "0123456789", 10);
  CHECK(UnmapViewOfFile(view));

  // A mapping keeps the file for views made after the file's handle closed,
  // and two mappings of one handle do not depend on each other.
  f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE first = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  HANDLE second = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CHECK(first != nullptr && second != nullptr);
  CloseHandle(f);
  CloseHandle(first);
  view = (const char*)MapViewOfFile(second, FILE_MAP_READ, 0, 0, 0);
  CHECK(view != nullptr);
  CloseHandle(second);
  if (view) CHECK_MEM(view + 5, "56789", 5);
  CHECK(UnmapViewOfFile(view));

  // A read-write mapping needs a handle that can write; nor can an empty file be mapped.
  f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(CreateFileMappingW(f, nullptr, PAGE_READWRITE, 0, 0, nullptr) == nullptr);
  CHECK_LASTERROR(ERROR_ACCESS_DENIED);
  CloseHandle(f);
  MakeFile(In(TEXT("empty.bin")), "");
  f = CreateFileW(In(TEXT("empty.bin")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  CHECK(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr) == nullptr);
  CHECK_LASTERROR(ERROR_FILE_INVALID);
  CloseHandle(f);
}

CONF_TEST(FileMapping, ReadWriteViewWritesTheFile) {
  wstr path = In(TEXT("rwmap.bin"));
  MakeFile(path, "abcdef");
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  char* view = (char*)MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  CHECK(view != nullptr);
  if (view) view[0] = 'X';
  // Offsets must be multiples of the allocation granularity.
  CHECK(MapViewOfFile(m, FILE_MAP_READ, 0, 1, 0) == nullptr);
  CHECK_LASTERROR(ERROR_MAPPED_ALIGNMENT);
  CHECK(UnmapViewOfFile(view));
  CloseHandle(m);
  char buf[8] = {};
  DWORD n;
  SetFilePointer(f, 0, nullptr, FILE_BEGIN);
  ReadFile(f, buf, 6, &n, nullptr);
  CHECK_MEM(buf, "Xbcdef", 6);
  CloseHandle(f);

  // Named memory mappings are shared by name.
  HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, TEXT("TolvConfSharedBlock"));
  CHECK(a != nullptr);
  HANDLE b = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, TEXT("TolvConfSharedBlock"));
  CHECK(b != nullptr);
  char* pa = (char*)MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  char* pb = (char*)MapViewOfFile(b, FILE_MAP_READ, 0, 0, 0);
  if (pa && pb) {
    CHECK_EQ(pb[100], 0);
    pa[100] = 42;
    CHECK_EQ(pb[100], 42);
  }
  UnmapViewOfFile(pa);
  UnmapViewOfFile(pb);
  CloseHandle(b);
  CloseHandle(a);
}

}  // namespace conf_files_paths
