// Captions of paper-size options that carry the size of the paper: the
// user-defined size, the custom paper slots and a tray's custom size.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/option_list.h"

struct SettingsBuffer;
struct DeviceBuffer;

// A paper for a caption: width and length in tenths of a millimetre, its name.
struct PaperCaptionSource {
  uint16_t width;
  uint16_t length;
  const WCHAR* name;
};
// A new caption (GlobalFree): the name, the joiner (resource string 2009) and
// the size in millimetres (string 703) or, with unit flag [0], in inches
// (string 9247; one or two decimals by unit flag [1]). The joiner and the size
// get 64 characters after the name and are cut to them. Null when a resource
// string is missing or memory is short.
WCHAR* opt_FormatPaperCaption(HMODULE resources, const PaperCaptionSource* paper, const uint32_t unitFlags[2]);

// The first entry of value 256 (the user-defined size) gets its name and the
// custom size (settings 1863, 1864). 1, also without such an entry; 0 when the
// size cannot be read or the caption made.
int opt_SetUserSizeCaption(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                           const uint32_t unitFlags[2]);
// Each entry whose value is a custom paper slot (at most 20) gets the slot's
// name and size. 1, or 0 when a caption cannot be made.
int opt_SetCustomSlotCaptions(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                              const uint32_t unitFlags[2]);
// The first entry of value 275 gets the size of the list's tray custom size
// (no name) when the list's setting is a tray paper size. 1, or 0 when the
// size cannot be read or the caption made.
int opt_SetTrayCustomCaption(OptionList* list, HMODULE resources, SettingsBuffer* settings, DeviceBuffer* device,
                             const uint32_t unitFlags[2]);
