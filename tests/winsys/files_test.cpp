// What exists only in the simulated file system: where files land on the
// host, injected write faults, the standard folders of a fresh world.
#include <gtest/gtest.h>

#include <errno.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <windows.h>
#include <winsys/sim.h>

namespace {

std::string HostText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

HANDLE Create(const WCHAR* path, DWORD disposition = CREATE_ALWAYS) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, FilesLandUnderTheRoot) {
  ASSERT_TRUE(CreateDirectoryW(TEXT("C:\\Data"), nullptr));
  HANDLE h = Create(TEXT("c:\\DATA\\Out.bin"));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  ASSERT_TRUE(WriteFile(h, "bytes", 5, &n, nullptr));
  CloseHandle(h);
  EXPECT_EQ(HostText(winsys::sim::Root() + "/c/Data/Out.bin"), "bytes");
  // A file put there by the host is seen by the Windows calls.
  std::ofstream(winsys::sim::Root() + "/c/Data/host.txt") << "from host";
  EXPECT_EQ(GetFileAttributesW(TEXT("C:\\data\\HOST.TXT")), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
}

TEST(Files, FreshWorldHasTheStandardFolders) {
  std::string root = winsys::sim::Root();
  EXPECT_TRUE(std::filesystem::is_directory(root + "/c/Windows/System32"));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/c/Windows/Temp"));
  WCHAR temp[MAX_PATH];
  ASSERT_EQ(GetTempPathW(MAX_PATH, temp), 16u);
  EXPECT_EQ(std::u16string(temp), u"C:\\Windows\\Temp\\");
  WCHAR sys[MAX_PATH];
  GetSystemDirectoryW(sys, MAX_PATH);
  EXPECT_EQ(std::u16string(sys), u"C:\\Windows\\System32");
}

TEST(Files, WriteFaultsHitTheNthWrite) {
  HANDLE h = Create(TEXT("C:\\fault.bin"));
  winsys::sim::FailCall("file.write", ERROR_DISK_FULL, 1, 2);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "a", 1, &n, nullptr));
  EXPECT_TRUE(WriteFile(h, "b", 1, &n, nullptr));
  n = 7;
  EXPECT_FALSE(WriteFile(h, "c", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WriteFile(h, "d", 1, &n, nullptr));  // only one failure was asked for
  CloseHandle(h);
  EXPECT_EQ(HostText(winsys::sim::Root() + "/c/fault.bin"), "abd");

  // The C runtime's writes count too, and report ENOSPC.
  winsys::sim::FailCall("file.write", ERROR_DISK_FULL);
  int fd = _wopen(TEXT("C:\\crt.bin"), _O_CREAT | _O_WRONLY | _O_BINARY, _S_IWRITE);
  EXPECT_EQ(_write(fd, "x", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  _close(fd);
}

TEST(Files, CreateForWriteFaults) {
  winsys::sim::FailCall("file.create_for_write", ERROR_ACCESS_DENIED, 2);
  // Opening for reading is not a write.
  std::ofstream(winsys::sim::Root() + "/c/r.txt") << "r";
  HANDLE r = CreateFileW(TEXT("C:\\r.txt"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  CloseHandle(r);
  EXPECT_EQ(Create(TEXT("C:\\w1.txt")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  WCHAR name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameW(TEXT("C:\\"), TEXT("tmp"), 0, name), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  HANDLE ok = Create(TEXT("C:\\w2.txt"));
  EXPECT_NE(ok, INVALID_HANDLE_VALUE);
  CloseHandle(ok);
  EXPECT_FALSE(std::filesystem::exists(winsys::sim::Root() + "/c/w1.txt"));
}

TEST(Files, ResetSwitchesFaultsOffAndForgetsOpenFiles) {
  HANDLE h = Create(TEXT("C:\\left-open.bin"));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(winsys::sim::OpenFileCount(), 1u);
  winsys::sim::FailCall("file.write", ERROR_DISK_FULL, 100);
  winsys::sim::Reset();
  EXPECT_EQ(winsys::sim::OpenFileCount(), 0u);
  HANDLE again = Create(TEXT("C:\\left-open.bin"), CREATE_NEW);
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_TRUE(WriteFile(again, "x", 1, &n, nullptr));
  CloseHandle(again);
  CloseHandle(h);
  EXPECT_EQ(winsys::sim::OpenFileCount(), 0u);
}

TEST(Files, StreamModesTheRuntimeRefuses) {
  const WCHAR* bad[] = {TEXT(""), TEXT("q"), TEXT("rr"), TEXT("r++"), TEXT("rbt"), TEXT("rx"), TEXT("w,ccs=UTF-8")};
  for (const WCHAR* mode : bad) {
    errno = 0;
    EXPECT_EQ(_wfopen(TEXT("C:\\m.txt"), mode), nullptr);
    EXPECT_EQ(errno, EINVAL);
  }
  FILE* f = _wfopen(TEXT("C:\\m.txt"), TEXT("wxb"));
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(_wfopen(TEXT("C:\\m.txt"), TEXT("wx")), nullptr);
  EXPECT_EQ(errno, EEXIST);
}

TEST(Files, StreamsShareLikeHandles) {
  // A stream opened for writing lets others read and write (no deny mode),
  // but a handle opened without sharing keeps streams out.
  HANDLE h = CreateFileW(TEXT("C:\\locked.bin"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  errno = 0;
  EXPECT_EQ(_wfopen(TEXT("C:\\locked.bin"), TEXT("rb")), nullptr);
  EXPECT_EQ(errno, EACCES);
  CloseHandle(h);
  FILE* f = _wfopen(TEXT("C:\\locked.bin"), TEXT("rb"));
  ASSERT_NE(f, nullptr);
  HANDLE r = CreateFileW(TEXT("C:\\locked.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  CloseHandle(r);
  fclose(f);
}

TEST(Files, TimesComeFromTheVirtualClock) {
  FILETIME start;
  start.dwHighDateTime = 0x01D80000;  // some day in 2021
  start.dwLowDateTime = 0;
  winsys::sim::SetVirtualClock(start);
  auto v = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  HANDLE h = Create(TEXT("C:\\stamp.bin"));
  FILETIME created, written;
  GetFileTime(h, &created, nullptr, &written);
  EXPECT_EQ(v(created), v(start));
  EXPECT_EQ(v(written), v(start));

  winsys::sim::AdvanceClock(90 * 1000);
  DWORD n;
  WriteFile(h, "x", 1, &n, nullptr);
  GetFileTime(h, &created, nullptr, &written);
  EXPECT_EQ(v(created), v(start));
  EXPECT_EQ(v(written), v(start) + 90ull * 10000000);
  CloseHandle(h);

  // Folders and search results carry the same times.
  winsys::sim::AdvanceClock(1000);
  CreateDirectoryW(TEXT("C:\\dir"), nullptr);
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(TEXT("C:\\dir"), &fd);
  EXPECT_EQ(v(fd.ftCreationTime), v(start) + 91ull * 10000000);
  FindClose(f);
  f = FindFirstFileW(TEXT("C:\\stamp.bin"), &fd);
  EXPECT_EQ(v(fd.ftLastWriteTime), v(start) + 90ull * 10000000);
  FindClose(f);
}

TEST(Profiles, WriteFaultsFailTheWrite) {
  ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("1"), TEXT("C:\\p.ini")));
  winsys::sim::FailCall("file.write", ERROR_DISK_FULL);
  EXPECT_FALSE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("2"), TEXT("C:\\p.ini")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
  // The failed write leaves the file as it was, with no scratch file beside it.
  EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 0, TEXT("C:\\p.ini")), 1u);
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(TEXT("C:\\p.ini*"), &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFileW(f, &fd));
  FindClose(f);
  winsys::sim::FailCall("file.create_for_write", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("3"), TEXT("C:\\p.ini")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("4"), TEXT("C:\\p.ini")));
  EXPECT_EQ(GetPrivateProfileIntW(TEXT("S"), TEXT("k"), 0, TEXT("C:\\p.ini")), 4u);
}

TEST(Profiles, AnsiFilesFollowTheProcessCodePage) {
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  // "[S]" / "k=" + katakana "a" (0x83 0x41 in code page 932)
  std::ofstream(winsys::sim::Root() + "/c/jp.ini", std::ios::binary) << "[S]\r\nk=\x83\x41\r\n";
  WCHAR buf[8];
  EXPECT_EQ(GetPrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT(""), buf, 8, TEXT("C:\\jp.ini")), 1u);
  EXPECT_EQ(buf[0], (WCHAR)0x30A2);
  const WCHAR value[] = {0x30A2, 'x', 0};
  ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), value, TEXT("C:\\jp.ini")));
  EXPECT_EQ(HostText(winsys::sim::Root() + "/c/jp.ini"), "[S]\r\nk=\x83\x41x\r\n");
}

}  // namespace
