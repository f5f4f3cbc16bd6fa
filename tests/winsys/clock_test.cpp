// The virtual clock, the time zone and the C runtime time functions over them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <winsys/sim.h>

namespace {

SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

std::u16string Format(const WCHAR* format, const tm& t) {
  WCHAR buf[128];
  size_t n = wcsftime(buf, 128, format, &t);
  return std::u16string(buf, n);
}

// How often the calling thread has given up the processor to wait in the
// kernel (its voluntary context switches): a pause that really waits does
// so at least once; a pause the virtual clock passes over does not, however
// busy the machine is (a busy machine adds only switches the thread did not
// ask for).
long KernelWaits() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

TEST(Clock, VirtualClockStandsStillAndAdvances) {
  winsys::sim::SetVirtualClock(At(2024, 5, 6, 7, 8, 9, 500));
  EXPECT_TRUE(winsys::sim::IsVirtualClock());
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  EXPECT_EQ(st.wHour, 7);
  EXPECT_EQ(st.wMilliseconds, 500);
  winsys::sim::SetTickCount(1000);
  LARGE_INTEGER q0, q1;
  QueryPerformanceCounter(&q0);
  winsys::sim::AdvanceClock(61500);
  QueryPerformanceCounter(&q1);
  GetSystemTime(&st);
  EXPECT_EQ(st.wMinute, 9);
  EXPECT_EQ(st.wSecond, 11);
  EXPECT_EQ(st.wMilliseconds, 0);
  EXPECT_EQ(GetTickCount(), 62500u);
  EXPECT_EQ(q1.QuadPart - q0.QuadPart, 61500LL * 10000);
  __time64_t t = _time64(nullptr);
  EXPECT_EQ(t, 1714979351);  // 2024-05-06 07:09:11 UTC
}

TEST(Clock, SleepAdvancesAndCostsNothing) {
  winsys::sim::SetVirtualClock(At(2024, 1, 1, 0, 0, 0));
  winsys::sim::SetTickCount(0xFFFFFF00u);  // the 32-bit tick count wraps meanwhile
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const long waitsBefore = KernelWaits();
  const uint64_t idleBefore = winsys::sim::IdleSlices();
  for (int i = 0; i < 20; ++i) Sleep(1500);
  EXPECT_EQ(WaitForSingleObject(e, 30000), (DWORD)WAIT_TIMEOUT);
  Sleep(1);  // the shortest pause is a pause, not a yield
  Sleep(0);
  // 22 pauses, none of them spent waiting (a few switches spare), and not one
  // real slice sat through before the clock jumped.
  EXPECT_LT(KernelWaits() - waitsBefore, 8);
  EXPECT_EQ(winsys::sim::IdleSlices(), idleBefore);
  EXPECT_EQ(GetTickCount64(), 0xFFFFFF00ULL + 60001);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(0xFFFFFF00ULL + 60001));
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wMinute, 1);
  EXPECT_EQ(st.wSecond, 0);
  CloseHandle(e);
}

// Sleep calls are counted by call site and length only while counting is on.
TEST(Clock, SleepsCountedByWhereAndHowLong) {
  winsys::sim::SetVirtualClock(At(2024, 1, 1, 0, 0, 0));
  Sleep(100);  // before counting: not counted
  winsys::sim::CountSleeps(true);
  for (int i = 0; i < 2; ++i) Sleep(300);  // one site, twice
  Sleep(300);                              // another site, the same length
  SleepEx(200, FALSE);
  Sleep(0);  // a yield, not a pause
  SleepEx(0, FALSE);
  std::vector<winsys::sim::SleepCount> counts = winsys::sim::SleepCounts();
  ASSERT_EQ(counts.size(), 3u);
  uint64_t calls300 = 0, sites300 = 0, calls200 = 0;
  for (const auto& c : counts) {
    // The caller's module (this program), not winsys.
    EXPECT_EQ(std::filesystem::path(c.module).filename(), std::filesystem::read_symlink("/proc/self/exe").filename());
    EXPECT_NE(c.offset, 0u);
    if (c.milliseconds == 300) calls300 += c.calls, ++sites300;
    if (c.milliseconds == 200) calls200 += c.calls;
  }
  EXPECT_EQ(calls300, 3u);
  EXPECT_EQ(sites300, 2u);
  EXPECT_EQ(calls200, 1u);
  winsys::sim::CountSleeps(false);
  Sleep(100);
  EXPECT_EQ(winsys::sim::SleepCounts().size(), 3u);  // off: kept, not added to
  winsys::sim::CountSleeps(true);
  EXPECT_TRUE(winsys::sim::SleepCounts().empty());  // on again: from zero
  winsys::sim::Reset();
  Sleep(10);
  EXPECT_TRUE(winsys::sim::SleepCounts().empty());  // Reset turned it off
}

TEST(Clock, ResetMakesTheClockRealAndUtc) {
  winsys::sim::SetVirtualClock(At(1999, 12, 31, 23, 59, 59));
  winsys::sim::SetTimeZone(120);
  winsys::sim::Reset();
  EXPECT_FALSE(winsys::sim::IsVirtualClock());
  TIME_ZONE_INFORMATION tz;
  EXPECT_EQ(GetTimeZoneInformation(&tz), (DWORD)TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tz.Bias, 0);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_GE(st.wYear, 2024);
  ULONGLONG t0 = GetTickCount64();
  Sleep(20);
  EXPECT_GE(GetTickCount64(), t0 + 15);
}

TEST(Clock, TimeZoneOffsetsShowInLocalTimes) {
  struct Case {
    int offset;
    const WCHAR* name;
    const char16_t* local;  // "%m-%d-%Y %H:%M:%S" of 2024-12-31 20:30:00 UTC
    WORD localYear, localDay, localHour;
  } cases[] = {
      {0, nullptr, u"12-31-2024 20:30:00", 2024, 31, 20},
      {540, TEXT("Tokyo Standard Time"), u"01-01-2025 05:30:00", 2025, 1, 5},
      {-300, TEXT("Eastern Standard Time"), u"12-31-2024 15:30:00", 2024, 31, 15},
      {330, TEXT("India Standard Time"), u"01-01-2025 02:00:00", 2025, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    winsys::sim::SetVirtualClock(At(2024, 12, 31, 20, 30, 0));
    winsys::sim::SetTimeZone(c.offset, c.name);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, c.localYear);
    EXPECT_EQ(st.wDay, c.localDay);
    EXPECT_EQ(st.wHour, c.localHour);
    __time64_t now = _time64(nullptr);
    tm local{};
    ASSERT_EQ(_localtime64_s(&local, &now), 0);
    EXPECT_EQ(Format(TEXT("%m-%d-%Y %H:%M:%S"), local), c.local);
    EXPECT_EQ(_mktime64(&local), now);  // back to the same instant
    TIME_ZONE_INFORMATION tz;
    GetTimeZoneInformation(&tz);
    EXPECT_EQ(tz.Bias, -c.offset);
    if (c.name) {
      EXPECT_EQ(Format(TEXT("%Z"), local), c.name);
    }
    FILETIME utc, lft;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &lft);
    SYSTEMTIME viaFileTime;
    FileTimeToSystemTime(&lft, &viaFileTime);
    EXPECT_EQ(viaFileTime.wHour, c.localHour);
  }
}

TEST(CrtTime, MktimeNormalisesAndLimits) {
  winsys::sim::SetTimeZone(60);
  // The delayed-print case: one day past the last day of the year.
  tm t{};
  t.tm_year = 124;
  t.tm_mon = 11;
  t.tm_mday = 32;
  t.tm_hour = 1;
  __time64_t v = _mktime64(&t);
  EXPECT_EQ(v, 1735689600);  // 2025-01-01 01:00 local = 00:00 UTC
  EXPECT_EQ(t.tm_year, 125);
  EXPECT_EQ(t.tm_mon, 0);
  EXPECT_EQ(t.tm_mday, 1);
  EXPECT_EQ(t.tm_wday, 3);  // a Wednesday
  EXPECT_EQ(t.tm_yday, 0);
  // Negative fields borrow.
  tm b{};
  b.tm_year = 100;
  b.tm_mon = 2;
  b.tm_mday = 1;
  b.tm_min = -1;
  _mktime64(&b);
  EXPECT_EQ(b.tm_mon, 1);
  EXPECT_EQ(b.tm_mday, 29);
  EXPECT_EQ(b.tm_hour, 23);
  EXPECT_EQ(b.tm_min, 59);
  // Out of range: before 1970 (UTC) or after 3000.
  tm early{};
  early.tm_year = 70;
  early.tm_mday = 1;  // 1970-01-01 00:00 local is 1969 in UTC here
  EXPECT_EQ(_mktime64(&early), -1);
  tm late{};
  late.tm_year = 1101;
  late.tm_mon = 1;
  late.tm_mday = 1;
  EXPECT_EQ(_mktime64(&late), -1);
  // _localtime64_s refuses what it cannot represent.
  tm out;
  __time64_t negative = -1;
  EXPECT_EQ(_localtime64_s(&out, &negative), EINVAL);
  EXPECT_EQ(out.tm_year, -1);
  EXPECT_EQ(_localtime64_s(&out, nullptr), EINVAL);
  EXPECT_EQ(_localtime64_s(nullptr, &v), EINVAL);
  __time64_t last = 32535215999LL;
  EXPECT_EQ(_gmtime64_s(&out, &last), 0);
  EXPECT_EQ(out.tm_year, 1100);
  EXPECT_EQ(out.tm_mon, 11);
  EXPECT_EQ(out.tm_mday, 31);
}

TEST(CrtTime, WcsftimeFormats) {
  tm t{};
  __time64_t v = 951827696;  // 2000-02-29 12:34:56 UTC, a Tuesday
  ASSERT_EQ(_gmtime64_s(&t, &v), 0);
  struct Case {
    const WCHAR* format;
    const char16_t* expected;
  } cases[] = {
      {TEXT("%Y-%m-%d %H:%M:%S"), u"2000-02-29 12:34:56"},
      {TEXT("%a %A %b %B"), u"Tue Tuesday Feb February"},
      {TEXT("%I %p %j %w %y"), u"12 PM 060 2 00"},
      {TEXT("%c"), u"02/29/00 12:34:56"},
      {TEXT("%x %X"), u"02/29/00 12:34:56"},
      {TEXT("%#d.%#m.%Y"), u"29.2.2000"},
      {TEXT("%#x"), u"Tuesday, February 29, 2000"},
      {TEXT("%U %W"), u"09 09"},
      {TEXT("100%%"), u"100%"},
      {TEXT(""), u""},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(Format(cases[i].format, t), cases[i].expected) << "case " << i;
}

TEST(CrtTime, WcsftimeRefusesWhatDoesNotFit) {
  tm t{};
  __time64_t v = 0;
  _gmtime64_s(&t, &v);
  WCHAR buf[8];
  buf[0] = u'x';
  EXPECT_EQ(wcsftime(buf, 8, TEXT("%Y-%m-%d"), &t), 0u);  // 10 characters and a NUL
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(wcsftime(buf, 8, TEXT("%H:%M"), &t), 5u);
  EXPECT_EQ(std::u16string(buf), u"00:00");
  EXPECT_EQ(wcsftime(buf, 8, TEXT("%Q"), &t), 0u);  // unknown conversion
  EXPECT_EQ(wcsftime(buf, 8, TEXT("50%"), &t), 0u);  // cut off
}

}  // namespace
