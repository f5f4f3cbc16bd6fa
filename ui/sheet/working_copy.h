// A copy of a working pair of settings, put back when a change does not go
// through: whatever the steps of a refused or failed change wrote is taken
// back whole.
#pragma once
#include <windows.h>

#include <cstring>

#include "core/devmode_conversion.h"
#include "core/item_engine.h"

class WorkingCopy {
 public:
  WorkingCopy(SettingsBuffer* settings, DeviceBuffer* device) : settings_(settings), device_(device) {
    savedSettings_ = static_cast<SettingsBuffer*>(prv_AllocSettingsBuffer(0));
    savedDevice_ = static_cast<DeviceBuffer*>(GlobalAlloc(GMEM_FIXED, sizeof(DeviceBuffer)));
    if (!savedSettings_ || !savedDevice_) return;
    prv_CopySettingsBuffer(savedSettings_, settings_, 0);
    std::memcpy(savedDevice_, device_, sizeof(DeviceBuffer));
    ok_ = true;
  }
  ~WorkingCopy() {
    if (savedSettings_) GlobalFree(savedSettings_);
    if (savedDevice_) GlobalFree(savedDevice_);
  }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;
  bool ok() const { return ok_; }
  // The pair as it was when copied.
  SettingsBuffer* settings() const { return savedSettings_; }
  DeviceBuffer* device() const { return savedDevice_; }
  void Restore() {
    if (!ok_) return;
    prv_CopySettingsBuffer(settings_, savedSettings_, 0);
    std::memcpy(device_, savedDevice_, sizeof(DeviceBuffer));
  }

 private:
  SettingsBuffer* settings_;
  DeviceBuffer* device_;
  SettingsBuffer* savedSettings_ = nullptr;
  DeviceBuffer* savedDevice_ = nullptr;
  bool ok_ = false;
};
