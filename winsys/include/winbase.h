// Kernel services: handles, last error, memory, files, INI, synchronisation,
// time, modules and system information. Each service keeps to its own section;
// the implementation lives in winsys/src/<service>/.
#pragma once
#include "windef.h"
#include "winerror.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INFINITE 0xFFFFFFFF

WINSYS_BEGIN_C

// ---- base: last error and handles (winsys/src/base) ----
WINSYS_API DWORD WINAPI GetLastError(void);
WINSYS_API void WINAPI SetLastError(DWORD dwErrCode);
WINSYS_API BOOL WINAPI CloseHandle(HANDLE hObject);
WINSYS_API BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                                       LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
WINSYS_API HANDLE WINAPI GetCurrentProcess(void);
WINSYS_API HANDLE WINAPI GetCurrentThread(void);
WINSYS_API DWORD WINAPI GetCurrentProcessId(void);
WINSYS_API DWORD WINAPI GetCurrentThreadId(void);
#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

// ---- memory (winsys/src/memory) ----
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
WINSYS_API HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
WINSYS_API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
WINSYS_API LPVOID WINAPI GlobalLock(HGLOBAL hMem);
WINSYS_API BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
WINSYS_API HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
WINSYS_API SIZE_T WINAPI GlobalSize(HGLOBAL hMem);
WINSYS_API HGLOBAL WINAPI GlobalHandle(LPCVOID pMem);
WINSYS_API UINT WINAPI GlobalFlags(HGLOBAL hMem);
WINSYS_API HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
WINSYS_API HLOCAL WINAPI LocalFree(HLOCAL hMem);
WINSYS_API SIZE_T WINAPI LocalSize(HLOCAL hMem);
WINSYS_API HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
WINSYS_API BOOL WINAPI HeapDestroy(HANDLE hHeap);
WINSYS_API LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
WINSYS_API LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
WINSYS_API BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
WINSYS_API SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);
WINSYS_API HANDLE WINAPI GetProcessHeap(void);

// ---- strings: lstr* functions (winsys/src/text) ----

// ---- files and paths (winsys/src/files) ----

// ---- INI profiles (winsys/src/ini) ----

// ---- synchronisation, threads, clock and time (winsys/src/sync) ----

// ---- modules and resources (winsys/src/modules) ----

// ---- system information: versions, names, tokens (winsys/src/system) ----

WINSYS_END_C
