// Installing the sample model: the driver's files land in the driver folder,
// the printer opens, and its driver data opens with the DDD reader.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include "core/ddd_reader.h"
#include "tools/install/sample_install.h"

namespace {

TEST(SampleInstall, PrinterOpensAndItsDriverDataReads) {
  tolv_install::SamplePrinter printer;
  std::string error;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
  ASSERT_NE(printer.handle, nullptr);
  EXPECT_EQ(printer.name, u"Verdalyne MZ220 b");

  DWORD needed = 0;
  GetPrinterDriverW(printer.handle, nullptr, 2, nullptr, 0, &needed);
  ASSERT_GT(needed, 0u);
  std::string buffer(needed, '\0');
  ASSERT_TRUE(GetPrinterDriverW(printer.handle, nullptr, 2, reinterpret_cast<BYTE*>(&buffer[0]), needed, &needed));
  const DRIVER_INFO_2W* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(std::u16string(info->pDataFile), printer.dddPath);

  DddImage main{}, linked{};
  ASSERT_EQ(ddd_Open(info->pDataFile, &main, &linked), DDD_OK);
  EXPECT_EQ(linked.loaded, 1u);
  WCHAR* model = nullptr;
  ASSERT_EQ(ddd_GetItemName(&main, &linked, 259, nullptr, &model), DDD_OK);
  EXPECT_EQ(std::u16string(model), u"R314m for Verdalyne MZ220 b");
  GlobalFree(model);
  ddd_CloseBoth(&main, &linked);

  for (const char16_t* file : {u"VMZ220BX.DDD", u"VMZ220BX.cfg", u"tolv.cfg", u"VMZ220ST.DLL", u"tolvres.dll"}) {
    std::u16string path = printer.driverFolder + file;
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << std::string(path.begin(), path.end());
  }
  EXPECT_TRUE(ClosePrinter(printer.handle));
  // A second printer of the same driver.
  tolv_install::SamplePrinter second;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&second, &error, u"MZ220 b (2)")) << error;
  EXPECT_TRUE(ClosePrinter(second.handle));
}

}  // namespace
