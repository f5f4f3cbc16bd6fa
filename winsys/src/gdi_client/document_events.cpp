// Document events of printer DCs (see document_events.h), and their log.
#include "document_events.h"

#include <mutex>
#include <vector>

#include "../internal.h"
#include "winspool.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct Log {
  std::mutex lock;
  std::vector<sim::DocumentEventCall> calls;
};

Log& L() {
  static auto* log = new Log;
  return *log;
}

internal::ResetHook g_resetDocumentEvents([] {
  Log& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.calls.clear();
});

std::u16string ConfigFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) return u"";
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  return di->pConfigFile ? std::u16string(di->pConfigFile) : std::u16string();
}

}  // namespace

void LoadDocumentEvents(HANDLE printer, const std::u16string& printerName, DocumentEvents* events) {
  *events = DocumentEvents{};
  events->printer = printer;
  events->printerName = printerName;
  const DWORD error = GetLastError();
  const std::u16string path = ConfigFile(printer);
  HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  SetLastError(error);  // a library that is not there only means no events
  if (!module) return;
  auto entry = reinterpret_cast<PFN_DrvDocumentEvent>(
      reinterpret_cast<void*>(GetProcAddress(module, "DrvDocumentEvent")));
  if (!entry) {
    FreeLibrary(module);
    SetLastError(error);
    return;
  }
  events->module = module;
  events->entry = entry;
}

void UnloadDocumentEvents(DocumentEvents* events) {
  if (events->module) {
    const DWORD error = GetLastError();
    FreeLibrary(events->module);
    SetLastError(error);
  }
  events->module = nullptr;
  events->entry = nullptr;
}

int SendDocumentEvent(const DocumentEvents& events, HDC hdc, int event, ULONG cbIn, void* in, ULONG cbOut,
                      void* out) {
  if (!events.entry) return DOCUMENTEVENT_UNSUPPORTED;
  const int result = events.entry(events.printer, hdc, event, cbIn, in, cbOut, out);
  Log& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.calls.push_back(sim::DocumentEventCall{events.printerName, event, result});
  return result;
}

void ForgetDocumentEventCalls() {
  Log& l = L();
  std::lock_guard<std::mutex> g(l.lock);
  l.calls.clear();
}

}  // namespace winsys::gdi

namespace winsys::sim {

std::vector<DocumentEventCall> DocumentEventCalls() {
  auto& l = gdi::L();
  std::lock_guard<std::mutex> g(l.lock);
  return l.calls;
}

}  // namespace winsys::sim
