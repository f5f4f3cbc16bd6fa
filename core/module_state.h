// The library's own module: its handle and folder, the outside resource file
// with its use count, the UI language of that file, the right-to-left aware
// message box and the common-documents data folder. One copy per library.
#pragma once

// Differs between the core's two flavours: never compiled into the code they share.
#if !defined(TOLV_BUILD_UI) && !defined(TOLV_BUILD_GR)
#error "a settings-core flavour (TOLV_BUILD_UI or TOLV_BUILD_GR) is needed to include this header"
#endif
#include <windows.h>

// Id of the string in the library's own string table that names the resource file.
#define IDS_RESOURCE_FILE_NAME 32767
// Resource file strings: the UI language id (decimal text), the data folders.
#if defined(TOLV_BUILD_GR)
#define IDS_UI_LANGUAGE_ID 17
#else
#define IDS_UI_LANGUAGE_ID 5146
#endif
#define IDS_DATA_FOLDER 9374
#define IDS_DATA_SUBFOLDER_1 9377
#define IDS_DATA_SUBFOLDER_2 9378
#define IDS_DATA_SUBFOLDER_3 9379

// Flags with which the drivers load the libraries they read resources from.
#define MOD_RESOURCE_LOAD_FLAGS (DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH)

void mod_SetModuleHandle(HMODULE module);
HMODULE mod_GetModuleHandle();

// The library's folder, up to and including the last '\' of its module file name
// (computed once). 0 for a buffer under 520 bytes (left untouched) or when the
// module file name cannot be read; otherwise 1 with the buffer terminated.
int mod_GetFolder(WCHAR* buffer, DWORD capacityBytes);
// Forgets the cached folder (tests that move the module start afresh).
void mod_ForgetFolder();

// LoadLibraryExW inside the library's own activation context.
HMODULE mod_LoadLibraryInContext(const WCHAR* path, DWORD flags);
// Enters the library's own activation context (for the dialogs and controls
// it shows); the answer and *cookie go to mod_LeaveOwnContext, which is called
// whether or not the context could be entered.
HANDLE mod_EnterOwnContext(ULONG_PTR* cookie);
void mod_LeaveOwnContext(HANDLE context, ULONG_PTR cookie);

// Takes one use of the resource file, loading it from the library's folder when
// no handle is held. 1 when a handle is held afterwards, else 0.
int mod_LoadResDll();
// Drops one use; the last one frees the file.
void mod_ReleaseResDll();
// The resource file's handle, loading it (and taking a use) when none is held.
HMODULE mod_GetResDll();

// The UI language id of the resource file. 1, or 0 when it cannot be read.
int mod_GetResLangId(DWORD* id);
// 1 when the UI language is Hebrew (1037) or Arabic (1025).
int mod_IsRtlUiLanguage();
// MessageBoxW, reading right to left for a right-to-left UI language.
int mod_MessageBox(HWND window, const WCHAR* text, const WCHAR* caption, UINT style);

// The caption of a message box a page or dialog of a sheet shows: the sheet
// it comes from names it. The printer properties name their boxes as their
// own window is named ("<printer> Properties"); the printing preferences, and
// a window of no sheet (null included), by the resource file's preferences
// caption. 1 with the text, 0 when no caption can be found (empty text).
int mod_LoadSheetCaption(HWND window, WCHAR* caption, int capacity);

// Appends '\' and resource string `id` (at most 260 characters) to path when the
// string's length plus one is below *remaining, which is lowered by that much.
// 1 when appended, 0 otherwise (also for a missing string).
int mod_AppendResString(WCHAR* path, UINT id, int* remaining);

// Kind 0: <common documents>\<data folder>; kinds 1-3 add their subfolder.
// 1 when the result is shorter than the capacity (in characters), else 0.
// The folders are not created.
int mod_GetCommonDataFolder(int kind, WCHAR* buffer, int capacity);
