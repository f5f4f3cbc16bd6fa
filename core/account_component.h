// The outside component that supplies user and account data at job start:
// its interface as the driver calls it, and the probe whether it is there.
#pragma once
#include <windows.h>
#include <objbase.h>

#include "core/ddd_reader.h"

// Besides IUnknown's methods, vtable slot 5 defines one field of the prompt
// and slot 6 runs it. Texts are ANSI (the current code page); a description
// is three NUL-terminated strings and an extra NUL, the label list the three
// labels the same way; the answer is "label=value" strings, each
// NUL-terminated, within the buffer's size.
struct IJobAccountPrompt : IUnknown {
  STDMETHOD(Unused3)() PURE;
  STDMETHOD(Unused4)() PURE;
  STDMETHOD(DefineField)(const char* label, const char* description) PURE;
  STDMETHOD(Prompt)(HWND owner, const char* labels, char* answer, ULONG answerSize) PURE;
};
// {BC594EE3-BD02-4066-9775-4BADDA21826E}
constexpr CLSID kJobAccountPromptClsid = {0xBC594EE3, 0xBD02, 0x4066, {0x97, 0x75, 0x4B, 0xAD, 0xDA, 0x21, 0x82, 0x6E}};
// {D7CFDAD6-5539-416C-9979-C85B48F29814}
constexpr IID kJobAccountPromptIid = {0xD7CFDAD6, 0x5539, 0x416C, {0x99, 0x79, 0xC8, 0x5B, 0x48, 0xF2, 0x98, 0x14}};

// 1 (0 for a missing argument). present = 1 only when the DDD enables the
// component (feature bit 43) and it can be created.
int sys_HasAccountComServer(const DddImage* image, int* present);
