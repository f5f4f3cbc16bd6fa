// The device-configuration library's functions as its callers bind them, and
// the test controls of its stand-in, bound by name with GetProcAddress on a
// load the test keeps (the pages load and free the library around every call).
#pragma once
#include <windows.h>

// Attribute strings are answered in a buffer of this many bytes.
constexpr int kVoderiStringBytes = 512;

typedef HANDLE(WINAPI* VoderiOpenDeviceFn)(const char* settingsFile, const char* dataFile, DWORD flags);
typedef DWORD(WINAPI* VoderiSetAttributeFn)(HANDLE device, const char* name, const void* value);
typedef DWORD(WINAPI* VoderiSelectDeviceFn)(HANDLE device, HWND window, const char* printerName,
                                            const char* modelName, const char* deviceKind);
typedef DWORD(WINAPI* VoderiGetBooleanFn)(HANDLE device, const char* name, WORD index, WORD* value);
typedef DWORD(WINAPI* VoderiGetIntegerFn)(HANDLE device, const char* name, WORD index, LONG* value);
typedef DWORD(WINAPI* VoderiGetUIntegerFn)(HANDLE device, const char* name, WORD index, DWORD* value);
typedef DWORD(WINAPI* VoderiGetStringFn)(HANDLE device, const char* name, WORD index, char* buffer);
typedef DWORD(WINAPI* VoderiCloseDeviceFn)(HANDLE device);

// Forgets the log, every failure and every scripted answer.
typedef void(WINAPI* VoderiTestResetFn)();
// Makes the named function fail (OpenDevice answers null, the others 1) from
// its `nth` call on (1: the next one); 0 makes it answer again.
typedef void(WINAPI* VoderiTestFailFn)(const char* function, int nth);
// The answer of an attribute read by any GetValue function: the text (for
// strings) or its number. With `unterminated` a string answer fills all 512
// bytes with the text repeated and no terminator.
typedef void(WINAPI* VoderiTestAnswerFn)(const char* attribute, const char* text, int unterminated);
// The calls since the last reset, one line each ("Name arg ..."), cut to
// capacity and terminated. Answers the full length.
typedef int(WINAPI* VoderiTestLogFn)(char* buffer, int capacity);
