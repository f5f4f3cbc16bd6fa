// Lengths on the pages: stored in tenths of a millimetre, shown in
// millimetres or hundredths of an inch by the page's unit, which two radio
// buttons switch; the stored and displayed forms of numbers; unit texts and
// range labels.
#include <prsht.h>

#include <climits>

#include "core/display_units.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/labels.h"

namespace {

enum : UINT { kUnitMillimetres = 460, kUnitInches = 461 };
constexpr int kLabelSuffix = 466;
constexpr int kRangeChars = 128;
constexpr uint32_t kRoundedInchRanges = 0xFFFF0023;  // inch values with one decimal

// Items whose stored form is a whole 32-bit value for the display conversion.
bool WideConverted(uint16_t id) { return (id >= 392 && id <= 403) || id == 1856; }
// Lengths converted over the whole 32-bit value; the others over the low 16 bits.
bool WideLength(uint16_t id) { return id == 460 || id == 461; }

bool InInches(HWND window) {
  const SheetState* state = dlg_GetSheetState(window);
  return state && state->unit == 1;
}

// The display conversion of a value (direction UNIT_TO_*). 1, 0 when refused.
// A number beyond what a 16-bit setting holds, kept beyond its range rather
// than cut to its low 16 bits (65540 would become 4).
int32_t Beyond(int32_t v) { return v < 0 ? INT32_MIN : INT32_MAX; }
bool FitsShort(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

int ConvertForDisplay(int direction, uint16_t id, uint16_t type, int32_t in, int32_t* out) {
  if (!WideConverted(id) && !FitsShort(in)) return *out = Beyond(in), 1;
  int32_t converted = 0;
  const int r = uiu_ConvertItemValue(direction, id, type, &in, &converted);
  if (r < 0) return 0;
  if (r == 0) return *out = in, 1;
  *out = WideConverted(id) ? converted : static_cast<int16_t>(converted & 0xFFFF);
  return 1;
}

bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || ctl::IsNotify(message, lParam, PSN_SETACTIVE);
}

}  // namespace

int ctl_ConvertLengthValue(HWND window, int direction, uint16_t functionId, uint16_t valueType, int32_t value,
                           int32_t* out, const NumberEditInfo* info) {
  (void)valueType;
  int decimals = 0;
  if (!out || !uiu_GetItemDecimals(functionId, 0, &decimals)) return 0;
  if (info && !(info->flags & EDIT_LENGTH)) return 0;
  *out = value;
  if (!InInches(window)) return 1;
  if (!WideLength(functionId) && !FitsShort(value)) return *out = Beyond(value), 1;
  const int32_t converted =
      direction == LENGTH_TO_DISPLAY ? uiu_ToDisplayLength(value, functionId) : uiu_ToStoredLength(value);
  *out = WideLength(functionId) || FitsShort(converted) ? converted : Beyond(converted);
  return 1;
}

namespace {

// The display conversion, then the page's unit for a length, in one direction.
int Convert(HWND window, int toDisplay, uint16_t functionId, uint16_t valueType, int32_t convert, int32_t in,
            int32_t* out, const NumberEditInfo* info) {
  if (!out) return 0;
  int32_t v = in;
  if (convert && !ConvertForDisplay(toDisplay ? UNIT_TO_DISPLAY : UNIT_TO_STORED, functionId, valueType, v, &v))
    return 0;
  if (v == INT32_MAX || v == INT32_MIN) return *out = v, 1;
  ctl_ConvertLengthValue(window, toDisplay ? LENGTH_TO_DISPLAY : LENGTH_TO_STORED, functionId, valueType, v, &v, info);
  *out = v;
  return 1;
}

}  // namespace

int ctl_ToDisplay(HWND window, uint16_t functionId, uint16_t valueType, int32_t convert, int32_t stored,
                  int32_t* display, const NumberEditInfo* info) {
  return Convert(window, 1, functionId, valueType, convert, stored, display, info);
}

int ctl_ToStored(HWND window, uint16_t functionId, uint16_t valueType, int32_t convert, int32_t display,
                 int32_t* stored, const NumberEditInfo* info) {
  return Convert(window, 0, functionId, valueType, convert, display, stored, info);
}

int32_t ctl_KeepInchValue(HWND window, uint16_t functionId, uint16_t valueType, int32_t typed, int32_t value,
                          int32_t current, int32_t min, int32_t max, const NumberEditInfo* info) {
  if (!InInches(window) || !info || !(info->flags & EDIT_LENGTH)) return value;
  const int32_t convert = info->format ? static_cast<int32_t>(info->format->convert) : 0;
  int32_t shown = 0, low = 0, high = 0;
  if (ctl_ToDisplay(window, functionId, valueType, convert, current, &shown, info) && typed == shown) return current;
  if (min <= max && ctl_ToDisplay(window, functionId, valueType, convert, min, &low, info) &&
      ctl_ToDisplay(window, functionId, valueType, convert, max, &high, info) && typed >= low && typed <= high) {
    if (value < min) return min;
    if (value > max) return max;
  }
  return value;
}

int ctl_GetDisplayValue(HWND window, const ControlRecord* record, int32_t convert, int32_t* value) {
  const ItemValue* item = dlg_GetCurrentItemValue(window, record);
  if (!item || !value || item->type == DDMTYPE_STRING) return 0;
  return ctl_ToDisplay(window, item->functionId, item->type, convert, ctl::CellNumber(item->cell, item->type), value,
                       ctl_GetEditInfo(record));
}

int ctl_FormatValueRange(HWND window, uint16_t functionId, int32_t min, int32_t max, int unit, int* decimals,
                         WCHAR* text, int capacity) {
  if (!decimals || !text || capacity < 1) return 0;
  int d = 0;
  const bool length = uiu_GetItemDecimals(functionId, unit, &d) != 0;
  if (unit == 1) {
    min = uiu_ToDisplayLength(min, functionId);
    max = uiu_ToDisplayLength(max, functionId);
    if (length && uiu_HasDriverFeature(dlg_GetSheetState(window), kRoundedInchRanges)) {
      min = (min + 5) / 10 * 10;
      max = (max + 5) / 10 * 10;
    }
  }
  *decimals = length ? d : 0;
  // A number that is no length is named in its own unit, when it has one.
  HMODULE resources = dlg_GetResourceModule();
  if (!uiu_FormatRangeText(resources, min, max, *decimals, length ? unit : -1, text, capacity)) return 0;
  if (!length) uiu_AppendItemUnit(resources, functionId, 0, text, capacity);
  return 1;
}

int ctl_SetUnitTexts(HWND window, int unit, const int32_t* ids) {
  if (!window || !ids) return 0;
  WCHAR text[32] = {};
  if (!LoadStringW(dlg_GetResourceModule(), unit == 1 ? kUnitInches : kUnitMillimetres, text, 32)) return 0;
  for (const int32_t* id = ids; *id; ++id) SetDlgItemTextW(window, *id, text);
  return 1;
}

int32_t ctl_UnitTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam)) {
    const int32_t ids[2] = {record->controlId, 0};
    ctl_SetUnitTexts(context->window, InInches(context->window) ? 1 : 0, ids);
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

int32_t ctl_UnitRadioHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  // The generic radio handling reads its extra as a radio group: a unit
  // radio's extra is not one, so it gets none.
  const int32_t result = ctl::ChainDefault(context, message, wParam, lParam, record, nullptr);
  const auto* info = static_cast<const UnitRadioInfo*>(extra);
  SheetState* state = dlg_GetSheetState(context->window);
  if (!info || !state) return result;
  if (IsStateMessage(message, lParam)) {
    CheckRadioButton(context->window, info->firstId, info->lastId, state->unit == 1 ? info->lastId : info->firstId);
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    dlg_SetUnit(state, static_cast<int32_t>(LOWORD(wParam)) == info->inchId ? 1 : 0);
    dlg_QueueRefresh(context, 1, nullptr, record);
  }
  return result;
}

int ctl_FormatItemRange(MessageContext* context, const ControlRecord* record, int index, WCHAR* text, int capacity) {
  if (!context || !record || !text || capacity < 1 || index < 0 || index >= record->tagCount) return 0;
  text[0] = 0;
  const uint16_t id = TagFunctionId(record->tags[index]);
  const ItemValue* item = dlg_GetItemValue(context, record, index);
  int32_t min = 0, max = 0;
  int decimals = 0, d = 0;
  const int unit = InInches(context->window) && uiu_GetItemDecimals(id, 1, &d) ? 1 : 0;
  const uint16_t type = item ? item->type : static_cast<uint16_t>(DDMTYPE_SHORT);
  return dlg_GetItemRange(context, record, &min, &max) && ConvertForDisplay(UNIT_TO_DISPLAY, id, type, min, &min) &&
         ConvertForDisplay(UNIT_TO_DISPLAY, id, type, max, &max) &&
         ctl_FormatValueRange(context->window, id, min, max, unit, &decimals, text, capacity);
}

int32_t ctl_RangeLabelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam) && record->tagCount > 0) {
    const uint16_t id = TagFunctionId(record->tags[0]);
    WCHAR range[kRangeChars];
    WCHAR middle[kRangeChars + 4];
    WCHAR label[kLabelChars];
    if (ctl_FormatItemRange(context, record, 0, range, kRangeChars)) {
      wsprintfW(middle, TEXT(" (%s)"), range);  // "Gutter Width (0 - 30 mm):"
      if (uiu_ComposeItemLabel(context->window, label, id, record->labelStringId, kLabelSuffix, middle))
        SetDlgItemTextW(context->window, record->controlId, label);
    }
  }
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}
