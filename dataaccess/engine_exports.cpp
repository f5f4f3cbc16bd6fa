// dma_GetValue and dma_SetValue under their own names for the rendering
// library, which binds them with GetProcAddress. The item engine's functions
// carry the same names with C++ linkage, so this file does not see their
// declarations and reaches them through two forwarders.
#include "dataaccess/dma_api.h"

WORD dma_ForwardGetValue(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD* type, DWORD* length,
                         void* value, WORD* area);
WORD dma_ForwardSetValue(WORD functionId, SettingsBuffer* settings, DeviceBuffer* device, WORD type, INT length,
                         const void* value);

// Reads a setting (engine codes, 0 success). `value` holds at least 8 bytes;
// a string or record answers its offset within its storage area.
extern "C" __attribute__((visibility("default"))) WORD WINAPI dma_GetValue(WORD functionId, SettingsBuffer* settings,
                                                                            DeviceBuffer* device, WORD* type,
                                                                            DWORD* length, void* value, WORD* area) {
  return dma_ForwardGetValue(functionId, settings, device, type, length, value, area);
}

// Writes a setting and the values that depend on it; for a string or record
// `value` points to a pointer to the data.
extern "C" __attribute__((visibility("default"))) WORD WINAPI dma_SetValue(WORD functionId, SettingsBuffer* settings,
                                                                            DeviceBuffer* device, WORD type,
                                                                            INT length, const void* value) {
  return dma_ForwardSetValue(functionId, settings, device, type, length, value);
}
