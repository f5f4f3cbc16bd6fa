// GetUpgradedPrinterData of tolvui, called the way an outside caller would:
// the library loaded from the driver folder, the export bound by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include "tools/install/sample_install.h"

namespace {

typedef BOOL(WINAPI* GetUpgradedPrinterDataFn)(HANDLE, BYTE*, DWORD*);

TEST(UpgradedPrinterData, ProbeSizesAndTheLoadedBuffer) {
  tolv_install::SamplePrinter printer;
  std::string error;
  ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
  std::u16string library = printer.driverFolder + u"tolvui.dll";
  HMODULE ui = LoadLibraryW(library.c_str());
  ASSERT_NE(ui, nullptr);
  auto get = reinterpret_cast<GetUpgradedPrinterDataFn>(
      reinterpret_cast<void*>(GetProcAddress(ui, "GetUpgradedPrinterData")));
  ASSERT_NE(get, nullptr);

  struct Case {
    bool withBuffer;
    DWORD size;
    BOOL result;
    DWORD sizeAfter;
  } cases[] = {
      {false, 0, TRUE, 5432},     // the probe
      {false, 100, FALSE, 100},   // no buffer, a size: refused
      {true, 5431, FALSE, 5431},  // too small: refused, size untouched
  };
  std::vector<BYTE> buffer(6000, 0xEE);
  for (const Case& c : cases) {
    DWORD size = c.size;
    EXPECT_EQ(get(printer.handle, c.withBuffer ? buffer.data() : nullptr, &size), c.result) << c.size;
    EXPECT_EQ(size, c.sizeAfter) << c.size;
  }
  EXPECT_EQ(get(printer.handle, buffer.data(), nullptr), FALSE);

  // No stored settings yet: the model's defaults, with the current header.
  DWORD size = static_cast<DWORD>(buffer.size());
  ASSERT_EQ(get(printer.handle, buffer.data(), &size), TRUE);
  EXPECT_EQ(buffer[0] | (buffer[1] << 8), 5432);   // size
  EXPECT_EQ(buffer[2] | (buffer[3] << 8), 21048);  // settings version
  EXPECT_EQ(buffer[4] | (buffer[5] << 8), 8596);   // layout mark
  EXPECT_EQ(buffer[5432], 0xEE);                   // nothing written past the buffer

  FreeLibrary(ui);
  ClosePrinter(printer.handle);
}

}  // namespace
