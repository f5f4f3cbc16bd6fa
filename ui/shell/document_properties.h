// DEVMODEs for applications without a property sheet: DocumentProperties,
// AdvancedDocumentProperties and the sheet entry asked with no sheet.
#pragma once
#include <windows.h>
#include <winddiui.h>

#include "core/item_engine.h"

// The document sheet with DM_PROMPT, otherwise the DEVMODE without UI.
LONG psh_DocumentPropertiesWorker(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                                  DWORD mode);
// The printer's DEVMODE merged with the caller's, copied in the size the
// caller can take: 1576 when asked for the size (header cbOut 1576), 1 when
// nothing is to be copied or after copying, -1 on failure (nothing copied).
LONG psh_AnswerDevmode(DOCUMENTPROPERTYHEADER* header);
// On Windows 6.2 or later, an input DEVMODE with DM_COLOR gives its dmColor to
// the settings. 1, or 0 when the value cannot be read or stored.
int psh_CopyAppColor(const DEVMODEW* input, SettingsBuffer* settings, DeviceBuffer* device);
