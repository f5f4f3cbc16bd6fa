// Texts from resource strings with their arguments, and the message boxes of
// the pages.
#pragma once
#include <windows.h>

// Marks an id that names no resource string (the given text is used instead).
constexpr int kNoResourceId = -3;

// Resource string `id` with its placeholders filled positionally ("%1s",
// "%2d", "%s" ...: strings are const WCHAR*, numbers int) into a new
// GlobalAlloc text of `capacity` characters (256 when below 1). The first
// argument is not used. 1, or 0 with nothing handed out when the string is
// missing or memory is short.
int uiu_FormatResourceString(void* unused, WCHAR** text, int capacity, UINT id, ...);

// A message box through the settings core's box (right-to-left aware): the
// caption is resource string `captionId` (at most 127 characters) or, for -3,
// `caption`; the text resource string `textId` (at most 255) or, for -3,
// `text`. The box's answer, or -1 when the caption string is missing or the
// box fails.
int uiu_ShowMessage(HWND window, int captionId, const WCHAR* caption, UINT type, int textId, const WCHAR* text);

// The same box captioned by the sheet `window` belongs to (`mod_LoadSheetCaption`).
int uiu_ShowSheetMessage(HWND window, UINT type, int textId, const WCHAR* text);
