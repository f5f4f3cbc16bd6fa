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
#include "tools/buildtree/build_tree.h"

struct UiPrinterWorld {
  static constexpr const char16_t* kPrinter = u"Office";
  HMODULE ui = nullptr, renderer = nullptr;
  UiPrinterWorld() {
    winsys::sim::Reset();
    SYSTEMTIME start{2026, 3, 0, 2, 9, 0, 0, 0};
    winsys::sim::SetVirtualClock(start);
    const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
    const auto built = [](const char* relative) { return std::string(tolv_build::BuildPath(relative)); };
    winsys::sim::DriverSpec driver;
    driver.name = u"Sample";
    driver.driverFile = {built(TOLV_FUZZ_RENDERER), u"tolvgr.dll"};
    driver.configFile = {built(TOLV_FUZZ_UI), u"tolvui.dll"};
    driver.dataFile = {dir + "/VMZ220B.DDD", u"VMZ220B.DDD"};
    driver.dependentFiles = {
        {dir + "/VMZ220BX.DDD", u"VMZ220BX.DDD"},         {dir + "/VMZ220BX.cfg", u"VMZ220BX.cfg"},
        {dir + "/tolv.cfg", u"tolv.cfg"},                 {built(TOLV_FUZZ_STRING_LIBRARY), u"VMZ220ST.DLL"},
        {built(TOLV_FUZZ_NJCL_LIBRARY), u"VNJCL.DLL"},    {built(TOLV_FUZZ_RESOURCE_FILE), u"tolvres.dll"},
        {built(TOLV_FUZZ_DATA_ACCESS), u"tolvdm.dll"},    {built(TOLV_FUZZ_ZK_LIBRARY), u"ZKzd220.DLL"},
        {built(TOLV_FUZZ_NIE_LIBRARY), u"VNIE.DLL"},
    };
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
