// Questions the pages ask of the driver description data of their sheet:
// feature flags, the colour kind, the special-pages mode and the finisher kind.
#pragma once
#include <windows.h>

#include <cstdint>

struct SheetState;
struct SettingsModel;
struct SettingsBuffer;
struct DeviceBuffer;

// 1 when the feature is set in the sheet's feature words (0xFFFF00nn names
// bit nn, any other value is a mask on the first word), 0 otherwise.
int uiu_HasDriverFeature(const SheetState* state, uint32_t feature);
// 1 for a colour device (colour byte 2), 2 for any other known value, -1 when
// the driver data gives no class.
int uiu_GetDeviceColorKind(SettingsModel* model);
// 1 with the mode: 0 without feature mask 0x8000000, else 1, or 2 when feature
// bit 38 is set too. 0 for a missing argument.
int uiu_GetSpecialPagesMode(const SheetState* state, int* mode);
// 3 with feature bit 47; else 2 when setting 4359 is 3 or 4, 1 for any other
// value; 0 when an argument is missing or the setting cannot be read.
int uiu_GetFinisherKind(int request, SettingsBuffer* settings, DeviceBuffer* device, const SheetState* state);
