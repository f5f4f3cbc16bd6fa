// The job DEVMODE of the user-interface library (see ui_job_devmode.h).
#include "tools/install/ui_job_devmode.h"

#include <winddiui.h>
#include <winspool.h>

namespace tolv_install {

std::vector<BYTE> UiJobDevmode(const std::u16string& printerName, const DEVMODEW* application) {
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {};
  std::vector<BYTE> job;
  // tolvui.dll lies beside the driver's rendering library.
  HMODULE ui = nullptr;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    std::u16string path = driver->pDriverPath ? driver->pDriverPath : u"";
    path.resize(path.find_last_of(u'\\') + 1);
    ui = LoadLibraryW((path + u"tolvui.dll").c_str());
  }
  auto event = ui ? reinterpret_cast<PFN_DrvDocumentEvent>(
                        reinterpret_cast<void*>(GetProcAddress(ui, "DrvDocumentEvent")))
                  : nullptr;
  if (event) {
    DOCEVENT_CREATEDCPRE pre{nullptr, name.data(), const_cast<DEVMODEW*>(application), FALSE};
    DEVMODEW* answered = nullptr;
    if (event(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof answered, &answered) ==
        DOCUMENTEVENT_SUCCESS) {
      const DEVMODEW* record = answered ? answered : application;
      if (record) {
        const auto* bytes = reinterpret_cast<const BYTE*>(record);
        job.assign(bytes, bytes + record->dmSize + record->dmDriverExtra);
      }
      event(printer, nullptr, DOCUMENTEVENT_CREATEDCPOST, sizeof answered, &answered, 0, nullptr);
      event(printer, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    }
  }
  if (ui) FreeLibrary(ui);
  ClosePrinter(printer);
  return job;
}

}  // namespace tolv_install
