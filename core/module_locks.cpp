// The numbered locks of this library's copy of the settings core.
#include "core/module_locks.h"

namespace {

constexpr DWORD kSpinCount = 4000;

struct NumberedLock {
  CRITICAL_SECTION section;
  bool initialised;
};
NumberedLock g_locks[LOCK_COUNT];

bool InTable(LockId id) { return id >= 0 && id < LOCK_COUNT; }

}  // namespace

int mod_InitLock(LockId id) {
  if (!InTable(id)) return 0;
  NumberedLock& lock = g_locks[id];
  if (lock.initialised) return 1;
  if (!InitializeCriticalSectionAndSpinCount(&lock.section, kSpinCount)) return 0;
  lock.initialised = true;
  return 1;
}

void mod_EnterLock(LockId id) {
  if (InTable(id) && g_locks[id].initialised) EnterCriticalSection(&g_locks[id].section);
}

void mod_LeaveLock(LockId id) {
  if (InTable(id) && g_locks[id].initialised) LeaveCriticalSection(&g_locks[id].section);
}

void mod_DeleteLock(LockId id) {
  if (!InTable(id) || !g_locks[id].initialised) return;
  DeleteCriticalSection(&g_locks[id].section);
  g_locks[id].initialised = false;
}
