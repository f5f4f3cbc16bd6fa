// One setting read or written by its function id, for the code that holds a
// job's settings outside a sheet (the document events, the job prompt).
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/item_engine.h"

// A string setting copied into `out` (capacity characters, always
// terminated) no further than the core reports for it: a DEVMODE from an
// application may leave the text unterminated. 1, or 0 (empty out) when it
// cannot be read.
int doc_ReadText(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, WCHAR* out, int capacity);
// A numeric setting as a signed value; `fallback` when it cannot be read.
int32_t doc_Setting(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t fallback = 0);
// Sets a numeric setting in its own value type. 1, or 0 when refused.
int doc_SetSetting(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, int32_t value);
