// Critical sections: recursive locks owned by a thread. Their state lives in
// the CRITICAL_SECTION itself and changes under the scheduler's lock, so a
// contended enter is an ordinary winsys wait (the virtual clock sees it as
// blocked) and thread checkers see every hand-over as a lock hand-over.
#include "scheduler.h"

#include <string>

#include "winsys/sim.h"

static_assert(sizeof(CRITICAL_SECTION) == (sizeof(void*) == 8 ? 40 : 24),
              "CRITICAL_SECTION has the Windows size (40 bytes on x64, 24 on x86)");
static_assert(alignof(CRITICAL_SECTION) == alignof(void*), "CRITICAL_SECTION is pointer-aligned");

namespace {

using namespace winsys::sync;

DWORD Owner(const CRITICAL_SECTION* cs) {
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(cs->OwningThread));
}

bool FreeFor(const void* arg, DWORD tid) {
  DWORD owner = Owner(static_cast<const CRITICAL_SECTION*>(arg));
  return owner == 0 || owner == tid;
}

void Take(CRITICAL_SECTION* cs, DWORD tid) {
  if (Owner(cs) == tid) {
    ++cs->RecursionCount;
  } else {
    cs->OwningThread = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(tid));
    cs->RecursionCount = 1;
  }
}

// DebugInfo marks the state: the section itself once initialised, this
// marker once deleted (anything else: never initialised).
char g_deleted;

// Reports entering a section that is not initialised (lock held); the enter
// then goes on as on a fresh section, so the test ends instead of hanging.
void CheckUsable(CRITICAL_SECTION* cs, const char* function) {
  if (cs->DebugInfo == cs) return;
  bool deleted = cs->DebugInfo == &g_deleted;
  winsys::sim::ReportMisuse(std::string(function) + " on a critical section that " +
                            (deleted ? "was deleted" : "was never initialised") + " (thread " +
                            std::to_string(GetCurrentThreadId()) + ")");
  *cs = CRITICAL_SECTION{};
  cs->DebugInfo = cs;
}

void Init(CRITICAL_SECTION* cs, DWORD spinCount) {
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  *cs = CRITICAL_SECTION{};
  cs->DebugInfo = cs;  // marks it initialised
  cs->SpinCount = spinCount;
}

}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs) Init(cs, 0);
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  if (!cs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (InjectFault("InitializeCriticalSectionAndSpinCount")) return FALSE;
  Init(cs, spinCount);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::unique_lock<std::mutex> held(s.lock);
  CheckUsable(cs, "EnterCriticalSection");
  if (!FreeFor(cs, self.tid)) {
    ++cs->LockCount;
    WaitSpec spec;
    spec.predicate = FreeFor;
    spec.arg = cs;
    WaitLocked(held, self, spec);
    --cs->LockCount;
  }
  Take(cs, self.tid);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  CheckUsable(cs, "TryEnterCriticalSection");
  if (!FreeFor(cs, self.tid)) return FALSE;
  Take(cs, self.tid);
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  // Leaving a section the thread does not hold corrupts it on Windows (a
  // later enter may hang or two threads may hold it): reported, and the
  // state is kept as it is.
  if (Owner(cs) != self.tid || cs->RecursionCount <= 0) {
    winsys::sim::ReportMisuse("LeaveCriticalSection by thread " + std::to_string(self.tid) + ", which does not own it" +
                              (Owner(cs) ? " (owner: thread " + std::to_string(Owner(cs)) + ")" : " (nobody owns it)"));
    return;
  }
  if (--cs->RecursionCount == 0) {
    cs->OwningThread = nullptr;
    if (cs->LockCount > 0) KickLocked(s);
  }
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  *cs = CRITICAL_SECTION{};
  cs->DebugInfo = &g_deleted;
}

}  // extern "C"
