// Profile reads that must see every change of the file, though a file read
// again unchanged is not parsed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

#include <windows.h>
#include <winsys/sim.h>

namespace {

void HostWrite(const std::string& name, const std::string& bytes) {
  std::ofstream(winsys::sim::Root() + "/c/" + name, std::ios::binary) << bytes;
}

std::u16string Value(const WCHAR* key, const WCHAR* file) {
  WCHAR buf[16];
  DWORD n = GetPrivateProfileStringW(TEXT("S"), key, TEXT("-"), buf, 16, file);
  return std::u16string(buf, n);
}

TEST(ProfileReads, EveryChangeOfTheFileShows) {
  HostWrite("a.ini", "[S]\r\nk=1\r\n");
  HostWrite("b.ini", "[S]\r\nk=2\r\n");
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\a.ini")), u"1");
  // Another file of the same bytes, then the first changed in place: same
  // size, same instant, a time set back as it was.
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\b.ini")), u"2");
  HANDLE h = CreateFileW(TEXT("C:\\b.ini"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  DWORD n = 0;
  SetFilePointer(h, 7, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(h, "3", 1, &n, nullptr));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
  CloseHandle(h);
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\b.ini")), u"3");
  // A write through the profile functions, and a file deleted.
  ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("k"), TEXT("4"), TEXT("C:\\b.ini")));
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\b.ini")), u"4");
  ASSERT_TRUE(DeleteFileW(TEXT("C:\\b.ini")));
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\b.ini")), u"-");
  // The same bytes read under another ANSI code page.
  HostWrite("jp.ini", "[S]\r\nk=\x83\x41\r\n");
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\jp.ini")).size(), 2u);
  ASSERT_TRUE(winsys::sim::SetAnsiCodePage(932));
  EXPECT_EQ(Value(TEXT("k"), TEXT("C:\\jp.ini")), u"\u30A2");
}

// Key after key of two large files in turn (as a driver reads its model's
// configuration beside the package's): each written again before each read,
// once with the same bytes and once with one byte changed. Only a changed
// file is parsed again, so the first costs far less than the second. The cost is
// the thread's own processor time, the least of three rounds, so that a busy
// machine cannot make the unchanged reads look slow.
TEST(ProfileReads, AnUnchangedFileIsNotParsedAgain) {
  std::string bytes = "[S]\r\n";
  for (int i = 0; i < 4000; ++i) bytes += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  auto reads = [&](bool change) {
    const int64_t start = now();
    for (int i = 0; i < 10; ++i) {
      if (change) bytes[bytes.size() - 3] = static_cast<char>('0' + i % 10);
      HostWrite("big.ini", bytes);
      HostWrite("big2.ini", bytes);
      EXPECT_EQ(Value(TEXT("key7"), TEXT("C:\\big.ini")), u"value number 7");
      EXPECT_EQ(Value(TEXT("key8"), TEXT("C:\\big2.ini")), u"value number 8");
    }
    return now() - start;
  };
  reads(false);  // the first parse
  int64_t unchanged = INT64_MAX, changed = INT64_MAX;
  for (int round = 0; round < 3; ++round) {
    unchanged = std::min(unchanged, reads(false));
    changed = std::min(changed, reads(true));
  }
  EXPECT_LT(unchanged * 3, changed) << "unchanged " << unchanged / 1000000 << " ms, changed " << changed / 1000000
                                    << " ms";
}

// A NUL inside a line ends what the line says (as Windows reads it): the
// value and its count stop there, and the lines after it are read; a write
// elsewhere in the file keeps the bytes after the NUL.
TEST(ProfileReads, NulInsideALineEndsIt) {
  const struct {
    std::string line;
    const WCHAR* key;
    const char16_t* want;
  } cases[] = {
      {std::string("Name=\0tail", 10), TEXT("Name"), u""},
      {std::string("Part=ab\0cd", 10), TEXT("Part"), u"ab"},
      {std::string("\0Hidden=1", 9), TEXT("Hidden"), u"-"},
  };
  for (const auto& c : cases) {
    const std::string bytes = "[S]\r\n" + c.line + "\r\nNext=1\r\n";
    HostWrite("zero.ini", bytes);
    EXPECT_EQ(Value(c.key, TEXT("C:\\zero.ini")), c.want);
    EXPECT_EQ(Value(TEXT("Next"), TEXT("C:\\zero.ini")), u"1");
    ASSERT_TRUE(WritePrivateProfileStringW(TEXT("S"), TEXT("Next"), TEXT("2"), TEXT("C:\\zero.ini")));
    std::ifstream in(winsys::sim::Root() + "/c/zero.ini", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "[S]\r\n" + c.line + "\r\nNext=2\r\n");
  }
}

}  // namespace
