// A small DLL for the module conformance tests: its entry point counts the
// process attaches it has not yet seen detached, and it carries a string table.
#include <windows.h>

namespace {
LONG g_attached = 0;
}

extern "C" {

__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) ++g_attached;
  if (reason == DLL_PROCESS_DETACH) --g_attached;
  return TRUE;
}

// Process attaches not yet matched by a detach.
__attribute__((visibility("default"))) LONG WINAPI confdll_Attached(void) { return g_attached; }

}  // extern "C"
