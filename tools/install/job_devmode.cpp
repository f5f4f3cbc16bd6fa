// Builds the job DEVMODE of a printer DC (see job_devmode.h). This library
// carries its own copy of the settings core, as the user interface does.
#include "tools/install/job_devmode.h"

#include <winspool.h>
#include <winsys/sim.h>

#include <cstring>
#include <memory>

#include "core/device_buffer_load.h"
#include "core/devmode_merge.h"
#include "core/job_records.h"
#include "core/module_state.h"
#include "core/settings_model.h"

namespace tolv_install {

namespace {

// The printer's own DEVMODE (GetPrinterW level 2), or none.
std::vector<BYTE> PrinterDevmode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  if (!dm) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return u"";
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  return p->pPrinterName ? std::u16string(p->pPrinterName) : std::u16string();
}

// This library plays the driver's user interface, loaded from the driver
// folder: its core finds the model configuration file there.
void ActAsDriverLibrary(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return;
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  if (!di->pConfigFile) return;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ActAsDriverLibrary), &self);
  winsys::sim::SetModulePath(reinterpret_cast<const void*>(&ActAsDriverLibrary), di->pConfigFile);
  mod_SetModuleHandle(self);
  mod_ForgetFolder();
}

}  // namespace

std::vector<BYTE> BuildJobDevmode(HANDLE printer, const DEVMODEW* application, const JobTrailer& trailer) {
  ActAsDriverLibrary(printer);
  SettingsModel* model = ddm_Open(printer);
  if (!model) return {};
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  const std::u16string name = PrinterName(printer);
  bool ok = prv_LoadDeviceBuffer(printer, device.get(), model) == 1 &&
            ddm_SetDefaults(model, settings.get(), device.get(), name.c_str()) == 1;
  const std::vector<BYTE> stored = PrinterDevmode(printer);
  if (ok && !stored.empty())
    ok = dmx_MergeDevmodeWithRules(model, settings.get(), reinterpret_cast<const DEVMODEW*>(stored.data()),
                                   device.get(), printer, DMX_RES_OPTIONS) == 1;
  if (ok && application)
    ok = dmx_MergeDevmodeWithRules(model, settings.get(), application, device.get(), printer, DMX_RES_OPTIONS) == 1;
  // The sample model has no resolution setting of its own: its printers print
  // at 600 dpi. A print quality without a Y resolution prints square, as the
  // merge does with a positive print quality.
  int32_t dpi = 0, yDpi = 0;
  if (ok && ddm_GetIntValue(20, settings.get(), device.get(), &dpi) && dpi == 0) {
    const int16_t resolution = 600;
    ok = ddm_SetValue(20, settings.get(), device.get(), DDMTYPE_SHORT, sizeof resolution, &resolution) == ITEM_OK;
    dpi = resolution;
  }
  if (ok && ddm_GetIntValue(21, settings.get(), device.get(), &yDpi) && yDpi == 0) {
    const int16_t resolution = static_cast<int16_t>(dpi > 0 ? dpi : 600);
    ok = ddm_SetValue(21, settings.get(), device.get(), DDMTYPE_SHORT, sizeof resolution, &resolution) == ITEM_OK;
  }
  ddm_Close(model);
  if (!ok) return {};
  JobDevmode job;
  std::memset(&job, 0, sizeof job);
  std::memcpy(job.settings, settings->bytes, sizeof job.settings);
  const uint16_t extra = kJobDevmodeDriverExtra;
  std::memcpy(job.settings + offsetof(DEVMODEW, dmDriverExtra), &extra, sizeof extra);
  job.trailerSize = kJobDevmodeTrailerSize;
  job.paperSize = trailer.paperSize;
  job.driverPaperId = trailer.driverPaperId;
  std::memcpy(job.margins, trailer.margins, sizeof job.margins);
  job.dmeSwitch = trailer.dmeSwitch;
  job.modelConfigFlag = trailer.modelConfigFlag;
  const auto* bytes = reinterpret_cast<const BYTE*>(&job);
  return std::vector<BYTE>(bytes, bytes + sizeof job);
}

void UseJobDevmodes(const JobTrailer& trailer) {
  winsys::sim::SetJobDevmodeSource(
      [trailer](HANDLE printer, const std::u16string&, const DEVMODEW* application) {
        return BuildJobDevmode(printer, application, trailer);
      });
}

}  // namespace tolv_install
