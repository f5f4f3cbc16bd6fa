// The world of the fuzz targets that meet tolvui as GDI and the spooler load
// it: the sample model's driver with tolvui as its configuration file, the
// renderer as its graphics driver and the files both load beside them, the
// printer "Office", and both libraries loaded once for the program's life.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/device_buffer_load.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "tests/fuzz/sample_driver.h"
#include "tools/buildtree/build_tree.h"

struct UiPrinterWorld {
  static constexpr const char16_t* kPrinter = u"Office";
  HMODULE ui = nullptr, renderer = nullptr;
  UiPrinterWorld() {
    winsys::sim::Reset();
    SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
    winsys::sim::SetVirtualClock(start);
    winsys::sim::DriverSpec driver = fuzz_SampleDriver();
    driver.configFile = {std::string(tolv_build::BuildPath(TOLV_FUZZ_UI)), u"tolvui.dll"};
    winsys::sim::PrinterSpec spec;
    spec.name = kPrinter;
    spec.driver = u"Sample";
    if (!winsys::sim::InstallDriver(driver) || !winsys::sim::InstallPrinter(spec)) Fail("the printer");
    // Both stay loaded: their coverage counters are registered once.
    ui = LoadLibraryW((winsys::sim::DriverFolder() + u"tolvui.dll").c_str());
    renderer = LoadLibraryW((winsys::sim::DriverFolder() + u"tolvgr.dll").c_str());
    if (!ui || !renderer) Fail("the libraries");
  }
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "%s cannot be set up\n", what);
    std::abort();
  }
};

inline UiPrinterWorld& SharedUiPrinterWorld() {
  static UiPrinterWorld* world = new UiPrinterWorld();
  return *world;
}

// For the targets that compile the user-interface library's objects in: they
// take their texts from tolvui's resource file, found as tolvui finds it, and
// work on the printer's model, device settings and defaults.
struct UiSettingsWorld {
  HANDLE printer = nullptr;
  SettingsModel* model = nullptr;
  std::unique_ptr<SettingsBuffer> defaults = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  UiSettingsWorld() {
    mod_SetModuleHandle(SharedUiPrinterWorld().ui);
    std::u16string name = UiPrinterWorld::kPrinter;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!mod_LoadResDll() || !OpenPrinterW(&name[0], &printer, &all) || !(model = ddm_Open(printer)) ||
        !prv_LoadDeviceBuffer(printer, device.get(), model) ||
        !ddm_SetDefaults(model, defaults.get(), device.get(), UiPrinterWorld::kPrinter))
      UiPrinterWorld::Fail("the printer's settings");
  }
};
