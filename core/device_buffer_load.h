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
