// Critical sections: recursive locks owned by a thread. Their state lives in
// the CRITICAL_SECTION itself and changes under the scheduler's lock, so a
// contended enter is an ordinary winsys wait (the virtual clock sees it as
// blocked) and thread checkers see every hand-over as a lock hand-over.
#include "scheduler.h"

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
  if (!FreeFor(cs, self.tid)) return FALSE;
  Take(cs, self.tid);
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  ThreadRec& self = Self();
  Scheduler& s = Sched();
  std::lock_guard<std::mutex> g(s.lock);
  // Leaving a section the thread does not hold would hand it to nobody in
  // particular; the state is kept as it is instead.
  if (Owner(cs) != self.tid || cs->RecursionCount <= 0) return;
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
}

}  // extern "C"
