// Test controls of the job-control string library stand-in, bound by name
// with GetProcAddress on the loaded library (tests keep their own load of it,
// so its state outlives the builder's load and free).
#pragma once
#include <windows.h>

// Forgets the call log and every script.
typedef void(WINAPI* NjclTestResetFn)();
// Scripts one of the five functions by name: with `fail` non-zero it answers
// 0 (no text); otherwise, with a non-null text, it answers that text (cut to
// the capacity it is given) instead of its own.
typedef void(WINAPI* NjclTestScriptFn)(const char* function, int fail, const char* text);
// The calls since the last reset, one line each ("name arg=value ..."), into
// buffer (terminated, cut to capacity). Answers the full length.
typedef int(WINAPI* NjclTestLogFn)(char* buffer, int capacity);
