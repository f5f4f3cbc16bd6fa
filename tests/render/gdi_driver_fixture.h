// The sample printer installed and its rendering library loaded from the
// driver folder, with the driver enabled: the tests act as GDI over it,
// calling the exported DDI functions the way GDI calls them. The printer's
// driver answers no document events, so an application's printer DC hands
// the renderer its DEVMODE as given: the tests pass the job DEVMODE the
// user-interface library builds.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/device_buffer_load.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/value_link.h"
#include "core/job_records.h"
#include "tools/install/sample_install.h"
#include "tools/install/ui_job_devmode.h"

struct RenderingLibrary {
  HMODULE module = nullptr;
  PFN_DrvEnableDriver enableDriver = nullptr;
  PFN_DrvDisableDriver disableDriver = nullptr;
  PFN_DrvQueryDriverInfo queryDriverInfo = nullptr;
  PFN_DrvEnablePDEV enablePdev = nullptr;
  PFN_DrvDisablePDEV disablePdev = nullptr;
  PFN_DrvResetPDEV resetPdev = nullptr;

  template <class F>
  F Get(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  bool Load(const std::u16string& path) {
    module = LoadLibraryW(path.c_str());
    if (!module) return false;
    enableDriver = Get<PFN_DrvEnableDriver>("DrvEnableDriver");
    disableDriver = Get<PFN_DrvDisableDriver>("DrvDisableDriver");
    queryDriverInfo = Get<PFN_DrvQueryDriverInfo>("DrvQueryDriverInfo");
    enablePdev = Get<PFN_DrvEnablePDEV>("DrvEnablePDEV");
    disablePdev = Get<PFN_DrvDisablePDEV>("DrvDisablePDEV");
    resetPdev = Get<PFN_DrvResetPDEV>("DrvResetPDEV");
    return enableDriver && disableDriver && queryDriverInfo && enablePdev && disablePdev && resetPdev;
  }
};

// What a job DEVMODE's trailer carries besides its size.
struct JobTrailer {
  uint16_t paperSize = 0;
  uint16_t driverPaperId = 0;
  uint16_t margins[4] = {0, 0, 0, 0};
  uint32_t dmeSwitch = 0;
  uint32_t modelConfigFlag = 0;
};

class SamplePrinterDriver : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error, u"", u"LPT1:", "", u"", u"", false)) << error;
    ASSERT_TRUE(library.Load(printer.driverFolder + u"tolvgr.dll"));
    // This suite's own core reaches settings through the installed data-access library.
    dataAccess = LoadLibraryW((printer.driverFolder + u"tolvdm.dll").c_str());
    ASSERT_NE(nullptr, dataAccess);
    ddm_BindValueAccess(
        reinterpret_cast<DmaGetValueFn>(reinterpret_cast<void*>(GetProcAddress(dataAccess, "dma_GetValue"))),
        reinterpret_cast<DmaSetValueFn>(reinterpret_cast<void*>(GetProcAddress(dataAccess, "dma_SetValue"))));
  }
  void TearDown() override {
    mod_ForgetFolder();
    ddm_BindValueAccess(nullptr, nullptr);
    if (dataAccess) FreeLibrary(dataAccess);
    if (enabled) library.disableDriver();
    if (library.module) FreeLibrary(library.module);
    if (printer.handle) ClosePrinter(printer.handle);
  }
  // Enables the driver for tests that drive the job code themselves: that
  // code, linked into this program, then finds the driver's companion
  // libraries (the job-control string library of the job header) beside it.
  void EnableDriver() {
    DRVENABLEDATA ded{};
    ASSERT_TRUE(library.enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded));
    enabled = true;
    winsys::sim::SetExecutablePath((printer.driverFolder + u"render_tests.exe").c_str());
    mod_ForgetFolder();
  }
  // Sets a numeric setting in its own value type; the item engine's answer.
  static uint16_t SetSetting(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, int32_t value) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    const uint16_t got = ddm_GetValue(id, settings, device, &type, &length, cell);
    if (got != 0) return got;
    if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT) return 0xFFFF;
    const int32_t size = type == DDMTYPE_BYTE ? 1 : (type == DDMTYPE_SHORT || type == DDMTYPE_WORD) ? 2 : 4;
    return ddm_SetValue(id, settings, device, type, size, &value);
  }
  // The sample printer's job with `jobChanges` (numeric settings in their
  // own value types) made, for the application's DEVMODE (may be null).
  virtual std::vector<BYTE> ChangedJob(const DEVMODEW* application) {
    std::vector<BYTE> devmode = Job(application);
    DeviceBuffer device{};
    for (const auto& change : jobChanges)
      EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, change.first, change.second)) << change.first;
    return devmode;
  }
  std::vector<std::pair<uint16_t, int32_t>> jobChanges;
  // Changes numeric settings of the printer's own stored device settings
  // ("PrinterData"), which every PDEV enabled afterwards loads.
  void ChangePrinterSettings(const std::vector<std::pair<uint16_t, int32_t>>& changes) {
    SettingsModel* model = ddm_Open(printer.handle);
    ASSERT_NE(nullptr, model);
    DeviceBuffer device{};
    SettingsBuffer unused{};
    const int loaded = prv_LoadDeviceBuffer(printer.handle, &device, model);
    ddm_Close(model);
    ASSERT_TRUE(loaded);
    for (const auto& c : changes) ASSERT_EQ(ITEM_OK, SetSetting(&unused, &device, c.first, c.second)) << c.first;
    ASSERT_EQ(1, prv_SetPrinterTable(printer.handle, &device, sizeof device, TABLE_PRINTER_DATA));
  }
  // An application's printer DC on the sample printer with that job DEVMODE.
  // (Fixtures with changes of their own override ChangedJob.)
  HDC CreateJobDc(const DEVMODEW* application = nullptr) {
    std::vector<BYTE> devmode = ChangedJob(application);
    return CreateDCW(nullptr, printer.name.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
  }
  // ResetDCW with the job DEVMODE for the application's DEVMODE.
  HDC ResetJobDc(HDC dc, const DEVMODEW* application) {
    std::vector<BYTE> devmode = ChangedJob(application);
    return ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(devmode.data()));
  }
  // A setting of a job DEVMODE (its settings lead the image).
  static SettingsBuffer* Settings(std::vector<BYTE>& devmode) { return reinterpret_cast<SettingsBuffer*>(devmode.data()); }
  void Set(std::vector<BYTE>& devmode, uint16_t functionId, uint16_t type, int32_t value) {
    DeviceBuffer device{};
    const int32_t size = type == DDMTYPE_BYTE ? 1 : (type == DDMTYPE_SHORT || type == DDMTYPE_WORD) ? 2 : 4;
    ASSERT_EQ(ITEM_OK, ddm_SetValue(functionId, Settings(devmode), &device, type, size, &value)) << functionId;
  }
  int32_t Get(std::vector<BYTE>& devmode, uint16_t functionId) {
    DeviceBuffer device{};
    int32_t value = 0;
    ddm_GetIntValue(functionId, Settings(devmode), &device, &value);
    return value;
  }
  // The sample printer's job DEVMODE as its user-interface library builds
  // it (600 dpi), at 100 % and with this trailer.
  std::vector<BYTE> Job(const DEVMODEW* application = nullptr, const JobTrailer& trailer = JobTrailer()) {
    std::vector<BYTE> devmode = tolv_install::UiJobDevmode(printer.name, application);
    EXPECT_EQ(sizeof(JobDevmode), devmode.size());
    if (devmode.size() != sizeof(JobDevmode)) return devmode;
    EXPECT_EQ(600, Get(devmode, 20));
    Set(devmode, 11, DDMTYPE_SHORT, 100);
    JobDevmode* job = reinterpret_cast<JobDevmode*>(devmode.data());
    job->paperSize = trailer.paperSize;
    job->driverPaperId = trailer.driverPaperId;
    std::memcpy(job->margins, trailer.margins, sizeof job->margins);
    job->dmeSwitch = trailer.dmeSwitch;
    job->modelConfigFlag = trailer.modelConfigFlag;
    return devmode;
  }
  // A PDEV as GDI enables one; null when the driver refuses.
  DHPDEV EnablePdev(std::vector<BYTE> devmode, GDIINFO* caps, DEVINFO* info, HSURF* patterns = nullptr,
                    ULONG patternCount = 0) {
    std::u16string name = printer.name;
    return library.enablePdev(devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr,
                              patternCount, patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(caps),
                              sizeof(DEVINFO), info, reinterpret_cast<HDEV>(0x10), &name[0], printer.handle);
  }
  // A PDEV enabled with the job DEVMODE given these settings (null when the
  // driver refuses), and the spooler job GDI opens for its document.
  DHPDEV EnablePdevWith(std::initializer_list<std::pair<uint16_t, int32_t>> settings) {
    std::vector<BYTE> devmode = Job();
    DeviceBuffer device{};
    for (const auto& s : settings) EXPECT_EQ(ITEM_OK, SetSetting(Settings(devmode), &device, s.first, s.second));
    return EnableJob(devmode);
  }
  // A PDEV enabled with this job DEVMODE, its capabilities not kept.
  DHPDEV EnableJob(std::vector<BYTE> devmode) {
    GDIINFO caps{};
    DEVINFO info{};
    return EnablePdev(std::move(devmode), &caps, &info);
  }
  DWORD StartSpoolerJob(WCHAR* documentName) {
    DOC_INFO_1W doc = {documentName, nullptr, nullptr};
    return StartDocPrinterW(printer.handle, 1, reinterpret_cast<LPBYTE>(&doc));
  }
  // The library's current load count (0 when not loaded).
  static int Loads(const WCHAR* name) {
    HMODULE m = GetModuleHandleW(name);
    return m ? winsys::sim::ModuleLoadCount(m) : 0;
  }
  tolv_install::SamplePrinter printer;
  RenderingLibrary library;
  HMODULE dataAccess = nullptr;
  bool enabled = false;
};

// The sample printer with fixed colour in every job: pages are drawn
// straight to the drawing library, not buffered by side.
class FixedColourPrinterDriver : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    jobChanges = {{270, 2}};
  }
};
