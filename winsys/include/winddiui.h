// The interface between the spooler and a printer driver's user-interface
// library: the entry points it exports and the constants they take.
#pragma once
#include "windows.h"

WINSYS_BEGIN_C

// ---- printer-driver user interface (declarations only) ----
// fMode of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// The entry point a driver's user-interface library exports for the spooler.
typedef BOOL(WINAPI* PFN_DrvConvertDevMode)(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                            DWORD fMode);

WINSYS_END_C
