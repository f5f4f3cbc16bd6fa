// Item changes through the rules and the conflict handling, the page refresh
// with its reload, selection and constraint passes, the page runtime, the
// label texts and the read-only pass.
#include "ui/sheet/item_change.h"

#include <cstring>
#include <memory>

#include "core/devmode_conversion.h"
#include "core/model_config.h"
#include "core/option_list.h"
#include "core/paper_checks.h"
#include "ui/sheet/conflict_handling.h"
#include "ui/sheet/labels.h"
#include "ui/sheet/window_services.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/working_copy.h"

namespace {

constexpr int kSuffixLabel = 466;
constexpr int kSuffixButton = 477;

// The engine's view of a value cell: numbers point to the cell, a string is
// the text the cell points to.
const void* CellValue(const ItemValue& value) {
  if (value.type != DDMTYPE_STRING) return value.cell;
  // The cell of a control's slot need not be aligned for a pointer.
  const WCHAR* text = nullptr;
  std::memcpy(&text, value.cell, sizeof text);
  return text;
}

// Clears the state's re-entry flag on every way out.
struct ReentryGuard {
  SheetState* state;
  ~ReentryGuard() { state->reentry = 0; }
};

int16_t ItemState(HWND window, uint16_t functionId) {
  int16_t state = DISP_HIDE;
  int32_t detail = 0;
  return dlg_GetItemDisplayState(window, functionId, &state, &detail) ? state : static_cast<int16_t>(DISP_HIDE);
}

// Releases the runtime of records [0, recordEnd) and of the first tagEnd tags of record recordEnd.
void ReleasePrefix(HWND page, SheetContext* sheet, const ControlRecord* records, int32_t recordEnd, int32_t tagEnd) {
  for (int32_t r = 0; r <= recordEnd; ++r) {
    const ControlRecord& record = records[r];
    const int32_t tags = r < recordEnd ? record.tagCount : tagEnd;
    for (int32_t t = 0; t < tags; ++t) {
      const uint16_t id = TagFunctionId(record.tags[t]);
      if (t == 0) dlg_DropControlState(page, record.controlId, sheet->controlStates);
      opt_ReleaseList(page, id);
      dlg_DropItemStatus(page, id);
    }
  }
}

bool ShowLabel(HWND label, bool show) { return ShowWindow(label, show ? SW_SHOW : SW_HIDE) != 0; }

}  // namespace

int dlg_ApplyItemChange(MessageContext* context, const ControlRecord* record, const ItemValue* item, uint16_t type,
                        const void* value, uint16_t** changed) {
  if (changed) *changed = nullptr;
  SheetContext* sheet = context ? dlg_GetSheetContext(context->window) : nullptr;
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!record || !item || !value || !changed || !state || !state->model || !context->settings || !context->device)
    return CHANGE_FAILED;
  if (state->reentry) return CHANGE_REFUSED;
  state->reentry = 1;
  ReentryGuard guard{state};
  const uint16_t id = item->functionId;
  SettingsModel* model = state->model;
  if (cfg_IsItemEnforced(id, model->overrides)) return CHANGE_REFUSED;

  const void* current = type == DDMTYPE_STRING ? static_cast<const void*>(item->cell) : item->cell;
  const void* proposed = type == DDMTYPE_STRING ? static_cast<const void*>(&value) : value;
  if (ddm_CompareValues(type, current, proposed, 0x7FFFFFFF) == 0) return CHANGE_SAME;
  // The control's copy of the value waits for the page's refresh: a change
  // stored a moment ago (the first of OK's checks of the fields) and handed
  // in again is the same value, not one the conflict handling refuses.
  ItemValue stored{};
  if (id < kFirstPseudoItem && type != DDMTYPE_STRING &&
      ddm_GetValue(id, context->settings, context->device, &stored.type, &stored.length, stored.cell) == ITEM_OK &&
      stored.type == type && ddm_CompareValues(type, stored.cell, proposed, 0x7FFFFFFF) == 0)
    return CHANGE_SAME;

  const OptionList* list = opt_GetCachedList(sheet, id);
  ItemStatus* status = dlg_GetItemStatus(context->window, id);
  if (!list || list->kind == OPT_KIND_NONE || !status) return CHANGE_FAILED;
  ConflictSet* set = nullptr;
  uint16_t useItem = 1;
  if (list->kind == OPT_KIND_RANGE || list->kind == OPT_KIND_TEXT_LENGTH) {
    set = status->own;
  } else {
    const int32_t option = opt_FindValue(list, value, type);
    if (option < 0) return CHANGE_FAILED;
    set = dlg_GetOptionConflictSet(status, option);
    useItem = 2;
  }
  if (!set) return CHANGE_FAILED;
  if (cst_EvaluateChange(CST_MODE_ALL, state->printer, model, context->settings, context->device, nullptr, id, type,
                         value, set, nullptr, useItem) != CST_OK)
    return CHANGE_FAILED;

  // The conflict handling and the steps after it may write before they fail
  // or refuse: what they wrote is taken back then.
  WorkingCopy before(context->settings, context->device);
  if (!before.ok()) return CHANGE_FAILED;
  uint16_t* list2 = nullptr;
  const int answer = cfl_CheckChange(context->window, state->printer, 0, model, context->settings, context->device,
                                     id, type, value, &list2, set);
  int result = CHANGE_REFUSED;
  if (answer == 4) {
    const bool tray = cst_ResolveOutputTray(model, context->settings, context->device) != 0;
    cfg_ApplyOverrides(model->overrides, context->settings, context->device, 1);
    result = tray ? CHANGE_ACCEPTED : CHANGE_FAILED;
  } else if (answer == 1) {
    result = CHANGE_FAILED;
  }
  if (result == CHANGE_ACCEPTED && list2) {
    *changed = list2;
    // A person's step, not a change its refresh made: what it began from is
    // kept, unless a dialog it opens by itself still waits for it.
    if (!context->refreshing && !sheet->undoOnCancel) dlg_KeepBeforeChange(sheet, before.settings(), before.device());
    return result;
  }
  if (list2) GlobalFree(list2);
  before.Restore();
  // An accepted change that could not hand out its list is a failure too.
  return result == CHANGE_ACCEPTED ? CHANGE_FAILED : result;
}

namespace {

// One refresh of the page for the settings in `changed`.
int RefreshPageOnce(MessageContext* context, const uint16_t* changed) {
  context->message = UM_REFRESH_CONTROL;
  if (context->kind == PAGE_KIND_SHEET_TAB) uiu_MarkPageChanged(context->window);
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  if (!dlg_GetPageRecords(context->window, context->page, &records, &count)) return 0;
  if (!dlg_ReloadPageValues(context, records, count) || !dlg_SyncItemSelection(context, records, count) ||
      !dlg_EvaluatePage(context, records, count, PASS_REFRESH, changed) ||
      !dlg_SyncItemSelection(context, records, count))
    return 0;
  dlg_SendToControls(context, UM_REFRESH_CONTROL, 0, reinterpret_cast<LPARAM>(changed), records, count, 0);
  dlg_UpdateLabels(context, records, count, 1);
  return 1;
}

// Rounds of refreshes asked for by refreshes: a list narrowed in one round
// may narrow another in the next, never without end.
constexpr int kFollowingRounds = 8;

}  // namespace

// The refresh a control asks for while this one runs (a list a rule narrows
// takes the nearest option it offers) runs right after it, as a refresh of
// its own: its own changed settings, its own control as the one whose change
// it is. The caller's list and control are theirs again after.
int dlg_RefreshPage(MessageContext* context, const uint16_t* changed) {
  if (!context) return 0;
  if (context->refreshing) return RefreshPageOnce(context, changed);
  context->refreshing = 1;
  int result = RefreshPageOnce(context, changed);
  uint16_t* const list = context->refreshList;
  const ControlRecord* const record = context->refreshRecord;
  for (int round = 0; result && context->following && round < kFollowingRounds; ++round) {
    uint16_t* following = context->followingList;
    context->refreshList = following;
    context->refreshRecord = context->followingRecord;
    context->followingList = nullptr;
    context->followingRecord = nullptr;
    context->following = 0;
    result = RefreshPageOnce(context, following);
    if (following) GlobalFree(following);
    context->refreshList = list;
    context->refreshRecord = record;
  }
  if (context->followingList) GlobalFree(context->followingList);
  context->followingList = nullptr;
  context->followingRecord = nullptr;
  context->following = 0;
  context->refreshing = 0;
  return result;
}

int dlg_ReloadControlValues(MessageContext* context, const ControlRecord* record) {
  return dlg_ReloadPageValues(context, record, 1);
}

int dlg_ReloadPageValues(MessageContext* context, const ControlRecord* records, int32_t count) {
  if (!context || !records || !context->settings || !context->device) return 0;
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    if (record.tagCount <= 0) continue;
    ControlState* state = dlg_GetControlState(context->window, &record);
    if (!state || state->slotCount != record.tagCount) return 0;
    for (int32_t t = 0; t < state->slotCount; ++t) {
      ItemValue& value = state->slots[t].value;
      if (value.functionId >= kFirstPseudoItem) continue;
      if (ddm_GetValue(value.functionId, context->settings, context->device, &value.type, &value.length,
                       value.cell) != ITEM_OK)
        return 0;
    }
  }
  return 1;
}

int dlg_SyncItemSelection(MessageContext* context, const ControlRecord* records, int32_t count) {
  if (!context || !records) return 0;
  HWND window = context->window;
  SheetContext* sheet = dlg_GetSheetContext(window);
  if (!sheet) return 0;
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    ControlState* state = dlg_GetControlState(window, &record);
    if (!state) continue;
    if (state->currentIndex >= 0) {
      const bool keep = state->currentIndex < state->slotCount && opt_GetCurrentList(window, &record) &&
                        dlg_IsSelectableState(ItemState(window, state->slots[state->currentIndex].value.functionId));
      if (!keep) state->currentIndex = ITEM_NONE;
    }
    for (int32_t t = 0; t < record.tagCount; ++t) {
      if (t >= state->slotCount) return 0;
      ControlSlot& slot = state->slots[t];
      const OptionList* list = opt_GetCachedList(sheet, slot.value.functionId);
      if (!list) continue;
      if (state->currentIndex < 0 && dlg_IsSelectableState(ItemState(window, slot.value.functionId)))
        state->currentIndex = t;
      if (list->kind == OPT_KIND_ONOFF || list->kind == OPT_KIND_CHOICES)
        slot.optionIndex = opt_FindValue(list, CellValue(slot.value), slot.value.type);
    }
    if (record.tagCount == 1 && state->currentIndex < 0) state->currentIndex = 0;
  }
  return 1;
}

int dlg_EvaluateItemOptions(HWND page, SettingsBuffer* settings, DeviceBuffer* device, const ControlRecord* record,
                            uint16_t functionId, uint16_t type, const OptionList* list, int32_t itemIndex, int mode,
                            const uint16_t* changed) {
  SheetState* state = dlg_GetSheetState(page);
  ItemStatus* status = dlg_GetItemStatus(page, functionId);
  if (!state || !status || !list || !record) return 0;
  const uint16_t* filter = mode == PASS_REFRESH ? changed : nullptr;
  if (cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, settings, device, filter, functionId, type,
                         nullptr, status->own, nullptr, 1) != CST_OK)
    return 0;
  if (list->kind == OPT_KIND_RANGE || list->kind == OPT_KIND_TEXT_LENGTH) return 1;
  if (list->kind == OPT_KIND_NONE) return 0;
  int32_t first = 0, last = list->count - 1;
  if (mode == PASS_REFRESH) {
    const int32_t option = dlg_GetItemOptionIndex(page, record, itemIndex);
    if (option < 0) return 1;
    first = last = option;
  }
  for (int32_t i = first; i <= last && i < list->count; ++i) {
    ConflictSet* set = dlg_GetOptionConflictSet(status, i);
    if (!set) return 0;
    const OptionEntry& entry = list->entries[i];
    const void* value = list->valueType == DDMTYPE_STRING ? *reinterpret_cast<const WCHAR* const*>(entry.value)
                                                          : static_cast<const void*>(entry.value);
    if (cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, settings, device, filter, functionId,
                           static_cast<uint16_t>(list->valueType), value, set, nullptr, 2) != CST_OK)
      return 0;
  }
  return 1;
}

int dlg_EvaluatePage(MessageContext* context, const ControlRecord* records, int32_t count, int mode,
                     const uint16_t* changed) {
  if (!context || !records) return 0;
  const uint32_t bit = mode == PASS_ACTIVATE ? TAG_PASS_ACTIVATE : TAG_PASS_REFRESH;
  SheetContext* sheet = dlg_GetSheetContext(context->window);
  if (!sheet) return 0;
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    ControlState* state = dlg_GetControlState(context->window, &record);
    for (int32_t t = 0; state && t < record.tagCount && t < state->slotCount; ++t) {
      const uint32_t tag = record.tags[t];
      if (!tag || !(tag & bit)) continue;
      const ItemValue& value = state->slots[t].value;
      const OptionList* list = opt_GetCachedList(sheet, value.functionId);
      if (!list) continue;
      if (!dlg_EvaluateItemOptions(context->window, context->settings, context->device, &record, value.functionId,
                                   value.type, list, t, mode, changed))
        return 0;
    }
  }
  return 1;
}

int dlg_FollowControlItem(HWND window, MessageContext* context, const ControlRecord* record, int32_t page,
                          int32_t otherControlId) {
  (void)context;
  const ControlRecord* other = dlg_FindControl(window, page, otherControlId);
  const ItemValue* value = other ? dlg_GetCurrentItemValue(window, other) : nullptr;
  int32_t index = 0;
  if (!value || !dlg_FindItemIndex(record, value->functionId, &index)) return 0;
  return dlg_SetCurrentItemIndex(window, record, index);
}

int dlg_BuildPageRuntime(HWND page, MessageContext* context, SheetContext* sheet, const ControlRecord* records,
                         int32_t count) {
  if (!sheet || !sheet->state || !records) return 0;
  SettingsModel* model = sheet->state->model;
  HMODULE resources = dlg_GetResourceModule();
  (void)context;
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    for (int32_t t = 0; t < record.tagCount; ++t) {
      const uint16_t id = TagFunctionId(record.tags[t]);
      bool ok = t > 0 || dlg_CreateControlState(page, &record, sheet->controlStates) >= 0;
      OptionList* list = nullptr;
      const int acquired = ok ? opt_AcquireList(page, resources, model, id, nullptr, &list) : -1;
      ok = acquired != -1;
      if (ok && acquired == 0) ok = dlg_CreateItemStatus(page, id, list->count > 0 ? list->count : 0) >= 0;
      if (!ok) {
        // What this build took for the failing tag goes too.
        if (acquired == 0) opt_ReleaseList(page, id);
        if (t == 0) dlg_DropControlState(page, record.controlId, sheet->controlStates);
        ReleasePrefix(page, sheet, records, r, t);
        return 0;
      }
    }
  }
  return 1;
}

void dlg_ReleasePageRuntime(MessageContext* context, const ControlRecord* records, int32_t count) {
  SheetContext* sheet = context ? dlg_GetSheetContext(context->window) : nullptr;
  if (!sheet || !records || count <= 0) return;
  ReleasePrefix(context->window, sheet, records, count - 1, records[count - 1].tagCount);
}

int dlg_SetLabelState(MessageContext* context, const ControlRecord* record, HWND label, int16_t state) {
  if (!context || !record || !label) return 0;
  if (context->canChange) {
    if (state == DISP_HIDE) {
      EnableWindow(label, FALSE);
      ShowLabel(label, false);
    } else {
      ShowLabel(label, true);
      // A list greyed as it offers no choice (narrowed to one entry) greys its label too.
      HWND control = GetDlgItem(context->window, record->controlId);
      const bool list = record->type == CTL_COMBO || record->type == CTL_LISTBOX;
      EnableWindow(label, state != DISP_DIMOUT && state != DISP_DIMMED_SELECTABLE &&
                              !(list && control && !IsWindowEnabled(control)));
    }
    return 1;
  }
  if (!record->options) {
    ShowLabel(label, state != DISP_HIDE);
    EnableWindow(label, FALSE);
    return 1;
  }
  const uint8_t options = *record->options;
  if ((options & CTLOPT_READONLY_USABLE) || !(options & CTLOPT_READONLY_AS_HANDLED)) return 1;
  ShowLabel(label, state != DISP_HIDE);
  HWND control = GetDlgItem(context->window, record->controlId);
  EnableWindow(label, control && IsWindowEnabled(control));
  return 1;
}

int dlg_UpdateLabels(MessageContext* context, const ControlRecord* records, int32_t count, int refresh) {
  if (!context || !records) return 0;
  auto text = std::unique_ptr<WCHAR[]>(new (std::nothrow) WCHAR[kLabelChars]);
  if (!text) return 0;
  HWND window = context->window;
  HMODULE resources = dlg_GetResourceModule();
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    if (record.labelId == ID_NONE) continue;
    HWND label = GetDlgItem(window, record.labelId);
    if (!label) continue;
    if (refresh && record.tagCount < 0) continue;
    int16_t state = DISP_SHOW;
    int32_t detail = 0;
    const OptionList* list = opt_GetCurrentList(window, &record);
    if (refresh && record.tagCount == 1 && !dlg_IsInRefreshList(context, TagFunctionId(record.tags[0]))) {
      // Its text stays, but a label follows its setting's state, which a
      // change of another setting may have greyed or freed.
      if (list && dlg_GetCurrentItemState(window, &record, &state, &detail))
        dlg_SetLabelState(context, &record, label, state);
      continue;
    }
    text[0] = 0;
    if (list && dlg_GetCurrentItemState(window, &record, &state, &detail)) {
      if (!(refresh && state == DISP_HIDE && record.labelStringId == ID_NONE)) {
        const int suffix = record.type == CTL_CHECKBOX ? ID_NONE : kSuffixLabel;
        if (uiu_ComposeLabel(resources, text.get(), list->caption ? list->caption : TEXT(""), record.labelStringId,
                             suffix, nullptr))
          SetWindowTextW(label, text.get());
      }
    } else {
      // The item the control shows now: a control of several items may have
      // left its first for another, or for none.
      const uint16_t current = dlg_GetCurrentItemId(window, &record);
      const uint16_t id = current ? current : record.tagCount > 0 ? TagFunctionId(record.tags[0]) : 0;
      if (id == ITEM_BLANK) {
        // A control that shows no setting has nothing for its label to name.
        SetWindowTextW(label, TEXT(""));
        state = DISP_HIDE;
      } else if (id == 0) {
        // A field of the dialog's own (a favorite's name): no setting says
        // its state, so its label follows the field, grey while it is.
        HWND control = GetDlgItem(window, record.controlId);
        if (control && !IsWindowEnabled(control)) state = DISP_DIMOUT;
      } else if (id >= kFirstPseudoItem && id <= kLastButtonItem) {
        ConflictSet* set = cst_NewConflictSet();
        SheetState* sheetState = dlg_GetSheetState(window);
        if (set && sheetState &&
            cst_EvaluateChange(CST_MODE_ALL, sheetState->printer, sheetState->model, context->settings,
                               context->device, nullptr, id, 0, nullptr, set, nullptr, 1) == CST_OK)
          state = set->outcome;
        cst_FreeConflictSet(set);
        if (!(refresh && state == DISP_HIDE)) {
          const int suffix = record.type == CTL_BUTTON     ? kSuffixButton
                             : record.type == CTL_CHECKBOX ? ID_NONE
                                                           : kSuffixLabel;
          if (uiu_ComposeItemLabel(window, text.get(), id, record.labelStringId, suffix, nullptr))
            SetWindowTextW(label, text.get());
        }
      }
    }
    dlg_SetLabelState(context, &record, label, state);
  }
  uiu_GreyGroupsWithTheirContents(window);
  return 1;
}

void dlg_ApplyReadOnly(HWND page, int32_t pageNumber, PageCall* call) {
  (void)pageNumber;
  if (!call) return;
  auto apply = [page](const ControlRecord& record) {
    if (record.controlId == ID_NONE) return;
    HWND control = GetDlgItem(page, record.controlId);
    if (!control) return;
    const uint8_t options = record.options ? *record.options : 0;
    if (options & CTLOPT_READONLY_USABLE) {
      EnableWindow(control, TRUE);
      return;
    }
    if (options & CTLOPT_READONLY_AS_HANDLED) return;
    if (!IsWindowEnabled(control)) return;
    int16_t state = DISP_SHOW;
    int32_t detail = 0;
    const bool hidden = dlg_GetCurrentItemState(page, &record, &state, &detail) && state == DISP_HIDE;
    ShowWindow(control, hidden ? SW_HIDE : SW_SHOW);
    EnableWindow(control, FALSE);
  };
  if (const ControlKinds* kinds = dlg_GetControlKinds())
    for (int i = 0; kinds->commonButtons && i < kCommonButtonCount; ++i) apply(kinds->commonButtons[i]);
  for (int32_t i = 0; call->records && i < call->count; ++i) apply(call->records[i]);
  const PageControlTable* table = dlg_GetPageTable(page, call->context ? call->context->page : PAGE_NONE);
  for (const int32_t* id = table ? table->readOnlyIds : nullptr; id && *id != ID_NONE; ++id) {
    HWND control = GetDlgItem(page, *id);
    if (!control || !IsWindowEnabled(control)) continue;
    ShowWindow(control, SW_SHOW);
    EnableWindow(control, FALSE);
  }
}

int dlg_ApplyDefaultValue(HWND window, SettingsModel* model, SettingsBuffer* settings, uint16_t functionId,
                          DeviceBuffer* device) {
  if (!model || !settings || !device) return 0;
  if (functionId == 12) return ddm_ApplyDefault(model, settings, functionId, device) ? 1 : 0;
  uint16_t type = 0;
  int32_t length = 0;
  uint64_t cell = 0;
  const int found = ddm_GetDefault(model, functionId, &type, &length, &cell);
  if (found == 2) return 1;
  if (found != 1) return 0;
  const void* value = type == DDMTYPE_STRING ? reinterpret_cast<const void*>(static_cast<uintptr_t>(cell))
                                             : static_cast<const void*>(&cell);
  SheetState* state = dlg_GetSheetState(window);
  int result = 0;
  ConflictSet* set = cst_NewConflictSet();
  if (set && cst_EvaluateChange(CST_MODE_SPECIAL, state ? state->printer : nullptr, model, settings, device, nullptr,
                                functionId, type, value, set, nullptr, 1) == CST_OK) {
    uint16_t* changed = nullptr;
    cfl_CheckChange(window, state ? state->printer : nullptr, 1, model, settings, device, functionId, type, value,
                    &changed, set);
    if (changed) GlobalFree(changed);
    result = 1;
  }
  cst_FreeConflictSet(set);
  ddm_ReleaseDefault(functionId, &cell, type);
  return result;
}

int32_t dlg_CountPageItems(const ControlRecord* records, int32_t count) {
  int32_t items = 0;
  for (int32_t r = 0; records && r < count; ++r) items += records[r].tagCount > 0 ? records[r].tagCount : 0;
  return items;
}

int dlg_ResetPageToDefaults(MessageContext* context, const ControlRecord* records, int32_t count) {
  if (!context || !records) return 0;
  for (int32_t r = 0; r < count; ++r) {
    const ControlRecord& record = records[r];
    if (record.options && (*record.options & CTLOPT_KEEP_ON_DEFAULTS)) continue;
    for (int32_t t = 0; t < record.tagCount; ++t) {
      const uint16_t id = TagFunctionId(record.tags[t]);
      if (id >= kFirstPseudoItem) continue;
      if (!dlg_ApplyDefaultValue(context->window, context->model, context->settings, id, context->device)) return 0;
    }
  }
  return 1;
}
