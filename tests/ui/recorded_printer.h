// The sample printer with a recording graphics driver in the renderer's
// place and tolvui as its configuration file: an application's printer DC
// on it sends tolvui's document events through the GDI client, and the
// escapes they send the PDEV are recorded and answered as scripted.
#pragma once
#include <winddiui.h>

#include <initializer_list>
#include <utility>

#include "core/settings_model.h"
#include "ui/recording_driver/recording_driver.h"
#include "ui_fixture.h"
#include "tools/buildtree/build_tree.h"

struct RecordedPrinterTest : SamplePrinterTest {
  tolv_install::SamplePrinter recorded;
  HMODULE driver = nullptr;
  RecordingScript* script = nullptr;

  void SetUp() override {
    SamplePrinterTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&recorded, &error, u"Recorded Printer", u"LPT1:", tolv_build::BuildPath(RECDRV_HOST)))
        << error;
    driver = LoadLibraryW((recorded.driverFolder + u"tolvgrb.dll").c_str());
    ASSERT_NE(nullptr, driver);
    script = reinterpret_cast<PFN_recdrv_Script>(reinterpret_cast<void*>(GetProcAddress(driver, "recdrv_Script")))();
    *script = RecordingScript();
  }
  void TearDown() override {
    if (recorded.handle) ClosePrinter(recorded.handle);
    if (driver) FreeLibrary(driver);
    SamplePrinterTest::TearDown();
  }
  // The printer's DEVMODE as DocumentPropertiesW answers it, with numeric
  // settings of the driver's part set in their own value types.
  std::vector<BYTE> Devmode(std::initializer_list<std::pair<uint16_t, int32_t>> changes = {}) {
    std::u16string name = recorded.name;
    std::vector<BYTE> dm(sizeof(SettingsBuffer), 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, recorded.handle, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    auto* settings = reinterpret_cast<SettingsBuffer*>(dm.data());
    DeviceBuffer scratch{};
    for (const auto& c : changes) {
      uint16_t type = 0;
      uint32_t length = 0;
      uint64_t cell = 0;
      EXPECT_EQ(ITEM_OK, ddm_GetValue(c.first, settings, &scratch, &type, &length, &cell)) << c.first;
      EXPECT_EQ(ITEM_OK, ddm_SetValue(c.first, settings, &scratch, type,
                                      static_cast<int32_t>(ddm_NumericTypeSize(type)), &c.second))
          << c.first;
    }
    return dm;
  }
  HDC Create(const std::vector<BYTE>& devmode) {
    return CreateDCW(nullptr, recorded.name.c_str(), nullptr,
                     devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmode.data()));
  }
  // The escapes recorded from the n-th on.
  std::vector<ULONG> Codes(size_t from = 0) const { return script->codesOf(from); }
  const RecordedEscape* Last(ULONG code) const {
    for (auto it = script->escapes.rbegin(); it != script->escapes.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  // What the last DrvDocumentEvent of this kind answered.
  static int EventResult(int event) {
    const auto log = winsys::sim::DocumentEventCalls();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->event == event) return it->result;
    return 99;
  }
};

// A numeric setting of the PDEV's settings (what EscGetSettings answers).
inline void SetPdevSetting(RecordingScript* script, uint16_t id, int32_t value) {
  auto* settings = reinterpret_cast<SettingsBuffer*>(script->settings.data());
  DeviceBuffer scratch{};
  uint16_t type = 0;
  uint32_t length = 0;
  uint64_t cell = 0;
  ASSERT_EQ(ITEM_OK, ddm_GetValue(id, settings, &scratch, &type, &length, &cell)) << id;
  ASSERT_EQ(ITEM_OK, ddm_SetValue(id, settings, &scratch, type, static_cast<int32_t>(ddm_NumericTypeSize(type)),
                                  &value))
      << id;
}
