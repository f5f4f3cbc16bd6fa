// The driver's help file path from the spooler.
#include "ui/sheet/driver_help.h"

#include <winspool.h>

#include <cstring>

WCHAR* dlg_GetDriverHelpFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3W)) return nullptr;
  void* block = GlobalAlloc(GPTR, needed);
  if (!block) return nullptr;
  WCHAR* copy = nullptr;
  if (GetPrinterDriverW(printer, nullptr, 3, static_cast<BYTE*>(block), needed, &needed)) {
    const WCHAR* help = static_cast<const DRIVER_INFO_3W*>(block)->pHelpFile;
    if (help && help[0]) {
      const size_t bytes = (static_cast<size_t>(lstrlenW(help)) + 1) * sizeof(WCHAR);
      copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, bytes));
      if (copy) std::memcpy(copy, help, bytes);
    }
  }
  GlobalFree(block);
  return copy;
}
