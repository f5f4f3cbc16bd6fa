// The C runtime's wide-character functions over WCHAR (UTF-16), under their
// Windows names. They are C++ overloads or Windows-only names, so they never
// clash with glibc's wchar_t functions. Implemented in winsys/src/text.
#pragma once
#include "../windef.h"
#include <stdarg.h>
#include <stdio.h>

#ifdef __cplusplus
// ---- wide string functions (winsys/src/text) ----
// The C runtime's meaning in its "C" locale: long is 32-bit (LONG/ULONG),
// number parsing clamps to those limits with ERANGE, _wcsicmp folds ASCII to
// lower case, wcstombs/mbstowcs map the characters 0-255 one to one. The
// secure forms answer EINVAL/ERANGE (and empty the destination) instead of
// calling an invalid-parameter handler. In the formatting functions %s is a
// WCHAR string and %S/%hs a char string; %ld is 32-bit; floating point is there.
// The C++ headers first: their std:: using-declarations then name glibc's
// functions only, and the overloads below stay in the global namespace.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#ifndef _ERRNO_T_DEFINED
#define _ERRNO_T_DEFINED
typedef int errno_t;
#endif
#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
WINSYS_API size_t wcslen(const WCHAR* s);
WINSYS_API size_t wcsnlen(const WCHAR* s, size_t maxCount);
WINSYS_API WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WINSYS_API WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
WINSYS_API WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WINSYS_API WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count);
WINSYS_API int wcscmp(const WCHAR* a, const WCHAR* b);
WINSYS_API int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
WINSYS_API const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WINSYS_API const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WINSYS_API const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
WINSYS_API const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* set);
inline WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }
inline WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }
inline WCHAR* wcsstr(WCHAR* s, const WCHAR* f) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), f)); }
inline WCHAR* wcspbrk(WCHAR* s, const WCHAR* f) { return const_cast<WCHAR*>(wcspbrk(static_cast<const WCHAR*>(s), f)); }
WINSYS_API size_t wcsspn(const WCHAR* s, const WCHAR* set);
WINSYS_API size_t wcscspn(const WCHAR* s, const WCHAR* set);
WINSYS_API int _wcsicmp(const WCHAR* a, const WCHAR* b);
WINSYS_API int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
WINSYS_API WCHAR* _wcsupr(WCHAR* s);
WINSYS_API WCHAR* _wcslwr(WCHAR* s);
WINSYS_API errno_t _wcsupr_s(WCHAR* s, size_t size);
WINSYS_API errno_t _wcslwr_s(WCHAR* s, size_t size);
// malloc'ed copy (free with free), NULL for NULL.
WINSYS_API WCHAR* _wcsdup(const WCHAR* s);
// Secure copies: the destination always ends terminated; a source that does not
// fit empties it and answers ERANGE (STRUNCATE with count _TRUNCATE after cutting).
WINSYS_API errno_t wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src);
WINSYS_API errno_t wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count);
WINSYS_API errno_t wcscat_s(WCHAR* dst, size_t size, const WCHAR* src);
WINSYS_API errno_t wcsncat_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count);
template <size_t N> inline errno_t wcscpy_s(WCHAR (&dst)[N], const WCHAR* src) { return wcscpy_s(dst, N, src); }
template <size_t N> inline errno_t wcsncpy_s(WCHAR (&dst)[N], const WCHAR* src, size_t count) { return wcsncpy_s(dst, N, src, count); }
template <size_t N> inline errno_t wcscat_s(WCHAR (&dst)[N], const WCHAR* src) { return wcscat_s(dst, N, src); }
template <size_t N> inline errno_t wcsncat_s(WCHAR (&dst)[N], const WCHAR* src, size_t count) { return wcsncat_s(dst, N, src, count); }
// Numbers. Leading white space and a sign are accepted; base 0 reads 0x and 0 prefixes.
WINSYS_API int _wtoi(const WCHAR* s);
WINSYS_API LONG _wtol(const WCHAR* s);
WINSYS_API LONGLONG _wtoi64(const WCHAR* s);
WINSYS_API LONG wcstol(const WCHAR* s, WCHAR** end, int base);
WINSYS_API ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);
WINSYS_API LONGLONG _wcstoi64(const WCHAR* s, WCHAR** end, int base);
WINSYS_API ULONGLONG _wcstoui64(const WCHAR* s, WCHAR** end, int base);
WINSYS_API WCHAR* _itow(int value, WCHAR* buffer, int radix);
WINSYS_API WCHAR* _ltow(LONG value, WCHAR* buffer, int radix);
WINSYS_API WCHAR* _ultow(ULONG value, WCHAR* buffer, int radix);
WINSYS_API WCHAR* _i64tow(LONGLONG value, WCHAR* buffer, int radix);
WINSYS_API WCHAR* _ui64tow(ULONGLONG value, WCHAR* buffer, int radix);
WINSYS_API errno_t _itow_s(int value, WCHAR* buffer, size_t size, int radix);
WINSYS_API errno_t _ltow_s(LONG value, WCHAR* buffer, size_t size, int radix);
WINSYS_API errno_t _ultow_s(ULONG value, WCHAR* buffer, size_t size, int radix);
WINSYS_API errno_t _i64tow_s(LONGLONG value, WCHAR* buffer, size_t size, int radix);
WINSYS_API errno_t _ui64tow_s(ULONGLONG value, WCHAR* buffer, size_t size, int radix);
// Character classes and case over WCHAR (Unicode simple case mapping).
WINSYS_API WCHAR towupper(WCHAR c);
WINSYS_API WCHAR towlower(WCHAR c);
WINSYS_API int iswdigit(WCHAR c);
WINSYS_API int iswxdigit(WCHAR c);
WINSYS_API int iswspace(WCHAR c);
WINSYS_API int iswalpha(WCHAR c);
WINSYS_API int iswalnum(WCHAR c);
WINSYS_API int iswupper(WCHAR c);
WINSYS_API int iswlower(WCHAR c);
WINSYS_API int iswpunct(WCHAR c);
WINSYS_API int iswcntrl(WCHAR c);
WINSYS_API int iswprint(WCHAR c);
// Formatting. swprintf/vswprintf: at most count - 1 characters and a NUL, -1 when
// cut. _snwprintf: at most count characters, NUL only when room, -1 when cut.
// swprintf_s: -1 and an empty buffer when the text does not fit. _snwprintf_s:
// as swprintf_s, at most count characters; count _TRUNCATE cuts and answers -1.
// _scwprintf: the length the text would have.
WINSYS_API int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
WINSYS_API int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
WINSYS_API int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
WINSYS_API int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
WINSYS_API int swprintf_s(WCHAR* buffer, size_t size, const WCHAR* format, ...);
WINSYS_API int vswprintf_s(WCHAR* buffer, size_t size, const WCHAR* format, va_list args);
WINSYS_API int _snwprintf_s(WCHAR* buffer, size_t size, size_t count, const WCHAR* format, ...);
WINSYS_API int _vsnwprintf_s(WCHAR* buffer, size_t size, size_t count, const WCHAR* format, va_list args);
WINSYS_API int _scwprintf(const WCHAR* format, ...);
WINSYS_API int _vscwprintf(const WCHAR* format, va_list args);
template <size_t N> inline int swprintf_s(WCHAR (&buffer)[N], const WCHAR* format, ...) {
  va_list a; va_start(a, format); int r = vswprintf_s(buffer, N, format, a); va_end(a); return r;
}
template <size_t N> inline int _snwprintf_s(WCHAR (&buffer)[N], size_t count, const WCHAR* format, ...) {
  va_list a; va_start(a, format); int r = _vsnwprintf_s(buffer, N, count, format, a); va_end(a); return r;
}
// The "C" locale conversions: characters 0-255 map to the byte of the same
// value; anything else fails with (size_t)-1. A NULL destination counts.
WINSYS_API size_t wcstombs(char* dst, const WCHAR* src, size_t size);
WINSYS_API size_t mbstowcs(WCHAR* dst, const char* src, size_t count);
// Splits a path into drive ("C:"), folder (with its trailing separator), name
// and extension (with its dot); any out pointer may be NULL.
WINSYS_API void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext);
WINSYS_API errno_t _wsplitpath_s(const WCHAR* path, WCHAR* drive, size_t driveSize, WCHAR* dir, size_t dirSize,
                                 WCHAR* fname, size_t fnameSize, WCHAR* ext, size_t extSize);
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#define _MAX_PATH 260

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
