// The notice wizard: pages 56, 57 and 58 of a nested wizard sheet.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

extern const PageControlTable kNoticePage1Controls;  // template 3942
extern const PageControlTable kNoticePage2Controls;  // template 3943
extern const PageControlTable kNoticePage3Controls;  // template 3970

INT_PTR CALLBACK ntc_Page1Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ntc_Page2Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ntc_Page3Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Records the wizard's step in setting 1887 through the rules and the
// conflict handling. 1 when the setting was not changed, 0 when it was.
int ntc_SetStep(HWND window, PageCall* call, uint16_t value);
// Moves the headline over its banner: the picture's left edge plus 3 and its
// top, the bitmap's width less 21 and its height. 1, or 0 when the bitmap or
// a control is missing (the headline then stays where it was).
int ntc_PlaceOverBitmap(HWND window, int32_t textId, int32_t pictureId, int32_t bitmapId);
// Centres a text vertically in its control: a control taller than its text
// by d pixels moves down by d / 2 and shrinks by d. 1, or 0 without the control.
int ntc_CenterText(HWND window, int32_t controlId);
LRESULT ntc_BannerPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record);
