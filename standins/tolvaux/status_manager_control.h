// The status manager stand-in: the signatures the language monitor binds,
// and the test controls, bound by name with GetProcAddress on the loaded
// library (tests keep their own load, so the store outlives the monitor's).
#pragma once
#include <windows.h>

// Answers of the value calls.
constexpr int kAuxDone = 0;
constexpr int kAuxBadHandle = -1;
constexpr int kAuxNoValue = -2;
constexpr int kAuxNoBuffer = -33;     // sizing call: *needed holds the size
constexpr int kAuxShortBuffer = -36;  // buffer too small: *needed holds the size

typedef int(WINAPI* AuxOpenManagerExWFn)(LPCWSTR printer, LPCWSTR server, DWORD mode, HANDLE* manager);
typedef int(WINAPI* AuxCloseManagerFn)(HANDLE manager);
typedef int(WINAPI* AuxGetPrinterStatusAFn)(HANDLE manager, const char* name, BYTE* buffer, DWORD size,
                                           DWORD* needed);
typedef int(WINAPI* AuxGetPrinterStatusWFn)(HANDLE manager, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* needed);
typedef int(WINAPI* AuxUpdatePrinterStatusAFn)(HANDLE manager, const char* name, const BYTE* data, DWORD size);
// Registers `count` events for the ';'-separated value names: the n-th is set
// whenever the n-th value is stored.
typedef int(WINAPI* AuxSetNotificationEventExAFn)(HANDLE manager, DWORD count, const char* names,
                                                 const HANDLE* events, HANDLE* registration);
typedef int(WINAPI* AuxKillNotificationEventFn)(HANDLE manager, HANDLE registration);

// Test controls.
// Forgets every store, handle, registration and log line; opening succeeds.
typedef void(WINAPI* AuxResetFn)();
// Stores a value of a printer as a status tool would (firing the events
// registered for it); size 0xFFFFFFFF removes it.
typedef void(WINAPI* AuxSetValueFn)(LPCWSTR printer, const char* name, const BYTE* data, DWORD size);
// Copies a printer's value into buffer (cut to size); answers its size, or
// -1 when it has none.
typedef int(WINAPI* AuxGetValueFn)(LPCWSTR printer, const char* name, BYTE* buffer, DWORD size);
// The UpdatePrinterStatusA calls since the reset, one line each
// ("<printer ANSI> <name> <size>", and for a value of one to four 32-bit
// words the words in hex: "Office PrinterStatus 12 0 800 0"), into buffer
// (cut, terminated); answers the full length.
typedef int(WINAPI* AuxLogFn)(char* buffer, int capacity);
// OpenManagerExW answers `result` (0: succeeds) from now on.
typedef void(WINAPI* AuxFailOpenFn)(int result);
// Open handles and live registrations.
typedef void(WINAPI* AuxCountsFn)(int* handles, int* registrations);
