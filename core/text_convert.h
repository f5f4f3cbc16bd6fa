// Text helpers: code-page conversions (allocated results are GlobalAlloc blocks
// that the caller frees), bounded lengths and appends, number parsing.
#pragma once
#include <windows.h>

#include <cstdint>

// 65001 as given; a non-zero code page that GetCPInfo knows as given; else GetACP().
UINT txt_ResolveCodePage(UINT codePage);

// Counts the characters of multibyte text (a lead byte and its trail byte are one
// character; code page 0 means GetACP()); with a capacity above 0 also converts
// into destination and terminates it. Answers the character count.
int txt_MbToWideCounted(UINT codePage, WCHAR* destination, const char* text, int capacity);
// A new UTF-16 string (code page resolved first) and its character count.
WCHAR* txt_MbToWideAlloc(UINT codePage, const char* text, int* count);

// Size 0: answers the bytes needed including the terminator. A negative size, or
// a positive size without destination: 0. Otherwise converts, terminates and
// answers bytes + 1.
int txt_WideToMbCounted(UINT codePage, const WCHAR* text, char* destination, int size);
// A new multibyte string (one byte larger than needed).
char* txt_WideToMbAlloc(UINT codePage, const WCHAR* text);
int txt_WideToUtf8Counted(const WCHAR* text, char* destination, int size);
char* txt_WideToUtf8Alloc(const WCHAR* text, int* size);
// System ANSI text to a new UTF-8 string; *size includes the terminator.
char* txt_AnsiToUtf8Alloc(const char* text, int* size);

// 1/0. On success *buffer is a new block; *length is the byte length without the
// terminator (multibyte) or the character count with it (wide). On failure
// nothing stays allocated.
int txt_ConvertToMultiByte(const WCHAR* text, char** buffer, int* length, UINT codePage);
int txt_ConvertToWide(const char* text, WCHAR** buffer, int* count, UINT codePage);

// Length up to `maximum`, without needing a terminator within it.
int txt_BoundedLength(const WCHAR* text, int maximum);
// A GlobalAlloc'ed copy of a terminated text (the caller frees it with
// GlobalFree); null for a null text or when memory runs out.
WCHAR* txt_DuplicateGlobal(const WCHAR* text);
int txt_BoundedLengthA(const char* text, int maximum);

// Appends text after the buffer's present text, cut to the room left; a buffer
// without a terminator within the capacity gets one in its last slot first.
void txt_BoundedAppend(WCHAR* buffer, int capacity, const WCHAR* text);

// _wtoi of the text.
int txt_ToInt(const WCHAR* text);

// "0x"/"0X" and at least one hexadecimal digit, or a non-empty run of decimal
// digits; nothing else (no signs, no blanks). 1 with the value, else 0; values
// above 0xFFFFFFFF are refused.
int txt_ParseNumber(const WCHAR* text, DWORD* value);

// An optional sign and 1 to 10 digits within the signed 32-bit range (what
// the pages and the favorites file read as a decimal number). 1 with the
// value, else 0.
int uiu_ParseDecimal(const char* text, int32_t* value);
