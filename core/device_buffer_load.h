// Loading a printer's device settings ("PrinterData").
#pragma once
#include <windows.h>

#include "core/item_engine.h"

struct SettingsModel;

// The printer's device buffer: the stored one when its layout is current, an
// upgraded one when it is older, else the model's defaults; the enforced
// values of the model configuration are applied on success. 1 or 0.
int prv_LoadDeviceBuffer(HANDLE printer, DeviceBuffer* device, SettingsModel* model);
// No one-time fix-up is ever due: 0.
int prv_QueryOneTimeFixup(HANDLE printer);
// Records the user-mode rendering library's file name (driver data header
// string 2) as the printer's "SPLUserModePrinterDriver". 1 when written.
int prv_SetUserModeDriver(HANDLE printer);
// Rewrites the stored "PrinterData" (upgrade of a printer, pages that change
// the device settings) with the default per-user fields, leaving the user's in
// the caller's buffer. Records the user-mode library first; without `rewrite`
// it stops there and answers 0. 1 or 0.
int prv_UpgradeDeviceBuffer(HANDLE printer, DeviceBuffer* device, SettingsModel* model, int rewrite);
