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
#include <time.h>
#include <errno.h>
// Calendar time from the winsys clock and time zone, never from the C
// library's own clock. Times are seconds since 1970-01-01 UTC; the valid
// range is 1970 to 3000-12-31 23:59:59 as on Windows.
typedef int64_t __time64_t;
#ifndef _ERRNO_T_DEFINED
#define _ERRNO_T_DEFINED
typedef int errno_t;
#endif
WINSYS_API __time64_t _time64(__time64_t* destTime);
// Local broken-down time (winsys time zone, tm_isdst 0). EINVAL for a null
// argument or a time out of range (the tm is then filled with -1).
WINSYS_API errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
WINSYS_API errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// Local broken-down time to calendar time; normalises *timeptr (fields out
// of range carry over) and fills tm_wday and tm_yday. -1 when out of range.
WINSYS_API __time64_t _mktime64(struct tm* timeptr);
// Like _mktime64 but the fields are UTC.
WINSYS_API __time64_t _mkgmtime64(struct tm* timeptr);
// strftime over WCHAR in the "C" locale; %Z is the winsys time zone's name.
// Answers the characters written without the NUL, or 0 when they do not fit.
WINSYS_API size_t wcsftime(WCHAR* strDest, size_t maxsize, const WCHAR* format, const struct tm* timeptr);

#endif
