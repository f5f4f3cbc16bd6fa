// Placeholder bodies: every call answers failure until the real code lands.
#include "core/devmode_merge.h"

size_t dmx_ReadDevmode(const DEVMODEW* devmode, SettingsBuffer* out) { return 0; }
int dmx_IsOwnDevmode(SettingsModel* model, SettingsBuffer* devmode, DeviceBuffer* device) { return 0; }
int dmx_MergeDevmode(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                     HANDLE printer, uint16_t resolutionMode) { return 0; }
int dmx_MergeDevmodeWithRules(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input,
                              DeviceBuffer* device, HANDLE printer, uint16_t resolutionMode) { return 0; }
int dmx_MergeDevmodeCore(SettingsModel* model, SettingsBuffer* output, const DEVMODEW* input, DeviceBuffer* device,
                         HANDLE printer, uint16_t resolutionMode, int rules) { return 0; }
int dmx_SyncTrueTypeOption(SettingsBuffer* settings, DeviceBuffer* device, int direction) { return 0; }
int dmx_SyncColor(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncScaleField(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncPaperSizeFields(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncLayout(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncIcmMethod(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncDefaultSource(SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_ReapplyDependent(SettingsBuffer* settings, DeviceBuffer* device, uint32_t unlessValue, uint16_t checkId,
                         uint16_t reapplyId) { return 0; }
int dmx_SyncFormName(SettingsModel* model, HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device) { return 0; }
int dmx_SyncPaper(SettingsModel* model, SettingsBuffer* output, SettingsBuffer* input, DeviceBuffer* device,
                  HANDLE printer, uint32_t dmFields) { return 0; }
int dmx_FindCustomPaperSlot(const void* value, uint16_t type, uint16_t* widthId, uint16_t* lengthId,
                            uint16_t* nameId, WCHAR* displayName) { return 0; }
int dmx_ReadCustomPaperSlot(SettingsBuffer* settings, DeviceBuffer* device, const void* value, uint16_t type,
                            CustomPaperSlot* slot, WCHAR* displayName) { return 0; }
