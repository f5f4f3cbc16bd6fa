// The document's stamp settings as a stamp record and back, and the check
// that keeps the document's stamp and the user's stamp store in agreement
// after a favorite's settings were taken.
#pragma once
#include <windows.h>

#include "core/stamp_store.h"

struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// The 11 stamp settings into a record (texts cut to their fields and
// terminated). 1, or 0 when a setting cannot be read (out unchanged).
int stpui_RecordFromSettings(HWND window, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                             StampRecord* out);

// Mode 0: the empty default stamp; mode 1: the stored stamp of `name`, into
// the settings. Written on copies of the buffers and committed only when all
// settings were written. 0 loaded; -3 the stamp cannot be read; -1 a setting
// cannot be written (the buffers unchanged in both).
int stpui_LoadStamp(const WCHAR* name, HWND window, int mode, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device);

// The document stamp check on the working settings of the page or dialog
// `window`. 1 when done or nothing to do, 0 on failure.
int stpui_SyncDocumentStamp(HWND window);
