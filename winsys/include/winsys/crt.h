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
// Open flags and permission bits under the Windows C runtime's names (the
// glibc O_ names are left alone). Low-level descriptors come from winsys' own
// table (0-2 are the host's standard streams); text mode (the default without
// _O_BINARY) turns CR LF into LF when reading and LF into CR LF when writing.
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#define _O_RAW _O_BINARY
#define _O_NOINHERIT 0x0080
#define _O_TEMPORARY 0x0040
#define _O_SHORT_LIVED 0x1000
#define _O_SEQUENTIAL 0x0020
#define _O_RANDOM 0x0010
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080
#ifndef _ERRNO_T_DEFINED
#define _ERRNO_T_DEFINED
typedef int errno_t;
#endif
// fopen mode strings as the Windows C runtime reads them ("r", "w", "a", with
// "+", "b", "t" and the optional flag letters); close the stream with fclose.
WINSYS_API FILE* _wfopen(const WCHAR* filename, const WCHAR* mode);
WINSYS_API errno_t _wfopen_s(FILE** stream, const WCHAR* filename, const WCHAR* mode);
WINSYS_API int _wopen(const WCHAR* filename, int oflag, int pmode = 0);
WINSYS_API int _open(const char* filename, int oflag, int pmode = 0);
WINSYS_API int _read(int fd, void* buffer, unsigned int count);
WINSYS_API int _write(int fd, const void* buffer, unsigned int count);
WINSYS_API long _lseek(int fd, long offset, int origin);
WINSYS_API long long _lseeki64(int fd, long long offset, int origin);
WINSYS_API long _filelength(int fd);
WINSYS_API int _close(int fd);
WINSYS_API int _wunlink(const WCHAR* filename);
WINSYS_API int _wremove(const WCHAR* filename);
WINSYS_API int _wrename(const WCHAR* oldname, const WCHAR* newname);
// mode: 0 exists, 2 writable, 4 readable, 6 both.
WINSYS_API int _waccess(const WCHAR* path, int mode);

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
