// The world of the DEVMODE fuzz target and its seed program: the sample
// model's printer "Office", its settings model, its device settings and the
// defaults a merge starts from.
#pragma once
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tools/buildtree/build_tree.h"

struct DevmodeWorld {
  HANDLE printer = nullptr;
  SettingsModel* model = nullptr;
  std::unique_ptr<SettingsBuffer> defaults = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();

  DevmodeWorld() {
    winsys::sim::Reset();
    const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
    winsys::sim::DriverSpec driver;
    driver.name = u"Sample";
    driver.driverFile = {dir + "/VMZ220BX.DDD", u"tolvgr.dll"};
    driver.configFile = {dir + "/VMZ220BX.DDD", u"tolvui.dll"};
    driver.dataFile = {dir + "/VMZ220B.DDD", u"VMZ220B.DDD"};
    driver.dependentFiles = {{dir + "/VMZ220BX.DDD", u"VMZ220BX.DDD"}};
    winsys::sim::PrinterSpec spec;
    spec.name = u"Office";
    spec.driver = u"Sample";
    std::u16string name = u"Office";
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!winsys::sim::InstallDriver(driver) || !winsys::sim::InstallPrinter(spec) ||
        !OpenPrinterW(&name[0], &printer, &all) || !(model = ddm_Open(printer)) ||
        !prv_LoadDeviceBuffer(printer, device.get(), model) ||
        !ddm_SetDefaults(model, defaults.get(), device.get(), TEXT("Office"))) {
      std::fprintf(stderr, "the sample printer cannot be set up\n");
      std::abort();
    }
  }
};

// The one world of a fuzz target or seed program, made on first use and kept
// for the life of the program.
inline DevmodeWorld& SharedDevmodeWorld() {
  static DevmodeWorld* world = new DevmodeWorld();
  return *world;
}

// The caller's DEVMODE: a block of exactly the size its own dmSize and
// dmDriverExtra declare, and at least the 72 bytes that hold them (a short
// input is padded with zeros first, so the declared size is read from the
// block itself), so that any read beyond what the caller promised is caught.
inline std::vector<BYTE> DeclaredDevmode(const uint8_t* data, size_t size) {
  std::vector<BYTE> head(72, 0);
  std::memcpy(head.data(), data, size < 72 ? size : 72);
  size_t declared = static_cast<size_t>(head[68] | head[69] << 8) + static_cast<size_t>(head[70] | head[71] << 8);
  if (declared < 72) declared = 72;
  std::vector<BYTE> block(declared, 0);
  std::memcpy(block.data(), data, size < declared ? size : declared);
  return block;
}

// The printer as the driver's installation leaves it: its device settings in
// its printer data and its DEVMODE in the spooler, both from the defaults
// the world built once, so that a query or a merge of each input reads them
// rather than building the defaults again (as for a printer without them).
inline void StoreDefaultsInPrinter(DevmodeWorld& world) {
  const auto* head = reinterpret_cast<const DEVMODEW*>(world.defaults->bytes);
  const size_t size = static_cast<size_t>(head->dmSize) + head->dmDriverExtra;
  const std::vector<BYTE> devmode(world.defaults->bytes, world.defaults->bytes + size);
  if (prv_SetPrinterTable(world.printer, world.device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA) != 1 ||
      !winsys::sim::SetPrinterDevMode(u"Office", devmode)) {
    std::fprintf(stderr, "the sample printer's defaults cannot be stored\n");
    std::abort();
  }
}
