// The DLL of the module tests: records its entry-point calls.
#include "recorder.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                                                                      LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    modrec_Events().push_back({"attach", instance, reserved != nullptr});
    return modrec_AttachAnswer();
  }
  if (reason == DLL_PROCESS_DETACH) modrec_Events().push_back({"detach", instance, reserved != nullptr});
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) int WINAPI moddll_Answer(void) { return 42; }
