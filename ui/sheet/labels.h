// Control labels with keyboard accelerators: a base text, an optional middle
// part, the accelerator (inserted as "&" before its letter or appended as a
// text of its own) and a suffix.
#pragma once
#include <windows.h>

#include <cstdint>

// Characters of a label buffer, terminator included.
constexpr int kLabelChars = 257;

// Copies the base text into `out` (kLabelChars) with "&" before the first
// character that equals the accelerator letter (either case). The letter is
// the character after the marker's first character in the accelerator text.
// 1 when inserted, 0 when the base was copied unchanged.
int uiu_InsertAccelerator(WCHAR* out, const WCHAR* base, const WCHAR* accelerator, const WCHAR* marker);
// The label (kLabelChars): base (with the accelerator inserted), the middle
// text, the accelerator text when no letter was inserted, and the suffix. The
// accelerator and suffix are resource strings of at most 15 characters (-3:
// none), the marker is string 5188. 1, or 0 for a missing module or output.
int uiu_ComposeLabel(HMODULE resources, WCHAR* out, const WCHAR* base, int acceleratorId, int suffixId,
                     const WCHAR* middle);
// The same with the base read from resource string `baseId` (at most 127
// characters); 0 when the id is -3.
int uiu_FormatUnitLabel(HMODULE resources, WCHAR* out, int baseId, int acceleratorId, int suffixId,
                        const WCHAR* middle);
// The same with the caption of the setting's driver-data item as the base;
// the model is that of the window's sheet. 0 when the setting has no item.
int uiu_ComposeItemLabel(HWND page, WCHAR* out, uint16_t functionId, int acceleratorId, int suffixId,
                         const WCHAR* middle);
