// Where the core's value access reaches the item engine. The UI build calls
// the engine linked into it; the renderer build calls the two value functions
// of the data-access library, which the renderer binds when a PDEV is enabled
// (render/device/dm_link.h). Unbound, every value call of the renderer build
// answers ITEM_ENOTLISTED and touches no buffer.
#pragma once

// Differs between the core's two flavours: never compiled into the code they share.
#if !defined(TOLV_BUILD_UI) && !defined(TOLV_BUILD_GR)
#error "a settings-core flavour (TOLV_BUILD_UI or TOLV_BUILD_GR) is needed to include this header"
#endif
#include <cstdint>

#include "core/item_engine.h"

// The signatures of the data-access library's exports "dma_GetValue" and "dma_SetValue".
typedef uint16_t (*DmaGetValueFn)(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device,
                                  uint16_t* type, uint32_t* length, void* value, uint16_t* area);
typedef uint16_t (*DmaSetValueFn)(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device,
                                  uint16_t type, int32_t length, const void* value);

#if defined(TOLV_BUILD_GR)
// Installs the bound pair (both null unbinds). Value calls read the pair
// without a lock: the binder keeps the library loaded while any caller may
// still use it.
void ddm_BindValueAccess(DmaGetValueFn get, DmaSetValueFn set);
#endif

// The engine's read and write as this build reaches them.
uint16_t ddm_EngineGetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                            uint32_t* length, void* value, uint16_t* area);
uint16_t ddm_EngineSetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                            int32_t length, const void* value);
