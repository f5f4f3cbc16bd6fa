// The fixture of the GDI client's tests: a printer whose driver is the fake
// of fakedrv.cpp, and the driver's script (what it answers, what it got).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "winsys/gdi_driver/fakedrv.h"
#include "tools/buildtree/build_tree.h"

namespace {

namespace sim = winsys::sim;
using Strings = std::vector<std::string>;

const WCHAR* kPrinter = TEXT("Fake Printer");

class GdiClient : public testing::Test {
 protected:
  void SetUp() override {
    sim::DriverSpec driver;
    driver.name = u"Fake Driver";
    driver.driverFile = {tolv_build::BuildPath(FAKEDRV_HOST), u"fakedrv.dll"};
    driver.dataFile = {"", u"fake.ddd"};
    driver.configFile = {"", u"fakeui.dll"};
    ASSERT_TRUE(sim::InstallDriver(driver));
    sim::PrinterSpec printer;
    printer.name = kPrinter;
    printer.driver = u"Fake Driver";
    ASSERT_TRUE(sim::InstallPrinter(printer));
    module = LoadLibraryW((sim::DriverFolder() + u"fakedrv.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto get = reinterpret_cast<PFN_fakedrv_Script>(reinterpret_cast<void*>(GetProcAddress(module, "fakedrv_Script")));
    ASSERT_NE(nullptr, get);
    script = get();
    *script = FakeDriverScript();
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  HDC Create(const DEVMODEW* devmode = nullptr) { return CreateDCW(nullptr, kPrinter, nullptr, devmode); }
  // The driver's calls since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    calls.swap(script->calls);
    return calls;
  }
  // Nothing of the DC is left: GDI objects, the driver, the printer handle.
  void ExpectAllReturned() {
    EXPECT_EQ(0u, sim::LiveGdiObjects());
    EXPECT_EQ(0u, sim::LoadedGraphicsDrivers());
    EXPECT_EQ(0u, sim::OpenPrinterHandles());
    EXPECT_TRUE(sim::GdiLeakReports().empty());
  }
  HMODULE module = nullptr;
  FakeDriverScript* script = nullptr;
};

// A test holding one printer DC on the fake driver, which hooks `hooks`
// besides its own entry points; the DC and all it took are returned at the end.
class GdiPrinterDc : public GdiClient {
 protected:
  void Open(FLONG hooks = 0) {
    script->hooks = hooks;
    dc = Create();
    ASSERT_NE(nullptr, dc);
    Calls();
  }
  void TearDown() override {
    if (dc) {
      EXPECT_TRUE(DeleteDC(dc));
    }
    ExpectAllReturned();
    GdiClient::TearDown();
  }
  HDC dc = nullptr;
};

}  // namespace
