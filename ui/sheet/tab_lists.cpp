// The tab lists' walk over the pages they are given and the tab records made
// from them.
#include "ui/sheet/tab_lists.h"

#include <iterator>

#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/sheet_context.h"

int tab_ChooseTabs(const PageEntry* const* list, int32_t listCount, int productKind, int32_t* count,
                   const PageEntry** tabs) {
  if (!count || !tabs) return 0;
  int32_t taken = 0;
  for (int32_t i = 0; i < listCount; ++i) {
    if (list[i]->page == 52 && productKind != 4) continue;
    if (taken == kMaxTabs) {
      MessageBoxW(nullptr, TEXT("Tab's number is too large.\n"), TEXT("local_SetWndInfoList error!"), MB_OK);
      *count = kMaxTabs;
      return 0;
    }
    tabs[taken++] = list[i];
  }
  *count = taken;
  return 1;
}

const PageEntry** tab_ExpandDependents(const PageEntry* const* entries, int32_t count, int32_t* total) {
  if (!entries || !total) return nullptr;
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i)
    n += 1 + (entries[i]->descriptor ? static_cast<int32_t>(entries[i]->descriptor->dependentCount) : 0);
  auto** out = static_cast<const PageEntry**>(GlobalAlloc(GPTR, sizeof(PageEntry*) * (n > 0 ? n : 1)));
  if (!out) return nullptr;
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    out[at++] = entries[i];
    const PageDescriptor* d = entries[i]->descriptor;
    for (uint32_t k = 0; d && k < d->dependentCount; ++k) out[at++] = d->dependents[k];
  }
  *total = n;
  return out;
}

const PageDescriptor** tab_CollectDescriptors(const PageEntry* const* list, int32_t count, int32_t* found) {
  if (!list || !found) return nullptr;
  auto** out = static_cast<const PageDescriptor**>(GlobalAlloc(GPTR, sizeof(PageDescriptor*) * (count > 0 ? count : 1)));
  if (!out) return nullptr;
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i)
    if (list[i] && list[i]->descriptor) out[n++] = list[i]->descriptor;
  *found = n;
  return out;
}

PROPSHEETPAGEW* tab_BuildSheetPages(const PageEntry* const* list, SheetState* state, int32_t count,
                                    int32_t* pages) {
  static_assert(sizeof(PROPSHEETPAGEW) == (sizeof(void*) == 8 ? 96 : 52), "PROPSHEETPAGEW layout");
  if (!state || !pages) return nullptr;
  int32_t tabs = 0;
  const PageDescriptor** descriptors = tab_CollectDescriptors(list, count, &tabs);
  if (!descriptors) return nullptr;
  auto* records = static_cast<PROPSHEETPAGEW*>(GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * (tabs > 0 ? tabs : 1)));
  if (!records || !dlg_AllocTitleArray(state, tabs)) {
    if (records) GlobalFree(records);
    GlobalFree(descriptors);
    return nullptr;
  }
  int32_t titleSlot = 0;
  for (int32_t i = 0; i < tabs; ++i) {
    const PageDescriptor* d = descriptors[i];
    PROPSHEETPAGEW& p = records[i];
    p.dwSize = sizeof(PROPSHEETPAGEW);
    p.dwFlags = PSP_HASHELP;
    p.pszTemplate = d->templateId;
    p.pfnDlgProc = d->procedure;
    if (d->titleStringId != ID_NONE) {
      p.dwFlags |= PSP_USETITLE;
      p.pszTitle = MAKEINTRESOURCEW(d->titleStringId);
    } else if (d->titleFunctionId) {
      uint16_t type = 0, options = 0;
      WCHAR* name = nullptr;
      DddRecord* item = nullptr;
      int code = 0;
      if (ddm_GetItemInfo(state->model, d->titleFunctionId, &type, &options, &name, &item, &code) && name) {
        state->titles[titleSlot++] = name;
        p.dwFlags |= PSP_USETITLE;
        p.pszTitle = name;
      }
      ddm_FreeItem(item);
    }
  }
  GlobalFree(descriptors);
  *pages = tabs;
  return records;
}
