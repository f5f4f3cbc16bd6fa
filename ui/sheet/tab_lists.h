// The tabs of a sheet: which pages a sheet kind shows for a product kind, the
// variant of each tab for the device's features, the flattened list of tabs
// with the pages reachable from them, and the tab records for the host.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <cstdint>

#include "core/sheet_state.h"
#include "ui/sheet/page_framework.h"

// Sheet kinds of the tab lists.
enum : int { SHEET_KIND_DEVICE = 1, SHEET_KIND_DOCUMENT = 2 };
constexpr int kMaxTabs = 20;

// The tabs of a sheet kind, in order, into `tabs` (room for kMaxTabs). 1, or 0
// for another sheet kind (count untouched) or when the limit is reached.
int local_SetWndInfoList(int sheetKind, int productKind, int productKind3Or4, int32_t* count,
                         const PageEntry** tabs);
// The same walk over a given list: entries of page 52 are skipped unless the
// product kind is 4; more than kMaxTabs entries end in the limit's message.
int tab_ChooseTabs(const PageEntry* const* list, int32_t listCount, int productKind, int32_t* count,
                   const PageEntry** tabs);
const PageEntry* tab_SelectVariant(int productKind3Or4, const WCHAR* printerName, SettingsBuffer* settings,
                                   const PageEntry* tab, SheetState* state);
// A new array in which each entry is followed by its descriptor's dependents (GlobalFree it).
const PageEntry** tab_ExpandDependents(const PageEntry* const* entries, int32_t count, int32_t* total);
const PageEntry** tab_AllocPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind,
                                    SheetState* state, int32_t* count, int extra, int productKind);
int tab_FillPageList(const WCHAR* printerName, SettingsBuffer* settings, int sheetKind, SheetState* state,
                     const PageEntry** list, int extra, int productKind);
const PageDescriptor** tab_CollectDescriptors(const PageEntry* const* list, int32_t count, int32_t* found);
// The tab records (dwSize 96, PSP_HASHELP, template, procedure, title); titles
// made from display names are kept in the state's title array.
PROPSHEETPAGEW* tab_BuildSheetPages(const PageEntry* const* list, SheetState* state, int32_t count,
                                    int32_t* pages);
