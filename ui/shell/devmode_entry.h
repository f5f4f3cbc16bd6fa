// DrvConvertDevMode and DevQueryPrintEx, and the small message formatter of
// DevQueryPrintEx.
#pragma once
#include <windows.h>

// Expands `format` into `buffer` (capacity characters): "%!" takes a resource
// string id (at most 256 characters, from `module`), "%s" a string (null gives
// a blank), "%c" a character, "%d" "%u" "%x" "%X" a number; any other
// directive gives its character. At most capacity - 1 characters are written
// and the buffer is terminated; with no buffer or capacity 0 nothing is
// written. *needed (when given) receives the whole text's characters plus the
// terminator, whether it fitted or not. Answers the characters written.
DWORD dqp_FormatMessage(HMODULE module, WCHAR* buffer, DWORD capacity, DWORD* needed, const WCHAR* format, ...);
