// The driver folder of an installed printer and the files its driver data names.
#include "core/driver_files.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/module_state.h"
#include "tests/core/office_printer.h"

namespace {


struct InstalledPrinter : testing::Test {
  HANDLE printer = nullptr;
  void SetUp() override {
    ASSERT_TRUE(InstallOfficePrinter(u"LPT1:"));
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
