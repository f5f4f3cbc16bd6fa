// The sheet's cache of option lists (one list per FunctionID, counted by its
// users) and the lookups of captions, values and ranges over it.
#include <cstring>

#include "core/display_units.h"
#include "core/option_list.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/sheet_context.h"
#include "core/ddd_reader.h"

namespace {

bool ListedByHandler(const FunctionDescriptor* descriptor) {
  return descriptor->special && (descriptor->special->flags & (SVR_LIST_HEADER | SVR_LIST_ENTRY));
}

bool InDriverData(SettingsModel* model, uint16_t functionId) {
  uint16_t kind = 0;
  DddRecord* record = nullptr;
  const bool found = ddd_GetItem(0, model->main, model->linked, functionId, nullptr, &kind, &record) == DDD_OK && record;
  if (record) ddd_FreeRecord(&record);
  return found;
}

CachedList* FindCached(SheetState* state, uint16_t functionId) {
  return state ? static_cast<CachedList*>(uiu_ListFind(state->listCache, functionId, kAnySubkey)) : nullptr;
}

// The value cell of an entry as the engine's calls take it: numbers point to
// their cell, a string is the text itself.
const void* EntryValue(const OptionList* list, int32_t i) {
  const OptionEntry& entry = list->entries[i];
  if (list->valueType == DDMTYPE_STRING) return *reinterpret_cast<const WCHAR* const*>(entry.value);
  return entry.value;
}

// opt_AcquireList for a sheet context.
int AcquireFor(SheetContext* context, HMODULE resources, SettingsModel* model, uint16_t functionId,
               const OptionListSources* sources, OptionList** list) {
  if (list) *list = nullptr;
  SheetState* state = context ? context->state : nullptr;
  if (!state || !list || !model) return -1;
  if (CachedList* cached = FindCached(state, functionId)) {
    ++cached->uses;
    *list = cached->list;
    return 0;
  }
  const FunctionDescriptor* descriptor = ddm_FindDescriptor(functionId);
  if (!descriptor) return -2;
  // A setting the driver data does not offer, and whose list no handler
  // makes, has no option list: its control shows it not.
  if (!ListedByHandler(descriptor) && !InDriverData(model, functionId)) return -2;
  uint32_t unitFlags[2] = {};
  if (!dlg_IsSnapshotValid(&context->working) || !uiu_GetUnitFlags(state, unitFlags)) return -1;
  if (!state->listCache && !(state->listCache = uiu_ListCreate())) return -1;
  OptionList* built = opt_BuildList(state->printer, model, functionId, resources, sources,
                                    context->working.settings, context->working.device, unitFlags);
  if (!built) return -1;
  auto* entry = static_cast<CachedList*>(GlobalAlloc(GPTR, sizeof(CachedList)));
  if (!entry || !uiu_ListAdd(state->listCache, functionId, kAnySubkey, entry)) {
    if (entry) GlobalFree(entry);
    opt_FreeList(built);
    return -1;
  }
  *entry = {functionId, built, 1};
  *list = built;
  return 0;
}

}  // namespace

int opt_AcquireList(HWND window, HMODULE resources, SettingsModel* model, uint16_t functionId,
                    const OptionListSources* sources, OptionList** list) {
  return AcquireFor(dlg_GetSheetContext(window), resources, model, functionId, sources, list);
}

int opt_ReleaseList(HWND window, uint16_t functionId) {
  SheetState* state = dlg_GetSheetState(window);
  CachedList* cached = FindCached(state, functionId);
  if (!cached) return 0;
  if (--cached->uses > 0) return 1;
  uiu_ListRemove(state->listCache, functionId, kAnySubkey);
  opt_FreeList(cached->list);
  GlobalFree(cached);
  return 1;
}

OptionList* opt_GetCachedList(SheetContext* context, uint16_t functionId) {
  CachedList* cached = FindCached(context ? context->state : nullptr, functionId);
  return cached ? cached->list : nullptr;
}

OptionList* opt_GetControlItemList(HWND window, const ControlRecord* record, int32_t n) {
  const uint32_t tag = dlg_GetItemTag(record, n);
  return tag ? opt_GetCachedList(dlg_GetSheetContext(window), TagFunctionId(tag)) : nullptr;
}

OptionList* opt_GetCurrentList(HWND window, const ControlRecord* record) {
  const int32_t item = dlg_GetCurrentItemIndex(window, record);
  return item >= 0 ? opt_GetControlItemList(window, record, item) : nullptr;
}

const WCHAR* opt_GetCaption(const OptionList* list) { return list ? list->caption : nullptr; }

const WCHAR* opt_GetControlItemCaption(HWND window, const ControlRecord* record, int32_t n) {
  return opt_GetCaption(opt_GetControlItemList(window, record, n));
}

int opt_GetItemCaption(SheetContext* context, uint16_t functionId, const WCHAR** caption) {
  if (!context || !caption) return 0;
  *caption = nullptr;
  OptionList* list = opt_GetCachedList(context, functionId);
  // A list no page has asked for yet is built (and kept in the cache).
  if (!list && (!context->state ||
                AcquireFor(context, dlg_GetResourceModule(), context->state->model, functionId, nullptr, &list) != 0))
    return 0;
  if (!list) return 0;
  *caption = list->caption;
  return 1;
}

int32_t opt_FindValue(const OptionList* list, const void* value, uint16_t type) {
  if (!list || !value || list->count <= 0 || !list->entries) return -1;
  for (int32_t i = 0; i < list->count; ++i) {
    if (type == DDMTYPE_STRING) {
      const void* entry = EntryValue(list, i);
      if (ddm_CompareValues(type, &entry, &value, 0x7FFFFFFF) == 0) return i;
    } else if (ddm_CompareValues(type, list->entries[i].value, value, 0) == 0) {
      return i;
    }
  }
  return -1;
}

int opt_FindCurrentEntry(SheetContext* context, uint16_t functionId, int32_t* entry) {
  if (entry) *entry = -1;
  OptionList* list = opt_GetCachedList(context, functionId);
  if (!list || !entry || !dlg_IsSnapshotValid(&context->working)) return 0;
  ItemValue current{};
  if (ddm_GetValue(functionId, context->working.settings, context->working.device, &current.type, &current.length,
                   current.cell) != ITEM_OK)
    return 0;
  const void* value = current.type == DDMTYPE_STRING ? *reinterpret_cast<const WCHAR* const*>(current.cell)
                                                     : static_cast<const void*>(current.cell);
  *entry = opt_FindValue(list, value, current.type);
  return *entry >= 0 ? 1 : 0;
}

int opt_GetValueName(SheetContext* context, uint16_t functionId, const WCHAR** name) {
  int32_t entry = -1;
  if (!name || !opt_FindCurrentEntry(context, functionId, &entry)) return 0;
  *name = opt_GetCachedList(context, functionId)->entries[entry].name;
  return 1;
}

int dlg_GetItemRange(MessageContext* context, const ControlRecord* record, int32_t* min, int32_t* max) {
  if (!context || !record || !min || !max) return 0;
  if (record->type == CTL_COMBO) {
    struct Range {
      uint16_t id;
      int32_t min, max;
    };
    static const Range kComboRanges[] = {{306, 7, 600}, {359, 5, 24}, {385, 50, 240}};
    const uint16_t id = dlg_GetCurrentItemId(context->window, record);
    for (const Range& r : kComboRanges)
      if (r.id == id) return *min = r.min, *max = r.max, 1;
    return 0;
  }
  const OptionList* list = opt_GetCurrentList(context->window, record);
  if (!list || list->count <= 0) return 0;
  switch (list->kind) {
    case OPT_KIND_CHOICES:
      *min = 1;
      *max = list->count;
      return 1;
    case OPT_KIND_RANGE:
      if (list->count < 2) return 0;
      return ddm_ReadIntByType(list->entries[0].value, static_cast<uint16_t>(list->valueType), min) &&
                     ddm_ReadIntByType(list->entries[1].value, static_cast<uint16_t>(list->valueType), max)
                 ? 1
                 : 0;
    case OPT_KIND_TEXT_LENGTH: {
      if (list->count < 2) return 0;
      int16_t a = 0, b = 0;
      std::memcpy(&a, list->entries[0].value, sizeof a);
      std::memcpy(&b, list->entries[1].value, sizeof b);
      *min = a;
      *max = b;
      return 1;
    }
  }
  return 0;
}
