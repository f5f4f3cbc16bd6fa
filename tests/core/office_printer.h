// A printer "Office" of the sample model's driver data, opened with full
// access, and its settings model: the common start of the store tests.
#pragma once
#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <string>

#include "core/settings_model.h"

inline std::string SampleModelFile(const char* name) { return std::string(TOLV_SAMPLE_MODEL_DIR) + "/" + name; }

struct OfficePrinter : testing::Test {
  HANDLE printer = nullptr;
  SettingsModel* model = nullptr;
  void SetUp() override {
    winsys::sim::DriverSpec driver;
    driver.name = u"Sample";
    driver.driverFile = {SampleModelFile("VMZ220BX.DDD"), u"tolvgr.dll"};
    driver.configFile = {SampleModelFile("VMZ220BX.DDD"), u"tolvui.dll"};
    driver.dataFile = {SampleModelFile("VMZ220B.DDD"), u"VMZ220B.DDD"};
    driver.dependentFiles = {{SampleModelFile("VMZ220BX.DDD"), u"VMZ220BX.DDD"}};
    ASSERT_TRUE(winsys::sim::InstallDriver(driver));
    winsys::sim::PrinterSpec spec;
    spec.name = u"Office";
    spec.driver = u"Sample";
    ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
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
