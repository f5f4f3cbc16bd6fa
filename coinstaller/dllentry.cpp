// Entry point of tolvci: called by the loader at process attach and detach.
// The co-installer keeps no state between calls, so there is nothing to do.
#include <windows.h>

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
