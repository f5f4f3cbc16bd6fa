// The first two tabs of the document sheet (job type, copies, finishing,
// paper and the status pictures; orientation, output paper and scaling) and
// the paper and finishing dialogs that the first tab opens: their page
// procedures and the handlers that differ from the generic controls. The
// control tables are in page1_controls.cpp (page 1's variants),
// main_pages.cpp (page 2) and main_dialogs.cpp (dialogs 10, 21, 53, 54).
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

struct SheetState;

// Page procedures of the two tabs: the framework's handlers, with the icon
// strip made at WM_INITDIALOG and brought up to date at PSN_SETACTIVE.
INT_PTR CALLBACK pg1_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg2_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR pg1_OnInitDialog(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR pg2_OnInitDialog(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);
INT_PTR pg_OnSetActiveIcons(HWND, UINT, WPARAM, LPARAM, int32_t, PageCall*);

// With driver feature -65490 set, the next page validation of the sheet is
// skipped once (the button opens a dialog over a page that need not be valid yet).
void pg_SkipValidationOnCommand(SheetState* state);

// Asks whether setting `functionId` should take `value` (message
// `messageId` filled with the list's caption and the entry's name) and sets
// it, selecting the entry in combo `comboId`. 1 done or nothing to do, 0 on failure.
int pg_ConfirmSourceValue(MessageContext* context, const ControlRecord* record, uint16_t functionId, int32_t comboId,
                          int32_t value, int32_t messageId);

// Builds the sheet's cached option list of a setting anew, keeping its use
// count. Every OptionList* taken from the cache before the call is stale after it.
// 1 rebuilt, 0 when the setting has no cached list or it cannot be rebuilt.
int pg_RebuildOptionList(MessageContext* context, uint16_t functionId);

// The number of decimal digits of a positive maximum (999 gives 3), at least 1.
int pg_DigitCount(int32_t maximum);
// The logo's size from its two 16-bit attributes, kept within `client`
// (a width or height of 0 takes the client's). 1, 0 for a client without room.
int pg_ClampLogoSize(uint16_t width, uint16_t height, const RECT* client, int* outWidth, int* outHeight);

// The special-pages button's alternatives by the special-pages mode (0, 1,
// 2): dialogs 21, 37 and 48. The button's extra data on page 1 and dialog 53.
extern const ControlRecord kSpecialPagesChoices[3];

// Control handlers (each chains to the control type's generic handler).
int32_t pg_FinishingDialogButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_SpecialPagesButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_PaperSourceHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_SourceButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_CopiesEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_ScaleEditHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int pg_ScaleStateUpdate(MessageContext* context, UINT message, const ControlRecord* record);
int32_t pg_ListConstraintComboHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_PaperComboHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
// A paper list's pick of the custom size (setting 8 or 262 at 256) opens the
// custom-size dialog through the page's Custom Size button, which sets the
// paper at its OK; the pick itself sets nothing. 1 when the message was the
// pick or the deferred opening.
int32_t pg_CustomSizeOnPick(MessageContext* context, UINT message, WPARAM wParam, const ControlRecord* record);
int32_t pg_SkipValidationButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_SpecialPagesTextHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_FinishingButtonHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_LayoutSummaryHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg_LogoPictureHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);

// The logo picture's window procedure: a click opens the driver data's web page.
LRESULT pg_LogoPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);
// The logo's bitmap: the picture of driver-data header entry 40.
int pg_LoadLogoPicture(HMODULE resources, HWND page, int32_t controlId, struct BitmapEntry** list, HPALETTE* palette);
