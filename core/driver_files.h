// The driver's companion files: the driver folder of a printer and the full
// path of a file named by the driver description data.
#pragma once
#include <windows.h>

#include "core/settings_model.h"

#include <winspool.h>

#include <vector>

// The printer's DRIVER_INFO_2W, its strings kept in `storage`; false when the
// spooler cannot give it.
bool prv_GetDriverInfo2(HANDLE printer, std::vector<BYTE>& storage, DRIVER_INFO_2W* driver);
// The driver path of the printer (DRIVER_INFO_2) up to and including the '\'
// before the file name containing ".DLL". New GlobalAlloc string, or null.
WCHAR* prv_GetDriverDirectory(HANDLE printer);
// The driver folder followed by DDD header string `number`. New GlobalAlloc
// string the caller frees, or null on any failure.
WCHAR* ddd_GetDLLName(HANDLE printer, int number);
// 1 for a fax product, or for product kind 4 when the job type (334) is 5.
int ddd_IsFaxJob(const DddImage* image, SettingsBuffer* settings);
