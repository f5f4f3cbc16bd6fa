// The image pages: the colour tab on its two templates (page 3: 2231, and
// 2561 for a device of the other colour kind),
// the binding and watermark tabs of the image sheet (pages 14 and 29) and
// the finishing dialog (20): their control tables and the handlers that
// differ from the generic controls.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

extern const PageControlTable kPage3Controls;
// The colour tab of a device of the other colour kind (template 2561).
extern const PageControlTable kPage3ColourControls;
extern const PageControlTable kPage14Controls;
extern const PageControlTable kPage20Controls;
extern const PageControlTable kPage29Controls;

INT_PTR CALLBACK pg3_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg14_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg20_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK pg29_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The reading text of the finishing dialog for its binding direction (328,
// the booklet's page opening the job prints with): left to right (1) or
// right to left (2), worded by the way the pages open with driver feature
// 0x20. A resource string id, or ID_NONE for a direction it does not know.
int32_t pg20_DirectionTextId(int32_t binding, int feature);

// The watermark icon of control 1645 or 1646 for the position (382) within
// `optionCount` options and the page direction (437). 0 with *icon, 1 none.
int pg29_IconForValue(int32_t value, int32_t optionCount, int32_t direction, int32_t controlId, int32_t* icon);

int32_t pg3_ModeValueHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg3_ModePictureHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg3_DefaultsHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg14_SampleVisibilityHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg20_PaperSizeHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg20_DirectionTextHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg20_PictureHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg29_ShowByModeHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
int32_t pg29_IconHandler(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*);
