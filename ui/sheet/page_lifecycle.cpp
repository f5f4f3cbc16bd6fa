// Initialisation, activation, validation, apply and reset of pages, and the
// open-time check whose warnings are shown once the page is visible.
#include "ui/sheet/page_lifecycle.h"

#include <compstui.h>
#include <prsht.h>

#include <cstring>

#include "core/devmode_merge.h"
#include "core/display_units.h"
#include "core/module_state.h"
#include "core/paper_checks.h"
#include "core/user_store.h"
#include "ui/sheet/item_change.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/tooltips.h"
#include "ui/sheet/window_services.h"
#include "ui/sheet/sheet_context.h"

namespace {

constexpr int kOpenCheckMessage = 711;
constexpr int kTooltipWidth = 256;
constexpr WPARAM kReactivation = static_cast<WPARAM>(-201);
// Flags of the open-time check: the sheet-wide pass and the page-fit test.
constexpr uint32_t kOpenCheckFlags = CHECK_SHEET_PASS | CHECK_PAGE_FIT;
constexpr int kOpenCheckMode = 1;  // the check at sheet open
constexpr uint16_t kScale = 11, kReportScale = 1324;  // the scale a DEVMODE reports, and whether it does

PageControlTable* TableOf(HWND page, int32_t number) { return dlg_GetPageTable(page, number); }

// The code of the notification a handler was given, forced to `code` for the
// controls (dialogs run these steps from their own buttons).
void ForceCode(LPARAM lParam, UINT code) {
  if (auto* header = reinterpret_cast<NMHDR*>(lParam)) header->code = code;
}

// The title of a dialog taken from a setting's display name, line feeds removed.
void SetTitleFromSetting(HWND page, SheetState* state) {
  uint16_t type = 0, options = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (ddm_GetItemInfo(state->model, state->dialogTitleId, &type, &options, &name, &item, &code)) {
    if (name) {
      WCHAR* out = name;
      for (const WCHAR* in = name; *in; ++in)
        if (*in != '\n' && *in != '\r') *out++ = *in;
      *out = 0;
      SetWindowTextW(page, name);
    }
    ddm_FreeItem(item);
  }
  if (name) GlobalFree(name);
  state->dialogTitleId = 0;
}

void ReportOk(SheetState* state) {
  auto report = reinterpret_cast<PFNCOMPROPSHEET>(state->pfnComPropSheet);
  if (!report || !state->pageHandles || !state->pageHandleCount) return;
  report(state->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(state->pageHandles[0]), CPSUI_OK);
}

// The initialisation every kind shares, and the kind's own steps around it.
INT_PTR InitPage(HWND page, WPARAM wParam, LPARAM lParam, SheetContext* sheet, int32_t number, PageCall* call,
                 int16_t kind) {
  if (!call || !call->context) return 0;
  const int32_t result = dlg_InitPageCommon(page, wParam, lParam, sheet, number, call->context, &call->records,
                                            &call->count, kind);
  if (PageControlTable* table = TableOf(page, number)) table->reload = 0;
  if (kind == PAGE_KIND_DIALOG && sheet && call->records) {
    // A modal dialog gets no PSN_SETACTIVE: its controls show their values as at an activation.
    PSHNOTIFY shown{};
    shown.hdr.hwndFrom = page;
    shown.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
    const INT_PTR answer = dlg_ActivatePage(call->context, page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&shown),
                                            call->records, call->count);
    // A dialog that opens on a push button (About's Web Page...) gives it
    // the focus as the default, as Tab would: the dialog manager's own first
    // focus leaves OK the default, so Enter would press OK instead. A focus
    // a control's handler gave is left as it is.
    HWND focus = GetFocus();
    HWND first = focus && IsChild(page, focus) ? nullptr : GetNextDlgTabItem(page, nullptr, FALSE);
    if (first && (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
      uiu_FocusControl(first);
      return FALSE;
    }
    return answer;
  }
  return result;
}

SheetContext* ContextOfPage(LPARAM lParam) {
  const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  return psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
}

}  // namespace

int dlg_InitPageCommon(HWND page, WPARAM wParam, LPARAM lParam, SheetContext* sheet, int32_t pageNumber,
                       MessageContext* context, const ControlRecord** records, int32_t* count, int16_t kind) {
  if (!sheet || !sheet->state || !context || !records || !count) return 0;
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet));
  SheetState* state = sheet->state;
  if (state->dialogTitleId) SetTitleFromSetting(page, state);
  dlg_GetPageRecords(page, pageNumber, records, count);
  dlg_InitMessageContext(context, page, sheet->sheetWindow, pageNumber, kind);
  dlg_RunOpenCheck(page, sheet);
  if (!dlg_GetTooltipWindow(state, kind)) dlg_SetTooltipWindow(state, kind, lst_CreateTooltip(page, kTooltipWidth));
  if (!*records) return 0;
  if (!dlg_BuildPageRuntime(page, context, sheet, *records, *count)) return 0;
  return dlg_SendToControls(context, WM_INITDIALOG, wParam, lParam, *records, *count, 0);
}

int dlg_RunOpenCheck(HWND page, SheetContext* sheet) {
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!state || state->openCheckDone) return 0;
  SettingsBuffer* settings = sheet->working.settings;
  DeviceBuffer* device = sheet->working.device;
  if (!settings || !device) return 1;
  bool userSettings = false;
  if (state->sheetFlags & SHEET_DEVICE) {
    uint32_t stored = 1;
    userSettings = ddm_GetUIntValue(439, settings, device, &stored) && (stored & 0xFF) == 0;
  } else {
    userSettings = host_ClassifyHostCaption(page, state->printerName, state->sheetFlags) == 0;
  }
  if (userSettings) {
    // The user's own record (the printer's copy only when the user has none):
    // the printer's copy holds the defaults in the user's part, which would
    // empty what the user stored.
    uint8_t record[kUserSettingInfoSize] = {};
    if (usr_LoadUserSettingInfo(state->printer, state->model, record, 0, 0)) prv_ApplyUserSettings(device, record, 3);
  }
  uint32_t unitFlags[2] = {};
  if (!uiu_GetUnitFlags(state, unitFlags)) return 0;
  if (state->messages) psz_FreeMessagePair(&state->messages);
  if (!psz_CheckSettingsOnApply(dlg_GetResourceModule(), state->printer, state->model, settings, state->sheetFlags,
                                device, 0, kOpenCheckMode, kOpenCheckFlags, 1, kOpenCheckMessage, unitFlags, page,
                                &state->messages))
    return 1;
  dlg_SetOpenCheckDone(state);
  int status = 1;
  if (state->messages && psz_GetMessageText(state->messages, 0, &status) && status != 1) {
    PostMessageW(page, UM_SHOW_WARNINGS, 0, 0);
    return 0;
  }
  return 1;
}

int dlg_ActivatePage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                     const ControlRecord* records, int32_t count) {
  SheetContext* sheet = dlg_GetSheetContext(page);
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!context || !context->model || !dlg_GetResourceModule() || !state || !context->settings ||
      !context->device || context->page == PAGE_NONE || context->page < 0)
    return 0;
  state->activePage = context->page;
  if (wParam != kReactivation) dlg_ActivatePageUnit(state);
  state->skipValidation = 0;
  PageControlTable* table = TableOf(page, context->page);
  if (table && table->reload) {
    if (!dlg_BuildPageRuntime(page, context, sheet, records, count)) return 0;
    table->reload = 0;
    ConstraintContext constraint{state->model, context->settings, context->device};
    cst_ValidatePaperForm(state->printer, &constraint);
  }
  state->applyDone = 0;
  if (!dlg_ReloadPageValues(context, records, count) || !dlg_SyncItemSelection(context, records, count) ||
      !dlg_EvaluatePage(context, records, count, PASS_ACTIVATE, nullptr) ||
      !dlg_SyncItemSelection(context, records, count))
    return 0;
  dlg_SendToControls(context, message, wParam, lParam, records, count, 0);
  // A list the page narrows as it is shown (a rule of settings changed
  // elsewhere) changed its setting: what follows it is refreshed as after
  // any change, or the page order stays usable beside 1 page a sheet.
  dlg_RunQueuedRefresh(context);
  dlg_UpdateLabels(context, records, count, 0);
  if (!context->canChange) {
    PageCall call{context, records, count, context->kind};
    dlg_ApplyReadOnly(page, context->page, &call);
    uiu_GreyGroupsWithTheirContents(page);
  }
  return 0;
}

int dlg_ValidatePage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                     const ControlRecord* records, int32_t count) {
  if (!context || context->page == PAGE_NONE || context->page < 0) return 0;
  const int32_t result = dlg_SendToControls(context, message, wParam, lParam, records, count, 0);
  if (result == 1) {
    PSHNOTIFY again{};
    again.hdr.hwndFrom = GetParent(page);
    again.hdr.code = PSN_SETACTIVE;
    dlg_ActivatePage(context, page, WM_NOTIFY, kReactivation, reinterpret_cast<LPARAM>(&again), records, count);
  }
  return result;
}

int dlg_SyncCustomPaperFields(SettingsBuffer* settings, DeviceBuffer* device) {
  uint32_t paper = 0;
  if (!ddm_GetUIntValue(8, settings, device, &paper)) return 0;
  if ((paper & 0xFFFF) != 256) return 1;
  uint32_t fields = 0;
  if (!ddm_SyncCustomPaperSize(0, settings, device) || !ddm_GetUIntValue(6, settings, device, &fields)) return 0;
  fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  return ddm_SetValue(6, settings, device, DDMTYPE_DWORD, 4, &fields) == ITEM_OK ? 1 : 0;
}

int dlg_SyncPublicFields(HWND page, SheetState* state, SettingsBuffer* settings, DeviceBuffer* device) {
  (void)page;
  if (!state || !state->model) return 1;
  if (!dlg_SyncCustomPaperFields(settings, device)) return 0;
  // dmTTOption follows the font switch the pages set (setting 292 leads):
  // "printer's own fonts" (0) must not be read back from a bitmap option
  // an earlier choice left.
  if (!dmx_SyncFormName(state->model, state->printer, settings, device) ||
      !dmx_SyncTrueTypeOption(settings, device, 292) || !dmx_SyncLayout(settings, device) ||
      !dmx_SyncDefaultSource(settings, device) || !dmx_SyncIcmMethod(settings, device) ||
      !dmx_SyncColor(settings, device) || !dmx_SyncScaleField(settings, device))
    return 0;
  // A scale the settings do not report is not taken when a sheet is opened
  // on them again (the printer's stays): handed back as the printer's, it
  // comes back the same, whatever was typed while it was reported.
  int32_t reported = 1;
  const int16_t scale = static_cast<int16_t>(state->defaultScale);
  if (scale > 0 && ddm_GetIntValue(kReportScale, settings, device, &reported) && reported == 0 &&
      ddm_SetValue(kScale, settings, device, DDMTYPE_SHORT, sizeof scale, &scale) != ITEM_OK)
    return 0;
  // The paper as the form-name step left it (a custom size the printer takes
  // for one of its forms is that form now): a form's name is stored, and
  // named in the fields, which a custom size chosen before left without it;
  // its length and width bits follow the form's rule. A sheet opened on it
  // again hands it back the same.
  uint32_t paper = 0;
  if (!ddm_GetUIntValue(8, settings, device, &paper)) return 0;
  paper &= 0xFFFF;
  if (paper == 256) return 1;
  uint32_t fields = 0;
  if (!ddm_GetUIntValue(6, settings, device, &fields)) return 0;
  fields |= DM_FORMNAME;
  if (ddm_SetValue(6, settings, device, DDMTYPE_DWORD, 4, &fields) != ITEM_OK) return 0;
  return dmx_SyncPaperSizeFields(settings, device);
}

int dlg_ApplyPage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                  const ControlRecord* records, int32_t count, int16_t kind) {
  SheetContext* sheet = dlg_GetSheetContext(page);
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!context || !state) return 0;
  if (kind != PAGE_KIND_SHEET_TAB) dlg_SetTooltipWindow(state, PAGE_KIND_DIALOG, nullptr);
  if (!state->applyDone) {
    if (kind == PAGE_KIND_SHEET_TAB) {
      uint32_t faxReset = 0;
      if (!ddm_GetUIntValue(1339, context->settings, context->device, &faxReset)) return 0;
      if (faxReset) {
        const int32_t off = 0;
        ddm_SetValue(1339, context->settings, context->device, DDMTYPE_BOOL, 4, &off);
        if (sheet->working.fax) GlobalFree(sheet->working.fax);
        sheet->working.fax = nullptr;
        sheet->working.faxSize = 0;
        if (sheet->opening.fax) {
          sheet->working.fax = GlobalAlloc(GMEM_FIXED, sheet->opening.faxSize ? sheet->opening.faxSize : 1);
          if (sheet->working.fax) {
            std::memcpy(sheet->working.fax, sheet->opening.fax, sheet->opening.faxSize);
            sheet->working.faxSize = sheet->opening.faxSize;
          }
        }
      }
      HKEY favorites = nullptr;
      if (usr_OpenSubKey(state->printer, state->model, TEXT("Favorite"), &favorites) && favorites) {
        RegDeleteValueW(favorites, TEXT("SelPosition"));
        RegCloseKey(favorites);
      }
      dlg_SyncPublicFields(page, state, context->settings, context->device);
      state->resultSet = 1;
      ReportOk(state);
      const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
      if (notify && notify->lParam == 0) dlg_RecordAppliedSnapshot(sheet);
    } else {
      uiu_MarkPageChanged(context->owner);
    }
    state->applyDone = 1;
  }
  if (context->page == PAGE_NONE || context->page < 0) return 0;
  ForceCode(lParam, PSN_APPLY);
  const int32_t result = dlg_SendToControls(context, message, wParam, lParam, records, count, 0);
  dlg_ReleasePageRuntime(context, records, count);
  if (PageControlTable* table = TableOf(page, context->page)) table->reload = 1;
  return result;
}

int dlg_ResetPage(MessageContext* context, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                  const ControlRecord* records, int32_t count, int16_t kind) {
  SheetContext* sheet = dlg_GetSheetContext(page);
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!context || !state) return 0;
  dlg_SetTooltipWindow(state, kind, nullptr);
  if (!state->applyDone) {
    dlg_RestoreWorkingSnapshot(sheet, 0);
    state->applyDone = 1;
    if (kind == PAGE_KIND_SHEET_TAB && state->resultSet == 1) ReportOk(state);
  }
  if (context->page == PAGE_NONE || context->page < 0) return 1;
  dlg_SendToControls(context, UM_RESET_CONTROL, 0, 0, records, count, 0);
  ForceCode(lParam, PSN_RESET);
  dlg_SendToControls(context, message, wParam, lParam, records, count, 0);
  dlg_ReleasePageRuntime(context, records, count);
  return 1;
}

// ---- the handlers ----

INT_PTR dlg_OnInitSheetPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t number, PageCall* call) {
  if (message != WM_INITDIALOG) return 1;
  SheetContext* sheet = ContextOfPage(lParam);
  if (sheet && !sheet->sheetWindow) sheet->sheetWindow = GetParent(page);
  return InitPage(page, wParam, lParam, sheet, number, call, PAGE_KIND_SHEET_TAB);
}

INT_PTR dlg_OnInitNestedPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t number, PageCall* call) {
  if (message != WM_INITDIALOG) return 1;
  return InitPage(page, wParam, lParam, ContextOfPage(lParam), number, call, PAGE_KIND_NESTED_TAB);
}

INT_PTR dlg_OnInitModalDialog(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t number,
                              PageCall* call) {
  if (message != WM_INITDIALOG) return 1;
  return InitPage(page, wParam, lParam, reinterpret_cast<SheetContext*>(lParam), number, call, PAGE_KIND_DIALOG);
}

INT_PTR dlg_OnSetActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  if (!call) return 0;
  dlg_ActivatePage(call->context, page, message, wParam, lParam, call->records, call->count);
  return 0;
}

INT_PTR dlg_OnKillActive(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  const int result = call ? dlg_ValidatePage(call->context, page, message, wParam, lParam, call->records,
                                             call->count)
                          : 0;
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
  return result;
}

INT_PTR dlg_OnApply(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  const int result =
      call ? dlg_ApplyPage(call->context, page, message, wParam, lParam, call->records, call->count, call->kind) : 0;
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
  return result;
}

INT_PTR dlg_OnReset(HWND page, UINT message, WPARAM wParam, LPARAM lParam, int32_t, PageCall* call) {
  if (call) dlg_ResetPage(call->context, page, message, wParam, lParam, call->records, call->count, call->kind);
  return 1;
}

INT_PTR dlg_OnWizardFinish(HWND, UINT message, WPARAM, LPARAM lParam, int32_t, PageCall*) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  return message == WM_NOTIFY && header && header->code == static_cast<UINT>(PSN_WIZFINISH) ? 0 : 1;
}

INT_PTR dlg_OnShowWarnings(HWND page, UINT, WPARAM, LPARAM, int32_t, PageCall*) {
  SheetState* state = dlg_GetSheetState(page);
  if (!state || !state->messages) return 0;
  WCHAR caption[129] = {};
  mod_LoadSheetCaption(page, caption, 129);
  for (int i = 0; i < 2; ++i) {
    int status = 0;
    if (const WCHAR* text = psz_GetMessageText(state->messages, i, &status))
      mod_MessageBox(page, text, caption, MB_ICONWARNING);
  }
  return psz_FreeMessagePair(&state->messages);
}
