// Shell: starting a file with the program registered for it.
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

#ifndef SW_SHOW
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#endif
// Results of ShellExecuteW at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// ---- shell execute (winsys/src/system) ----
// Opens (or runs) lpFile with lpOperation (null: the default verb). Answers a
// value above 32 when started; 32 or less is an SE_ERR_ code. Here the call is
// recorded (winsys/sim_driver_ui.h) and, unless a test scripted its result,
// answers 42 when the file exists and SE_ERR_FNF otherwise.
WINSYS_API HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                          LPCWSTR lpDirectory, INT nShowCmd);
#define ShellExecute ShellExecuteW

WINSYS_END_C
