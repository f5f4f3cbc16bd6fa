// A small DLL for the module conformance tests: its entry point counts the
// process attaches it has not yet seen detached and the thread notices it
// hears, and it carries a string table.
#include <windows.h>

namespace {
LONG g_attached = 0;
LONG g_threadAttaches = 0;
LONG g_threadDetaches = 0;
}

extern "C" {

__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) ++g_attached;
  if (reason == DLL_PROCESS_DETACH) --g_attached;
  if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&g_threadAttaches);
  if (reason == DLL_THREAD_DETACH) InterlockedIncrement(&g_threadDetaches);
  return TRUE;
}

// DLL_THREAD_ATTACH and DETACH notices heard so far.
__attribute__((visibility("default"))) void WINAPI confdll_ThreadNotices(LONG* attaches, LONG* detaches) {
  *attaches = g_threadAttaches;
  *detaches = g_threadDetaches;
}

// Process attaches not yet matched by a detach.
__attribute__((visibility("default"))) LONG WINAPI confdll_Attached(void) { return g_attached; }

}  // extern "C"
