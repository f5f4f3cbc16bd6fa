// Built by the i386 tree's calling-convention checks: a thread routine and a
// window procedure declared with or without their Windows calling convention.
#include <windows.h>

#ifdef WITH_CONVENTION
#define CONVENTION WINAPI
#define WNDPROC_CONVENTION CALLBACK
#else
#define CONVENTION
#define WNDPROC_CONVENTION
#endif

DWORD CONVENTION ThreadRoutine(LPVOID) { return 0; }
LRESULT WNDPROC_CONVENTION WindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void UseThem() {
  CloseHandle(CreateThread(nullptr, 0, ThreadRoutine, nullptr, 0, nullptr));
  WNDPROC proc = WindowProc;
  (void)proc;
}
