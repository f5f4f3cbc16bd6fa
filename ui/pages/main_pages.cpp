// The first two tabs of the document sheet and the handlers they share with
// the paper and finishing dialogs: page 2's control table, the page
// procedures of both tabs, and the handlers that do more than the generic
// controls (buttons that open a dialog by themselves or skip the page's
// validation, the paper source's confirmations, the copies and scale edits,
// the summary texts and the logo). Everything else is the framework's.
#include "ui/pages/main_pages.h"

#include <commctrl.h>
#include <prsht.h>

#include <iterator>

#include "core/conflict_messages.h"
#include "core/display_units.h"
#include "core/item_engine.h"
#include "core/keyed_list.h"
#include "core/module_state.h"
#include "core/option_list.h"
#include "core/paper_checks.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/control_records.h"
#include "ui/controls/icon_strip.h"
#include "ui/controls/illustrations.h"
#include "ui/controls/owner_drawn.h"
#include "ui/controls/picture_controls.h"
#include "ui/pages/page_tables.h"
#include "ui/pages/paper_summaries.h"
#include "ui/pages/sheet_pages.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/summary_label.h"
#include "ui/sheet/window_services.h"

namespace {

// Driver features the pages ask about.
constexpr uint32_t kFeatureSkipValidation = static_cast<uint32_t>(-65490);

// Settings and values the handlers react to.
constexpr uint16_t kPaperSize = 8, kOutputPaper = 262, kScalePercent = 263, kPaperSource = 265;
constexpr uint16_t kStaple = 320, kPunch = 341, kJobType = 334, kManualScaling = 1281;
constexpr int32_t kCustomPaper = 256, kStoredJobType = 5;
constexpr int32_t kManualScale = 100;
constexpr int32_t kCustomSizeButton = 1816, kManualScalingCheck = 1184, kFinishingButton = 3859;
constexpr int32_t kLayoutSummaryLabel = 3857, kPrinterPicture = 1187;
constexpr int kMessageChars = 512;
constexpr uint16_t kPosterSize = 296;
constexpr UINT kPosterScaleText = 7644;  // "%1s must be within %2s - %3s % for %4s: %5s on this paper."

bool IsNotify(UINT message, LPARAM lParam, int code) { return ctl::IsNotify(message, lParam, code); }
bool IsStateMessage(UINT message, LPARAM lParam) {
  return message == UM_REFRESH_CONTROL || IsNotify(message, lParam, PSN_SETACTIVE);
}

int32_t Chain(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record,
              const void* extra) {
  return ctl::ChainDefault(context, message, wParam, lParam, record, extra);
}

// A setting of the context's working settings as a signed number; `fallback` when unreadable.
int32_t SettingOr(MessageContext* context, uint16_t functionId, int32_t fallback) {
  int32_t v = fallback;
  if (!context || !ddm_GetIntValue(functionId, context->settings, context->device, &v)) return fallback;
  return v;
}

// The window after `control` among its siblings that takes the focus by Tab.
void FocusNextTabStop(HWND control) {
  for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
    if (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP) {
      SetFocus(next);
      return;
    }
}

}  // namespace

// ---------------------------------------------------------------- page procedures

INT_PTR pg1_OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  if (mod_IsRtlUiLanguage()) {
    uiu_MirrorTabControls(window);
    if (HWND picture = GetDlgItem(window, kPrinterPicture))
      SetWindowLongW(picture, GWL_EXSTYLE, GetWindowLongW(picture, GWL_EXSTYLE) & ~0x400000L);
  }
  return pg2_OnInitDialog(window, message, wParam, lParam, page, call);
}

INT_PTR pg2_OnInitDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  const INT_PTR result = dlg_OnInitSheetPage(window, message, wParam, lParam, page, call);
  if (lst_IconStripCreate(window)) lst_IconStripAddTools(window);
  return result;
}

INT_PTR pg_OnSetActiveIcons(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int32_t page, PageCall* call) {
  if (IsNotify(message, lParam, PSN_SETACTIVE) && call && call->context) lst_IconStripUpdate(call->context, window);
  return dlg_OnSetActive(window, message, wParam, lParam, page, call);
}

namespace {
const HandlerOverride kPage1Overrides[] = {{pg1_OnInitDialog, SLOT_INITDIALOG}, {pg_OnSetActiveIcons, SLOT_SETACTIVE}};
const HandlerOverride kPage2Overrides[] = {{pg2_OnInitDialog, SLOT_INITDIALOG}, {pg_OnSetActiveIcons, SLOT_SETACTIVE}};
}  // namespace

INT_PTR CALLBACK pg1_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 1, PAGE_KIND_SHEET_TAB, kPage1Overrides,
                              static_cast<int>(std::size(kPage1Overrides)));
}

INT_PTR CALLBACK pg2_PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return dlg_RunPageProcedure(window, message, wParam, lParam, 2, PAGE_KIND_SHEET_TAB, kPage2Overrides,
                              static_cast<int>(std::size(kPage2Overrides)));
}

// ---------------------------------------------------------------- shared operations

void pg_SkipValidationOnCommand(SheetState* state) {
  if (state && uiu_HasDriverFeature(state, kFeatureSkipValidation)) dlg_SetSkipValidation(state, 1);
}

int pg_RebuildOptionList(MessageContext* context, uint16_t functionId) {
  if (!context) return 0;
  SheetState* state = dlg_GetSheetState(context->window);
  auto* cached = state ? static_cast<CachedList*>(uiu_ListFind(state->listCache, functionId, kAnySubkey)) : nullptr;
  if (!cached) return 0;
  const int32_t uses = cached->uses;
  // The entry and its list are freed by the last release: nothing read from
  // them before may be used after.
  for (int32_t i = 0; i < uses; ++i) opt_ReleaseList(context->window, functionId);
  int rebuilt = 1;
  for (int32_t i = 0; i < uses; ++i) {
    OptionList* list = nullptr;
    if (opt_AcquireList(context->window, dlg_GetResourceModule(), context->model, functionId, nullptr, &list) != 0)
      rebuilt = 0;
  }
  return rebuilt;
}

int pg_ConfirmSourceValue(MessageContext* context, const ControlRecord* record, uint16_t functionId, int32_t comboId,
                          int32_t value, int32_t messageId) {
  (void)record;
  if (!context) return 0;
  HWND window = context->window;
  const OptionList* list = opt_GetCachedList(dlg_GetSheetContext(window), functionId);
  if (!list || !list->entries) return 1;
  int32_t entry = -1;
  for (int32_t i = 0; i < list->count && entry < 0; ++i)
    if (ctl::CellNumber(list->entries[i].value, static_cast<uint16_t>(list->valueType)) == value) entry = i;
  if (entry < 0) return 1;
  // A source the list greys or hides cannot be set; one the rules put in
  // question (the bypass while the film tray takes A4 from the automatic
  // tray) is asked as the list asks it, below, after the button's question.
  int16_t shown = DISP_SHOW;
  if (!dlg_GetOptionDisplayState(window, functionId, entry, &shown) || shown == DISP_DIMOUT || shown == DISP_HIDE)
    return 1;
  int32_t current = 0;
  if (!ddm_GetIntValue(functionId, context->settings, context->device, &current)) return 0;
  if (current == value) return 1;

  // The list is the sheet's, shared with every window, which may rebuild it
  // while the question waits: nothing of it is read after the answer.
  const auto type = static_cast<uint16_t>(list->valueType);
  WCHAR* text = nullptr;
  uiu_FormatResourceString(nullptr, &text, kMessageChars, static_cast<UINT>(messageId),
                           list->caption ? list->caption : TEXT(""),
                           list->entries[entry].name ? list->entries[entry].name : TEXT(""));
  if (!text) return 0;
  const int answer = uiu_ShowSheetMessage(window, MB_YESNO | MB_ICONQUESTION, ID_NONE,
                                     text);
  GlobalFree(text);
  if (answer != IDYES) return 1;

  // The dialog the button opens next is part of this step: its Cancel puts
  // the source back (Yes, then Cancel, left the tray at the bypass).
  SheetContext* sheet = dlg_GetSheetContext(window);
  const bool kept = sheet && dlg_KeepBeforeChange(sheet, context->settings, context->device);
  uint8_t cell[8] = {};
  if (!ddm_StoreByType(cell, type, static_cast<uint64_t>(static_cast<uint32_t>(value)))) return 0;
  if (shown == DISP_SHOW) {
    if (kept) sheet->undoOnCancel = 1;
    if (ddm_SetValue(functionId, context->settings, context->device, type, ddm_ValueLength(cell, type, -1), cell) !=
        ITEM_OK)
      return 0;
  } else {
    // The rules name what is in the way and ask to change it, or say why
    // the source cannot be set: a No or a refusal keeps the source (the
    // button opened its dialog as if answered No, without a word).
    const ControlRecord* combo = dlg_FindControl(window, context->page, comboId);
    const ItemValue* item = combo ? dlg_GetCurrentItemValue(window, combo) : nullptr;
    if (!item || item->functionId != functionId) return 0;
    const int change = ctl::ApplyChange(context, combo, item, type, cell);
    if (change == CHANGE_FAILED) return 0;
    if (change != CHANGE_ACCEPTED) return 1;
    if (kept) sheet->undoOnCancel = 1;
  }
  // The combo lists the entries that are not hidden.
  int32_t position = 0;
  for (int32_t i = 0; i < entry; ++i) {
    int16_t state = DISP_SHOW;
    if (!dlg_GetOptionDisplayState(window, functionId, i, &state) || state != DISP_HIDE) ++position;
  }
  SendDlgItemMessageW(window, comboId, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  if (const ControlRecord* combo = dlg_FindControl(window, context->page, comboId))
    dlg_ReloadControlValues(context, combo);
  return 1;
}

int pg_DigitCount(int32_t maximum) {
  int digits = 1;
  for (int64_t v = maximum; v >= 10; v /= 10) ++digits;
  return digits;
}

int pg_ClampLogoSize(uint16_t width, uint16_t height, const RECT* client, int* outWidth, int* outHeight) {
  if (!client || !outWidth || !outHeight) return 0;
  const int64_t roomX = static_cast<int64_t>(client->right) - client->left;
  const int64_t roomY = static_cast<int64_t>(client->bottom) - client->top;
  if (roomX <= 0 || roomY <= 0) return 0;
  *outWidth = static_cast<int>(width && width < roomX ? width : roomX);
  *outHeight = static_cast<int>(height && height < roomY ? height : roomY);
  return 1;
}

// ---------------------------------------------------------------- buttons

int32_t pg_FinishingDialogButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                        const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == UM_REFRESH_CONTROL) {
    bool open = false;
    if (dlg_IsInRefreshList(context, kStaple)) {
      uint32_t staple = 0;
      open = ddm_GetUIntValue(kStaple, context->settings, context->device, &staple) && (staple == 9 || staple == 10);
    } else if (dlg_IsInRefreshList(context, kPunch)) {
      open = SettingOr(context, kPunch, 0) == 5;
    }
    if (open) {
      // Its Cancel undoes the pick that opened it.
      if (SheetContext* sheet = dlg_GetSheetContext(context->window)) sheet->undoOnCancel = 1;
      PostMessageW(context->window, WM_COMMAND, MAKEWPARAM(record->controlId, BN_CLICKED), 0);
    }
  } else if (message == WM_COMMAND) {
    pg_SkipValidationOnCommand(dlg_GetSheetState(context->window));
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg_SpecialPagesButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                     const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const auto* choices = static_cast<const ControlRecord*>(extra);
  if (!choices) return 0;
  SheetState* state = dlg_GetSheetState(context->window);
  int mode = 0;
  if (!uiu_GetSpecialPagesMode(state, &mode) || mode < 0 || mode > 2) mode = 0;
  if (message == WM_COMMAND) pg_SkipValidationOnCommand(state);
  const ControlRecord* chosen = &choices[mode];
  return Chain(context, message, wParam, lParam, chosen, chosen->extra);
}

int32_t pg_SkipValidationButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                       const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND) pg_SkipValidationOnCommand(dlg_GetSheetState(context->window));
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg_SourceButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                               const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND) {
    if (record->controlId == 1008) {
      pg_SkipValidationOnCommand(dlg_GetSheetState(context->window));
      pg_ConfirmSourceValue(context, record, kPaperSource, 1016, 7, 5190);
    } else {
      pg_ConfirmSourceValue(context, record, kPaperSource, 1016, 4, 5189);
    }
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg_FinishingButtonHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                  const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == WM_COMMAND) pg_SkipValidationOnCommand(dlg_GetSheetState(context->window));
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  if (IsStateMessage(message, lParam))
    EnableWindow(ctl::ControlOf(context, record), SettingOr(context, kJobType, 0) != kStoredJobType);
  return result;
}

// ---------------------------------------------------------------- lists

int32_t pg_PaperSourceHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == UM_REFRESH_CONTROL) ctl_EvaluateListConstraints(context, record);
  if (context->settings && context->device) {
    const bool bypass = ddm_GetEffectiveValue(context->settings, context->device, kPaperSource, 0) == 4;
    for (int32_t id : {3467, 3497, 3465}) ctl_SetWindowState(GetDlgItem(context->window, id), bypass ? DISP_SHOW : DISP_HIDE);
    for (int32_t id : {3494, 3498, 3499}) ctl_SetWindowState(GetDlgItem(context->window, id), bypass ? DISP_HIDE : DISP_SHOW);
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int32_t pg_ListConstraintComboHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                      const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (message == UM_REFRESH_CONTROL) ctl_EvaluateListConstraints(context, record);
  return Chain(context, message, wParam, lParam, record, extra);
}

namespace {

// The option an entry of a paper list shows is the custom size.
bool PicksCustomSize(MessageContext* context, const ControlRecord* record) {
  HWND list = ctl::ControlOf(context, record);
  const LRESULT selected = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  WCHAR text[256] = {};
  if (selected < 0 || ctl_ReadEntryText(list, 1, static_cast<int>(selected), text, 256) < 0) return false;
  const int32_t option = ctl_OptionOfEntry(context, record, text, static_cast<int32_t>(selected));
  const OptionList* options = opt_GetCurrentList(context->window, record);
  if (option < 0 || !options || !options->entries || option >= options->count) return false;
  int32_t value = 0;
  return ddm_ReadIntByType(options->entries[option].value, static_cast<uint16_t>(options->valueType), &value) &&
         (value & 0xFFFF) == kCustomPaper;
}

}  // namespace

int32_t pg_CustomSizeOnPick(MessageContext* context, UINT message, WPARAM wParam, const ControlRecord* record) {
  if (!context || !record) return 0;
  const uint16_t shown = static_cast<uint16_t>(dlg_GetCurrentItemId(context->window, record));
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK && (shown == kPaperSize || shown == kOutputPaper) &&
      (SettingOr(context, shown, 0) & 0xFFFF) != kCustomPaper && PicksCustomSize(context, record)) {
    // The pick is the Custom Size button: the list keeps the paper it holds
    // while the dialog is open, and the dialog's OK judges the custom size
    // with the size typed there, as the button's does. Judged at the pick,
    // the size held from before was refused beside a tray that takes only
    // smaller papers, and the dialog that would size it never opened; its
    // Cancel leaves every setting as it was.
    ctl_RebuildList(context, record, static_cast<const ListControlInfo*>(record->extra), 1, 0, 0);
    PostMessageW(context->window, UM_DEFERRED_COMMAND, static_cast<WPARAM>(record->controlId), 0);
    return 1;
  }
  if (message != UM_DEFERRED_COMMAND) return 0;
  // The page's own button opens it, so that it sizes the paper that button
  // sizes (the output paper's button sizes the output paper).
  const ControlRecord* button = dlg_FindControl(context->window, context->page, kCustomSizeButton);
  if (button) {
    const WPARAM click = MAKEWPARAM(kCustomSizeButton, BN_CLICKED);
    if (button->handler)
      button->handler(context, WM_COMMAND, click, 0, button, button->extra);
    else
      ctl_PushButtonHandler(context, WM_COMMAND, click, 0, button, button->extra);
  }
  return 1;
}

int32_t pg_PaperComboHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (pg_CustomSizeOnPick(context, message, wParam, record)) return 0;
  if (IsNotify(message, lParam, PSN_SETACTIVE))
    pg_RebuildOptionList(context, dlg_GetCurrentItemId(context->window, record));
  return Chain(context, message, wParam, lParam, record, extra);
}

// ---------------------------------------------------------------- edits

namespace {

// EN_CHANGE: a typed number that differs from the stored one marks the page changed.
void MarkTypedChange(MessageContext* context, const ControlRecord* record) {
  BOOL read = FALSE;
  const int typed = static_cast<int>(GetDlgItemInt(context->window, record->controlId, &read, TRUE));
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  if (!read || !item) return;
  uint8_t cell[8] = {};
  if (!ddm_StoreByType(cell, item->type, static_cast<uint64_t>(static_cast<int64_t>(typed)))) return;
  if (ddm_CompareValues(item->type, cell, item->cell, 0) != 0) uiu_MarkPageChanged(context->window);
}

bool IsEditChange(UINT message, WPARAM wParam) { return message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE; }

// Re-entry guard of the page-fit question (it shows a message box, whose
// focus changes come back here), kept on the sheet's window: each sheet asks
// its own question.
const WCHAR kCheckingPageFit[] = TEXT("TolvCheckingPageFit");

// The scales within the scale's range at which the poster fits its paper
// (the whole range when no poster is scaled by hand). False on error.
bool PosterScales(MessageContext* context, const ControlRecord* record, int32_t* low, int32_t* high) {
  SettingsModel* model = dlg_GetSettingsModel(context);
  int32_t min = 0, max = 0;
  if (!model || !dlg_GetItemRange(context, record, &min, &max)) return false;
  const ConstraintContext constraints{model, context->settings, context->device};
  return cst_GetPageFitScales(&constraints, nullptr, min, max, low, high) != 0;
}

// The scale's message for a poster: the scales it fits at, and the poster
// size and paper that decide them.
void TellPosterScales(MessageContext* context, const ControlRecord* record, int32_t low, int32_t high) {
  SettingsModel* model = dlg_GetSettingsModel(context);
  const SheetState* state = dlg_GetSheetState(context->window);
  uint32_t unitFlags[2] = {};
  WCHAR size[128] = {}, value[128] = {};
  uint8_t cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  ConstraintContext constraints{model, context->settings, context->device};
  HMODULE resources = dlg_GetResourceModule();
  if (!model || !uiu_GetUnitFlags(state, unitFlags) ||
      ddm_GetValue(kPosterSize, context->settings, context->device, &type, &length, cell) != ITEM_OK ||
      !cst_GetValueText(0, resources, &constraints, size, kPosterSize, nullptr, unitFlags) ||
      !cst_GetValueText(0, resources, &constraints, value, kPosterSize, cell, unitFlags))
    return;
  const WCHAR* caption = opt_GetCaption(opt_GetCurrentList(context->window, record));
  WCHAR lowText[16], highText[16];
  wsprintfW(lowText, TEXT("%ld"), static_cast<long>(low));
  wsprintfW(highText, TEXT("%ld"), static_cast<long>(high));
  WCHAR* text = nullptr;
  uiu_FormatResourceString(nullptr, &text, kMessageChars, kPosterScaleText, caption ? caption : TEXT(""), lowText,
                           highText, size, value);
  if (!text) return;
  uiu_ShowSheetMessage(context->window, MB_ICONWARNING, kNoResourceId, text);
  GlobalFree(text);
}

// A scale typed for a poster that it does not fit is refused, with the
// scales it fits at named, before the generic handler takes it: the edit
// shows the stored scale again and keeps the focus. A number the scale's
// own range refuses, or the stored scale itself, is the generic handler's.
// True when refused.
bool RefusePosterScale(MessageContext* context, const ControlRecord* record, const void* extra) {
  const auto* edit = static_cast<const EditControlInfo*>(extra);
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  int32_t low = 0, high = 0, min = 0, max = 0, typed = 0, stored = 0;
  if (!edit || !edit->edit || !item || !PosterScales(context, record, &low, &high) || low > high ||
      !dlg_GetItemRange(context, record, &min, &max) || !ddm_ReadIntByType(item->cell, item->type, &stored))
    return false;
  WCHAR* text = nullptr;
  const int read = ctl_ReadNumberEdit(context, record, &typed, &text, edit->edit, 0);
  if (text) GlobalFree(text);
  if (read != EDIT_READ_VALID || typed < min || typed > max || typed == stored || (typed >= low && typed <= high))
    return false;
  HWND sheet = GetAncestor(context->window, GA_ROOT);
  if (!sheet) sheet = context->window;
  SetPropW(sheet, kCheckingPageFit, reinterpret_cast<HANDLE>(1));
  ctl_ShowNumberEdit(context, record, edit->edit);
  TellPosterScales(context, record, low, high);
  SetFocus(GetDlgItem(context->window, record->controlId));
  RemovePropW(sheet, kCheckingPageFit);
  return true;
}

void CheckPageFit(MessageContext* context, const ControlRecord* record) {
  const ItemValue* item = dlg_GetCurrentItemValue(context->window, record);
  SettingsModel* model = dlg_GetSettingsModel(context);
  HWND sheet = GetAncestor(context->window, GA_ROOT);
  if (!sheet) sheet = context->window;
  // Without manual scaling the field shows the fit, which nobody typed: nothing to check.
  if (GetPropW(sheet, kCheckingPageFit) || !item || !model || SettingOr(context, kManualScaling, 0) == 0) return;
  SetPropW(sheet, kCheckingPageFit, reinterpret_cast<HANDLE>(1));
  uint8_t cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  int32_t low = 0, high = 0, scale = 0;
  // A scale the poster does not fit is named with the scales it fits at;
  // the page-fit warning is left for a poster that fits at none.
  if (PosterScales(context, record, &low, &high) && low <= high &&
      ddm_GetIntValue(kScalePercent, context->settings, context->device, &scale)) {
    if (scale < low || scale > high) TellPosterScales(context, record, low, high);
  } else if (ddm_GetValue(item->functionId, context->settings, context->device, &type, &length, cell) == ITEM_OK) {
    ConstraintContext constraints{model, context->settings, context->device};
    const ItemChange change{item->functionId, type, cell};
    cst_CheckPageFit(context->window, &constraints, &change);
  }
  RemovePropW(sheet, kCheckingPageFit);
}

}  // namespace

int32_t pg_CopiesEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                             const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsEditChange(message, wParam)) MarkTypedChange(context, record);
  // The edit holds as many digits as the largest count: a copy of the
  // record's edit data carries that limit into the generic handler.
  const auto* edit = static_cast<const EditControlInfo*>(extra);
  int32_t min = 0, max = 0;
  if (edit && edit->edit && dlg_GetItemRange(context, record, &min, &max) && max > 0) {
    NumberEditInfo limited = *edit->edit;
    limited.maxLength = pg_DigitCount(max);
    const EditControlInfo copy{&limited, edit->pageData};
    return Chain(context, message, wParam, lParam, record, &copy);
  }
  return Chain(context, message, wParam, lParam, record, extra);
}

int pg_ScaleStateUpdate(MessageContext* context, UINT message, const ControlRecord* record) {
  if (!context || !record) return 0;
  HWND window = context->window;
  int16_t state = DISP_SHOW;
  ctl_RefreshControlState(window, record, &state);
  ItemValue* item = dlg_GetCurrentItemValue(window, record);
  if (!item) return 0;
  if (SettingOr(context, kManualScaling, 0) != 0) {
    if (message != UM_REFRESH_CONTROL || !dlg_IsInRefreshList(context, kManualScaling)) return 1;
    SetFocus(GetDlgItem(window, record->controlId));
    // A page scaled by hand starts at 100 %; a poster at the largest scale
    // it fits at (filled), as 100 % may leave it tiles to spare.
    int32_t scale = kManualScale, low = 0, high = 0;
    if (PosterScales(context, record, &low, &high) && low <= high && (scale < low || scale > high)) scale = high;
    uint8_t cell[8] = {};
    if (!ddm_StoreByType(cell, item->type, static_cast<uint64_t>(scale)) ||
        ddm_SetValue(kScalePercent, context->settings, context->device, item->type, 2, cell) != ITEM_OK)
      return 0;
    ddm_StoreByType(item->cell, item->type, static_cast<uint64_t>(scale));
    return 1;
  }
  // Greyed where each page is fitted to its part of the sheet, the scale
  // still follows the papers: a fit left behind (a poster's) would travel
  // in the settings with a layout that has none.
  if (state != DISP_SHOW && state != DISP_READONLY && state != DISP_DIMOUT) return 1;
  int32_t percent = 0;
  if (!sum_GetScalePercent(context, &percent)) return 0;
  uint8_t cell[8] = {};
  if (!ddm_StoreByType(cell, item->type, static_cast<uint64_t>(static_cast<int64_t>(percent)))) return 0;
  uint16_t* changed = nullptr;
  const int answer = dlg_ApplyItemChange(context, record, item, item->type, cell, &changed);
  if (changed) GlobalFree(changed);
  if (answer == CHANGE_FAILED) return 0;
  if (answer != CHANGE_REFUSED) ddm_StoreByType(item->cell, item->type, static_cast<uint64_t>(static_cast<int64_t>(percent)));
  return 1;
}

int32_t pg_ScaleEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  if (IsStateMessage(message, lParam) && !pg_ScaleStateUpdate(context, message, record)) return 0;
  if (IsEditChange(message, wParam)) MarkTypedChange(context, record);
  HWND edit = GetDlgItem(context->window, record->controlId);
  const bool leaving = (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS &&
                        GetFocus() != GetDlgItem(context->window, kManualScalingCheck)) ||
                       (IsNotify(message, lParam, PSN_KILLACTIVE) && edit && GetFocus() == edit);
  if (leaving && RefusePosterScale(context, record, extra)) return 1;
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  if (leaving) CheckPageFit(context, record);
  return result;
}

// ---------------------------------------------------------------- summary texts

int32_t pg_SpecialPagesTextHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                   const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  if (IsNotify(message, lParam, PSN_SETACTIVE)) pg_RebuildOptionList(context, kPaperSize);
  if (IsStateMessage(message, lParam)) psum_ShowSpecialPages(context);
  if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS)
    FocusNextTabStop(GetDlgItem(context->window, record->controlId));
  return 0;
}

int32_t pg_LayoutSummaryHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                                const ControlRecord* record, const void* extra) {
  (void)extra;
  if (!context || !record) return 0;
  HWND window = context->window;
  if (IsStateMessage(message, lParam)) {
    psum_ShowLayoutSummary(context, record->controlId);
    const BOOL enable = SettingOr(context, kJobType, 0) != kStoredJobType;
    EnableWindow(GetDlgItem(window, record->controlId), enable);
    EnableWindow(GetDlgItem(window, kLayoutSummaryLabel), enable);
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) SetFocus(GetDlgItem(window, kFinishingButton));
  return 0;
}

// ---------------------------------------------------------------- the logo

int pg_LoadLogoPicture(HMODULE resources, HWND page, int32_t controlId, BitmapEntry** list, HPALETTE* palette) {
  (void)controlId;
  return pic_LoadEntryPicture(resources, dlg_GetSheetState(page), page, 40, list, palette);
}

int32_t pg_LogoPictureHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                              const ControlRecord* record, const void* extra) {
  if (!context || !record) return 0;
  const int32_t result = Chain(context, message, wParam, lParam, record, extra);
  if (message != WM_INITDIALOG) return result;
  SettingsModel* model = dlg_GetSettingsModel(context);
  HWND control = ctl::ControlOf(context, record);
  uint16_t width = 0, height = 0;
  DddPictureRecord* picture =
      model && control ? ddd_GetEntryPicture(model->main, model->linked, 40, &width, &height) : nullptr;
  if (!picture) return result;
  DddRecord* r = picture;
  ddd_FreeRecord(&r);
  // The sizes come from the driver data: a logo never reaches beyond the page.
  RECT client{};
  GetClientRect(context->window, &client);
  int w = 0, h = 0;
  if (pg_ClampLogoSize(width, height, &client, &w, &h))
    SetWindowPos(control, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
  return result;
}

LRESULT pg_LogoPictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, const ControlRecord* record) {
  if (message == WM_LBUTTONDOWN) {
    MessageContext context{};
    context.window = GetParent(control);
    context.model = dlg_GetPageSettingsModel(context.window);
    const ShellOpenAction web{ID_NONE};
    ctl_ShellOpen(&context, &web);
  }
  return pic_DefPictureProc(control, message, wParam, lParam, record);
}
