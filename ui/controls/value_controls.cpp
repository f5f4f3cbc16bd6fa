// Numbers set by position: the up-down control beside a number edit, the
// trackbar and the scroll bar, each with its setting's range and its
// position handed to the item change.
#include <commctrl.h>
#include <prsht.h>

#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"

namespace {

bool ShownState(HWND window, const ControlRecord* record) {
  int16_t state = DISP_SHOW;
  int32_t detail = 0;
  return !dlg_GetCurrentItemState(window, record, &state, &detail) ||
         (state != DISP_DIMOUT && state != DISP_HIDE);
}

// The record's range in display form.
bool DisplayRange(MessageContext* context, const ControlRecord* record, int32_t convert, const NumberEditInfo* info,
                  int32_t* min, int32_t* max) {
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!item || !dlg_GetItemRange(context, record, min, max)) return false;
  return ctl_ToDisplay(context->window, item->functionId, item->type, convert, *min, min, info) &&
         ctl_ToDisplay(context->window, item->functionId, item->type, convert, *max, max, info);
}

// Applies a display-form number to the record's item. The item change's answer.
int ApplyNumber(MessageContext* context, const ControlRecord* record, int32_t convert, const NumberEditInfo* info,
                int32_t display) {
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!item || item->type == DDMTYPE_STRING) return CHANGE_FAILED;
  int32_t stored = 0;
  uint8_t cell[8] = {};
  if (!ctl_ToStored(context->window, item->functionId, item->type, convert, display, &stored, info) ||
      !ddm_StoreByType(cell, item->type, static_cast<uint32_t>(stored)))
    return CHANGE_FAILED;
  return ctl::ApplyChange(context, record, item, item->type, cell);
}

// ---- up-down ----

const ControlRecord* PartnerEdit(MessageContext* context, const ControlRecord* record) {
  return dlg_FindPartnerControl(context, context->window, record, CTL_EDIT);
}

void SetSpinPosition(MessageContext* context, const ControlRecord* record, int32_t convert,
                     const NumberEditInfo* info) {
  HWND control = ctl::ControlOf(context, record);
  int32_t value = 0;
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (control && item &&
      ctl_ToDisplay(context->window, item->functionId, item->type, convert, ctl::CellNumber(item->cell, item->type),
                    &value, info))
    SendMessageW(control, UDM_SETPOS, 0, MAKELONG(static_cast<short>(value), 0));
}

int32_t Step(MessageContext* context, const ControlRecord* record, int32_t convert, WPARAM wParam) {
  if (LOWORD(wParam) != SB_THUMBPOSITION) return 0;
  const ControlRecord* partner = PartnerEdit(context, record);
  HWND edit = partner ? ctl::ControlOf(context, partner) : nullptr;
  if (edit && (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY)) return 0;
  const NumberEditInfo* info = partner ? ctl_GetEditInfo(partner) : nullptr;
  NumberEditScratch* scratch = partner ? ctl_GetEditScratch(context, partner) : nullptr;
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  int32_t min = 0, max = 0, stored = 0;
  if (!item || item->type == DDMTYPE_STRING || !DisplayRange(context, record, convert, info, &min, &max) ||
      !ctl_ToDisplay(context->window, item->functionId, item->type, convert, ctl::CellNumber(item->cell, item->type),
                     &stored, info))
    return 0;
  int32_t typed = 0;
  bool typedValid = false;
  if (partner && info && !(info->flags & EDIT_LIVE_COMMIT) && (info->flags & EDIT_NUMERIC)) {
    WCHAR* text = nullptr;
    const int read = ctl_ReadNumberEdit(context, partner, &typed, &text, info, 1);
    typedValid = read == EDIT_READ_VALID && typed >= min && typed <= max;
    const bool typedSomething = edit && GetWindowTextLengthW(edit) > 0;
    if (text) GlobalFree(text);
    // A number typed that the field cannot take is refused by its name and
    // range, as leaving the field refuses it, and the arrow does not step
    // from the last good value as if nothing had been typed.
    if (!typedValid && typedSomething && read != EDIT_READ_FAILED) {
      ctl_ValidateAndApply(context, WM_VSCROLL, partner, info, info->validation & EDIT_CHECK_ON_KILLFOCUS);
      SetSpinPosition(context, record, convert, info);
      return 0;
    }
  }
  if (scratch) scratch->busy = 1;
  int32_t next = 0;
  const int32_t position = static_cast<short>(HIWORD(wParam));
  bool changed = ctl_ComputeSpinValue(position, stored, typedValid, typed, min, max, &next) != 0;
  // The edit's own check sees the value stepped to, and the value it
  // stands for (which it may have moved) is the one stored.
  uint8_t cell[8] = {};
  const bool checked = changed && info && info->callback;
  if (checked) {
    int32_t storedNext = 0;
    changed = ctl_ToStored(context->window, item->functionId, item->type, convert, next, &storedNext, info) &&
              ddm_StoreByType(cell, item->type, static_cast<uint32_t>(storedNext)) &&
              info->callback(context, WM_VSCROLL, partner, info, cell, info->flags) == EDIT_CALLBACK_ACCEPT;
  }
  const int answer = !changed  ? CHANGE_REFUSED
                     : checked ? ctl::ApplyChange(context, record, item, item->type, cell)
                               : ApplyNumber(context, record, convert, info, next);
  if (answer != CHANGE_ACCEPTED) {
    SetSpinPosition(context, record, convert, info);
    if (partner && info) ctl_ShowNumberEdit(context, partner, info);
  }
  if (scratch) scratch->busy = 0;
  return 0;
}

// ---- scroll bar ----

int32_t Scroll(MessageContext* context, const ControlRecord* record, const ScrollBarInfo* info, WPARAM wParam) {
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  int32_t min = 0, max = 0;
  if (!item || item->type == DDMTYPE_STRING || !dlg_GetItemRange(context, record, &min, &max)) return 0;
  const int32_t current = ctl::CellNumber(item->cell, item->type);
  const bool maxAtBottom = info && info->direction == SCROLL_MAX_AT_BOTTOM;
  const int32_t page = info ? info->pageStep : 1;
  const int32_t up = maxAtBottom ? -1 : 1;  // what "up" does to the value
  int32_t next = current;
  switch (LOWORD(wParam)) {
    case SB_TOP: next = maxAtBottom ? min : max; break;
    case SB_BOTTOM: next = maxAtBottom ? max : min; break;
    case SB_LINEUP: next = current + up; break;
    case SB_LINEDOWN: next = current - up; break;
    case SB_PAGEUP: next = current + up * page; break;
    case SB_PAGEDOWN: next = current - up * page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = static_cast<short>(HIWORD(wParam)) + (min < 0 ? min : 0);
      break;
    default:
      return 0;
  }
  if (next < min) next = min;
  if (next > max) next = max;
  uint8_t cell[8] = {};
  if (!ddm_StoreByType(cell, item->type, static_cast<uint32_t>(next))) return 0;
  ctl::ApplyChange(context, record, item, item->type, cell);
  return 0;
}

void SetScrollPosition(MessageContext* context, const ControlRecord* record) {
  HWND control = ctl::ControlOf(context, record);
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  int32_t min = 0, max = 0;
  if (!control || !item || item->type == DDMTYPE_STRING || !dlg_GetItemRange(context, record, &min, &max)) return;
  if (!ShownState(context->window, record)) return;
  SetScrollPos(control, SB_CTL, ctl::CellNumber(item->cell, item->type) - (min < 0 ? min : 0), TRUE);
}

// ---- trackbar ----

// The thumb stands at the setting's value whatever its state: a trackbar
// greyed by another control's choice still shows the level its edit shows.
void SetTrackPosition(MessageContext* context, const ControlRecord* record, int32_t convert) {
  HWND control = ctl::ControlOf(context, record);
  int32_t value = 0;
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!control || !item || item->type == DDMTYPE_STRING) return;
  if (ctl_ToDisplay(context->window, item->functionId, item->type, convert, ctl::CellNumber(item->cell, item->type),
                    &value, nullptr))
    SendMessageW(control, TBM_SETPOS, TRUE, value);
}

}  // namespace

int ctl_ComputeSpinValue(int32_t position, int32_t stored, int typedValid, int32_t typed, int32_t min, int32_t max,
                         int32_t* out) {
  if (!out) return 0;
  const bool typedDiffers = typedValid && typed != stored;
  if (position == stored) {
    if (!typedDiffers) return 0;
    // The control stood at its end and could not move: the step goes on from the typed value.
    if (stored <= min) --position;
    else if (stored >= max) ++position;
  }
  int64_t next = static_cast<int64_t>(typedValid ? typed : stored) + position - stored;
  if (next < min) next = min;
  if (next > max) next = max;
  *out = static_cast<int32_t>(next);
  return 1;
}

int ctl_CopyIntValue(const ItemValue* cell, int32_t number, ItemValue* copy) {
  if (!cell || !copy || cell->type != DDMTYPE_SHORT) return 0;
  *copy = *cell;
  std::memset(copy->cell, 0, sizeof copy->cell);
  const int16_t v = static_cast<int16_t>(number);
  std::memcpy(copy->cell, &v, sizeof v);
  return 1;
}

int32_t ctl_SpinHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* info = static_cast<const UpDownInfo*>(extra);
  const int32_t convert = info ? info->convert : 0;
  const ControlRecord* partner = PartnerEdit(context, record);
  const NumberEditInfo* editInfo = partner ? ctl_GetEditInfo(partner) : nullptr;
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    HWND control = ctl::ControlOf(context, record);
    int32_t min = 0, max = 0;
    if (control && DisplayRange(context, record, convert, editInfo, &min, &max))
      SendMessageW(control, UDM_SETRANGE, 0, MAKELONG(static_cast<short>(max), static_cast<short>(min)));
    SetSpinPosition(context, record, convert, editInfo);
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
    return 0;
  }
  if (message == WM_VSCROLL || message == WM_HSCROLL) return Step(context, record, convert, wParam);
  if (message == UM_REFRESH_CONTROL) {
    // The range too: a unit switched (millimetres, inches) shows the lengths
    // in other numbers, which the up-down steps from.
    HWND control = ctl::ControlOf(context, record);
    int32_t min = 0, max = 0;
    if (control && DisplayRange(context, record, convert, editInfo, &min, &max))
      SendMessageW(control, UDM_SETRANGE, 0, MAKELONG(static_cast<short>(max), static_cast<short>(min)));
    SetSpinPosition(context, record, convert, editInfo);
    // The up-down follows its setting's state as its edit does on a refresh:
    // a setting greyed or freed by another control's change greys or frees both.
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
  }
  return 0;
}

int32_t ctl_TrackbarHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* info = static_cast<const TrackbarInfo*>(extra);
  const int32_t convert = info ? static_cast<int32_t>(info->convert) : 0;
  HWND control = ctl::ControlOf(context, record);
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    int32_t min = 0, max = 0;
    if (control && DisplayRange(context, record, convert, nullptr, &min, &max)) {
      SendMessageW(control, TBM_SETRANGE, TRUE, MAKELONG(static_cast<short>(min), static_cast<short>(max)));
      SendMessageW(control, TBM_SETPAGESIZE, 0, info ? info->pageSize : 0);
      if (info && info->ticFrequency) SendMessageW(control, TBM_SETTICFREQ, info->ticFrequency, 0);
    }
    SetTrackPosition(context, record, convert);
    // The trackbar follows its setting's state as the edit above it does: a
    // setting greyed by another control's choice greys both.
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
    return 0;
  }
  if (message == UM_REFRESH_CONTROL) {
    SetTrackPosition(context, record, convert);
    int16_t state = DISP_SHOW;
    ctl_RefreshControlState(context->window, record, &state);
    return 0;
  }
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    switch (LOWORD(wParam)) {
      case TB_LINEUP: case TB_LINEDOWN: case TB_THUMBPOSITION: case TB_THUMBTRACK: case TB_ENDTRACK: {
        if (!control) return 0;
        const int32_t position = static_cast<int32_t>(SendMessageW(control, TBM_GETPOS, 0, 0));
        if (ApplyNumber(context, record, convert, nullptr, position) == CHANGE_REFUSED)
          SetTrackPosition(context, record, convert);
        return 0;
      }
    }
    return 1;
  }
  return 0;
}

int32_t ctl_ScrollBarHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* info = static_cast<const ScrollBarInfo*>(extra);
  if (ctl::IsNotify(message, lParam, PSN_SETACTIVE)) {
    HWND control = ctl::ControlOf(context, record);
    int32_t min = 0, max = 0;
    if (control && dlg_GetItemRange(context, record, &min, &max)) {
      // A negative minimum moves the range to start at 0.
      const int32_t shift = min < 0 ? min : 0;
      SetScrollRange(control, SB_CTL, min - shift, max - shift, FALSE);
    }
    SetScrollPosition(context, record);
    return 0;
  }
  // The thumb follows the value the page shows after a change.
  if (message == UM_REFRESH_CONTROL) {
    SetScrollPosition(context, record);
    return 0;
  }
  if (message == WM_HSCROLL || message == WM_VSCROLL) return Scroll(context, record, info, wParam);
  return 0;
}
