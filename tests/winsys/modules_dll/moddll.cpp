// The DLL of the module tests: records its entry-point calls.
#include "recorder.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                                                                      LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    modrec_Events().push_back({"attach", instance, reserved != nullptr});
    if (modrec_AttachAction()) modrec_AttachAction()(instance);
    return modrec_AttachAnswer();
  }
  if (reason == DLL_PROCESS_DETACH) modrec_Events().push_back({"detach", instance, reserved != nullptr});
  if (reason == DLL_THREAD_ATTACH) modrec_Events().push_back({"thread attach", instance, reserved != nullptr});
  if (reason == DLL_THREAD_DETACH) modrec_Events().push_back({"thread detach", instance, reserved != nullptr});
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) int WINAPI moddll_Answer(void) { return 42; }

// Memory taken by this module's own code, for the per-module accounting.
extern "C" __attribute__((visibility("default"))) HGLOBAL WINAPI moddll_GlobalAlloc(UINT flags, SIZE_T bytes) {
  return GlobalAlloc(flags, bytes);
}
extern "C" __attribute__((visibility("default"))) HANDLE WINAPI moddll_HeapCreate(void) { return HeapCreate(0, 0, 0); }
