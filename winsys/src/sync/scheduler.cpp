// Waits, the thread registry and the virtual clock's quiescence rule.
#include "scheduler.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>

#include <cstdio>

#include <algorithm>
#include <chrono>

#include "winsys/sim.h"

namespace winsys::sync {
namespace {

// How often a virtual-clock wait that cannot jump looks at the threads again.
constexpr auto kSlice = std::chrono::milliseconds(50);
// How many looks in a row must find the same threads asleep on the same host
// locks, with the clock unmoved, before they count as stuck. One look can
// catch a thread on its way through a lock that is about to be released (a
// woken thread that has not run yet, an allocator or emulator lock under a
// loaded machine); a lock nobody releases stays where it is at every look.
constexpr int kStuckLooks = 10;

// Whether a thread is asleep in the kernel on a lock of its own: in a futex
// wait on an address that is not the scheduler's (the scheduler's lock and
// condition are how winsys waits). Read from /proc: a decision from the
// thread's state, never from how long it has been waiting.
bool HostBlocked(DWORD tid, const Scheduler& s, unsigned long long* lockAddress) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%lu/syscall", static_cast<unsigned long>(tid));
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  long number = -1;
  unsigned long long address = 0;
  int got = std::fscanf(f, "%ld %llx", &number, &address);
  std::fclose(f);
  if (got != 2) return false;  // "running", or not in a system call
  // The futex calls of the build's architecture, and of an x86-64 host that
  // runs the i386 tree under emulation.
  bool futex = number == SYS_futex || number == 202;
#if defined(__i386__)
  futex = futex || number == 240 || number == 422;
#endif
  if (!futex) return false;
  auto inside = [&](const void* object, size_t size) {
    auto base = reinterpret_cast<uintptr_t>(object);
    return address >= base && address < base + size;
  };
  *lockAddress = address;
  return !inside(&s.lock, sizeof s.lock) && !inside(&s.changed, sizeof s.changed);
}

// Counted threads that are not in a winsys wait at all, when every one of
// them is asleep on a host lock ("" otherwise): nothing will move the clock.
// `where` names the locks too, so looks can tell the same sleep from another.
// Every such thread is looked at, so each one's count of looks that found it
// on the same host lock as before stays true.
std::string StuckOutsideLocked(const Scheduler& s, const ThreadRec* self, std::string* where) {
  std::string stuck;
  bool allOnHostLocks = true;
  where->clear();
  for (const auto& r : s.threads) {
    if (r.get() == self || r->blocked || r->wait) {
      r->lastHostLock = 0;
      continue;
    }
    unsigned long long address = 0;
    if (!HostBlocked(r->tid, s, &address)) {
      r->lastHostLock = 0;
      allOnHostLocks = false;
      continue;
    }
    if (address == r->lastHostLock) ++r->hostLockLooks;
    r->lastHostLock = address;
    stuck += (stuck.empty() ? "" : ", ") + std::to_string(r->tid);
    *where += std::to_string(r->tid) + "@" + std::to_string(address) + " ";
  }
  if (!allOnHostLocks) {
    where->clear();
    return {};
  }
  return stuck;
}

uint64_t HostMonoMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000000ULL;
}

uint64_t HostFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
  return kUnixEpochAsFileTime + static_cast<uint64_t>(ts.tv_sec) * 10000000ULL +
         static_cast<uint64_t>(ts.tv_nsec) / 100;
}

// Ends a thread's record when a thread that winsys did not create exits.
struct SelfHolder {
  std::shared_ptr<ThreadRec> rec;
  ~SelfHolder() {
    if (!rec) return;
    Scheduler& s = Sched();
    std::lock_guard<std::mutex> g(s.lock);
    if (!rec->finished) ThreadEndedLocked(s, *rec);
  }
};
thread_local SelfHolder t_self;

bool QuiescentLocked(const Scheduler& s) {
  for (const auto& r : s.threads)
    if (!r->blocked) return false;
  return !s.threads.empty();
}

uint64_t EarliestDeadlineLocked(const Scheduler& s) {
  uint64_t next = kNever;
  for (const auto& r : s.threads)
    if (r->wait && r->blocked) next = std::min(next, r->wait->WakeAtLocked());
  return next;
}

}  // namespace

Scheduler& Sched() {
  static Scheduler* s = new Scheduler;  // outlives thread-local and static destructors
  return *s;
}

ThreadRec& Self() {
  if (!t_self.rec) {
    t_self.rec = std::make_shared<ThreadRec>();
    t_self.rec->tid = GetCurrentThreadId();
    t_self.rec->native = pthread_self();
    t_self.rec->hasNative = true;
  }
  return *t_self.rec;
}

std::shared_ptr<ThreadRec> SelfShared() {
  Self();
  return t_self.rec;
}

// For the start routine of CreateThread: the record its creator made.
void AdoptSelf(std::shared_ptr<ThreadRec> rec) { t_self.rec = std::move(rec); }

void RegisterSelfLocked() {
  Self();
  RegisterSharedLocked(t_self.rec);
}

void RegisterSharedLocked(const std::shared_ptr<ThreadRec>& rec) {
  if (rec->registered || rec->finished) return;
  rec->registered = true;
  Sched().threads.push_back(rec);
}

void UnregisterLocked(Scheduler& s, ThreadRec& rec) {
  if (!rec.registered) return;
  rec.registered = false;
  s.threads.erase(std::remove_if(s.threads.begin(), s.threads.end(),
                                 [&](const std::shared_ptr<ThreadRec>& r) { return r.get() == &rec; }),
                  s.threads.end());
  s.changed.notify_all();  // the others may be all blocked now
}

uint64_t MonoLocked(const Scheduler& s) {
  if (s.virtualClock) return s.virtualMono;
  return static_cast<uint64_t>(static_cast<int64_t>(HostMonoMs()) + s.realMonoOffset);
}

uint64_t FileTimeLocked(const Scheduler& s) { return s.virtualClock ? s.virtualFileTime : HostFileTime(); }

void AdvanceLocked(Scheduler& s, uint64_t mono) {
  if (!s.virtualClock) return;
  if (mono > s.virtualMono) {
    s.virtualFileTime += (mono - s.virtualMono) * 10000ULL;
    s.virtualMono = mono;
  }
  for (const auto& r : s.threads)
    if (r->wait && r->blocked && (r->wait->WakeAtLocked() <= s.virtualMono || r->wait->Ready(r->tid)))
      r->blocked = false;
  s.changed.notify_all();
}

void StepClockLocked(std::unique_lock<std::mutex>& held, uint64_t target) {
  Scheduler& s = Sched();
  if (!s.virtualClock) return;
  const ThreadRec* self = t_self.rec.get();
  s.stepping = true;
  std::string stuckBefore;
  int stuckLooks = 0;
  for (;;) {
    bool idle = true;
    for (const auto& r : s.threads) idle = idle && (r.get() == self || r->blocked);
    if (!idle) {
      // The woken threads run on; a thread asleep on the same host lock at
      // kStuckLooks looks in a row would hold the step for ever: reported, and the
      // clock goes to the target at once.
      std::string where;
      std::string stuck = StuckOutsideLocked(s, self, &where);
      stuckLooks = !stuck.empty() && where == stuckBefore ? stuckLooks + 1 : 0;
      if (stuckLooks >= kStuckLooks) {
        sim::ReportMisuse("thread " + stuck + " blocks outside winsys (on a lock of its own) while the virtual clock advances");
        break;
      }
      stuckBefore = where;
      s.changed.wait_for(held, kSlice);
      continue;
    }
    uint64_t next = EarliestDeadlineLocked(s);
    if (next == kNever || next > target) break;
    AdvanceLocked(s, next);
  }
  s.stepping = false;
  AdvanceLocked(s, target);
}

void KickLocked(Scheduler& s) {
  for (const auto& r : s.threads)
    if (r->wait && r->blocked && r->wait->Ready(r->tid)) r->blocked = false;
  s.changed.notify_all();
}

bool WaitSpec::Ready(DWORD tid) const {
  if (!objects) return predicate && predicate(arg, tid);
  if (all) {
    for (const auto& o : *objects)
      if (!o->Ready(tid)) return false;
    return true;
  }
  for (const auto& o : *objects)
    if (o->Ready(tid)) return true;
  return false;
}

uint64_t WaitSpec::WakeAtLocked() const {
  uint64_t at = deadline;
  if (objects)
    for (const auto& o : *objects) at = std::min(at, o->ReadyAtLocked());
  return at;
}

bool WaitLocked(std::unique_lock<std::mutex>& held, ThreadRec& self, const WaitSpec& spec) {
  Scheduler& s = Sched();
  struct Leave {
    ThreadRec& r;
    ~Leave() { r.wait = nullptr, r.blocked = false; }
  } leave{self};
  self.wait = &spec;
  ++self.waits;
  std::string stuckBefore;
  uint64_t stuckMono = kNever;
  int stuckLooks = 0;
  bool reported = false;
  bool countedBlock = false;
  for (;;) {
    if (spec.Ready(self.tid)) return true;
    uint64_t now = MonoLocked(s);
    if (spec.deadline != kNever && now >= spec.deadline) return false;
    if (!self.blocked) {
      if (!countedBlock) ++self.blockedWaits;
      countedBlock = true;
      // Others may decide from this thread being blocked (a loader-lock
      // waiter looking for a deadlock): they look again.
      self.blocked = true;
      s.changed.notify_all();
    }
    if (!s.virtualClock) {
      uint64_t wake = spec.WakeAtLocked();
      if (wake == kNever) s.changed.wait(held);
      else if (wake > now) s.changed.wait_for(held, std::chrono::milliseconds(wake - now));
      continue;
    }
    if (&self == t_self.rec.get()) RegisterSelfLocked();
    if (QuiescentLocked(s) && !s.stepping) {
      uint64_t next = EarliestDeadlineLocked(s);
      if (next != kNever) {
        AdvanceLocked(s, next);
        continue;
      }
    }
    // Some counted thread is not blocked in winsys. If each such thread is
    // asleep on the same host lock at every look for kStuckLooks looks with the clock unmoved, it
    // holds the clock for nothing: reported once, naming it, and this wait's
    // own time-out passes (a wait without one goes on waiting).
    std::string where;
    std::string stuck = StuckOutsideLocked(s, &self, &where);
    if (stuck.empty() || now != stuckMono || where != stuckBefore) {
      stuckBefore = where;
      stuckMono = now;
      stuckLooks = 0;
    } else if (++stuckLooks >= kStuckLooks) {
      if (!reported) {
        reported = true;
        sim::ReportMisuse("thread " + stuck + " blocks outside winsys (on a lock of its own) while thread " +
                          std::to_string(self.tid) + " waits on the virtual clock");
      }
      if (spec.deadline != kNever) {
        AdvanceLocked(s, spec.deadline);
        continue;
      }
    }
    const bool quietBefore = QuiescentLocked(s) && !s.stepping;
    const uint64_t monoBefore = s.virtualMono;
    const bool timedOut = s.changed.wait_for(held, kSlice) == std::cv_status::timeout;
    if (timedOut) ++self.slices;
    if (timedOut && quietBefore && QuiescentLocked(s) && !s.stepping && s.virtualMono == monoBefore) {
      ++self.idleSlices;
      ++s.idleSlices;
    }
  }
}

namespace {
sim::FaultPoints g_faultsScheduler({"kernel_object", "CreateEventW", "CreateMutexW", "CreateSemaphoreW", "CreateThread",
                              "InitializeCriticalSectionAndSpinCount"});
}  // namespace


bool MutexObject::Acquire(ThreadRec& self, const std::shared_ptr<Waitable>& me) {
  if (owner == self.tid) {
    ++count;
    return false;
  }
  owner = self.tid;
  count = 1;
  self.ownedMutexes.erase(std::remove_if(self.ownedMutexes.begin(), self.ownedMutexes.end(),
                                         [](const std::weak_ptr<MutexObject>& m) { return m.expired(); }),
                          self.ownedMutexes.end());
  self.ownedMutexes.push_back(std::static_pointer_cast<MutexObject>(me));
  bool wasAbandoned = abandoned;
  abandoned = false;
  return wasAbandoned;
}

void ThreadEndedLocked(Scheduler& s, ThreadRec& rec) {
  rec.finished = true;
  for (auto& weak : rec.ownedMutexes) {
    if (auto m = weak.lock(); m && m->owner == rec.tid) {
      m->owner = 0;
      m->count = 0;
      m->abandoned = true;
    }
  }
  rec.ownedMutexes.clear();
  UnregisterLocked(s, rec);
  KickLocked(s);
}

}  // namespace winsys::sync

namespace winsys::sim {

std::vector<ThreadWaits> ThreadWaitCounts() {
  sync::Scheduler& s = sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  std::vector<ThreadWaits> out;
  for (const auto& r : s.threads)
    out.push_back({r->tid, r->waits, r->blockedWaits, r->hostLockLooks, r->idleSlices, r->slices});
  return out;
}

uint64_t IdleSlices() {
  sync::Scheduler& s = sync::Sched();
  std::lock_guard<std::mutex> g(s.lock);
  return s.idleSlices;
}

}  // namespace winsys::sim
