// The core's value access to the item engine: direct in the UI build, through
// the bound data-access library in the renderer build.
#include "core/value_link.h"

#if defined(TOLV_BUILD_GR)
#include <atomic>

#include "core/trace_log.h"

namespace {

std::atomic<DmaGetValueFn> g_get{nullptr};
std::atomic<DmaSetValueFn> g_set{nullptr};

}  // namespace

void ddm_BindValueAccess(DmaGetValueFn get, DmaSetValueFn set) {
  g_get.store(get, std::memory_order_release);
  g_set.store(set, std::memory_order_release);
}

uint16_t ddm_EngineGetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                            uint32_t* length, void* value, uint16_t* area) {
  const DmaGetValueFn get = g_get.load(std::memory_order_acquire);
  if (!get) return ITEM_ENOTLISTED;
  // The library is outside code: whatever escapes it is contained here, so a
  // settings read never takes the driver down.
  try {
    return get(functionId, settings, device, type, length, value, area);
  } catch (...) {
    trc_Print(TEXT("An exception occurred in dma_GetValue. wFuncID[0x%04x]"), functionId);
    if (type) *type = DDMTYPE_BOOL;
    return ITEM_ENOTLISTED;
  }
}

uint16_t ddm_EngineSetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                            int32_t length, const void* value) {
  const DmaSetValueFn set = g_set.load(std::memory_order_acquire);
  if (!set) return ITEM_ENOTLISTED;
  return set(functionId, settings, device, type, length, value);
}

#else

uint16_t ddm_EngineGetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                            uint32_t* length, void* value, uint16_t* area) {
  return dma_GetValue(functionId, settings, device, type, length, value, area);
}

uint16_t ddm_EngineSetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                            int32_t length, const void* value) {
  return dma_SetValue(functionId, settings, device, type, length, value);
}

#endif
