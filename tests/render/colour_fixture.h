// Settings for the colour pipeline over the item engine linked into the test
// (as the renderer reaches it once tolvdm is bound), a PDEV that carries the
// device buffer, and the job's colour state made from them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_model.h"
#include "core/value_link.h"
#include "render/device/colour_pipeline.h"
#include "render/device/pdev.h"
#include "tests/render/icc_profile_builder.h"
#include "tests/render/profile_file.h"

struct ColourSetting {
  uint16_t id;
  int32_t value;
};

struct ColourFixture : testing::Test {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  Pdev pdev{};
  ColorState* state = nullptr;

  void SetUp() override {
    ddm_BindValueAccess(dma_GetValue, dma_SetValue);
    pdev.device = device.get();
  }
  void TearDown() override {
    clr_Destroy(&state);
    ddm_BindValueAccess(nullptr, nullptr);
  }
  void Set(uint16_t id, int32_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings.get(), device.get(), &type, &length, &cell)) << id;
    ASSERT_EQ(ITEM_OK, ddm_SetValueArgTyped(settings.get(), device.get(), id, type,
                                            SettingArg::Number(static_cast<uint64_t>(static_cast<int64_t>(value)))))
        << id;
  }
  void Set(const std::vector<ColourSetting>& list) {
    for (const ColourSetting& s : list) ASSERT_NO_FATAL_FAILURE(Set(s.id, s.value));
  }
  void SetText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, DDMTYPE_STRING, &text)) << id;
  }
  void Reset() {
    clr_Destroy(&state);
    std::memset(settings.get(), 0, sizeof *settings);
    std::memset(device.get(), 0, sizeof *device);
  }
  int Create(HANDLE printer = nullptr, HMODULE resources = nullptr) {
    return clr_Create(&state, settings.get(), device.get(), resources, printer);
  }
};
