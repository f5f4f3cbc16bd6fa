// Document events: GDI's calls into a printer's user-interface library (the
// driver's configuration file) at each step of a printer DC's life. The
// library stays loaded while the DC lives; one without DrvDocumentEvent (or
// one that cannot be loaded) gets no events, and the application's DEVMODE
// then goes to the graphics driver as given.
#pragma once
#include <string>

#include "winddiui.h"

namespace winsys::gdi {

struct DocumentEvents {
  HANDLE printer = nullptr;  // the DC's printer handle, handed to every event
  std::u16string printerName;
  HMODULE module = nullptr;
  PFN_DrvDocumentEvent entry = nullptr;
  bool On() const { return entry != nullptr; }
};

// Loads the configuration file that GetPrinterDriverW (level 2) names for the printer.
void LoadDocumentEvents(HANDLE printer, const std::u16string& printerName, DocumentEvents* events);
void UnloadDocumentEvents(DocumentEvents* events);
// Sends one event and logs its answer; DOCUMENTEVENT_UNSUPPORTED without the entry point.
// Empties the log of document events sent (sim::DocumentEventCalls).
void ForgetDocumentEventCalls();

int SendDocumentEvent(const DocumentEvents& events, HDC hdc, int event, ULONG cbIn, void* in, ULONG cbOut, void* out);

// The events whose argument is one pointer-sized or 32-bit value.
template <class T>
int SendDocumentEvent(const DocumentEvents& events, HDC hdc, int event, T* in) {
  return SendDocumentEvent(events, hdc, event, sizeof(T), in, 0, nullptr);
}
inline int SendDocumentEvent(const DocumentEvents& events, HDC hdc, int event) {
  return SendDocumentEvent(events, hdc, event, 0, nullptr, 0, nullptr);
}

}  // namespace winsys::gdi
