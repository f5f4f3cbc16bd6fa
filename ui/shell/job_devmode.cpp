// The job DEVMODE of a printer DC and the job-header switch (see job_devmode.h).
#include "ui/shell/job_devmode.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "core/byte_access.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/model_config.h"
#include "core/paper_list.h"
#include "core/paper_resolution.h"
#include "core/settings_model.h"
#include "core/system_info.h"
#include "core/trace_log.h"
#include "ui/shell/document_context.h"
#include "ui/shell/paper_margins.h"

namespace {

constexpr uint32_t kFeatureAccountNames = 0x2000000;
constexpr size_t kMonochromeDevmodeSize = 212;  // a DEVMODE that carries dmColor
constexpr int16_t kMonochrome = DMCOLOR_MONOCHROME;

// Whether a DEVMODE from outside already is a job DEVMODE: its header says
// 5576 bytes, and only then is its trailer's size word read.
bool IsJobDevmode(const DEVMODEW* devmode) {
  const ByteSpan head(devmode, offsetof(DEVMODEW, dmFields));
  uint16_t size = 0, extra = 0, trailer = 0;
  if (!head.U16(offsetof(DEVMODEW, dmSize), size) || !head.U16(offsetof(DEVMODEW, dmDriverExtra), extra)) return false;
  if (size + extra != sizeof(JobDevmode)) return false;
  return ByteSpan(devmode, sizeof(JobDevmode)).U16(offsetof(JobDevmode, trailerSize), trailer) &&
         trailer == kJobDevmodeTrailerSize;
}

// The application's request for monochrome: a DEVMODE that carries dmColor,
// with DM_COLOR in dmFields and dmColor 1.
bool AsksForMonochrome(const DEVMODEW* application) {
  const ByteSpan head(application, offsetof(DEVMODEW, dmFields));
  uint16_t size = 0;
  if (!head.U16(offsetof(DEVMODEW, dmSize), size) || size < kMonochromeDevmodeSize) return false;
  const ByteSpan whole(application, size);
  uint32_t fields = 0;
  uint16_t color = 0;
  return whole.U32(offsetof(DEVMODEW, dmFields), fields) && (fields & DM_COLOR) &&
         whole.U16(offsetof(DEVMODEW, dmColor), color) && color == DMCOLOR_MONOCHROME;
}

bool On(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  return doc_Setting(functionId, settings, device) == 1;
}

// Whether the job's header may come from this library (setting 1333 stays on).
bool HeaderMayStayOn(SettingsModel* model, SettingsBuffer* s, DeviceBuffer* d) {
  if (doc_Setting(334, s, d) != 0) return false;
  if (ddd_HasFeature(model->main, kFeatureAccountNames) && doc_Setting(5203, s, d) != 0) return false;
  if (On(406, s, d) || doc_Setting(286, s, d) == 2 || On(1332, s, d)) return false;
  for (uint16_t part = 1296; part <= 1301; ++part)
    if (On(part, s, d)) return false;
  return doc_Setting(336, s, d) == 0 && doc_Setting(339, s, d) == 0;
}

bool TextEmpty(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  WCHAR first[2] = {};
  doc_ReadText(functionId, settings, device, first, 2);
  return first[0] == 0;
}

}  // namespace

void doc_SettleHeaderSwitch(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device) {
  if (!model || !On(1333, settings, device)) return;
  const OverrideTable* overrides = model->overrides;
  if (!HeaderMayStayOn(model, settings, device)) {
    if (!cfg_IsItemEnforced(1333, overrides)) doc_SetSetting(1333, settings, device, 0);
    return;
  }
  if (doc_Setting(5146, settings, device) == 1 && !cfg_IsItemEnforced(5146, overrides))
    doc_SetSetting(5146, settings, device, 0);
  if (On(8201, settings, device) && On(1321, settings, device)) doc_SetSetting(1321, settings, device, 0);
  if (TextEmpty(299, settings, device) && !TextEmpty(1857, settings, device)) {
    const WCHAR* empty = TEXT("");
    ddm_SetValue(1857, settings, device, DDMTYPE_STRING, sizeof(WCHAR), &empty);
  }
}

int doc_FillTrailerPaper(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                         JobDevmode* job) {
  job->paperSize = 0;
  job->driverPaperId = 0;
  std::memset(job->margins, 0, sizeof job->margins);
  if (!On(387, settings, device)) return 1;
  const int32_t paperSize = doc_Setting(8, settings, device);
  int16_t paperId = 0;
  if (paper_FormToPaperId(model, printer, paperSize, &paperId) != 1) return 1;
  uint16_t margins[4];
  doc_GetPaperMargins(printer, paperId, doc_Setting(463, settings, device), margins);
  job->paperSize = static_cast<uint16_t>(paperSize);
  job->driverPaperId = static_cast<uint16_t>(paperId);
  std::memcpy(job->margins, margins, sizeof job->margins);
  return 1;
}

int doc_BuildJobSettings(HANDLE printer, SettingsModel* model, DeviceBuffer* device, const DEVMODEW* application,
                         SettingsBuffer* out) {
  DWORD size = kDevmodeSize;
  int produced = 0;
  PRINTER_INFO_2W* info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(out), &size, &produced);
  if (info) GlobalFree(info);
  if (!info || !produced) return -1;
  if (application) {
    if (!dmx_MergeDevmodeWithRules(model, out, application, device, printer, DMX_RES_OPTIONS)) return -1;
    if (sys_IsOsAtLeast62() && doc_Setting(270, out, device) != 1 && AsksForMonochrome(application)) {
      doc_SetSetting(270, out, device, 1);
      if (doc_Setting(345, out, device) == 1)
        ddm_SetValue(15, out, device, DDMTYPE_SHORT, sizeof kMonochrome, &kMonochrome);
    }
  }
  if (!paper_LimitResolution(out)) return 1;
  doc_SettleHeaderSwitch(model, out, device);
  if (application) {
    std::unique_ptr<SettingsBuffer> input(new (std::nothrow) SettingsBuffer());
    if (input && dmx_ReadDevmode(application, input.get()))
      trc_DumpItems(TRC_CAT_DOCEVENT, TEXT("<INPUT  DEVMODE>"), input.get(), device);
  }
  trc_DumpItems(TRC_CAT_DOCEVENT, TEXT("<OUTPUT DEVMODE>"), out, device);
  return 1;
}

int doc_BuildJobDevmode(HANDLE printer, const DEVMODEW* application, DEVMODEW** out) {
  if (!out) return -1;
  *out = nullptr;
  if (application && IsJobDevmode(application)) return 1;
  DocumentContext* context = doc_FindContext(printer);
  if (!context || !context->model) return -1;
  SettingsModel* model = context->model;
  auto* device = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  auto* job = static_cast<JobDevmode*>(GlobalAlloc(GPTR, sizeof(JobDevmode)));
  auto* settings = reinterpret_cast<SettingsBuffer*>(job ? job->settings : nullptr);
  const uint16_t extra = kJobDevmodeDriverExtra;
  const bool built = device && job && prv_LoadDeviceBuffer(printer, device, model) &&
                     doc_BuildJobSettings(printer, model, device, application, settings) == 1 &&
                     doc_FillTrailerPaper(printer, model, settings, device, job) == 1 &&
                     ddm_SetValue(5, settings, device, DDMTYPE_WORD, sizeof extra, &extra) == ITEM_OK;
  if (built) {
    job->modelConfigFlag = cfg_IsItemEnforced(270, model->overrides) ? 1 : 0;
    job->dmeSwitch = paper_IsFormListEnabled(model, device) ? 1 : 0;
    job->trailerSize = kJobDevmodeTrailerSize;
  }
  if (device) GlobalFree(device);
  if (!built) {
    if (job) GlobalFree(job);
    return -1;
  }
  *out = reinterpret_cast<DEVMODEW*>(job);
  return 1;
}
