// The job DEVMODE that the sample driver's user-interface library hands GDI
// for a printer DC, asked for the way GDI asks: for the renderer's tests and
// tools that act as GDI over a printer whose driver has no document events.
#pragma once
#include <string>
#include <vector>

#include <windows.h>

namespace tolv_install {

// Loads tolvui.dll from the printer's driver folder and sends it
// DOCUMENTEVENT_CREATEDCPRE with the application's DEVMODE (may be null) on
// a printer handle of its own, copies the 5576 bytes it answers, then frees
// them and the DC's record (CREATEDCPOST, DELETEDC). Empty on failure.
std::vector<BYTE> UiJobDevmode(const std::u16string& printerName, const DEVMODEW* application);

}  // namespace tolv_install
