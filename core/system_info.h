// Operating-system checks with their caches, the user name, the administrator
// check, the locale paper region, and small file helpers.
#pragma once
#include <windows.h>

// The user's name: GetUserNameW, or for "System" (and on failure) the machine's
// default logon name; "UnknownUser" when neither gives a usable name (empty, or
// only blanks and U+0081). The buffer is always terminated (capacity above 0).
void sys_GetUserName(WCHAR* buffer, DWORD capacity);

// Operating-system kinds.
#define OS_KIND_9X_OLD 0x100
#define OS_KIND_9X_40 0x101
#define OS_KIND_9X_LATER 0x102
#define OS_KIND_NT_OLD 0x200
#define OS_KIND_NT_4 0x201
#define OS_KIND_NT_5_UP 0x202
// 1 with the kind (0 for other platforms), or -1 when GetVersionExW fails.
int sys_GetOsKind(DWORD* code);
// -1 when the kind cannot be read; 0 without ICM 2; else 1 with 0x200 written.
int sys_GetIcmVersion(DWORD* version);

// VerifyVersionInfoW: major.minor or later.
int sys_IsOsAtLeast(DWORD major, DWORD minor);
// The same for 5.1, 6.0 and 6.2, computed once per process.
int sys_IsOsAtLeast51();
int sys_IsOsAtLeast60();
int sys_IsOsAtLeast62();

// On 6.0 or later: what ieframe.dll's IEIsProtectedModeProcess answers; else 0.
int sys_IsIeProtectedMode();

// 1 when the process token's groups contain BUILTIN\Administrators.
int sys_IsUserAdmin();

// Paper regions.
#define PAPER_REGION_LETTER 1
#define PAPER_REGION_OTHER 2
// 2 when the flag is 0; otherwise the region of the user's country (computed once).
int sys_GetLocalePaperRegion(int flag);
// Stores the region the user interface decided (the renderer follows it).
void sys_SetLocalePaperRegion(int region);
// Forgets the cached OS and locale answers (tests start each case afresh).
void sys_ForgetCaches();

// The file opened for reading (shared read, existing only) with its size;
// INVALID_HANDLE_VALUE when it cannot be opened, is empty or is 4 GB or larger.
HANDLE sys_OpenFileForRead(const WCHAR* path, DWORD* size);
// A read-only view of the whole of an open file, null on failure; the
// mapping handle is closed before returning. Unmap with UnmapViewOfFile.
void* sys_MapOpenFile(HANDLE file);
// A read-only view of the whole file; 1/0. Unmap the view with UnmapViewOfFile.
int sys_MapFileReadOnly(const WCHAR* path, void** view, DWORD* size);
// The file's size, 0 when it cannot be opened or measured.
DWORD sys_GetFileSize(const WCHAR* path);
// 1 when the file exists, was last written before now, at least `seconds` ago.
int sys_IsFileOlderThan(const WCHAR* path, DWORD seconds);
// GlobalSize of the block that holds the pointer, 0 when none.
SIZE_T sys_GetGlobalSize(const void* pointer);
// DeleteFileW's answer.
BOOL sys_DeleteFile(const WCHAR* path);
