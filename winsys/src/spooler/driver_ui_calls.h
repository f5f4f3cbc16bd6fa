// The spooler's side of a printer's user-interface library, as far as other
// spooler files call it.
#pragma once
#include <string>

namespace winsys::spooler {

// Printer installation ends here: with the initialisation switch on, the
// printer's DrvPrinterEvent(PRINTER_EVENT_INITIALIZE) is called. The spooler's
// lock must not be held.
void AfterPrinterInstalled(const std::u16string& printer);

}  // namespace winsys::spooler
