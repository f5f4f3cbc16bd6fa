// The About dialog (page 8, template 510): the driver's name, version and
// notice, the model configuration's comment and, when the template has a
// logo control, the maker's logo with its own palette.
#pragma once
#include <windows.h>

#include <string>

#include "ui/sheet/page_framework.h"

struct SettingsModel;

extern const PageControlTable kAboutDialogControls;
extern const PageDescriptor kAboutDialogDescriptor;

// The comment's longest joined text, in characters.
constexpr int kAboutCommentChars = 392;

INT_PTR CALLBACK about_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Resource string 491 (at most 128 characters), "\r\n" and the comment,
// either part possibly missing, cut to kAboutCommentChars. Empty when both are.
std::basic_string<WCHAR> about_JoinComment(const WCHAR* label, const WCHAR* comment);
// The version text: `format` (resource string 490, or 494 beside the logo)
// filled with 2, 6, 20, 1, the data version, the language text, the host
// class and "02062001"; "." appended for host class 0. The data version is
// the header's version, its low 16 bits when its two high bytes are 2 and 6.
std::basic_string<WCHAR> about_FormatVersion(const WCHAR* format, uint32_t headerVersion, const WCHAR* language,
                                             uint16_t hostClass);
