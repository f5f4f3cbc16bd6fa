// The summary label of the main pages.
#include "ui/sheet/summary_label.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "core/message_format.h"
#include "core/module_state.h"
#include "core/paper_list.h"
#include "core/text_convert.h"
#include "ui/sheet/ansi_text.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/paper_metrics.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/tooltips.h"

namespace {

using WString = std::basic_string<WCHAR>;

constexpr uint16_t kPaper = 8, kOutputPaper = 262, kSameAsPaper = 267;
constexpr UINT kIdsOutputJoiner = 9242, kIdsScale = 9243, kIdsLayout = 9244;

WString LoadPart(UINT id, int room) {
  WString s(static_cast<size_t>(room), 0);
  HMODULE resources = mod_GetResDll();
  const int n = resources ? LoadStringW(resources, id, &s[0], room) : 0;
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

// A value's display name with its bracket suffix taken off when the model has
// no paper list.
bool ShownName(MessageContext* context, uint16_t functionId, WString* out) {
  // The list is held for the lookup (the page's controls usually hold it already).
  OptionList* list = nullptr;
  if (opt_AcquireList(context->window, mod_GetResDll(), context->model, functionId, nullptr, &list) != 0)
    return false;
  const WCHAR* name = nullptr;
  const bool named = opt_GetValueName(dlg_GetSheetContext(context->window), functionId, &name) && name;
  WString text = named ? name : TEXT("");
  opt_ReleaseList(context->window, functionId);
  if (!named) return false;
  if (!paper_HasList(context->model)) {
    text.push_back(0);
    uiu_StripBracketSuffix(&text[0], 1);
    text.resize(static_cast<size_t>(lstrlenW(text.c_str())));
  }
  *out = text;
  return true;
}

bool IsNotify(UINT message, LPARAM lParam, int code) {
  return message == WM_NOTIFY && lParam && static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->code) == code;
}

}  // namespace

int sum_GetScalePercent(MessageContext* context, int32_t* percent) {
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  if (!context || !dlg_GetSettings(context, &settings, &device)) return 0;
  return sum_ComputeScalePercent(context->model, settings, device, percent);
}

int sum_BuildSummaryText(MessageContext* context, WCHAR* text, int capacity) {
  if (!context || !text || capacity < 1) return 0;
  text[0] = 0;
  SettingsBuffer* settings = nullptr;
  DeviceBuffer* device = nullptr;
  WString summary;
  if (!dlg_GetSettings(context, &settings, &device) || !ShownName(context, kPaper, &summary)) return 0;
  int32_t output = 0, layout = 0, multi = 0;
  if (!ddm_GetIntValue(kOutputPaper, settings, device, &output) || !ddm_GetIntValue(295, settings, device, &layout) ||
      !ddm_GetIntValue(321, settings, device, &multi))
    return 0;
  if (output != kSameAsPaper) {
    WString outputName;
    if (ShownName(context, kOutputPaper, &outputName)) summary += LoadPart(kIdsOutputJoiner, 8) + outputName;
  }
  int32_t percent = 0;
  if (layout != 1 || multi == 2) {
    summary += LoadPart(kIdsLayout, 16);
  } else if (sum_GetScalePercent(context, &percent)) {
    const WString format = LoadPart(kIdsScale, 16);
    WCHAR scale[64] = {};
    mod_FormatPositional(scale, 64, format.c_str(), static_cast<int>(percent));
    summary += scale;
  }
  lstrcpynW(text, summary.c_str(), capacity);
  return 1;
}

int32_t sum_SummaryLabelHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  SheetState* state = dlg_GetSheetState(context->window);
  const bool otherProduct = context->model && ddd_IsProductKind3Or4(context->model->main);
  if (otherProduct) {
    if (message == WM_INITDIALOG) ShowWindow(GetDlgItem(context->window, record->controlId), SW_HIDE);
    return 0;
  }
  int32_t result = 0;
  if (ControlHandler generic = dlg_GetDefaultHandler(context))
    result = generic(context, message, wParam, lParam, record, extra);
  HWND tip = state ? dlg_GetTooltipWindow(state, context->kind) : nullptr;
  const UINT_PTR tool = static_cast<UINT_PTR>(record->controlId);
  if (message == WM_INITDIALOG) {
    if (state) state->summaryText[0] = 0;
    lst_TooltipAddTool(context->window, tip, tool, TTF_SUBCLASS, TEXT(""));
  } else if (IsNotify(message, lParam, PSN_SETACTIVE) || message == UM_REFRESH_CONTROL) {
    WCHAR text[kSummaryChars];
    if (!sum_BuildSummaryText(context, text, kSummaryChars)) return result;
    HWND label = GetDlgItem(context->window, record->controlId);
    SetWindowTextW(label, text);
    RECT r{};
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, context->window, reinterpret_cast<POINT*>(&r), 2);
    lst_TooltipSetRect(context->window, tip, tool, TTF_SUBCLASS, &r);
    // The tool shows what the sheet kept; a text too long for the sheet to
    // keep is shown as the label has it, never the summary before it.
    WCHAR* stored = nullptr;
    int count = 0;
    const char* kept = dlg_SetSummaryText(state, text) ? dlg_GetSummaryText(state) : nullptr;
    if (kept && txt_ConvertToWide(kept, &stored, &count, 0)) {
      lst_TooltipSetText(context->window, tip, tool, TTF_SUBCLASS, stored);
      GlobalFree(stored);
    } else {
      lst_TooltipSetText(context->window, tip, tool, TTF_SUBCLASS, text);
    }
  }
  return result;
}
