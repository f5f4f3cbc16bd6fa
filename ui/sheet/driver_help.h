// The printer driver's help file, as the spooler keeps it with the driver.
#pragma once
#include <windows.h>

// A new GlobalAlloc copy of DRIVER_INFO_3W pHelpFile of the printer's driver
// (default environment); null when the driver names none or it cannot be read.
WCHAR* dlg_GetDriverHelpFile(HANDLE printer);
