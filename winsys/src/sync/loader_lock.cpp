// The loader lock: a recursive lock that is a winsys wait, so the virtual
// clock sees its waiters and a wait that can never end is found. The loader
// holds it while entry points run; a thread holds it while the modules hear
// of its start and end.
#include "scheduler.h"

#include <string>

#include "winsys/sim.h"

namespace winsys::sync {
namespace {

struct LoaderLock {
  DWORD owner = 0;
  int count = 0;
  std::shared_ptr<ThreadRec> ownerRec;
  std::vector<std::pair<std::u16string, DWORD>> running;  // entry points running: module, reason
};
LoaderLock& L() {
  static LoaderLock* l = new LoaderLock;  // under the scheduler lock
  return *l;
}

struct Attempt {
  const Waitable* waiterObject = nullptr;  // the waiting thread's own thread object, if any
  bool deadlock = false;
};

// The owner waits, without a time-out, for nothing but the waiting thread to
// end: neither can go on (lock held).
bool OwnerWaitsForWaiterLocked(const Attempt& a) {
  const LoaderLock& l = L();
  if (!a.waiterObject || !l.ownerRec) return false;
  const ThreadRec& owner = *l.ownerRec;
  if (!owner.blocked || !owner.wait || !owner.wait->objects || owner.wait->WakeAtLocked() != kNever) return false;
  const auto& objects = *owner.wait->objects;
  bool waitsForWaiter = false;
  for (const auto& o : objects) waitsForWaiter = waitsForWaiter || o.get() == a.waiterObject;
  return waitsForWaiter && (owner.wait->all || objects.size() == 1);
}

bool FreeOrDeadlocked(const void* arg, DWORD tid) {
  auto* a = const_cast<Attempt*>(static_cast<const Attempt*>(arg));
  const LoaderLock& l = L();
  if (l.owner == 0 || l.owner == tid) return true;
  a->deadlock = OwnerWaitsForWaiterLocked(*a);
  return a->deadlock;
}

const char* ReasonName(DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return "DLL_PROCESS_ATTACH";
    case DLL_PROCESS_DETACH: return "DLL_PROCESS_DETACH";
    case DLL_THREAD_ATTACH: return "DLL_THREAD_ATTACH";
    case DLL_THREAD_DETACH: return "DLL_THREAD_DETACH";
    default: return "?";
  }
}

}  // namespace
}  // namespace winsys::sync

namespace winsys::internal {

using namespace winsys::sync;

bool AcquireLoaderLock(const KernelObject* selfThread) {
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  LoaderLock& l = L();
  Attempt attempt;
  attempt.waiterObject = dynamic_cast<const Waitable*>(selfThread);
  if (l.owner != 0 && l.owner != self.tid) {
    WaitSpec spec;
    spec.predicate = FreeOrDeadlocked;
    spec.arg = &attempt;
    WaitLocked(held, self, spec);
  }
  if (attempt.deadlock && l.owner != self.tid && l.owner != 0) {
    std::string message = "deadlock: thread " + std::to_string(self.tid) + " waits for the loader lock, held by thread " +
                          std::to_string(l.owner);
    if (!l.running.empty())
      message += " inside the entry point of " + ToUtf8(l.running.back().first) + " (" +
                 ReasonName(l.running.back().second) + ")";
    message += ", which waits for thread " + std::to_string(self.tid) + " to end";
    held.unlock();
    sim::ReportMisuse(message);
    return false;  // the caller goes on without the lock (the owner stays blocked meanwhile)
  }
  if (l.owner == self.tid) {
    ++l.count;
  } else {
    l.owner = self.tid;
    l.count = 1;
    l.ownerRec = SelfShared();
  }
  return true;
}

void ReleaseLoaderLock(bool taken) {
  if (!taken) return;
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  LoaderLock& l = L();
  if (l.owner != GetCurrentThreadId() || --l.count > 0) return;
  l.owner = 0;
  l.ownerRec.reset();
  KickLocked(s);
}

void EntryPointRunning(const std::u16string& module, DWORD reason, bool running) {
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  LoaderLock& l = L();
  if (running) l.running.emplace_back(module, reason);
  else if (!l.running.empty()) l.running.pop_back();
}

}  // namespace winsys::internal
