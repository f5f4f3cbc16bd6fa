// The local printers before an installation, and the printer it added.
#include <new>

#include "coinstaller.h"

namespace tolvci {
namespace {

// EnumPrintersW level 2 into a new buffer (size probe first); NULL on failure.
BYTE* ci_EnumLocalPrinters(DWORD& count) {
  count = 0;
  DWORD needed = 0;
  DWORD returned = 0;
  if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned)) {
    return new (std::nothrow) BYTE[1];  // no printers: an empty list
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  BYTE* buffer = new (std::nothrow) BYTE[needed];
  if (!buffer) return nullptr;
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, needed, &needed, &returned)) {
    delete[] buffer;
    return nullptr;
  }
  count = returned;
  return buffer;
}

}  // namespace

PrinterSnapshot* ci_TakeSnapshot() {
  PrinterSnapshot* snapshot = new (std::nothrow) PrinterSnapshot{nullptr, 0};
  if (!snapshot) return nullptr;
  snapshot->buffer = ci_EnumLocalPrinters(snapshot->count);
  if (!snapshot->buffer) {
    delete snapshot;
    return nullptr;
  }
  return snapshot;
}

void ci_FreeSnapshot(PrinterSnapshot* snapshot) {
  if (!snapshot) return;
  delete[] snapshot->buffer;
  delete snapshot;
}

bool ci_FindNewPrinter(const PrinterSnapshot& before, WString& name) {
  DWORD count = 0;
  BYTE* now = ci_EnumLocalPrinters(count);
  if (!now) return false;
  const PRINTER_INFO_2W* current = reinterpret_cast<const PRINTER_INFO_2W*>(now);
  const PRINTER_INFO_2W* old = reinterpret_cast<const PRINTER_INFO_2W*>(before.buffer);
  bool found = false;
  for (DWORD i = 0; i < count && !found; ++i) {
    const WCHAR* candidate = current[i].pPrinterName;
    if (!candidate) continue;
    bool known = false;
    for (DWORD j = 0; j < before.count && !known; ++j)
      known = old[j].pPrinterName && lstrcmpiW(old[j].pPrinterName, candidate) == 0;
    if (!known) {
      name = candidate;
      found = true;
    }
  }
  delete[] now;
  return found;
}

}  // namespace tolvci
