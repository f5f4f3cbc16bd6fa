// The driver folder of an installed printer and the files its driver data names.
#include "core/driver_files.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/module_state.h"

namespace {

std::string SampleFile(const char* name) { return std::string(TOLV_SAMPLE_MODEL_DIR) + "/" + name; }

struct InstalledPrinter : testing::Test {
  HANDLE printer = nullptr;
  void SetUp() override {
    winsys::sim::DriverSpec driver;
    driver.name = u"Sample";
    // Any file will do for the libraries: only their names matter here.
    driver.driverFile = {SampleFile("VMZ220BX.DDD"), u"tolvgr.dll"};
    driver.configFile = {SampleFile("VMZ220BX.DDD"), u"tolvui.dll"};
    driver.dataFile = {SampleFile("VMZ220B.DDD"), u"VMZ220B.DDD"};
    driver.dependentFiles = {{SampleFile("VMZ220BX.DDD"), u"VMZ220BX.DDD"}};
    ASSERT_TRUE(winsys::sim::InstallDriver(driver));
    winsys::sim::PrinterSpec spec;
    spec.name = u"Office";
    spec.driver = u"Sample";
    spec.port = u"LPT1:";
    ASSERT_TRUE(winsys::sim::InstallPrinter(spec));
    std::u16string name = u"Office";
    ASSERT_TRUE(OpenPrinterW(&name[0], &printer, nullptr));
    winsys::sim::SetExecutablePath((winsys::sim::DriverFolder() + u"tolvui.dll").c_str());
    mod_ForgetFolder();
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
    mod_ForgetFolder();
  }
};

TEST_F(InstalledPrinter, DriverFolderAndNamedFiles) {
  WCHAR* folder = prv_GetDriverDirectory(printer);
  ASSERT_NE(nullptr, folder);
  EXPECT_EQ(winsys::sim::DriverFolder(), std::u16string(folder));
  GlobalFree(folder);

  WCHAR* drawing = ddd_GetDLLName(printer, 12);
  ASSERT_NE(nullptr, drawing);
  EXPECT_EQ(winsys::sim::DriverFolder() + u"ZK?S220.DLL", std::u16string(drawing));
  GlobalFree(drawing);
  WCHAR* companion = ddd_GetDLLName(printer, 23);
  ASSERT_NE(nullptr, companion);
  EXPECT_EQ(winsys::sim::DriverFolder() + u"VMZJOB.EXE", std::u16string(companion));
  GlobalFree(companion);
  EXPECT_EQ(nullptr, ddd_GetDLLName(nullptr, 12));

  SettingsModel* model = ddm_Open(printer);
  ASSERT_NE(nullptr, model);
  auto settings = std::make_unique<SettingsBuffer>();
  std::memset(settings.get(), 0, sizeof *settings);
  EXPECT_EQ(0, ddd_IsFaxJob(model->main, settings.get())) << "the sample model is a printer";
  EXPECT_EQ(1, ddm_Close(model));
}

}  // namespace
