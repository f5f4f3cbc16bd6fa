// Radio buttons, check boxes, push buttons and group boxes bound to
// settings, and the static texts that show a value, a fixed string or a
// file name.
#include <prsht.h>

#include "core/constraint_engine.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"

namespace {

constexpr int kValueTextChars = 257;

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

// The current option's name.
const WCHAR* CurrentOptionName(HWND window, const ControlRecord* record) {
  const OptionList* list = opt_GetCurrentList(window, record);
  const int32_t i = dlg_GetCurrentOptionIndex(window, record);
  if (!list || !list->entries || i < 0 || i >= list->count) return nullptr;
  return list->entries[i].name;
}

// One button of a group: selected when it stands for the current option,
// in the state of its item raised to its option's own outcome.
void ShowRadio(MessageContext* context, const ControlRecord* record, const RadioGroupInfo* group, int32_t i,
               int32_t current, int16_t itemState) {
  HWND window = context->window;
  const int32_t id = group->ids[i];
  CheckDlgButton(window, id, i == current ? BST_CHECKED : BST_UNCHECKED);
  const ItemValue* item = dlg_GetCurrentItemValue(window, record);
  const OptionList* list = opt_GetCurrentList(window, record);
  SheetState* state = dlg_GetSheetState(window);
  ConflictSet* set = item ? dlg_GetOptionStatus(window, item->functionId, i) : nullptr;
  const void* value = ctl::OptionValue(list, i);
  int16_t shown = itemState;
  if (set && value && state &&
      cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, context->settings, context->device, nullptr,
                         item->functionId, static_cast<uint16_t>(list->valueType), value, set, nullptr, 2) == CST_OK)
    cst_RaiseOutcome(&shown, set->outcome);
  ctl_SetWindowState(GetDlgItem(window, id), shown);
}

int32_t ShowRadios(MessageContext* context, const ControlRecord* record, const RadioGroupInfo* group, bool all) {
  if (!group || !group->ids) return 0;
  int16_t itemState = DISP_SHOW;
  int32_t detail = 0;
  if (!dlg_GetCurrentItemState(context->window, record, &itemState, &detail)) return 0;
  const int32_t current = dlg_GetCurrentOptionIndex(context->window, record);
  int32_t own = -1;
  for (int32_t i = 0; i < group->count; ++i)
    if (group->ids[i] == record->controlId) own = i;
  if (own < 0) return 0;
  for (int32_t i = 0; i < group->count; ++i)
    if (all || i == own) ShowRadio(context, record, group, i, current, itemState);
  return 0;
}

// Applies option `option` of the current item. The item change's answer.
int ApplyOption(MessageContext* context, const ControlRecord* record, int32_t option) {
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  const void* value = ctl::OptionValue(list, option);
  if (!item || !value) return CHANGE_FAILED;
  return ctl::ApplyChange(context, record, item, static_cast<uint16_t>(list->valueType), value);
}

void ShowCheckBox(MessageContext* context, const ControlRecord* record) {
  CheckDlgButton(context->window, record->controlId,
                 dlg_GetCurrentOptionIndex(context->window, record) == 0 ? BST_CHECKED : BST_UNCHECKED);
  int16_t state = DISP_SHOW;
  ctl_RefreshControlState(context->window, record, &state);
}

// The state of a button or group: its pseudo item's outcome.
void ShowPseudoItem(MessageContext* context, const ControlRecord* record) {
  int16_t state = DISP_SHOW;
  if (ctl_PseudoItemState(context, record, &state)) ctl_SetWindowState(ctl::ControlOf(context, record), state);
}

}  // namespace

int ctl_PseudoItemState(MessageContext* context, const ControlRecord* record, int16_t* state) {
  if (!context || !record || !state) return 0;
  const uint16_t id = dlg_GetCurrentItemId(context->window, record);
  SheetState* sheet = dlg_GetSheetState(context->window);
  if (!id || !sheet) return 0;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return 0;
  int ok = 0;
  if (cst_EvaluateChange(CST_MODE_ALL, sheet->printer, sheet->model, context->settings, context->device, nullptr, id,
                         0, nullptr, set, nullptr, 1) == CST_OK) {
    int16_t outcome = set->outcome;
    if (!context->canChange && outcome != DISP_SHOW && outcome != DISP_HIDE) outcome = DISP_DIMOUT;
    *state = outcome;
    ok = 1;
  }
  cst_FreeConflictSet(set);
  return ok;
}

int32_t ctl_RadioHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* group = static_cast<const RadioGroupInfo*>(extra);
  if (IsStateMessage(message, lParam)) return ShowRadios(context, record, group, false);
  if (message != WM_COMMAND || !group || !group->ids) return 0;
  const int32_t clicked = LOWORD(wParam);
  if (IsDlgButtonChecked(context->window, clicked) != BST_CHECKED) return 0;
  for (int32_t i = 0; i < group->count; ++i) {
    if (group->ids[i] != clicked) continue;
    if (ApplyOption(context, record, i) == CHANGE_REFUSED) ShowRadios(context, record, group, true);
    break;
  }
  return 0;
}

int32_t ctl_CheckBoxHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam)) {
    ShowCheckBox(context, record);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  if (HIWORD(wParam) != BN_CLICKED) return 1;
  const bool ticked = IsDlgButtonChecked(context->window, record->controlId) == BST_CHECKED;
  const int answer = ApplyOption(context, record, ticked ? 0 : 1);
  if (answer == CHANGE_REFUSED) ShowCheckBox(context, record);
  return answer == CHANGE_FAILED ? 1 : 0;
}

int32_t ctl_PushButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND)
    return ctl_RunButtonAction(context, message, wParam, lParam, record, static_cast<const ButtonAction*>(extra));
  if (IsStateMessage(message, lParam)) ShowPseudoItem(context, record);
  return 0;
}

int32_t ctl_ButtonPageHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  return ctl_PushButtonHandler(context, message, wParam, lParam, record, extra);
}

int32_t dlg_ReturnZero(MessageContext*, UINT, WPARAM, LPARAM, const ControlRecord*, const void*) { return 0; }

int32_t ctl_GroupHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                         const ControlRecord* record, const void* extra) {
  (void)wParam, (void)extra;
  if (context && record && IsStateMessage(message, lParam)) ShowPseudoItem(context, record);
  return 0;
}

int32_t ctl_ValueTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  (void)wParam;
  const auto* info = static_cast<const ValueTextInfo*>(extra);
  if (!context || !record || !info || !IsStateMessage(message, lParam)) return 0;
  HWND control = ctl::ControlOf(context, record);
  switch (info->mode) {
    case VALUE_TEXT_OPTION: {
      const WCHAR* name = CurrentOptionName(context->window, record);
      SetWindowTextW(control, name ? name : TEXT(""));
      break;
    }
    case VALUE_TEXT_STRING: {
      if (static_cast<int64_t>(info->stringId) > 0) {
        WCHAR text[kValueTextChars] = {};
        LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(info->stringId), text, kValueTextChars);
        SetWindowTextW(control, text);
      }
      break;
    }
    case VALUE_TEXT_STATE_ONLY:
      break;
    default:
      return 0;
  }
  int16_t state = DISP_SHOW;
  ctl_RefreshControlState(context->window, record, &state);
  return 0;
}

int32_t ctl_ScrollingTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                 const ControlRecord* record, const void* extra) {
  const int32_t result = ctl_ValueTextHandler(context, message, wParam, lParam, record, extra);
  if (!context || !record || !IsStateMessage(message, lParam)) return result;
  HWND control = ctl::ControlOf(context, record);
  if (!control) return result;
  ShowScrollBar(control, SB_VERT, TRUE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  if (GetScrollInfo(control, SB_VERT, &info) && info.nMax < static_cast<int>(info.nPage))
    ShowScrollBar(control, SB_VERT, FALSE);
  return result;
}

int32_t ctl_FileNameTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  (void)wParam;
  if (!context || !record || !IsStateMessage(message, lParam)) return 0;
  const auto* follow = static_cast<const int32_t*>(extra);
  if (follow && *follow != ID_NONE &&
      !dlg_FollowControlItem(context->window, context, record, context->page, *follow))
    return 0;
  const OptionList* list = opt_GetCurrentList(context->window, record);
  const WCHAR* name = list && list->kind == OPT_KIND_TEXT_LENGTH
                          ? (list->count > 0 && list->entries ? list->entries[0].name : nullptr)
                          : CurrentOptionName(context->window, record);
  const WCHAR* cr = nullptr;
  for (const WCHAR* c = name; c && *c; ++c)
    if (*c == '\r') cr = c;
  SetWindowTextW(ctl::ControlOf(context, record), cr ? cr + 1 : TEXT(""));
  int16_t state = DISP_SHOW;
  ctl_RefreshControlState(context->window, record, &state);
  return 0;
}
