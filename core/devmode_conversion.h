// DEVMODEs kept by applications, the spooler and the favorites store outlive
// driver versions. These calls decide whether a DEVMODE is taken as it is,
// converted from an older layout or replaced by the model's defaults; they
// also hold the core of DrvConvertDevMode and the printability check.
//
// Every conversion copies its input into a scratch settings buffer and reads
// no further than the input's own dmSize + dmDriverExtra (or the stored
// length of a favorite); a field an old layout places beyond that ends the
// conversion in the defaults. Outputs are written only up to the size the
// caller gave.
#pragma once
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include <cstdint>

#include "core/item_engine.h"

struct SettingsModel;

// The current DEVMODE version header (settings version 257, layout mark 258).
constexpr uint16_t kDevmodeVersion = 21048;
constexpr uint16_t kDevmodeMark = 8596;

// Results of the stored-settings conversions.
enum : int { DMX_CONVERTED = 0, DMX_UNCHANGED = 1, DMX_DEFAULTS = 2, DMX_FAILED = -1 };

// Brings `input` to the current layout in `output` (a whole settings buffer):
// DMX_UNCHANGED, DMX_CONVERTED or DMX_DEFAULTS; DMX_FAILED only when not even
// the defaults could be built (null arguments too). The printer name is the
// device name of the defaults and names the printer that conversions of old
// versions open with full access. The output is complete unless DMX_FAILED.
int dmx_UpgradeDevmode(const DEVMODEW* input, SettingsBuffer* output, const WCHAR* printerName,
                       SettingsModel* model);

// The same for a settings buffer stored by the favorites store: `stored`
// holds `storedLength` bytes (a DEVMODE followed by its "NDEV001" area). The
// output's "NDEV001" area is the stored one when unchanged, the defaults'
// otherwise, with the bytes stored after an older DEVMODE laid over it when
// converted. DMX_FAILED also when the printer's name or model cannot be had.
int dmx_UpgradeStoredDevmode(HANDLE printer, const void* stored, DWORD storedLength, SettingsBuffer* output);

// The core of DrvConvertDevMode. `*outputSize` is the caller's output size in
// and 1576 out. Answers 1 converted, 2 unchanged, 3 defaults; -1 when the
// output is smaller than 1576 bytes (ERROR_INSUFFICIENT_BUFFER), -2 on any
// other failure (ERROR_INVALID_PARAMETER for a null size pointer). `mode` is
// CDM_CONVERT or CDM_DRIVER_DEFAULT (any other fails). At most 1576 bytes of
// `output` are written.
int dmx_ConvertDevmode(const WCHAR* printerName, SettingsModel* model, const DEVMODEW* input, DEVMODEW* output,
                       DWORD* outputSize, DWORD mode);

// The printer's PRINTER_INFO_2 (GlobalFree by the caller) with pDevMode
// pointing at `buffer`, which receives the printer's DEVMODE converted to the
// current layout with the model's enforced values; *produced is 1 then. Null
// on failure. `*size` is the buffer's size (at least 1576) in and 1576 out.
PRINTER_INFO_2W* dmx_GetPrinterInfoDevmode(HANDLE printer, SettingsModel* model, DEVMODEW* buffer, DWORD* size,
                                           int* produced);

// 1 when dmSpecVersion, dmSize, dmDriverExtra and the layout mark pass their
// checks; 0 otherwise or for a null DEVMODE. The check behind DevQueryPrintEx.
int dmx_IsDevmodePrintable(const DEVMODEW* devmode);

// ---- settings buffers: kind 1 is the DEVMODE proper (1576 bytes), any
// other kind the whole settings buffer (5552 bytes) ----
uint32_t prv_GetSettingsSize(uint16_t kind);
// A zero-filled GlobalAlloc block of that size, or null.
void* prv_AllocSettingsBuffer(uint16_t kind);
// 1, or 0 for a null buffer.
int prv_CopySettingsBuffer(void* destination, const void* source, uint16_t kind);
int prv_ClearSettingsBuffer(void* buffer, uint16_t kind);
