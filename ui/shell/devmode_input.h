// A caller's DEVMODE read into a scratch settings buffer (no further than its
// own size), so that its fields can be checked like settings.
#pragma once
#include <windows.h>

#include <new>

#include "core/devmode_merge.h"
#include "core/settings_model.h"

struct DevmodeInput {
  SettingsBuffer* buffer = nullptr;
  explicit DevmodeInput(const DEVMODEW* input) {
    if (!input) return;
    buffer = new (std::nothrow) SettingsBuffer();
    if (buffer) dmx_ReadDevmode(input, buffer);
  }
  ~DevmodeInput() { delete buffer; }
  DevmodeInput(const DevmodeInput&) = delete;
  DevmodeInput& operator=(const DevmodeInput&) = delete;
  bool Valid(uint16_t id) const {
    return buffer && ddm_ValidateValue(nullptr, id, buffer, nullptr, SVR_VALIDATE);
  }
  uint32_t Value(uint16_t id) const {
    uint32_t v = 0;
    return buffer && ddm_GetUIntValue(id, buffer, nullptr, &v) ? v : 0;
  }
};

