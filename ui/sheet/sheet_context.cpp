// The SheetContext with its settings snapshots, the sheet's page table, the
// control and item states of open pages, the control-data maps and the
// MessageContext accessors.
#include "ui/sheet/sheet_context.h"

#include <cstring>
#include <initializer_list>

#include "core/devmode_conversion.h"
#include "core/model_config.h"
#include "core/module_state.h"

namespace {

uint64_t WindowKey(HWND window) { return reinterpret_cast<uint64_t>(window); }

SheetState* StateOf(HWND window) {
  SheetContext* context = dlg_GetSheetContext(window);
  return context ? context->state : nullptr;
}

bool ValidPage(int32_t page) { return page >= 0 && page < kPageSlots; }

}  // namespace

// ---- snapshots ----

int dlg_InitSnapshot(SettingsSnapshot* snapshot) {
  if (!snapshot) return 0;
  *snapshot = {};
  snapshot->settings = static_cast<SettingsBuffer*>(prv_AllocSettingsBuffer(0));
  snapshot->device = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  if (snapshot->settings && snapshot->device) return 1;
  dlg_FreeSnapshot(snapshot);
  return 0;
}

void dlg_FreeSnapshot(SettingsSnapshot* snapshot) {
  if (!snapshot) return;
  if (snapshot->settings) GlobalFree(snapshot->settings);
  if (snapshot->device) GlobalFree(snapshot->device);
  if (snapshot->fax) GlobalFree(snapshot->fax);
  *snapshot = {};
}

int dlg_IsSnapshotValid(const SettingsSnapshot* snapshot) {
  return snapshot && snapshot->settings && snapshot->device ? 1 : 0;
}

int dlg_CopySnapshot(SettingsSnapshot* to, const SettingsSnapshot* from) {
  if (!dlg_IsSnapshotValid(to) || !dlg_IsSnapshotValid(from)) return 0;
  if (to == from) return 1;
  prv_CopySettingsBuffer(to->settings, from->settings, 0);
  std::memcpy(to->device, from->device, sizeof(DeviceBuffer));
  if (to->fax) GlobalFree(to->fax);
  to->fax = nullptr;
  to->faxSize = 0;
  if (!from->fax) return 1;
  // The whole list is copied: a list of many destinations is longer than 64 KB.
  to->fax = GlobalAlloc(GMEM_FIXED, from->faxSize ? from->faxSize : 1);
  if (!to->fax) return 0;
  std::memcpy(to->fax, from->fax, from->faxSize);
  to->faxSize = from->faxSize;
  return 1;
}

void dlg_FreeSnapshots(SheetContext* context) {
  if (!context) return;
  dlg_FreeSnapshot(&context->working);
  dlg_FreeSnapshot(&context->opening);
  dlg_FreeSnapshot(&context->applied);
  dlg_FreeSnapshot(&context->beforeChange);
}

SheetContext* dlg_CreateSheetContext(HWND sheetWindow, SheetState* state, const SettingsSnapshot* initial,
                                     const SettingsSnapshot* lastApplied) {
  if (!state || !dlg_IsSnapshotValid(initial)) return nullptr;
  auto* context = static_cast<SheetContext*>(GlobalAlloc(GPTR, sizeof(SheetContext)));
  if (!context) return nullptr;
  context->state = state;
  context->sheetWindow = sheetWindow;
  bool ok = dlg_InitSnapshot(&context->working) && dlg_CopySnapshot(&context->working, initial) &&
            dlg_InitSnapshot(&context->opening) && dlg_CopySnapshot(&context->opening, initial);
  if (ok && dlg_IsSnapshotValid(lastApplied))
    ok = dlg_InitSnapshot(&context->applied) && dlg_CopySnapshot(&context->applied, lastApplied);
  for (KeyedList*& map : context->controlData) ok = ok && (map = uiu_ListCreate()) != nullptr;
  ok = ok && (context->controlStates = uiu_ListCreate()) != nullptr;
  ok = ok && (context->itemStatus = uiu_ListCreate()) != nullptr;
  if (ok) return context;
  dlg_FreeSheetContext(&context);
  return nullptr;
}

int dlg_FreeSheetContext(SheetContext** pointer) {
  if (!pointer) return 0;
  SheetContext* context = *pointer;
  if (!context) return 1;
  dlg_FreeSnapshots(context);
  // Pages release their entries as they go. Control and item states a page
  // left behind (a sheet destroyed before Apply or Reset) are the context's
  // own and go with it; control data belongs to the handlers that made it.
  for (KeyedList*& map : context->controlData) uiu_ListDestroy(&map);
  KeyedListNode* next = nullptr;
  for (void* data = uiu_ListFirst(context->controlStates, &next); data; data = uiu_ListNext(next, &next)) {
    auto* state = static_cast<ControlState*>(data);
    if (state->slots) GlobalFree(state->slots);
    GlobalFree(state);
  }
  for (void* data = uiu_ListFirst(context->itemStatus, &next); data; data = uiu_ListNext(next, &next))
    dlg_FreeItemStatus(static_cast<ItemStatus*>(data));
  uiu_ListDestroy(&context->controlStates);
  uiu_ListDestroy(&context->itemStatus);
  GlobalFree(context);
  *pointer = nullptr;
  return 1;
}

int dlg_RestoreWorkingSnapshot(SheetContext* context, int useOpening) {
  if (!context || !dlg_IsSnapshotValid(&context->working)) return 0;
  const SettingsSnapshot* source =
      !useOpening && dlg_IsSnapshotValid(&context->applied) ? &context->applied : &context->opening;
  return dlg_CopySnapshot(&context->working, source);
}

int dlg_RecordAppliedSnapshot(SheetContext* context) {
  if (!context) return 0;
  if (!dlg_IsSnapshotValid(&context->applied) && !dlg_InitSnapshot(&context->applied)) return 0;
  return dlg_CopySnapshot(&context->applied, &context->working);
}

int dlg_KeepBeforeChange(SheetContext* context, const SettingsBuffer* settings, const DeviceBuffer* device) {
  if (!context || !settings || !device) return 0;
  if (!dlg_IsSnapshotValid(&context->beforeChange) && !dlg_InitSnapshot(&context->beforeChange)) return 0;
  prv_CopySettingsBuffer(context->beforeChange.settings, settings, 0);
  std::memcpy(context->beforeChange.device, device, sizeof(DeviceBuffer));
  return 1;
}

SheetContext* dlg_GetSheetContext(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

int dlg_GetPageSettings(HWND window, SettingsBuffer** settings, DeviceBuffer** device) {
  SheetContext* context = dlg_GetSheetContext(window);
  if (!context || !settings || !device || !dlg_IsSnapshotValid(&context->working)) return 0;
  *settings = context->working.settings;
  *device = context->working.device;
  return 1;
}

// ---- page tables ----

PageRuntime* dlg_CreatePageRuntime(const PageEntry* const* entries, int32_t count) {
  auto* runtime = static_cast<PageRuntime*>(GlobalAlloc(GPTR, sizeof(PageRuntime)));
  if (!runtime) return nullptr;
  if (dlg_CopyPageTables(runtime, entries, count)) return runtime;
  dlg_FreePageRuntime(&runtime);
  return nullptr;
}

void dlg_FreePageRuntime(PageRuntime** runtime) {
  if (!runtime || !*runtime) return;
  for (PageControlTable*& table : (*runtime)->tables) {
    if (table) GlobalFree(table);
    table = nullptr;
  }
  GlobalFree(*runtime);
  *runtime = nullptr;
}

int dlg_CopyPageTables(PageRuntime* runtime, const PageEntry* const* entries, int32_t count) {
  if (!runtime || (!entries && count > 0)) return 0;
  for (int32_t page = 0; page < kPageSlots; ++page) {
    for (int32_t i = 0; i < count; ++i) {
      const PageEntry* entry = entries[i];
      if (!entry || entry->page != page || !entry->controls) continue;
      auto* copy = static_cast<PageControlTable*>(GlobalAlloc(GMEM_FIXED, sizeof(PageControlTable)));
      if (!copy) return 0;
      *copy = *entry->controls;
      runtime->tables[page] = copy;
      break;
    }
  }
  return 1;
}

PageControlTable** dlg_GetPageTableArray(HWND window) {
  SheetState* state = StateOf(window);
  return state && state->pages ? state->pages->tables : nullptr;
}

PageControlTable* dlg_GetPageTable(HWND window, int32_t page) {
  PageControlTable** tables = ValidPage(page) ? dlg_GetPageTableArray(window) : nullptr;
  return tables ? tables[page] : nullptr;
}

int dlg_GetPageRecords(HWND window, int32_t page, const ControlRecord** records, int32_t* count) {
  if (records) *records = nullptr;
  if (count) *count = 0;
  const PageControlTable* table = dlg_GetPageTable(window, page);
  if (!table || !records || !count) return 0;
  *records = table->records;
  *count = table->count;
  return 1;
}

const ControlRecord* dlg_GetPageControls(HWND window, int32_t page) {
  const PageControlTable* table = dlg_GetPageTable(window, page);
  return table ? table->records : nullptr;
}

int32_t dlg_GetPageControlCount(HWND window, int32_t page) {
  const PageControlTable* table = dlg_GetPageTable(window, page);
  return table ? table->count : -1;
}

const PageDescriptor* dlg_GetDescriptorAt(const PageDescriptor* const* descriptors, int32_t n) {
  return descriptors && n >= 0 ? descriptors[n] : nullptr;
}

const ControlRecord* dlg_FindControl(HWND window, int32_t page, int32_t controlId) {
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  if (!dlg_GetPageRecords(window, page, &records, &count)) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (records[i].controlId == controlId) return &records[i];
  return nullptr;
}

const ControlRecord* dlg_GetControlAt(const ControlRecord* records, int32_t n) {
  return records && n >= 0 ? &records[n] : nullptr;
}
int32_t dlg_GetControlId(const ControlRecord* record) { return record ? record->controlId : ID_NONE; }
int32_t dlg_GetControlItemCount(const ControlRecord* record) { return record ? record->tagCount : -1; }
const void* dlg_GetControlExtra(const ControlRecord* record) { return record ? record->extra : nullptr; }
int32_t dlg_GetControlType(const ControlRecord* record) { return record ? record->type : 0; }

int dlg_FindItemIndex(const ControlRecord* record, uint16_t functionId, int32_t* index) {
  if (index) *index = 0;
  if (!record || !record->tags) return 0;
  for (int32_t i = 0; i < record->tagCount; ++i)
    if (TagFunctionId(record->tags[i]) == functionId) {
      if (index) *index = i;
      return 1;
    }
  return 0;
}

const ControlRecord* dlg_FindPartnerControl(MessageContext* context, HWND window, const ControlRecord* record,
                                            int32_t type) {
  if (!context || !record) return nullptr;
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  if (!dlg_GetPageRecords(window, context->page, &records, &count)) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (records[i].tags == record->tags && records[i].type == type) return &records[i];
  return nullptr;
}

uint32_t dlg_GetItemTag(const ControlRecord* record, int32_t n) {
  if (!record || !record->tags || n < 0 || n >= record->tagCount) return 0;
  return record->tags[n];
}

// ---- control state ----

int dlg_CreateControlState(HWND page, const ControlRecord* record, KeyedList* map) {
  if (!record || !map) return -1;
  if (uiu_ListFind(map, static_cast<uint32_t>(record->controlId), WindowKey(page))) return 2;
  auto* state = static_cast<ControlState*>(GlobalAlloc(GPTR, sizeof(ControlState)));
  if (!state) return -1;
  state->controlId = record->controlId;
  state->currentIndex = ITEM_NONE;
  state->slotCount = record->tagCount > 0 ? record->tagCount : 0;
  if (state->slotCount) {
    state->slots = static_cast<ControlSlot*>(GlobalAlloc(GPTR, sizeof(ControlSlot) * state->slotCount));
    if (!state->slots) {
      GlobalFree(state);
      return -1;
    }
    for (int32_t i = 0; i < state->slotCount; ++i) {
      state->slots[i].optionIndex = ITEM_NONE;
      state->slots[i].value.functionId = TagFunctionId(record->tags[i]);
    }
  }
  if (uiu_ListAdd(map, static_cast<uint32_t>(record->controlId), WindowKey(page), state)) return 0;
  if (state->slots) GlobalFree(state->slots);
  GlobalFree(state);
  return -1;
}

void dlg_DropControlState(HWND page, int32_t controlId, KeyedList* map) {
  auto* state = static_cast<ControlState*>(uiu_ListFind(map, static_cast<uint32_t>(controlId), WindowKey(page)));
  if (!state) return;
  uiu_ListRemove(map, static_cast<uint32_t>(controlId), WindowKey(page));
  if (state->slots) GlobalFree(state->slots);
  GlobalFree(state);
}

ControlState* dlg_GetControlState(HWND page, const ControlRecord* record) {
  SheetContext* context = dlg_GetSheetContext(page);
  if (!context || !record) return nullptr;
  return static_cast<ControlState*>(
      uiu_ListFind(context->controlStates, static_cast<uint32_t>(record->controlId), WindowKey(page)));
}

int32_t dlg_GetCurrentItemIndex(HWND window, const ControlRecord* record) {
  if (record && record->tagCount == 1) return 0;
  ControlState* state = dlg_GetControlState(window, record);
  return state ? state->currentIndex : -1;
}

int dlg_SetCurrentItemIndex(HWND window, const ControlRecord* record, int32_t index) {
  ControlState* state = dlg_GetControlState(window, record);
  if (!state || index < 0 || index >= record->tagCount) return 0;
  state->currentIndex = index;
  return 1;
}

int32_t dlg_GetItemOptionIndex(HWND window, const ControlRecord* record, int32_t n) {
  ControlState* state = dlg_GetControlState(window, record);
  if (!state || n < 0 || n >= state->slotCount) return -1;
  return state->slots[n].optionIndex;
}

int32_t dlg_GetCurrentOptionIndex(HWND window, const ControlRecord* record) {
  const int32_t item = dlg_GetCurrentItemIndex(window, record);
  if (item < 0) return -1;
  return dlg_GetItemOptionIndex(window, record, item);
}

uint16_t dlg_GetCurrentItemId(HWND window, const ControlRecord* record) {
  const int32_t item = dlg_GetCurrentItemIndex(window, record);
  return item >= 0 ? TagFunctionId(dlg_GetItemTag(record, item)) : 0;
}

ItemValue* dlg_GetItemValue(MessageContext* context, const ControlRecord* record, int32_t n) {
  ControlState* state = context ? dlg_GetControlState(context->window, record) : nullptr;
  if (!state || n < 0 || n >= state->slotCount) return nullptr;
  return &state->slots[n].value;
}

ItemValue* dlg_GetCurrentItemValue(HWND window, const ControlRecord* record) {
  const int32_t item = dlg_GetCurrentItemIndex(window, record);
  ControlState* state = dlg_GetControlState(window, record);
  if (!state || item < 0 || item >= state->slotCount) return nullptr;
  return &state->slots[item].value;
}

// ---- item status ----

void dlg_FreeItemStatus(ItemStatus* status) {
  if (!status) return;
  cst_FreeConflictSet(status->own);
  for (int32_t i = 0; status->options && i < status->optionCount; ++i) cst_FreeConflictSet(status->options[i]);
  if (status->options) GlobalFree(status->options);
  GlobalFree(status);
}

int dlg_CreateItemStatus(HWND window, uint16_t functionId, int32_t optionCount) {
  SheetContext* context = dlg_GetSheetContext(window);
  if (!context || optionCount < 0) return -1;
  if (uiu_ListFind(context->itemStatus, functionId, kAnySubkey)) return 2;
  auto* status = static_cast<ItemStatus*>(GlobalAlloc(GPTR, sizeof(ItemStatus)));
  if (!status) return -1;
  status->functionId = functionId;
  status->own = cst_NewConflictSet();
  bool ok = status->own != nullptr;
  if (ok && optionCount > 0) {
    status->options = static_cast<ConflictSet**>(GlobalAlloc(GPTR, sizeof(ConflictSet*) * optionCount));
    ok = status->options != nullptr;
    for (int32_t i = 0; ok && i < optionCount; ++i) {
      status->options[i] = cst_NewConflictSet();
      ok = status->options[i] != nullptr;
      status->optionCount = i + 1;
    }
  }
  if (ok && uiu_ListAdd(context->itemStatus, functionId, kAnySubkey, status)) return 0;
  dlg_FreeItemStatus(status);
  return -1;
}

int dlg_DropItemStatus(HWND window, uint16_t functionId) {
  SheetContext* context = dlg_GetSheetContext(window);
  auto* status = context ? static_cast<ItemStatus*>(uiu_ListFind(context->itemStatus, functionId, kAnySubkey)) : nullptr;
  if (!status) return 1;
  uiu_ListRemove(context->itemStatus, functionId, kAnySubkey);
  dlg_FreeItemStatus(status);
  return 0;
}

ItemStatus* dlg_GetItemStatus(HWND window, uint16_t functionId) {
  SheetContext* context = dlg_GetSheetContext(window);
  return context ? static_cast<ItemStatus*>(uiu_ListFind(context->itemStatus, functionId, kAnySubkey)) : nullptr;
}

ConflictSet* dlg_GetOptionConflictSet(ItemStatus* status, int32_t n) {
  if (!status || !status->options || n < 0 || n >= status->optionCount) return nullptr;
  return status->options[n];
}

ConflictSet* dlg_GetOptionStatus(HWND window, uint16_t functionId, int32_t n) {
  return dlg_GetOptionConflictSet(dlg_GetItemStatus(window, functionId), n);
}

int dlg_GetItemDisplayState(HWND window, uint16_t functionId, int16_t* state, int32_t* detail) {
  if (!state || !detail) return 0;
  SheetState* sheet = StateOf(window);
  uint16_t flags = 0;
  if (sheet && sheet->model && cfg_GetOverrideFlags(functionId, sheet->model->overrides, &flags)) {
    if (flags & OVR_DISPLAY_HIDE) return *state = DISP_HIDE, 1;
    if (flags & OVR_DISPLAY_DIMOUT) return *state = DISP_DIMOUT, 1;
    if (flags & OVR_DISPLAY_SHOW) return *state = DISP_SHOW, 1;
  }
  const ItemStatus* status = dlg_GetItemStatus(window, functionId);
  if (!status || !status->own) return 0;
  *state = status->own->outcome;
  *detail = static_cast<int32_t>(status->own->reserved);
  return 1;
}

int dlg_SetItemDisplayState(HWND window, uint16_t functionId, int16_t state) {
  ItemStatus* status = dlg_GetItemStatus(window, functionId);
  if (!status || !status->own) return 0;
  status->own->outcome = state;
  return 1;
}

int dlg_GetOptionDisplayState(HWND window, uint16_t functionId, int32_t n, int16_t* state) {
  const ConflictSet* set = dlg_GetOptionStatus(window, functionId, n);
  if (!set || !state) return 0;
  *state = set->outcome;
  return 1;
}

int dlg_SetOptionDisplayState(HWND window, uint16_t functionId, int32_t n, int16_t state) {
  ConflictSet* set = dlg_GetOptionStatus(window, functionId, n);
  if (!set) return 0;
  set->outcome = state;
  return 1;
}

int dlg_GetCurrentItemState(HWND window, const ControlRecord* record, int16_t* state, int32_t* detail) {
  const uint16_t id = dlg_GetCurrentItemId(window, record);
  return id ? dlg_GetItemDisplayState(window, id, state, detail) : 0;
}

int dlg_GetItemConflictIds(HWND window, const ControlRecord* record, const uint16_t** list, uint16_t* count) {
  const ItemStatus* status = dlg_GetItemStatus(window, dlg_GetCurrentItemId(window, record));
  if (!status || !status->own || !list || !count) return 0;
  *list = status->own->involved;
  *count = status->own->involvedCount;
  return 1;
}

// ---- control data ----

KeyedList* dlg_GetControlDataMap(int kind, HWND window) {
  SheetContext* context = dlg_GetSheetContext(window);
  if (!context || kind < 0 || kind > 2) return nullptr;
  return context->controlData[kind];
}

void* dlg_GetControlData(int kind, HWND window, int32_t id, HWND page) {
  return uiu_ListFind(dlg_GetControlDataMap(kind, window), static_cast<uint32_t>(id), WindowKey(page));
}

int dlg_AddControlData(int kind, HWND window, int32_t id, HWND page, void* data) {
  KeyedList* map = dlg_GetControlDataMap(kind, window);
  if (!map || !data) return -1;
  if (uiu_ListFind(map, static_cast<uint32_t>(id), WindowKey(page))) return 2;
  return uiu_ListAdd(map, static_cast<uint32_t>(id), WindowKey(page), data) ? 0 : -1;
}

int dlg_RemoveControlData(int kind, HWND window, int32_t id, HWND page) {
  return uiu_ListRemove(dlg_GetControlDataMap(kind, window), static_cast<uint32_t>(id), WindowKey(page));
}

// ---- MessageContext ----

int dlg_InitMessageContext(MessageContext* context, HWND window, HWND owner, int32_t page, int16_t kind) {
  if (!context) return 0;
  context->window = window;
  context->owner = owner;
  context->page = page;
  context->kind = kind;
  SheetContext* sheet = dlg_GetSheetContext(window);
  if (sheet && sheet->state) {
    context->canChange = static_cast<int32_t>(sheet->state->mayChange);
    context->model = sheet->state->model;
  }
  if (sheet) {
    context->settings = sheet->working.settings;
    context->device = sheet->working.device;
  }
  return 1;
}

void dlg_SetContextMessage(MessageContext* context, UINT message) {
  if (context) context->message = static_cast<int32_t>(message);
}
void dlg_SetActionResult(MessageContext* context, int32_t result) {
  if (context) context->actionResult = result;
}
int32_t dlg_GetActionResult(MessageContext* context) { return context ? context->actionResult : 0; }
void dlg_SetButtonAction(MessageContext* context, int32_t action) {
  if (context) context->buttonAction = action;
}
int32_t dlg_GetButtonAction(MessageContext* context) { return context ? context->buttonAction : -1; }
HWND dlg_GetWindow(MessageContext* context) { return context ? context->window : nullptr; }
HWND dlg_GetOwnerWindow(MessageContext* context) { return context ? context->owner : nullptr; }
int32_t dlg_GetPageNumber(MessageContext* context) { return context ? context->page : PAGE_NONE; }
int16_t dlg_GetPageKind(MessageContext* context) { return context ? context->kind : 0; }
int32_t dlg_GetCanChange(MessageContext* context) { return context ? context->canChange : 0; }
SettingsModel* dlg_GetSettingsModel(MessageContext* context) { return context ? context->model : nullptr; }
DeviceBuffer* dlg_GetDeviceBuffer(MessageContext* context) { return context ? context->device : nullptr; }

int dlg_GetSettings(MessageContext* context, SettingsBuffer** settings, DeviceBuffer** device) {
  if (!context || !settings || !device || !context->settings || !context->device) return 0;
  *settings = context->settings;
  *device = context->device;
  return 1;
}

int dlg_GetSettingsSet(MessageContext* context, SettingsBuffer** settings, DeviceBuffer** device, uint32_t* faxSize,
                       void** fax) {
  SheetContext* sheet = context ? dlg_GetSheetContext(context->window) : nullptr;
  if (!sheet || !faxSize || !fax || !dlg_GetSettings(context, settings, device)) return 0;
  *faxSize = sheet->working.faxSize;
  *fax = sheet->working.fax;
  return 1;
}

void dlg_SetRefreshFlag(MessageContext* context, int32_t flag) {
  if (context) context->refresh = flag;
}
uint16_t* dlg_GetRefreshList(MessageContext* context) { return context ? context->refreshList : nullptr; }
void dlg_SetRefreshList(MessageContext* context, uint16_t* list) {
  if (context) context->refreshList = list;
}

int dlg_IsInRefreshList(MessageContext* context, uint16_t functionId) {
  if (!context || !context->refreshList) return 0;
  for (const uint16_t* id = context->refreshList; *id; ++id)
    if (*id == functionId) return 1;
  return 0;
}

const ControlRecord* dlg_GetCurrentControl(MessageContext* context) {
  return context ? context->refreshRecord : nullptr;
}

namespace {

// The ids of both lists, each once, in a list of its own; null when it
// cannot be made.
uint16_t* MergedList(const uint16_t* a, const uint16_t* b) {
  size_t count = 0;
  for (const uint16_t* id = a; id && *id; ++id) ++count;
  for (const uint16_t* id = b; id && *id; ++id) ++count;
  auto* merged = static_cast<uint16_t*>(GlobalAlloc(GPTR, (count + 1) * sizeof(uint16_t)));
  if (!merged) return nullptr;
  size_t n = 0;
  for (const uint16_t* from : {a, b})
    for (const uint16_t* id = from; id && *id; ++id) {
      bool listed = false;
      for (size_t k = 0; k < n && !listed; ++k) listed = merged[k] == *id;
      if (!listed) merged[n++] = *id;
    }
  return merged;
}

// A refresh asked for while a page refresh runs: kept aside for the round
// that follows it, with the ids of an earlier request of the same round.
void QueueFollowingRefresh(MessageContext* context, int32_t flag, uint16_t* list, const ControlRecord* record) {
  // The running refresh's own list stays its caller's.
  if (list && list == context->refreshList) list = nullptr;
  if (!flag) {
    if (context->followingList && context->followingList != list) GlobalFree(context->followingList);
    if (list) GlobalFree(list);
    context->followingList = nullptr;
    context->followingRecord = nullptr;
    context->following = 0;
    return;
  }
  if (context->followingList && list && list != context->followingList) {
    uint16_t* merged = MergedList(context->followingList, list);
    if (merged) {
      GlobalFree(context->followingList);
      GlobalFree(list);
      list = merged;
    } else {
      // Without room to merge, the latest change's own list is refreshed.
      GlobalFree(context->followingList);
    }
  } else if (!list) {
    list = context->followingList;
  }
  context->followingList = list;
  context->followingRecord = record;
  context->following = 1;
}

}  // namespace

void dlg_QueueRefresh(MessageContext* context, int32_t flag, uint16_t* list, const ControlRecord* record) {
  if (!context) return;
  if (context->refreshing) {
    QueueFollowingRefresh(context, flag, list, record);
    return;
  }
  context->refresh = flag;
  if (context->refreshList && context->refreshList != list) GlobalFree(context->refreshList);
  context->refreshList = list;
  context->refreshRecord = record;
}

HMODULE dlg_GetResourceModule() { return mod_GetResDll(); }
