// Window services of the pages: DPI scaling, right-to-left mirroring of a
// nested sheet and the notice that a page changed.
#pragma once
#include <windows.h>

// The sheet's Apply button.
constexpr int kApplyButtonId = 12321;

// MulDiv(pixels, the DC's LOGPIXELSX when `axis` is LOGPIXELSX, else its
// LOGPIXELSY, 96).
int uiu_ScaleForDpi(HDC dc, int pixels, int axis);
// Adds WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT to the page's parent and to
// each of the parent's tab controls ("SysTabControl32"); nothing when the
// parent's extended style reads 0.
void uiu_MirrorTabControls(HWND page);
// PSM_CHANGED to the sheet for the page when its Apply button is visible (the
// message's answer); the button's style when it is hidden; 0 without a
// parent or button.
LRESULT uiu_MarkPageChanged(HWND page);
// Each group box of the page greys while every control it holds (its
// labels aside) is grey, and is usable again with any of them: a caption
// reads as what stands under it.
void uiu_GreyGroupsWithTheirContents(HWND page);
// Gives `control` the focus as the dialog manager does (WM_NEXTDLGCTL to
// its top-level window): a push button it lands on shows as the default, so
// Enter presses the button a person sees focused. SetFocus alone leaves the
// default where it was, and Enter would press that one instead.
void uiu_FocusControl(HWND control);
