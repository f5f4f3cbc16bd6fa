// Brings a stored device buffer of another layout to the current one: taken as
// it is, converted field by field, or replaced by the model's defaults.
#pragma once
#include <windows.h>

#include "core/item_engine.h"

struct SettingsModel;

// The current header of a device buffer.
constexpr uint16_t kDeviceBufferMark = 8596;
constexpr uint16_t kDeviceBufferVersion = 21048;

enum : int { DBM_CONVERTED = 0, DBM_UNCHANGED = 1, DBM_DEFAULTS = 2, DBM_FAILED = -1 };

// `stored` holds at least a whole DeviceBuffer (the load reads blocks of at
// least that size). Answers DBM_*; null arguments give DBM_FAILED.
int prv_UpgradeStoredDeviceBuffer(const DeviceBuffer* stored, DeviceBuffer* output, SettingsModel* model);
