// The text of an edit or editable combo box kept within a byte limit of its
// ANSI form.
#pragma once
#include <windows.h>

// Control kinds of uiu_ReadLimitedText.
enum : int { LIMITED_COMBO = 1, LIMITED_EDIT = 4 };
// Answers of uiu_ReadLimitedText.
enum : int { LIMITED_OK = 0, LIMITED_HELD = 1, LIMITED_CUT = 2, LIMITED_FAILED = -1 };

// Reads the control's text and cuts it to `maximumBytes` ANSI bytes. A cut text is written back with the caret at its
// end (2); an uncut one empties the edit's undo buffer (0). A text with a character that has no ANSI form is left as
// typed and not handed out (1): the control's own check refuses it when the control is left, naming the field and the
// character, and shows the last good text again. `out` (room for maximumBytes + 1 characters, or null) receives the
// text kept, an empty text when it is held. -1 on failure.
int uiu_ReadLimitedText(HWND page, int controlId, int maximumBytes, WCHAR* out, int kind);
