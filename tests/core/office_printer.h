// A printer "Office" of the sample model's driver data, opened with full
// access, and its settings model: the common start of the store tests.
#pragma once
#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <string>

#include "core/settings_model.h"
#include "tools/buildtree/build_tree.h"

inline std::string SampleModelFile(const char* name) { return std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name; }

// The sample model's driver, installed as "Sample" (any file will do for the
// libraries: only their names matter to the settings code).
inline bool InstallSampleDriver() {
  winsys::sim::DriverSpec driver;
  driver.name = u"Sample";
  driver.driverFile = {SampleModelFile("VMZ220BX.DDD"), u"tolvgr.dll"};
  driver.configFile = {SampleModelFile("VMZ220BX.DDD"), u"tolvui.dll"};
  driver.dataFile = {SampleModelFile("VMZ220B.DDD"), u"VMZ220B.DDD"};
  driver.dependentFiles = {{SampleModelFile("VMZ220BX.DDD"), u"VMZ220BX.DDD"}};
  return winsys::sim::InstallDriver(driver);
}

// The printer "Office" on the sample driver.
inline bool InstallOfficePrinter(const char16_t* port = nullptr) {
  if (!InstallSampleDriver()) return false;
  winsys::sim::PrinterSpec spec;
  spec.name = u"Office";
  spec.driver = u"Sample";
  if (port) spec.port = port;
  return winsys::sim::InstallPrinter(spec);
}

struct OfficePrinter : testing::Test {
  HANDLE printer = nullptr;
  SettingsModel* model = nullptr;
  void SetUp() override {
    ASSERT_TRUE(InstallOfficePrinter());
    std::u16string name = u"Office";
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(&name[0], &printer, &all));
    model = ddm_Open(printer);
    ASSERT_NE(nullptr, model);
  }
  void TearDown() override {
    if (model) ddm_Close(model);
    if (printer) ClosePrinter(printer);
  }
};
