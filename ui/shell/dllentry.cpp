// Entry point of tolvui: at process attach it records the module handle and
// creates the numbered locks (critical sections with spin count 4000); at
// detach it deletes them.
#include <windows.h>

#include "core/module_locks.h"
#include "core/module_state.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllInitialize(HINSTANCE instance, DWORD reason,
                                                                            LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    mod_SetModuleHandle(instance);
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
  } else if (reason == DLL_PROCESS_DETACH) {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }
  return TRUE;
}
