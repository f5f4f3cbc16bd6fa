// Waits and threads on the virtual clock: time-outs cost nothing, while a
// wait that another thread will satisfy still waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <winsys/sim.h>

#include "winsys/src/internal.h"

namespace {

class VirtualClock : public testing::Test {
 protected:
  void SetUp() override {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 1;
    winsys::sim::SetVirtualClock(st);
    winsys::sim::SetTickCount(1000000);
    idleAtStart_ = winsys::sim::IdleSlices();
  }
  // No test here leaves every thread blocked with a deadline ahead and the
  // clock standing still, unless it says so.
  void TearDown() override {
    if (!idleExpected_) {
      EXPECT_EQ(IdleSlicesSinceStart(), 0u) << "a wait sat through real time the clock could have jumped over";
    }
  }
  ULONGLONG Elapsed() const { return GetTickCount64() - 1000000; }
  // The real-time slices that the waits of every counted thread (those that
  // have ended too) sat through with every thread blocked and the clock
  // standing still: a time-out that costs nothing adds none, however loaded
  // the machine, while a clock that failed to jump to the next deadline adds
  // one every 50 ms of it, whichever thread it made wait.
  uint64_t IdleSlicesSinceStart() const { return winsys::sim::IdleSlices() - idleAtStart_; }
  static winsys::sim::ThreadWaits CountsOf(DWORD tid) {
    for (const winsys::sim::ThreadWaits& w : winsys::sim::ThreadWaitCounts())
      if (w.threadId == tid) return w;
    return winsys::sim::ThreadWaits{};
  }
  static void Finish(HANDLE thread) {
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
  }
  uint64_t idleAtStart_ = 0;
  bool idleExpected_ = false;
};

struct Shared {
  HANDLE event = nullptr;
  HANDLE mutex = nullptr;
  CRITICAL_SECTION cs;
  std::atomic<bool> go{false};
  std::mutex hostLock;
  std::condition_variable hostChanged;
  std::string order;
  DWORD sleep = 0;
};

DWORD WINAPI SleepThenSet(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  Sleep(s->sleep);
  SetEvent(s->event);
  return 0;
}

TEST_F(VirtualClock, WaitEndsWhenAnotherThreadSignals) {
  Shared s;
  s.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  s.sleep = 5000;
  HANDLE t = CreateThread(nullptr, 0, SleepThenSet, &s, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(s.event, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(Elapsed(), 5000u);  // the signal came at the sleeper's time, not the time-out
  Finish(t);
  CloseHandle(s.event);
}

DWORD WINAPI BusyThenSet(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  while (std::chrono::steady_clock::now() < until) {
  }
  SetEvent(s->event);
  return 0;
}

DWORD WINAPI ComputeThenSet(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1600);
  volatile unsigned sink = 0;
  while (std::chrono::steady_clock::now() < until) sink = sink + 1;
  SetEvent(s->event);
  return 0;
}

TEST_F(VirtualClock, ComputingThreadHoldsTheClockLongerThanAStall) {
  Shared s;
  s.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, ComputeThenSet, &s, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(s.event, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(Elapsed(), 0u);
  Finish(t);
  CloseHandle(s.event);
}

TEST_F(VirtualClock, RunningThreadHoldsTheClock) {
  Shared s;
  s.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, BusyThenSet, &s, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(s.event, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(Elapsed(), 0u);
  Finish(t);
  CloseHandle(s.event);
}

struct Sleeper {
  Shared* shared;
  DWORD ms;
  char name;
};

DWORD WINAPI SleepThenNote(LPVOID p) {
  auto* z = static_cast<Sleeper*>(p);
  Sleep(z->ms);
  EnterCriticalSection(&z->shared->cs);
  z->shared->order += z->name;
  LeaveCriticalSection(&z->shared->cs);
  return 0;
}

TEST_F(VirtualClock, SleepersWakeInDeadlineOrder) {
  Shared s;
  InitializeCriticalSection(&s.cs);
  Sleeper a{&s, 3000, 'A'}, b{&s, 1000, 'B'}, c{&s, 2000, 'C'};
  HANDLE threads[3] = {CreateThread(nullptr, 0, SleepThenNote, &a, 0, nullptr),
                       CreateThread(nullptr, 0, SleepThenNote, &b, 0, nullptr),
                       CreateThread(nullptr, 0, SleepThenNote, &c, 0, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(s.order, "BCA");
  EXPECT_EQ(Elapsed(), 3000u);
  for (HANDLE t : threads) CloseHandle(t);
  DeleteCriticalSection(&s.cs);
  EXPECT_EQ(winsys::sim::RunningThreads(), 0u);
}

DWORD WINAPI HoldSectionAndSleep(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  EnterCriticalSection(&s->cs);
  SetEvent(s->event);
  Sleep(10000);
  LeaveCriticalSection(&s->cs);
  return 0;
}

TEST_F(VirtualClock, ThreadWaitingForCriticalSectionCountsAsBlocked) {
  Shared s;
  InitializeCriticalSection(&s.cs);
  s.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, HoldSectionAndSleep, &s, 0, nullptr);
  WaitForSingleObject(s.event, INFINITE);
  EnterCriticalSection(&s.cs);
  EXPECT_EQ(Elapsed(), 10000u);
  LeaveCriticalSection(&s.cs);
  Finish(t);
  DeleteCriticalSection(&s.cs);
  CloseHandle(s.event);
}

DWORD WINAPI HoldMutex(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  WaitForSingleObject(s->mutex, INFINITE);
  SetEvent(s->event);
  Sleep(40000);
  ReleaseMutex(s->mutex);
  return 0;
}

TEST_F(VirtualClock, ThirtySecondMutexWaits) {
  Shared s;
  s.mutex = CreateMutexW(nullptr, FALSE, nullptr);
  s.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(nullptr, 0, HoldMutex, &s, 0, nullptr);
  WaitForSingleObject(s.event, INFINITE);
  EXPECT_EQ(WaitForSingleObject(s.mutex, 30000), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(Elapsed(), 30000u);
  EXPECT_EQ(WaitForSingleObject(s.mutex, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(Elapsed(), 40000u);
  EXPECT_TRUE(ReleaseMutex(s.mutex));
  Finish(t);
  CloseHandle(s.mutex);
  CloseHandle(s.event);
}

// A test's look at the moment a mutex is given up: the hook runs on the
// releasing thread once the mutex is free (not when a recursive owner lets go
// of one count), and a thread waiting for the mutex takes it right then.
struct ReleaseLook {
  HANDLE mutex = nullptr;
  DWORD main = GetCurrentThreadId();
  std::atomic<int> taken{0}, calls{0};
  int takenInHook = -1;
};
DWORD WINAPI TakeOnce(LPVOID p) {
  auto* look = static_cast<ReleaseLook*>(p);
  WaitForSingleObject(look->mutex, INFINITE);
  ++look->taken;
  ReleaseMutex(look->mutex);
  return 0;
}
void LookAtRelease(void* p) {
  auto* look = static_cast<ReleaseLook*>(p);
  ++look->calls;
  if (GetCurrentThreadId() != look->main) return;
  winsys::sim::AdvanceClock(0);
  look->takenInHook = look->taken;
}

TEST_F(VirtualClock, MutexReleaseHookLetsAWaiterTakeTheMutexThen) {
  ReleaseLook look;
  look.mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_EQ(WaitForSingleObject(look.mutex, 0), WAIT_OBJECT_0);  // owned twice
  HANDLE t = CreateThread(nullptr, 0, TakeOnce, &look, 0, nullptr);
  Sleep(10);  // the thread waits for the mutex
  winsys::sim::SetMutexReleaseHook(look.mutex, LookAtRelease, &look);
  EXPECT_TRUE(ReleaseMutex(look.mutex));
  EXPECT_EQ(look.calls, 0);
  EXPECT_TRUE(ReleaseMutex(look.mutex));
  EXPECT_EQ(look.takenInHook, 1);
  EXPECT_EQ(look.calls, 2);  // the waiter's own release, inside the first
  Finish(t);
  winsys::sim::SetMutexReleaseHook(look.mutex, nullptr, nullptr);
  ASSERT_EQ(WaitForSingleObject(look.mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(look.mutex));
  EXPECT_EQ(look.calls, 2);
  CloseHandle(look.mutex);
}

DWORD WINAPI Noop(LPVOID) { return 5; }

// A wait that nothing the clock counts can end, and that has no time-out,
// sits through real time with every thread idle: its slices are counted. A
// thread winsys does not count ends it once two have been (or, should the
// count not move, once the wait has sat through twenty slices of any kind).
TEST_F(VirtualClock, AnIdleWaitWithoutADeadlineCountsItsSlices) {
  idleExpected_ = true;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const DWORD waiter = GetCurrentThreadId();
  const uint64_t slicesBefore = CountsOf(waiter).slices;
  std::thread host([&] {
    while (IdleSlicesSinceStart() < 2 && CountsOf(waiter).slices - slicesBefore < 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  host.join();
  EXPECT_EQ(Elapsed(), 0u);
  EXPECT_GE(IdleSlicesSinceStart(), 2u);
  EXPECT_GE(CountsOf(waiter).idleSlices, 2u);
  CloseHandle(event);
}

TEST_F(VirtualClock, SuspendedThreadDoesNotHoldTheClock) {
  HANDLE t = CreateThread(nullptr, 0, Noop, nullptr, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(winsys::sim::RunningThreads(), 1u);
  Sleep(1000);
  EXPECT_EQ(Elapsed(), 1000u);
  EXPECT_EQ(WaitForSingleObject(t, 500), (DWORD)WAIT_TIMEOUT);
  ResumeThread(t);
  EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_EQ(Elapsed(), 1500u);
  CloseHandle(t);
}

struct Poller {
  std::atomic<int> polls{0};
  std::atomic<bool> stop{false};
};
DWORD WINAPI PollEveryFiveSeconds(LPVOID p) {
  auto* poller = static_cast<Poller*>(p);
  while (!poller->stop) {
    Sleep(5000);
    if (!poller->stop) ++poller->polls;
  }
  return 0;
}

// Advancing the clock steps through the deadlines one at a time.
TEST_F(VirtualClock, AdvanceStepsThroughEachDeadline) {
  Poller poller;
  HANDLE t = CreateThread(nullptr, 0, PollEveryFiveSeconds, &poller, 0, nullptr);
  winsys::sim::AdvanceClock(60000);
  EXPECT_EQ(poller.polls.load(), 12);
  EXPECT_EQ(Elapsed(), 60000u);
  winsys::sim::AdvanceClock(4999);
  EXPECT_EQ(poller.polls.load(), 12);
  winsys::sim::AdvanceClock(1);
  EXPECT_EQ(poller.polls.load(), 13);
  poller.stop = true;
  winsys::sim::AdvanceClock(5000);
  Finish(t);
  EXPECT_EQ(poller.polls.load(), 13);
}

DWORD WINAPI BlockOnHostLock(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  std::unique_lock<std::mutex> lock(s->hostLock);
  s->hostChanged.wait(lock, [&] { return s->go.load(); });
  return 0;
}

// A thread asleep on a host lock holds the virtual clock for nothing: the
// waiter reports it by its id (a failure of the test) and its own time-out
// passes, so the test ends instead of hanging.
TEST_F(VirtualClock, ThreadStuckOutsideWinsysIsReportedByName) {
  Shared s;
  s.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD tid = 0;
  winsys::sim::ExpectMisuse();
  HANDLE t = CreateThread(nullptr, 0, BlockOnHostLock, &s, 0, &tid);
  EXPECT_EQ(WaitForSingleObject(s.event, 5000), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(Elapsed(), 5000u);
  auto reports = winsys::sim::Misuses();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find("thread " + std::to_string(tid) + " blocks outside winsys"), 0u) << reports[0];
  // Reported as soon as ten looks in a row found it on its lock, not after
  // looks without end: counted in looks, which load does not multiply.
  for (const winsys::sim::ThreadWaits& w : winsys::sim::ThreadWaitCounts()) {
    if (w.threadId == tid) {
      EXPECT_GE(w.hostLockLooks, 9u);
      EXPECT_LT(w.hostLockLooks, 20u);
    }
  }
  {
    std::lock_guard<std::mutex> lock(s.hostLock);
    s.go = true;
  }
  s.hostChanged.notify_all();
  Finish(t);
  CloseHandle(s.event);
}

DWORD WINAPI TakeHostLockThenSleep(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  { std::lock_guard<std::mutex> lock(s->hostLock); }
  Sleep(s->sleep);
  return 0;
}

// AdvanceClock counts a thread as stuck only when look after look finds it
// asleep on the same host lock: a lock held for good is reported by the
// thread's id and the clock still reaches its target; a lock let go after a
// few looks is a thread passing through, and its wait runs on the clock.
TEST_F(VirtualClock, AdvanceReportsOnlyAThreadThatStaysOnAHostLock) {
  {
    Shared s;
    s.hostLock.lock();
    DWORD tid = 0;
    winsys::sim::ExpectMisuse();
    HANDLE t = CreateThread(nullptr, 0, TakeHostLockThenSleep, &s, 0, &tid);
    winsys::sim::AdvanceClock(1000);
    EXPECT_EQ(Elapsed(), 1000u);
    auto reports = winsys::sim::Misuses();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("thread " + std::to_string(tid) + " blocks outside winsys"), 0u) << reports[0];
    // Its own count shows the looks that found it there again.
    for (const winsys::sim::ThreadWaits& w : winsys::sim::ThreadWaitCounts()) {
      if (w.threadId == tid) {
        EXPECT_GE(w.hostLockLooks, 9u);
      }
    }
    s.hostLock.unlock();
    Finish(t);
  }
  {
    // Held by a thread winsys does not count until the step has found the
    // waiting thread on it again at two looks (its record says so while it
    // runs), then let go.
    Shared s;
    s.sleep = 500;
    std::atomic<DWORD> tid{0};
    std::atomic<bool> locked{false};
    std::thread holder([&] {
      std::lock_guard<std::mutex> lock(s.hostLock);
      locked = true;
      while (tid == 0 || CountsOf(tid).hostLockLooks < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!locked) std::this_thread::yield();
    ULONGLONG before = Elapsed();
    DWORD created = 0;
    HANDLE t = CreateThread(nullptr, 0, TakeHostLockThenSleep, &s, 0, &created);
    tid = created;
    winsys::sim::AdvanceClock(1000);
    EXPECT_EQ(Elapsed() - before, 1000u);
    // The thread's 500 ms sleep ended inside the step.
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);
    holder.join();
    Finish(t);
  }
}

DWORD WINAPI PollFiveTimes(LPVOID p) {
  auto* s = static_cast<Shared*>(p);
  for (int i = 0; i < 5; ++i) {
    WaitForSingleObject(s->event, 0);  // answered at once: the event is set
    Sleep(1000);
  }
  return 0;
}

// The per-thread counts tell a thread idle in its waits: each entered wait is
// counted, only those that were not answered at once count as blocked, and a
// thread that never sleeps on a host lock has no looks there.
TEST_F(VirtualClock, ThreadWaitCountsTellBlockedWaitsFromAnsweredOnes) {
  Shared s;
  s.event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  DWORD tid = 0;
  HANDLE t = CreateThread(nullptr, 0, PollFiveTimes, &s, CREATE_SUSPENDED, &tid);
  auto counts = [&] { return CountsOf(tid); };
  winsys::sim::ThreadWaits base = counts();  // a suspended start waits too
  EXPECT_EQ(base.threadId, tid);
  ResumeThread(t);
  winsys::sim::AdvanceClock(2500);
  winsys::sim::ThreadWaits mid = counts();
  EXPECT_EQ(mid.waits - base.waits, 6u);  // three polls, three sleeps (the third still asleep)
  EXPECT_EQ(mid.blockedWaits - base.blockedWaits, 3u);
#if !defined(__i386__)
  // (The i386 tree runs under an emulator whose own futexes a busy machine
  // can show twice at one address; there the looks say nothing of the code.)
  EXPECT_EQ(mid.hostLockLooks, 0u);
#endif
  Finish(t);
  CloseHandle(s.event);
}

DWORD WINAPI TakeAndExit(LPVOID p) {
  WaitForSingleObject(static_cast<Shared*>(p)->mutex, INFINITE);
  ExitThread(9);
}

TEST(Threads, ExitThreadAbandonsMutexAndSetsCode) {
  Shared s;
  s.mutex = CreateMutexW(nullptr, FALSE, TEXT("Local\\TolvTestMutex"));
  HANDLE t = CreateThread(nullptr, 0, TakeAndExit, &s, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 9u);
  HANDLE same = OpenMutexW(SYNCHRONIZE, FALSE, TEXT("TolvTestMutex"));  // "Local\" is the default namespace
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(s.mutex));
  CloseHandle(same);
  CloseHandle(s.mutex);
  CloseHandle(t);
}

// ExitThread inside a catch-all handler: the thread ends there, without
// running the destructors of the frames it leaves (as on Windows, where no
// unwinding takes place), and the handler does not see it.
struct Exiting {
  bool destroyed = false;
  bool caught = false;
  bool returned = false;
};
struct SetOnDestruction {
  bool* flag;
  ~SetOnDestruction() { *flag = true; }
};
void ExitDeepInside(Exiting* e) {
  SetOnDestruction guard{&e->destroyed};
  ExitThread(21);
}
DWORD WINAPI ExitInsideCatchAll(LPVOID p) {
  auto* e = static_cast<Exiting*>(p);
  try {
    ExitDeepInside(e);
  } catch (...) {
    e->caught = true;
  }
  e->returned = true;
  return 1;
}

TEST(Threads, ExitThreadEndsTheThreadWithoutUnwinding) {
  Exiting e;
  HANDLE t = CreateThread(nullptr, 0, ExitInsideCatchAll, &e, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 21u);
  EXPECT_FALSE(e.destroyed);
  EXPECT_FALSE(e.caught);
  EXPECT_FALSE(e.returned);
  CloseHandle(t);
}

TEST(Threads, ResetForgetsNames) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, TEXT("TolvResetEvent"));
  winsys::sim::Reset();
  SetLastError(0);
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, TEXT("TolvResetEvent"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(again);
  CloseHandle(e);
}

DWORD WINAPI ReturnZero(LPVOID) { return 0; }

TEST(Threads, InjectedCreationFailures) {
  // Every creator fails in turn; the call after the failures succeeds again.
  using Create = HANDLE (*)();
  Create creators[] = {
      [] { return CreateEventW(nullptr, TRUE, FALSE, nullptr); },
      [] { return CreateMutexW(nullptr, FALSE, TEXT("TolvFaultMutex")); },
      [] { return CreateSemaphoreW(nullptr, 0, 1, nullptr); },
      [] { return CreateThread(nullptr, 0, ReturnZero, nullptr, 0, nullptr); },
  };
  for (Create create : creators) {
    winsys::sim::FailCall("kernel_object", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
    HANDLE first = create();
    EXPECT_NE(first, nullptr);
    SetLastError(0);
    EXPECT_EQ(create(), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    HANDLE third = create();
    EXPECT_NE(third, nullptr);
    WaitForSingleObject(first, 0);
    CloseHandle(first);
    CloseHandle(third);
  }
  while (winsys::sim::RunningThreads() > 0) Sleep(1);
  CRITICAL_SECTION cs;
  winsys::sim::FailCall("InitializeCriticalSectionAndSpinCount", ERROR_NOT_ENOUGH_MEMORY, 1);
  EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  DeleteCriticalSection(&cs);
}

struct EndingThing : winsys::internal::EndingObject {};

DWORD WINAPI EndAfterPause(LPVOID p) {
  Sleep(2000);
  winsys::internal::SignalEnded(*static_cast<EndingThing*>(p));
  return 0;
}

TEST_F(VirtualClock, OtherServicesObjectsAreWaitable) {
  auto thing = std::make_shared<EndingThing>();
  HANDLE h = winsys::internal::AddHandle(thing);
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[2] = {e, h};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), (DWORD)WAIT_TIMEOUT);
  HANDLE t = CreateThread(nullptr, 0, EndAfterPause, thing.get(), 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(Elapsed(), 2000u);
  EXPECT_TRUE(winsys::internal::HasEnded(*thing));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // for good
  Finish(t);
  CloseHandle(h);
  CloseHandle(e);
}

}  // namespace
