// The further-options tab of the document sheet (page 13) and its fonts
// dialog (page 4).
#pragma once
#include <windows.h>

#include "ui/sheet/page_framework.h"

extern const PageControlTable kOptionsPageControls;  // template 504
extern const PageControlTable kFontsDialogControls;  // template 869
extern const PageDescriptor kFontsDialogDescriptor;

// The fonts dialog's explanation: at most this many characters with its terminator.
constexpr int kFontTextChars = 770;

INT_PTR CALLBACK pg13_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg4_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The default initialisation of the dialog, then the joined explanation into control 1315.
INT_PTR pg4_OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call);
// Resource strings 9256 (at most 769 characters), 9257 and 9258 (at most 255
// each) joined in order; a part that would take the whole to 770 characters
// or more is left out. 1, or 0 without a buffer.
int pg4_JoinFontTexts(HMODULE resources, WCHAR* out, int capacity);
