// Help for pages and dialogs: the driver's help file (HTML Help for ".chm",
// WinHelp for ".hlp") opened at the page's help context, or at a control's
// help context for the help modes of WM_HELP and WM_CONTEXTMENU.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

// Shows the help of the page `page` for `mode` (PSN_HELP: the page's topic;
// WM_HELP: the control of the HELPINFO at lParam; WM_CONTEXTMENU: the child
// at the screen point in lParam). Unsupported or missing help shows nothing. 1.
int dlg_ShowHelp(HWND window, UINT mode, WPARAM wParam, LPARAM lParam, int32_t page);
// Default page handler of PSN_HELP, WM_HELP and WM_CONTEXTMENU: PSN_HELP
// shows the page's topic; the other two are answered 1 without help.
INT_PTR dlg_OnHelpMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call);
// WM_DESTROY of a sheet tab: WinHelp is told to quit for a ".hlp" file. 1
// when that failed, else 0.
INT_PTR dlg_OnDestroyHelp(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call);
// HtmlHelpW of the HTML Help library, found through its registration or by
// name and loaded once per process; after a failure no load is tried again.
HWND dlg_HtmlHelp(HWND window, const WCHAR* file, UINT command, DWORD_PTR data);
// The kind of a help file by its extension, written exactly ".chm" or ".hlp".
enum : int { HELP_FILE_NONE = 0, HELP_FILE_HTML = 1, HELP_FILE_WINHELP = 2 };
int dlg_HelpFileKind(const WCHAR* file);
// Forgets the process's HTML Help binding (the library stays loaded), so a
// test starts as a new process does.
void dlg_ForgetHtmlHelpBinding();
