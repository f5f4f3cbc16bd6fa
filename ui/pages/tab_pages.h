// The tabs of the two sheets: which pages a sheet kind shows for a product
// kind, the variant of each tab for the device's features, and the sheet's
// list of tabs with the pages reachable from them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/sheet_state.h"
#include "ui/sheet/tab_lists.h"

// The tabs of a sheet kind, in order, into `tabs` (room for kMaxTabs). 1, or 0
// for another sheet kind (count untouched) or when the limit is reached.
int local_SetWndInfoList(int sheetKind, int productKind, int productKind3Or4, int32_t* count,
                         const PageEntry** tabs);
const PageEntry* tab_SelectVariant(int productKind3Or4, const WCHAR* printerName, SettingsBuffer* settings,
                                   const PageEntry* tab, SheetState* state);
// The length of the sheet's page list, and the list filled.
const PageEntry** tab_AllocPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind,
                                    SheetState* state, int32_t* count, int extra, int productKind);
int tab_FillPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind, SheetState* state,
                     const PageEntry** list, int extra, int productKind);
