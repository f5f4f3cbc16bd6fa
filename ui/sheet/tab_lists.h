// The framework's part of a sheet's tabs: the walk over a list of pages, the
// flattened list of tabs with the pages reachable from them, and the tab
// records for the host. Which pages a sheet shows is the pages' own data.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <cstdint>

#include "core/sheet_state.h"
#include "ui/sheet/page_framework.h"

// Sheet kinds of the tab lists.
enum : int { SHEET_KIND_DEVICE = 1, SHEET_KIND_DOCUMENT = 2 };
constexpr int kMaxTabs = 20;

// The tabs of a list, in order, into `tabs` (room for kMaxTabs): entries of page 52 are skipped unless the
// product kind is 4; more than kMaxTabs entries end in the limit's message.
int tab_ChooseTabs(const PageEntry* const* list, int32_t listCount, int productKind, int32_t* count,
                   const PageEntry** tabs);
// A new array in which each entry is followed by its descriptor's dependents (GlobalFree it).
const PageEntry** tab_ExpandDependents(const PageEntry* const* entries, int32_t count, int32_t* total);
const PageDescriptor** tab_CollectDescriptors(const PageEntry* const* list, int32_t count, int32_t* found);
// The tab records (dwSize 96, PSP_HASHELP, template, procedure, title); titles
// made from display names are kept in the state's title array.
PROPSHEETPAGEW* tab_BuildSheetPages(const PageEntry* const* list, SheetState* state, int32_t count,
                                    int32_t* pages);
