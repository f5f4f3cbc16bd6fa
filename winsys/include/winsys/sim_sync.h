// The sync service's part of the control API of the simulated Windows: clock, time zone (winsys/src/sync).
// Included by winsys/sim.h; tests include that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "../windows.h"

namespace winsys::sim {

// The clock is real by default. A virtual clock stands still unless a test
// advances it, or until every thread winsys knows (threads of CreateThread,
// threads that have waited or slept, the thread that made the clock virtual)
// is blocked in a winsys wait: then it jumps to the earliest wait deadline,
// so Sleep(30000) or a 30-second wait that times out costs nothing, while a
// wait that another thread will satisfy still waits for it. A counted thread
// asleep on a lock of its own (outside winsys) is reported as misuse naming
// it, and the waiter's own time-out passes. Reset makes the clock real
// again, the time zone UTC. winsys's own threads that block are CreateThread
// threads, so they count too.
WINSYS_API void SetVirtualClock(const FILETIME& start);
WINSYS_API void SetVirtualClock(const SYSTEMTIME& startUtc);
WINSYS_API bool IsVirtualClock();
// Moves the virtual clock (and the tick count) forward through each wait
// deadline on the way, one at a time: the threads a deadline wakes run until
// every thread winsys counts (but the caller) is blocked again, then the next
// deadline comes, so a 5-second poller polls 12 times in 60 seconds. A thread
// asleep on a lock of its own is reported (misuse) instead of holding it for
// ever. No effect on a real clock.
WINSYS_API void AdvanceClock(uint64_t milliseconds);
// The tick count of the virtual clock (GetTickCount's low 32 bits follow it).
WINSYS_API void SetTickCount(uint64_t milliseconds);
// Local time = UTC + offsetMinutes (no daylight saving). The name shows in
// GetTimeZoneInformation and wcsftime's %Z.
WINSYS_API void SetTimeZone(int offsetMinutes, const WCHAR* standardName = nullptr);
// What each thread the virtual clock counts has done with its time since it
// started: the winsys waits it entered, how many of them blocked (were not
// answered at once), and how often the scheduler, looking at it while it was
// outside winsys, found it asleep on the same host lock as at its previous
// look. A thread that idles in its waits shows few waits, each blocked, and
// no host-lock looks; a busy loop shows waits without blocking (or, spinning
// outside winsys, keeps the clock from moving at all).
struct ThreadWaits {
  DWORD threadId = 0;
  uint64_t waits = 0;
  uint64_t blockedWaits = 0;
  uint64_t hostLockLooks = 0;
  // Slices of real time (50 ms each) its virtual-clock waits sat through while
  // every counted thread was blocked in winsys and the clock did not move:
  // 0 while the clock jumps to each deadline as it should, however loaded the
  // machine (a thread that is slow to run is not blocked).
  uint64_t idleSlices = 0;
  // Every slice its virtual-clock waits sat through, idle or not (a wait for
  // a thread that computes, or for one outside winsys, has them too).
  uint64_t slices = 0;
};
WINSYS_API std::vector<ThreadWaits> ThreadWaitCounts();
// The idle slices (as above) of every counted thread's waits since the
// process started, those of threads that have ended included: whichever
// thread a clock that fails to jump makes wait, the slice shows here.
WINSYS_API uint64_t IdleSlices();
// Sleep and SleepEx calls counted while counting is on (turning it on starts
// from zero; Reset turns it off): by where they were made (the host path of
// the calling module and the return address's offset in it, which addr2line
// turns into a function) and the length asked for, so a bench can say where
// a job's fixed time goes.
struct SleepCount {
  std::string module;
  uintptr_t offset = 0;
  DWORD milliseconds = 0;
  uint64_t calls = 0;
};
WINSYS_API void CountSleeps(bool on);
WINSYS_API std::vector<SleepCount> SleepCounts();
// A look at the moment a mutex is given up: `hook(context)` runs on the
// releasing thread each time ReleaseMutex frees `mutex` (its count reaches
// 0), after the mutex is free and before ReleaseMutex returns, so a thread
// that waits for the mutex can take it right then (AdvanceClock(0) in the
// hook runs the other threads until every one is blocked again). One hook
// at a time; a null hook removes it, and so does Reset.
using MutexReleaseHook = void (*)(void* context);
WINSYS_API void SetMutexReleaseHook(HANDLE mutex, MutexReleaseHook hook, void* context);
// Threads of CreateThread that have not ended yet, for leak checks in tests.
WINSYS_API size_t RunningThreads();

}  // namespace winsys::sim
