// The favorites controls' state of a document sheet. The favorites pages fill
// it in; until then the sheet makes and releases an empty state.
#pragma once
#include <windows.h>

struct SheetState;
struct SettingsBuffer;
struct DeviceBuffer;

// Makes the sheet's favorites state. 1, or 0 without a state.
int favui_CreateState(SheetState* state);
// Stores what the favorites controls keep when the sheet ends, and frees the state.
int favui_SaveAndRelease(SheetState* state, SettingsBuffer* settings, DeviceBuffer* device, int applied);
