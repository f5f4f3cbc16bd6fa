// The fax tab of the document sheet (page 52) and its address-book button.
#pragma once
#include <windows.h>

#include "ui/sheet/page_framework.h"

extern const PageControlTable kFaxPageControls;       // template 517
extern const PageControlTable kFaxPageShortControls;  // template 6011

// The address-book library's file name in this library's own string table.
constexpr UINT IDS_ADDRESS_BOOK_LIBRARY = 32766;

INT_PTR CALLBACK fax_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The button's handler: on a click, makes the shared address-book folder,
// records it as the default value of HKEY_CURRENT_USER\<string 9368>, and
// calls the library's "uiPhonebook" (page window, key path) with the library
// loaded for that call only. 1 when it was called, 0 otherwise (no folder, no
// library, no export); other messages go to the generic push button.
int32_t fax_AddressBookHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra);
// This library's folder and the address-book library's name into `path`
// (`capacity` characters). 1, or 0 without a name or when it does not fit.
int fax_AddressBookLibraryPath(WCHAR* path, int capacity);
