// The start of a document once the spooler job exists
// (DOCUMENTEVENT_STARTDOCPOST): the shared network printer warning, the
// companion program, the job data.
#include <memory>
#include <new>

#include <winspool.h>

#include "core/device_buffer_load.h"
#include "core/driver_files.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "ui/shell/document_context.h"
#include "ui/shell/document_events.h"
#include "ui/shell/job_escapes.h"

namespace {

constexpr UINT kSharedPrinterWarning = 3;
constexpr UINT kLocaleText = 5146;
constexpr int kCompanionName = 23;  // the driver data's string naming the program
constexpr int kWarningChars = 261;
constexpr int kDeviceNameChars = 33;  // setting 1: a DEVMODE's device name
constexpr int kPrinterNameChars = 257;
constexpr int kLocaleChars = 5;
constexpr int kCommandLineChars = 1025;  // wsprintfW writes at most 1024 characters

// The printer's PRINTER_INFO_2, freed with the holder.
struct PrinterInfo {
  PRINTER_INFO_2W* info;
  explicit PrinterInfo(HANDLE printer) : info(static_cast<PRINTER_INFO_2W*>(prv_GetPrinterInfo(printer, 2))) {}
  ~PrinterInfo() {
    if (info) GlobalFree(info);
  }
  PrinterInfo(const PrinterInfo&) = delete;
  PrinterInfo& operator=(const PrinterInfo&) = delete;
};

}  // namespace

int doc_WarnSharedPrinter(HANDLE printer, HDC hdc) {
  DocumentContext* c = doc_FindContext(printer);
  if (!c || !c->documentStarted) return -1;
  uint32_t newJob = 0;
  if (!doc_Escape(hdc, EscQueryNewJob, nullptr, 0, &newJob, sizeof newJob)) return -1;
  c->newJob = newJob;
  if (!newJob || doc_Setting(336, &c->settings, &c->device) != 1) return 1;
  const DWORD sharedOnNetwork = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
  PrinterInfo p(printer);
  if (!p.info || (p.info->Attributes & sharedOnNetwork) != sharedOnNetwork) return 1;
  WCHAR text[kWarningChars] = {}, caption[kDeviceNameChars] = {};
  LoadStringW(mod_GetResDll(), kSharedPrinterWarning, text, kWarningChars);
  doc_ReadText(1, &c->settings, &c->device, caption, kDeviceNameChars);
  const int answer = mod_MessageBox(GetActiveWindow(), text, caption, MB_OKCANCEL | MB_ICONWARNING);
  c->warningShown = 1;
  return answer == IDCANCEL ? -1 : 1;
}

int doc_StartCompanion(HANDLE printer, HDC hdc, DWORD jobId) {
  DocumentContext* c = doc_FindContext(printer);
  if (!c || !doc_Escape(hdc, EscGetSettings, nullptr, 0, &c->settings, sizeof c->settings)) return -1;
  // A fresh look at the printer's device settings; the job's own (with the
  // answers of the job-start prompt) stay as they are for the job data.
  SettingsModel* model = ddm_Open(printer);
  std::unique_ptr<DeviceBuffer> device(new (std::nothrow) DeviceBuffer());
  const bool loaded = model && device && prv_LoadDeviceBuffer(printer, device.get(), model);
  if (model) ddm_Close(model);
  if (!loaded) return -1;
  WCHAR job[16];
  wsprintfW(job, TEXT("%lu"), static_cast<unsigned long>(jobId));
  WCHAR name[kPrinterNameChars] = {};
  {
    PrinterInfo p(printer);
    if (!p.info) return -1;
    lstrcpynW(name, p.info->pPrinterName ? p.info->pPrinterName : TEXT(""), kPrinterNameChars);
  }
  WCHAR locale[kLocaleChars] = {};
  LoadStringW(mod_GetResDll(), kLocaleText, locale, kLocaleChars);
  WCHAR* path = ddd_GetDLLName(printer, kCompanionName);
  if (!path) return 1;
  // The program is named as the application and quoted on its command line,
  // so no part of a path with blanks is taken for another program.
  WCHAR line[kCommandLineChars] = {};
  wsprintfW(line, TEXT("\"%s\" /ID:%s /LOCALE:%s /TRAY:%d /PNAME:%s /DUPLEX:%d"), path, job, locale,
            static_cast<int>(static_cast<uint16_t>(doc_Setting(265, &c->settings, &c->device))), name,
            static_cast<int>(static_cast<int16_t>(doc_Setting(16, &c->settings, &c->device))));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(path, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  GlobalFree(path);
  return 1;
}

int doc_StartDocumentPost(HANDLE printer, HDC hdc, DWORD jobId) {
  if (!hdc) return -1;
  if (doc_WarnSharedPrinter(printer, hdc) != 1) return -1;
  doc_StartCompanion(printer, hdc, jobId);
  return doc_SendJobData(printer, hdc);
}
