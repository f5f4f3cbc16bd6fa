// Positional formatting of message texts: translated texts may reorder their
// arguments ("%2s-%1s") or consume one without printing it ("%S", "%D").
#pragma once
#include <windows.h>

#include <cstdarg>

// Formats into buffer (capacity in characters, terminator included) and answers
// the length of the result. Placeholders: %<1-9><s|S|d|D> numbered, %s %S %d %D
// numbered by position, %% a literal percent. s and S take a const WCHAR*, d and D
// an int; upper-case letters consume their argument without printing it. A piece
// that would not fit is left out (later pieces are still tried). A capacity of 0
// or less, or a null buffer or format, writes nothing and answers 0. At most 19
// pieces (literal runs and placeholders) are used.
int mod_FormatPositional(WCHAR* buffer, int capacity, const WCHAR* format, ...);
int mod_FormatPositionalV(WCHAR* buffer, int capacity, const WCHAR* format, va_list args);
