// The shared state behind waits, kernel objects, critical sections and the
// clock. One lock guards it all: object states change and waits decide under
// it, so WaitForMultipleObjects can take every object at once, and the
// virtual clock can tell when every thread it knows is blocked.
#pragma once
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../internal.h"

namespace winsys::sync {

constexpr uint64_t kNever = UINT64_MAX;

struct ThreadRec;

// Something a thread can wait for. Ready and Acquire run under the lock.
struct Waitable : winsys::internal::KernelObject {
  // Whether a wait by thread `tid` would be satisfied now.
  virtual bool Ready(DWORD tid) const = 0;
  // Takes the object for thread `tid` (Ready was true): resets an auto-reset
  // event, takes a mutex or a semaphore unit. True when the object was an
  // abandoned mutex.
  virtual bool Acquire(ThreadRec& self, const std::shared_ptr<Waitable>& me) { return false; }
  // For an object that becomes signalled by itself at a known time (a
  // process stand-in that runs for a scripted while): that time on the
  // monotonic millisecond scale, else kNever. Waits wake for it, and the
  // virtual clock may jump to it.
  virtual uint64_t ReadyAtLocked() const { return kNever; }
};

// What a waiting thread waits for: objects (all or any), or a predicate.
struct WaitSpec {
  const std::vector<std::shared_ptr<Waitable>>* objects = nullptr;
  bool all = false;
  bool (*predicate)(const void* arg, DWORD tid) = nullptr;  // used when objects is null
  const void* arg = nullptr;
  uint64_t deadline = kNever;  // on the monotonic millisecond scale (MonoLocked)

  bool Ready(DWORD tid) const;
  // The earlier of the deadline and the time an awaited object signals itself.
  uint64_t WakeAtLocked() const;
};

struct MutexObject;

// One per thread that uses the synchronisation services.
struct ThreadRec {
  DWORD tid = 0;
  pthread_t native{};
  bool hasNative = false;  // native is set (the thread's own first use, or its start)
  bool registered = false;  // counts for the virtual clock's quiescence
  bool created = false;     // a thread of CreateThread (stays registered across Reset)
  bool finished = false;
  const WaitSpec* wait = nullptr;  // set while in a wait
  bool blocked = false;            // in a wait and not woken since
  std::vector<std::weak_ptr<MutexObject>> ownedMutexes;
  int priority = THREAD_PRIORITY_NORMAL;  // SetThreadPriority's value (the host schedules as it likes)
  // What the thread did with its time, for tests that want a thread idle:
  // winsys waits it entered, those that blocked (not answered at once), and
  // the looks of a waiting thread or of the clock's stepping that found it
  // asleep on the same host lock as at the previous look.
  uint64_t waits = 0;
  uint64_t blockedWaits = 0;
  uint64_t hostLockLooks = 0;
  // Slices of real time a virtual-clock wait of this thread sat through while
  // every counted thread was blocked in winsys and the clock stood still:
  // time the clock could have jumped over. Load never adds to it (a thread
  // that has not run yet is not blocked); a clock that fails to jump does.
  uint64_t idleSlices = 0;
  // Every slice of real time its virtual-clock waits sat through, idle or
  // not (waiting for a thread that runs, or for one outside winsys).
  uint64_t slices = 0;
  unsigned long long lastHostLock = 0;  // the host lock of the previous look (0: none)
};

struct Scheduler {
  std::mutex lock;
  std::condition_variable changed;  // broadcast whenever a wait may have an answer
  // Clock (all under lock).
  bool virtualClock = false;
  uint64_t virtualMono = 0;      // ms
  uint64_t virtualFileTime = 0;  // 100 ns since 1601
  int64_t realMonoOffset = 0;    // ms added to CLOCK_MONOTONIC in real mode
  int64_t tickOffset = 0;        // GetTickCount64 = mono + tickOffset
  int zoneOffsetMinutes = 0;     // local = UTC + offset
  std::u16string zoneName = u"Coordinated Universal Time";
  // Threads that winsys knows.
  std::vector<std::shared_ptr<ThreadRec>> threads;
  bool stepping = false;  // StepClockLocked runs: no thread jumps the clock on its own
  // The idle slices of every counted thread's waits, those of threads that
  // have ended included: a clock that sits before a jump shows here whichever
  // thread it made wait.
  uint64_t idleSlices = 0;
};

using internal::InjectFault;

Scheduler& Sched();

// The calling thread's record (made on first use).
ThreadRec& Self();
// The start routine of CreateThread takes the record its creator made.
void AdoptSelf(std::shared_ptr<ThreadRec> rec);
// Counts a thread for the virtual clock's quiescence (under lock).
void RegisterSelfLocked();
void RegisterSharedLocked(const std::shared_ptr<ThreadRec>& rec);
void UnregisterLocked(Scheduler& s, ThreadRec& rec);
// Moves the virtual clock to `mono` (no effect on a real clock or backwards).
void AdvanceLocked(Scheduler& s, uint64_t mono);
// Moves the virtual clock to `target` (on the monotonic scale) through each
// wait deadline on the way, one at a time: the threads a deadline wakes run
// until every counted thread but the caller is blocked again before the next
// one comes. A 5-second poller polls 12 times in 60 seconds.
void StepClockLocked(std::unique_lock<std::mutex>& held, uint64_t target);

// Monotonic milliseconds (virtual or real) and the wall clock, under lock.
uint64_t MonoLocked(const Scheduler& s);
uint64_t FileTimeLocked(const Scheduler& s);

// The calling thread's record, shared (made on first use).
std::shared_ptr<ThreadRec> SelfShared();

// Marks waiters whose wait can now be answered as runnable and wakes them.
// Call under lock after any change that may satisfy a wait.
void KickLocked(Scheduler& s);

// Waits under `held` (the scheduler lock) until spec is ready for the calling
// thread or its deadline passes. Returns true when ready (nothing acquired).
bool WaitLocked(std::unique_lock<std::mutex>& held, ThreadRec& self, const WaitSpec& spec);

// A mutex that records its owner for abandonment.
struct MutexObject : Waitable {
  DWORD owner = 0;
  LONG count = 0;
  bool abandoned = false;
  bool Ready(DWORD tid) const override { return owner == 0 || owner == tid; }
  bool Acquire(ThreadRec& self, const std::shared_ptr<Waitable>& me) override;
};

// Called under lock when a thread ends: abandons its mutexes, forgets it.
void ThreadEndedLocked(Scheduler& s, ThreadRec& rec);

}  // namespace winsys::sync
