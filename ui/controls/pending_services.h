// Services of the neighbouring parts of the shell that the controls call
// before their own files land (each is replaced by the full service of the
// same name).
#pragma once
#include <windows.h>

#include <cstdint>

// The text of an edit (controlType 4) or combo box (1) held within
// `maximumBytes` ANSI bytes: a longer text is cut and written back with the
// caret at its end (2); a text without an ANSI form is replaced by the
// fallback or undone (1); otherwise the undo buffer is emptied and the text
// handed out (0) as a new GlobalAlloc copy when `text` is given. -1 on failure.
int uiu_ReadLimitedText(HWND page, int32_t controlId, int maximumBytes, const WCHAR* fallback, WCHAR** text,
                        int controlType);
