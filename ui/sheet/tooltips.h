// Tooltip windows of the pages and their tools.
#pragma once
#include <windows.h>

// A "tooltips_class32" window with TTS_ALWAYSTIP owned by the page (the
// resource file as instance); a nonzero width becomes its maximum tip width.
// Null on failure.
HWND lst_CreateTooltip(HWND page, int maxTipWidth);
// Adds tool `id` of the page with the flags and text. 1, 0 without text or
// window, or when the tooltip refuses it.
int lst_TooltipAddTool(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const WCHAR* text);
// Changes the text of tool `id`. 1, 0 without text or window.
int lst_TooltipSetText(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const WCHAR* text);
// Moves tool `id` to the rectangle (page coordinates). 1, 0 without window or rectangle.
int lst_TooltipSetRect(HWND page, HWND tooltip, UINT_PTR id, UINT flags, const RECT* rect);
