// Shared between the module tests and their test DLL: what the DLL's entry
// point was called with, kept outside the DLL so it survives unloading.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct ModuleEvent {
  std::string what;  // "attach", "detach", "thread attach", "thread detach"
  HINSTANCE instance;
  bool reserved;     // lpvReserved was non-null
};

__attribute__((visibility("default"))) std::vector<ModuleEvent>& modrec_Events();
// What the next DLL_PROCESS_ATTACH answers (TRUE unless a test says otherwise).
__attribute__((visibility("default"))) BOOL& modrec_AttachAnswer();
// What DLL_PROCESS_ATTACH does before it answers (nothing unless a test says).
using ModuleAction = void (*)(HINSTANCE instance);
__attribute__((visibility("default"))) ModuleAction& modrec_AttachAction();
