// The world of the fuzz targets that drive the renderer as GDI does: the
// sample model's driver installed with the renderer, its data-access
// library, resource file and the drawing-library stand-in (and the same
// model as the fax product beside it), the renderer kept loaded for the life
// of the program, and a printer installed afresh for each execution, so that
// its spooler jobs and printer data go when it is removed.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/job_records.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tests/fuzz/sample_driver.h"
#include "tools/buildtree/build_tree.h"

// The jobs the renderer meets: each a driver, the settings its job DEVMODE
// changes and those of the printer's own device settings.
struct JobMode {
  const char* name;
  bool fax;
  std::vector<std::pair<uint16_t, int32_t>> settings;
  std::vector<std::pair<uint16_t, int32_t>> device = {};
};
inline const std::vector<JobMode>& JobModes() {
  static const std::vector<JobMode> modes = {
      {"direct", false, {{270, 2}}},
      {"side-buffered", false, {{270, 0}}},
      {"n-up", false, {{270, 0}, {295, 4}, {264, 3}}},
      {"booklet", false, {{270, 2}, {321, 2}}},
      {"poster", false, {{270, 2}, {321, 1}, {296, 514}}},
      // The job version that offers the later application features (with the
      // job language off, as application images need), and duplex.
      {"later job version", false, {{270, 0}, {1332, 1}, {1333, 0}, {6, 0x1000}}, {{8205, 0x03010000}}},
      {"fax", true, {{270, 2}, {376, 1}, {377, 1}, {379, 0}, {381, 0}, {380, 1}}},
  };
  return modes;
}

class PrinterDcWorld {
 public:
  PrinterDcWorld() {
    winsys::sim::Reset();
    const std::string dir = tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR);
    winsys::sim::DriverSpec driver = fuzz_SampleDriver();
    winsys::sim::DriverSpec fax = driver;
    fax.name = u"Sample Fax";
    fax.dataFile = {dir + "/fax/VMZFAX.DDD", u"VMZFAX.DDD"};
    if (!winsys::sim::InstallDriver(driver) || !winsys::sim::InstallDriver(fax)) Fail("the drivers");
    // The renderer stays loaded: its coverage counters are registered once.
    renderer = LoadLibraryW((winsys::sim::DriverFolder() + u"tolvgr.dll").c_str());
    if (!renderer) Fail("the renderer");
    // The drawing-library stand-in keeps every image, glyph and page it was
    // handed for the tests to read back: its reset lets them go.
    const HMODULE zk = LoadLibraryW((winsys::sim::DriverFolder() + u"ZKzd220.DLL").c_str());
    zkReset = zk ? reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(zk, "ZkTest_Reset"))) : nullptr;
    if (!zkReset) Fail("the drawing library's reset");
    for (const JobMode& mode : JobModes()) devmodes.push_back(BuildDevmode(mode));
  }

  // A printer of the mode's driver for one execution, removed with Close().
  // It is installed as the driver's installation leaves a printer: its
  // device settings (with the mode's) in its printer data and the defaults as
  // its DEVMODE, built at its first installation and given to every later
  // one, so that no execution builds the defaults again.
  HANDLE Open(const JobMode& mode, const char16_t* printerName = kName) {
    winsys::sim::PrinterSpec spec;
    spec.name = printerName;
    spec.driver = mode.fax ? u"Sample Fax" : u"Sample";
    const auto key = std::make_pair(&mode, std::u16string(printerName));
    const auto kept = installed.find(key);
    if (kept != installed.end()) {
      spec.data = kept->second.data;
      spec.devmode = kept->second.devmode;
    }
    if (!winsys::sim::InstallPrinter(spec)) Fail("the printer");
    std::u16string name = printerName;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(&name[0], &printer, &all)) Fail("the printer's handle");
    if (kept == installed.end()) installed[key] = Install(mode, printerName);
    return printer;
  }
  void Close(const char16_t* printerName = kName) {
    Keep();
    if (!winsys::sim::RemovePrinter(printerName)) Fail("the printer's removal");
    ForgetDrawing();
  }
  // The printer stays installed (for the life of the program): only the
  // handle Open() took is given back.
  void Keep() {
    if (printer) ClosePrinter(printer);
    printer = nullptr;
  }
  // What the drawing library was handed and the logs of the calls made go
  // (each grows with every job until then): Close() does it, a program that
  // prints on a kept printer does it after its jobs.
  void ForgetDrawing() const {
    zkReset();
    winsys::sim::ForgetGdiCalls();
  }
  // The job DEVMODE the user-interface library would hand the DC for the mode.
  const std::vector<BYTE>& Devmode(size_t mode) const { return devmodes[mode]; }
  FARPROC Entry(const char* name) const { return GetProcAddress(renderer, name); }

  static constexpr const char16_t* kName = u"Fuzz";

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "%s cannot be set up\n", what);
    std::abort();
  }
  // What a printer of the mode keeps from its installation.
  struct Installed {
    std::vector<winsys::sim::PrinterValue> data;
    std::vector<BYTE> devmode;
  };
  Installed Install(const JobMode& mode, const char16_t* printerName) {
    SettingsModel* model = ddm_Open(printer);
    auto device = std::make_unique<DeviceBuffer>();
    auto defaults = std::make_unique<SettingsBuffer>();
    auto scratch = std::make_unique<DeviceBuffer>();
    if (!model || !prv_LoadDeviceBuffer(printer, device.get(), model) ||
        !ddm_SetDefaults(model, defaults.get(), scratch.get(), printerName))
      Fail(mode.name);
    SettingsBuffer unused{};
    for (const auto& s : mode.device) Set(s.first, s.second, &unused, device.get(), mode.name);
    ddm_Close(model);
    if (prv_SetPrinterTable(printer, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA) != 1) Fail(mode.name);
    Installed kept;
    kept.data = winsys::sim::PrinterValues(printerName);
    const auto* head = reinterpret_cast<const DEVMODEW*>(defaults->bytes);
    kept.devmode.assign(defaults->bytes, defaults->bytes + head->dmSize + head->dmDriverExtra);
    if (!winsys::sim::SetPrinterDevMode(printerName, kept.devmode)) Fail(mode.name);
    return kept;
  }

  // The printer's defaults with the mode's settings, the trailer the renderer checks.
  std::vector<BYTE> BuildDevmode(const JobMode& mode) {
    Open(mode);
    std::vector<BYTE> devmode(sizeof(JobDevmode));
    auto* job = reinterpret_cast<JobDevmode*>(devmode.data());
    auto* settings = reinterpret_cast<SettingsBuffer*>(job->settings);
    auto device = std::make_unique<DeviceBuffer>();
    SettingsModel* model = ddm_Open(printer);
    if (!model || !prv_LoadDeviceBuffer(printer, device.get(), model) ||
        !ddm_SetDefaults(model, settings, device.get(), kName))
      Fail("the job DEVMODE");
    const uint16_t extra = kJobDevmodeDriverExtra;
    ddm_SetValue(5, settings, device.get(), DDMTYPE_WORD, sizeof extra, &extra);
    for (const auto& s : mode.settings) {
      // dmFields (6) gains the fields named; every other setting takes the value.
      int32_t value = s.second;
      if (s.first == 6) ddm_GetIntValue(6, settings, device.get(), &value), value |= s.second;
      Set(s.first, value, settings, device.get(), mode.name);
    }
    job->trailerSize = kJobDevmodeTrailerSize;
    ddm_Close(model);
    Close();
    return devmode;
  }

  // Sets a numeric setting in its own value type.
  static void Set(uint16_t id, int32_t value, SettingsBuffer* settings, DeviceBuffer* device, const char* mode) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    if (ddm_GetValue(id, settings, device, &type, &length, cell) != ITEM_OK) Fail(mode);
    const int32_t size = type == DDMTYPE_BYTE ? 1 : (type == DDMTYPE_SHORT || type == DDMTYPE_WORD) ? 2 : 4;
    if (ddm_SetValue(id, settings, device, type, size, &value) != ITEM_OK) Fail(mode);
  }

  HMODULE renderer = nullptr;
  void (*zkReset)() = nullptr;
  HANDLE printer = nullptr;
  std::vector<std::vector<BYTE>> devmodes;
  std::map<std::pair<const JobMode*, std::u16string>, Installed> installed;
};

inline PrinterDcWorld& SharedPrinterDcWorld() {
  static PrinterDcWorld* world = new PrinterDcWorld();
  return *world;
}
