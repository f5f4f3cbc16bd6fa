// Fixtures of the property-sheet framework's tests: the real resource file
// beside the test program (standing in for the library), and the sample
// printer with working settings as a sheet holds them.
#pragma once
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <memory>
#include <string>

#include "core/item_engine.h"
#include "core/settings_model.h"
#include "module_fixture.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

// The library's resource file (tolvres) in its folder.
struct SheetResourceTest : DriverModuleTest {
  void SetUp() override {
    DriverModuleTest::SetUp();
    ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
  }
};

// The sample printer with its model's default settings in working buffers.
struct SheetSettingsTest : SamplePrinterTest {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    SamplePrinterTest::SetUp();
    ASSERT_EQ(1, ddm_SetDefaults(model, settings.get(), device.get(), TEXT("Office")));
  }
  void Set(uint16_t id, uint16_t type, uint64_t v) {
    uint8_t cell[8] = {};
    ASSERT_TRUE(ddm_StoreByType(cell, type, v));
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, type, cell)) << id;
  }
  // Stores v in the setting's own value type.
  void SetNumber(uint16_t id, int64_t v) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    ASSERT_EQ(0, ddm_GetValue(id, settings.get(), device.get(), &type, &length, cell)) << id;
    Set(id, type, static_cast<uint64_t>(v));
  }
  int32_t Get(uint16_t id) {
    int32_t v = 0;
    EXPECT_EQ(1, ddm_GetIntValue(id, settings.get(), device.get(), &v)) << id;
    return v;
  }
};

// A GlobalAlloc text as a string (freed), "<null>" for none.
inline std::u16string TakeText(WCHAR* text) {
  if (!text) return u"<null>";
  std::u16string s(text);
  GlobalFree(text);
  return s;
}
