// The C runtime's wide-character functions over WCHAR (UTF-16), under their
// Windows names. They are C++ overloads or Windows-only names, so they never
// clash with glibc's wchar_t functions. Implemented in winsys/src/text.
#pragma once
#include "../windef.h"
#include <stdarg.h>
#include <stdio.h>

#ifdef __cplusplus
// ---- wide string functions (winsys/src/text) ----

// ---- wide file functions: _wfopen, _wopen ... (winsys/src/files) ----

// ---- time functions: _time64, _localtime64_s, _mktime64, wcsftime (winsys/src/sync) ----

#endif
