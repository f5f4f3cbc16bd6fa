// File-system and registry probes of the pages.
#pragma once
#include <windows.h>

// 1 when the current directory could be set to the path (it is set back at
// once), 0 otherwise.
int uiu_IsDirectory(const WCHAR* path);
// Creates every missing folder of the path: CreateDirectoryW on each prefix
// that ends before a backslash (the drive's backslash skipped), then on the
// whole path, whose result is the answer.
BOOL uiu_CreateDirectoryPath(const WCHAR* path);
// 1 when REG_DWORD "WriteCheck" = 1 could be written directly under
// HKEY_LOCAL_MACHINE (it is deleted again), 0 otherwise.
int uiu_CanWriteLocalMachine();
