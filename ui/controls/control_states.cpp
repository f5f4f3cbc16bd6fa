// Display states of control windows (shown, enabled, read-only), controls
// shown by a condition on another control's item, the refresh list the
// handlers extend, and the button that resets listed settings.
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"

namespace {

void Show(HWND window, bool shown) { ShowWindow(window, shown ? SW_SHOW : SW_HIDE); }

}  // namespace

int ctl_SetWindowState(HWND window, int16_t state) {
  if (!window) return 0;
  switch (state) {
    case DISP_DIMOUT:
    case DISP_DIMMED_SELECTABLE:
      Show(window, true);
      EnableWindow(window, FALSE);
      break;
    case DISP_HIDE:
      EnableWindow(window, FALSE);
      Show(window, false);
      break;
    default:
      Show(window, true);
      EnableWindow(window, TRUE);
      break;
  }
  return 1;
}

int ctl_SetComboState(HWND window, int16_t state) {
  if (!window) return 0;
  if (state == DISP_READONLY) {
    Show(window, true);
    EnableWindow(window, FALSE);
    return 1;
  }
  return ctl_SetWindowState(window, state);
}

int ctl_SetEditState(HWND page, int32_t controlId, int16_t state) {
  HWND edit = page ? GetDlgItem(page, controlId) : nullptr;
  if (!edit) return 0;
  // An edit whose item is shown but dimmed stays enabled; a read-only item is read-only.
  ctl_SetWindowState(edit, state == DISP_DIMMED_SELECTABLE ? static_cast<int16_t>(DISP_SHOW) : state);
  SendMessageW(edit, EM_SETREADONLY, state == DISP_READONLY ? TRUE : FALSE, 0);
  return 1;
}

int ctl_RefreshControlState(HWND page, const ControlRecord* record, int16_t* state) {
  int16_t s = DISP_SHOW;
  int32_t detail = 0;
  if (!record || !dlg_GetCurrentItemState(page, record, &s, &detail)) return 0;
  if (state) *state = s;
  HWND control = GetDlgItem(page, record->controlId);
  switch (record->type) {
    case CTL_EDIT: return ctl_SetEditState(page, record->controlId, s);
    case CTL_COMBO: return ctl_SetComboState(control, s);
    default: return ctl_SetWindowState(control, s);
  }
}

int ctl_TestItemCondition(MessageContext* context, HWND page, const ControlRecord* record,
                          const ShowCondition* condition, int* holds) {
  (void)record;
  if (!context || !condition || !holds) return 0;
  const ControlRecord* deciding = dlg_FindControl(page, context->page, condition->controlId);
  if (!deciding) return 0;
  const ItemValue* value = dlg_GetCurrentItemValue(page, deciding);
  if (!value) {
    *holds = 1;  // a control without a current value does not hide its dependants
    return 1;
  }
  bool held = value->functionId == static_cast<uint16_t>(condition->functionId);
  if (held && condition->mode == CONDITION_ITEM_AND_VALUE) {
    uint8_t cell[8] = {};
    held = value->type != DDMTYPE_STRING &&
           ddm_StoreByType(cell, value->type, static_cast<uint32_t>(condition->value)) &&
           ddm_CompareValues(value->type, value->cell, cell, 0) == 0;
  }
  *holds = held ? 1 : 0;
  return 1;
}

int ctl_ShowByCondition(MessageContext* context, HWND page, const ControlRecord* record,
                        const ShowCondition* condition) {
  int holds = 0;
  if (!record || !ctl_TestItemCondition(context, page, record, condition, &holds)) return 0;
  const int16_t state = holds ? DISP_SHOW : DISP_HIDE;
  ctl_SetWindowState(GetDlgItem(page, record->controlId), state);
  if (condition->partnerId != ID_NONE) ctl_SetWindowState(GetDlgItem(page, condition->partnerId), state);
  return 1;
}

int ctl_AddChangedItems(MessageContext* context, const uint16_t* functionIds, int32_t count) {
  if (!context || (count > 0 && !functionIds)) return 0;
  if (count <= 0) return 1;
  int32_t have = 0;
  for (const uint16_t* id = context->refreshList; id && *id; ++id) ++have;
  auto* list = static_cast<uint16_t*>(GlobalAlloc(GPTR, (have + count + 1) * sizeof(uint16_t)));
  if (!list) return 0;
  if (have) std::memcpy(list, context->refreshList, have * sizeof(uint16_t));
  std::memcpy(list + have, functionIds, count * sizeof(uint16_t));
  if (context->refreshList) GlobalFree(context->refreshList);
  context->refreshList = list;
  return 1;
}

int32_t ctl_ResetItemsHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra, const uint16_t* functionIds) {
  if (!context || !record || message != WM_COMMAND) return 0;
  if (!context->canChange) return ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
  SetFocus(ctl::ControlOf(context, record));
  SheetState* state = dlg_GetSheetState(context->window);
  bool all = state != nullptr;
  for (const uint16_t* id = functionIds; all && id && *id; ++id)
    all = ddm_ApplyDefault(state->model, context->settings, *id, context->device) == 1;
  if (!all) return 1;
  dlg_QueueRefresh(context, 1, nullptr, record);
  return 0;
}
