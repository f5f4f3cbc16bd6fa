// The one clock behind every time winsys hands out: wall time, tick counts,
// the performance counter, Sleep, the time zone and the FILETIME/SYSTEMTIME
// conversions.
#include <dlfcn.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <map>
#include <tuple>

#include "calendar.h"
#include "scheduler.h"
#include "winsys/sim.h"

namespace winsys::internal {

uint64_t NowFileTime() {
  auto& s = winsys::sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return winsys::sync::FileTimeLocked(s);
}

}  // namespace winsys::internal

namespace winsys::sync {

namespace {

// Sleep calls counted by where they were made (module and offset in it) and
// their length, while a bench asks for it.
struct SleepTally {
  std::atomic<bool> on{false};
  std::mutex lock;
  std::map<std::tuple<std::string, uintptr_t, DWORD>, uint64_t> calls;
};
SleepTally& Tally() {
  static SleepTally tally;
  return tally;
}

void NoteSleep(void* caller, DWORD ms) {
  Dl_info info{};
  const bool known = dladdr(caller, &info) && info.dli_fname;
  const std::string module = known ? info.dli_fname : "?";
  const uintptr_t offset = known ? reinterpret_cast<uintptr_t>(caller) - reinterpret_cast<uintptr_t>(info.dli_fbase) : 0;
  SleepTally& t = Tally();
  std::lock_guard<std::mutex> g(t.lock);
  ++t.calls[{module, offset, ms}];
}

void SleepFor(DWORD ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  auto& s = Sched();
  ThreadRec& self = Self();
  std::unique_lock<std::mutex> held(s.lock);
  WaitSpec spec;  // nothing to wait for: only the time-out ends it
  spec.deadline = ms == INFINITE ? kNever : MonoLocked(s) + ms;
  WaitLocked(held, self, spec);
}

}  // namespace

int ZoneOffsetMinutes() {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return s.zoneOffsetMinutes;
}

std::u16string ZoneName() {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return s.zoneName;
}

namespace {

uint64_t ToU64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME FromU64(uint64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return ft;
}

// Windows' FILETIME range for SYSTEMTIME conversions: below 2^63.
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;
constexpr uint64_t kTicksPerDay = 864000000000ULL;

void FillSystemTime(uint64_t ft, SYSTEMTIME& st) {
  uint64_t days = ft / kTicksPerDay;
  uint64_t rest = ft % kTicksPerDay;
  int64_t y;
  unsigned m, d;
  cal::CivilFromDays(static_cast<int64_t>(days) - cal::kDays1601To1970, y, m, d);
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / 36000000000ULL);
  rest %= 36000000000ULL;
  st.wMinute = static_cast<WORD>(rest / 600000000ULL);
  rest %= 600000000ULL;
  st.wSecond = static_cast<WORD>(rest / 10000000ULL);
  rest %= 10000000ULL;
  st.wMilliseconds = static_cast<WORD>(rest / 10000ULL);
}

int64_t ZoneOffsetTicks() { return static_cast<int64_t>(ZoneOffsetMinutes()) * 600000000LL; }

}  // namespace

bool SystemTimeToTicks(const SYSTEMTIME& st, uint64_t& ft) {
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > cal::DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return false;
  int64_t days = cal::DaysFromCivil(st.wYear, st.wMonth, st.wDay) + cal::kDays1601To1970;
  ft = static_cast<uint64_t>(days) * kTicksPerDay + st.wHour * 36000000000ULL + st.wMinute * 600000000ULL +
       st.wSecond * 10000000ULL + st.wMilliseconds * 10000ULL;
  return true;
}

}  // namespace winsys::sync

using namespace winsys::sync;

extern "C" {

void WINAPI GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (ft) *ft = FromU64(winsys::internal::NowFileTime());
}

void WINAPI GetSystemTime(LPSYSTEMTIME st) {
  if (st) FillSystemTime(winsys::internal::NowFileTime(), *st);
}

void WINAPI GetLocalTime(LPSYSTEMTIME st) {
  if (st) FillSystemTime(winsys::internal::NowFileTime() + ZoneOffsetTicks(), *st);
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  uint64_t v;
  if (!st || !ft || !SystemTimeToTicks(*st, v)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *ft = FromU64(v);
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st || ToU64(*ft) > kMaxFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FillSystemTime(ToU64(*ft), *st);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = FromU64(ToU64(*ft) + static_cast<uint64_t>(ZoneOffsetTicks()));
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *ft = FromU64(ToU64(*local) - static_cast<uint64_t>(ZoneOffsetTicks()));
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = a ? ToU64(*a) : 0, y = b ? ToU64(*b) : 0;
  return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION tz) {
  if (!tz) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  *tz = TIME_ZONE_INFORMATION{};
  tz->Bias = -ZoneOffsetMinutes();
  std::u16string name = ZoneName();
  size_t n = std::min<size_t>(name.size(), 31);
  for (size_t i = 0; i < n; ++i) tz->StandardName[i] = tz->DaylightName[i] = name[i];
  return TIME_ZONE_ID_UNKNOWN;  // no daylight saving
}

ULONGLONG WINAPI GetTickCount64(void) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return static_cast<ULONGLONG>(static_cast<int64_t>(MonoLocked(s)) + s.tickOffset);
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* freq) {
  if (!freq) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  freq->QuadPart = 10000000;  // 100-ns units
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.virtualClock) {
    count->QuadPart = static_cast<LONGLONG>(s.virtualMono * 10000ULL);
  } else {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + s.realMonoOffset * 10000LL;
  }
  return TRUE;
}

void WINAPI Sleep(DWORD ms) {
  if (ms && Tally().on.load(std::memory_order_relaxed)) NoteSleep(__builtin_return_address(0), ms);
  SleepFor(ms);
}

DWORD WINAPI SleepEx(DWORD ms, BOOL) {
  if (ms && Tally().on.load(std::memory_order_relaxed)) NoteSleep(__builtin_return_address(0), ms);
  SleepFor(ms);
  return 0;
}

}  // extern "C"

namespace winsys::sim {

void SetVirtualClock(const FILETIME& start) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.virtualClock) {
    s.virtualMono = MonoLocked(s);  // tick counts go on from where they were
    s.virtualClock = true;
  }
  s.virtualFileTime = ToU64(start);
  RegisterSelfLocked();
  s.changed.notify_all();
}

void SetVirtualClock(const SYSTEMTIME& startUtc) {
  uint64_t ft = 0;
  SystemTimeToTicks(startUtc, ft);
  SetVirtualClock(FromU64(ft));
}

bool IsVirtualClock() {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return s.virtualClock;
}

void AdvanceClock(uint64_t ms) {
  auto& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  if (s.virtualClock) StepClockLocked(held, s.virtualMono + ms);
}

void SetTickCount(uint64_t ms) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  s.tickOffset = static_cast<int64_t>(ms) - static_cast<int64_t>(MonoLocked(s));
}

void CountSleeps(bool on) {
  SleepTally& t = Tally();
  std::lock_guard<std::mutex> g(t.lock);
  if (on) t.calls.clear();
  t.on = on;
}

std::vector<SleepCount> SleepCounts() {
  SleepTally& t = Tally();
  std::lock_guard<std::mutex> g(t.lock);
  std::vector<SleepCount> counts;
  for (const auto& [key, calls] : t.calls)
    counts.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), calls});
  return counts;
}

void SetTimeZone(int offsetMinutes, const WCHAR* name) {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  s.zoneOffsetMinutes = offsetMinutes;
  s.zoneName = name ? std::u16string(name) : (offsetMinutes == 0 ? u"Coordinated Universal Time" : u"Local Time");
}

}  // namespace winsys::sim

namespace {

winsys::internal::ResetHook g_resetClock([] {
  auto& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.virtualClock) {
    // Back to the real clock without moving the monotonic scale backwards.
    uint64_t mono = s.virtualMono;
    s.virtualClock = false;
    uint64_t real = MonoLocked(s);
    if (mono > real) s.realMonoOffset += static_cast<int64_t>(mono - real);
  }
  winsys::sim::CountSleeps(false);
  s.tickOffset = 0;
  s.zoneOffsetMinutes = 0;
  s.zoneName = u"Coordinated Universal Time";
  // Threads that winsys did not start count again only once they wait.
  for (size_t i = s.threads.size(); i-- > 0;)
    if (!s.threads[i]->created) UnregisterLocked(s, *s.threads[i]);
  s.changed.notify_all();
});

}  // namespace
