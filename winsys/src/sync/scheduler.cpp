// Waits, the thread registry and the virtual clock's quiescence rule.
#include "scheduler.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "winsys/sim.h"

namespace winsys::sync {
namespace {

// A virtual-clock wait that sees no progress for this long lets its own
// time-out pass, so a test cannot hang on the virtual clock when a thread it
// counts is blocked outside winsys (on a host lock, say). Progress is a move
// of the clock, or CPU time spent by a counted thread that is not blocked in
// winsys: a thread that computes for a while still holds the clock.
constexpr auto kStall = std::chrono::milliseconds(1000);
constexpr auto kSlice = std::chrono::milliseconds(50);

// CPU nanoseconds spent so far by the counted threads that are not blocked.
uint64_t RunningCpuNsLocked(const Scheduler& s, const ThreadRec& self) {
  uint64_t total = 0;
  for (const auto& r : s.threads) {
    if (r.get() == &self || r->blocked || !r->hasNative) continue;
    clockid_t clock;
    timespec ts;
    if (pthread_getcpuclockid(r->native, &clock) == 0 && clock_gettime(clock, &ts) == 0)
      total += static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
  }
  return total;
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
  if (!s.virtualClock || mono <= s.virtualMono) return;
  s.virtualFileTime += (mono - s.virtualMono) * 10000ULL;
  s.virtualMono = mono;
  for (const auto& r : s.threads)
    if (r->wait && r->blocked && (r->wait->deadline <= mono || r->wait->Ready(r->tid))) r->blocked = false;
  s.changed.notify_all();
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
  uint64_t stallMono = kNever;
  uint64_t stallCpu = 0;
  auto stallSince = std::chrono::steady_clock::now();
  auto lastLook = stallSince;
  for (;;) {
    if (spec.Ready(self.tid)) return true;
    uint64_t now = MonoLocked(s);
    if (spec.deadline != kNever && now >= spec.deadline) return false;
    self.blocked = true;
    if (!s.virtualClock) {
      uint64_t wake = spec.WakeAtLocked();
      if (wake == kNever) s.changed.wait(held);
      else if (wake > now) s.changed.wait_for(held, std::chrono::milliseconds(wake - now));
      continue;
    }
    if (&self == t_self.rec.get()) RegisterSelfLocked();
    if (QuiescentLocked(s)) {
      uint64_t next = EarliestDeadlineLocked(s);
      if (next != kNever) {
        AdvanceLocked(s, next);
        continue;
      }
    }
    auto real = std::chrono::steady_clock::now();
    uint64_t cpu = RunningCpuNsLocked(s, self);
    // Busy: the others used at least a tenth of the real time since the last look.
    bool busy = cpu - stallCpu >= static_cast<uint64_t>(
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(real - lastLook).count() / 10);
    stallCpu = cpu;
    lastLook = real;
    if (stallMono != now || busy) {
      stallMono = now;
      stallSince = real;
    } else if (spec.deadline != kNever && real - stallSince >= kStall) {
      AdvanceLocked(s, spec.deadline);
      continue;
    }
    s.changed.wait_for(held, kSlice);
  }
}

namespace {
sim::FaultPoints faultPoints({"kernel_object", "CreateEventW", "CreateMutexW", "CreateSemaphoreW", "CreateThread",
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
