// The consistency pass that the restore-defaults action runs over every list
// setting after the defaults were written into the working buffers.
#pragma once
#include <windows.h>

#include <cstdint>

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// The settings that caused changes during one restore, and which of them
// did so again in the current pass.
struct DefaultsCheckEntry {
  uint16_t functionId;
  uint32_t flagged;
};
constexpr int kDefaultsCheckEntries = 100;
struct DefaultsCheckTable {
  DefaultsCheckEntry entries[kDefaultsCheckEntries];
};

// Answers of opt_CheckDefaults.
enum : int { DEFAULTS_SETTLED = 1, DEFAULTS_CHANGES = 2, DEFAULTS_FAILED = -1 };

// Tests the current value of every list setting (groups 0 to 11) with the
// rules. The first inconsistent setting that has not caused changes in this
// restore answers 2 and hands out the zero-terminated settings to set again
// (GlobalFree; may be null); the caller applies them and calls again with the
// same table and cell. A setting that is inconsistent a second time in one
// restore is flagged and passed over; when the pass ends with a flagged
// setting, the message "DDMID = 0x..." (caption "Default Set Err") is shown on
// the window and the answer is -1. 1 when every setting is consistent; -1 on
// failure.
int opt_CheckDefaults(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                      DeviceBuffer* device, uint16_t** changed, HWND window, DefaultsCheckTable* table,
                      uint16_t* lastFunctionId);
