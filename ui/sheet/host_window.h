// Whether a sheet is hosted by the system's printing-preferences window: the
// caption of the window that holds the sheet compared with the driver's own
// pattern, the captions the system uses in its languages, and the caption of
// the system's printui.dll.
#pragma once
#include <windows.h>

#include <cstdint>

// Answers of host_ClassifyHostCaption.
enum : uint16_t {
  HOST_OTHER = 0,           // no caption matched
  HOST_NOT_CHECKED = 1,     // the system or the sheet leaves the test out
  HOST_DRIVER_PATTERN = 2,  // resource string 751
  HOST_BUILTIN = 3,         // one of the built-in captions
  HOST_PRINTUI = 4,         // printui.dll's caption
};
// Sheet flag that asks for the caption test on Windows 5.1 and later.
constexpr uint32_t kSheetFlagCheckHost = 0x10;

// Reads the caption of the outermost window below the top window above the
// page and classifies it. Before Windows 5.1 the top window must belong to
// SHELL32 (else 1); from 5.1 on the test runs only with sheet flag 0x10.
uint16_t host_ClassifyHostCaption(HWND page, const WCHAR* printerName, uint32_t sheetFlags);
// 1 when the caption contains the (non-empty) pattern, a second time after
// the first when the printer name contains the pattern too; else 0.
int host_CaptionHasPattern(const WCHAR* caption, const WCHAR* pattern, const WCHAR* printerName);
// HKCU "Control Panel\Desktop" "MultiUILanguageID" (text) into the buffer.
// 1 when read.
int host_GetMuiLanguageId(WCHAR* buffer, int capacity);
// String 15380 of printui.dll (the language fallback of MultiUILanguageID, or
// the system folder's file) into `out`, cut to `capacity` and terminated. 1,
// or 0 when the file cannot be loaded.
int host_LoadPrintUiCaption(WCHAR* out, int capacity);
