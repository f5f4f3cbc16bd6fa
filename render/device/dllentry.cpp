// Entry point of tolvgr: at process attach it records the module handle for
// the core; it creates nothing (DrvEnableDriver makes the locks).
#include <windows.h>

#include "core/module_state.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) mod_SetModuleHandle(instance);
  return TRUE;
}
