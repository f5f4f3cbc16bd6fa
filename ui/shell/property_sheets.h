// The printing-preferences and printer-properties sheets: the common host's
// callback work, the state of one sheet with the settings it starts from, and
// what is saved when the user closes a sheet with OK.
#pragma once
#include <windows.h>
#include <compstui.h>
#include <winddiui.h>

#include <cstdint>

#include "core/sheet_state.h"

// Sheet kinds of the worker (the tab lists' kinds).
enum : int { PSH_DEVICE = 1, PSH_DOCUMENT = 2 };

// The size of the DEVMODE the sheets hand back.
constexpr DWORD kSheetDevmodeSize = 1576;

// The callback work both sheet exports share, by PROPSHEETUI_INFO.Reason.
LONG psh_SheetWorker(int kind, PROPSHEETUI_INFO* info, LPARAM lParam, void* header, LPFNPSPCALLBACKW pageCallback);
// The first SheetContext of a new sheet (its state made with it), or null.
SheetContext* psh_CreateSheet(HANDLE printer, const DEVMODEW* input, DWORD mode, void* header);
// Frees the state with everything it owns, and the context.
void psh_FreeSheet(SheetContext* sheet);
// CommonPropertySheetUIW of "compstui.dll" within the library's activation
// context: its answer, or -1 when the library or the function is missing.
LONG psh_RunCommonSheet(HWND window, PFNPROPSHEETUI callback, LPARAM lParam, DWORD* result);
// Stores the device sheet's settings. 1, or 0 on failure.
int psh_SaveDeviceSheet(SheetContext* sheet);
// The page callback of every tab: always 1.
UINT CALLBACK psh_PageCallback(HWND window, UINT message, LPPROPSHEETPAGEW page);

// The exports, for the callers inside the library that run the sheets.
extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
