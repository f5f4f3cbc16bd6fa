// The text of an edit or editable combo box kept within a byte limit of its
// ANSI form.
#pragma once
#include <windows.h>

// Control kinds of uiu_ReadLimitedText.
enum : int { LIMITED_COMBO = 1, LIMITED_EDIT = 4 };
// Answers of uiu_ReadLimitedText.
enum : int { LIMITED_OK = 0, LIMITED_RESTORED = 1, LIMITED_CUT = 2, LIMITED_FAILED = -1 };

// Reads the control's text and cuts it to `maximumBytes` ANSI bytes. A cut text is written back with the caret at its
// end (2); an uncut one empties the edit's undo buffer (0); a text with no
// ANSI form is replaced by `fallback` when that has one, else an edit that can
// undo is undone (1). `out` (room for maximumBytes + 1 characters, or null)
// receives the text kept. -1 on failure.
int uiu_ReadLimitedText(HWND page, int controlId, int maximumBytes, const WCHAR* fallback, WCHAR* out, int kind);
