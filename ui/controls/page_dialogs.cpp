// Modal dialogs and nested property sheets opened from a page: they work on
// their own SheetContext made from the page's working settings, and whatever
// button closes them, their working settings come back to the page, which
// shows them again.
#include <prsht.h>

#include <cstring>
#include <vector>

#include "core/constraint_engine.h"
#include "core/devmode_conversion.h"
#include "core/paper_checks.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/sheet/driver_features.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/conflict_handling.h"

namespace {

constexpr int kCaptionChars = 129;
constexpr int32_t kPageLeftOutByFeature = 39;
constexpr uint32_t kFeatureWithoutPage39 = 0xFFFF0039;  // -65479
constexpr UINT kNestedSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;

bool IsNoticePage(int32_t page) { return page == 56 || page == 57 || page == 58; }

// The check a modal dialog's button makes before it opens: 1 go on, 0 the
// action ends unhandled, 2 it ends handled (the rules stopped it after a warning).
int PreCheck(MessageContext* context, SheetState* state, const ModalDialogAction* action) {
  if (action->check != 1) return 1;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return 0;
  const uint16_t pseudo = static_cast<uint16_t>(action->pseudoItem);
  int result = 0;
  if (cst_EvaluateChange(CST_MODE_ALL, state->printer, state->model, context->settings, context->device, nullptr,
                         pseudo, 0, nullptr, set, nullptr, 1) == CST_OK) {
    uint16_t* changed = nullptr;
    int answer = cfl_CheckChange(context->window, state->printer, 0, state->model, context->settings,
                                 context->device, pseudo, 0, nullptr, &changed, set);
    if (changed) GlobalFree(changed);
    if (!cst_ResolveOutputTray(state->model, context->settings, context->device)) answer = 1;
    result = answer == 10 ? 2 : answer == 1 ? 0 : 1;
  }
  cst_FreeConflictSet(set);
  return result;
}

// The nested sheet's caption: the caption setting's display name, else the caption string.
bool NestedCaption(SheetState* state, const NestedSheetAction* action, WCHAR* caption) {
  caption[0] = 0;
  if (action->captionItem) {
    uint16_t type = 0, options = 0;
    WCHAR* name = nullptr;
    DddRecord* item = nullptr;
    int code = 0;
    if (ddm_GetItemInfo(state->model, action->captionItem, &type, &options, &name, &item, &code) && name)
      lstrcpynW(caption, name, kCaptionChars);
    ddm_FreeItem(item);
    if (name) GlobalFree(name);
  } else if (action->captionId != ID_NONE) {
    LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(action->captionId), caption, kCaptionChars);
  }
  return caption[0] != 0;
}

// Runs the nested sheet. 1 when it ran (OK or cancelled, `*cancelled` says
// which), 0 on failure.
int RunNestedSheet(HWND page, SheetState* state, SheetContext* inner, const NestedSheetAction* action,
                   bool* cancelled) {
  WCHAR caption[kCaptionChars];
  if (!action->descriptors || action->count <= 0 || !NestedCaption(state, action, caption)) return 0;
  std::vector<PROPSHEETPAGEW> pages;
  UINT flags = kNestedSheetFlags;
  UINT start = 0;
  bool startFound = false;
  const bool without39 = uiu_HasDriverFeature(state, kFeatureWithoutPage39) != 0;
  for (int32_t i = 0; i < action->count; ++i) {
    const PageDescriptor* descriptor = dlg_GetDescriptorAt(action->descriptors, i);
    if (!descriptor || (without39 && descriptor->page == kPageLeftOutByFeature)) continue;
    if (IsNoticePage(descriptor->page)) flags |= PSH_WIZARD;
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_HASHELP;
    psp.hInstance = dlg_GetResourceModule();
    psp.pszTemplate = descriptor->templateId;
    psp.pfnDlgProc = descriptor->procedure;
    psp.lParam = reinterpret_cast<LPARAM>(inner);
    if (!startFound && action->startTemplate != ID_NONE &&
        descriptor->templateId == MAKEINTRESOURCEW(action->startTemplate)) {
      start = static_cast<UINT>(pages.size());
      startFound = true;
    }
    pages.push_back(psp);
  }
  if (pages.empty()) return 0;
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = flags;
  header.hwndParent = page;
  header.hInstance = dlg_GetResourceModule();
  header.pszCaption = caption;
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = start;
  header.ppsp = pages.data();
  const INT_PTR answer = PropertySheetW(&header);
  *cancelled = answer == 0;
  return answer == 0 || answer == 1 ? 1 : 0;
}

}  // namespace

int ctl_OpenPageDialog(HWND page, MessageContext* context, const ControlRecord* record, const ButtonAction* action) {
  (void)record;
  SheetContext* sheet = context ? dlg_GetSheetContext(page) : nullptr;
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!state || !action || !action->data) return 0;
  const bool modal = action->code == ACTION_MODAL_DIALOG;
  const auto* dialog = static_cast<const ModalDialogAction*>(action->data);
  const auto* nested = static_cast<const NestedSheetAction*>(action->data);
  // A dialog the step before opened by itself: its Cancel undoes that step.
  const bool undoOnCancel = sheet->undoOnCancel && dlg_IsSnapshotValid(&sheet->beforeChange);
  sheet->undoOnCancel = 0;
  state->dialogAnswer = 0;
  if (modal) {
    const int check = PreCheck(context, state, dialog);
    if (check != 1) return check == 2 ? 1 : 0;
    if (!dialog->descriptor) return 0;
    dlg_SetDialogTitleId(state, dialog->descriptor->titleFunctionId);
  } else if (!dlg_GetDescriptorAt(nested->descriptors, 0)) {
    return 0;
  }
  // The page takes what was typed first: the dialog works on (and hands
  // back) a copy that already holds it.
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  dlg_GetPageRecords(page, context->page, &records, &count);
  ctl::SheetNotice leave(page, PSN_KILLACTIVE);
  if (dlg_ValidatePage(context, page, WM_NOTIFY, 0, leave.Param(), records, count) == 1) return 1;
  SheetContext* inner = dlg_CreateSheetContext(page, state, &sheet->working, nullptr);
  if (!inner) return 0;
  // A unit chosen in the dialog (or in one it opened) is a choice like its
  // settings: a Cancel takes it back.
  const uint64_t chosenBefore = state->unitChosen, inchesBefore = state->unitInches;
  int ran = 0;
  bool cancelled = false;
  if (modal) {
    const INT_PTR answer = DialogBoxParamW(dlg_GetResourceModule(), dialog->descriptor->templateId, page,
                                           dialog->descriptor->procedure, reinterpret_cast<LPARAM>(inner));
    ran = answer != -1 ? 1 : 0;
    state->dialogAnswer = static_cast<int32_t>(answer);
    cancelled = answer == IDCANCEL;
  } else {
    ran = RunNestedSheet(page, state, inner, nested, &cancelled);
  }
  if (cancelled) {
    state->unitChosen = chosenBefore;
    state->unitInches = inchesBefore;
  }
  if (!ran) {
    dlg_SetDialogTitleId(state, 0);
    dlg_FreeSheetContext(&inner);
    return 0;
  }
  state->applyDone = 0;
  const bool undo = undoOnCancel && modal && cancelled;
  // The fax list is the dialog's either way: the step before never changes it.
  int copied = dlg_CopySnapshot(&sheet->working, &inner->working);
  if (copied && undo) {
    prv_CopySettingsBuffer(sheet->working.settings, sheet->beforeChange.settings, 0);
    std::memcpy(sheet->working.device, sheet->beforeChange.device, sizeof(DeviceBuffer));
  }
  dlg_FreeSheetContext(&inner);
  if (!copied) return 0;
  ctl::SheetNotice again(page, PSN_SETACTIVE);
  dlg_ActivatePage(context, page, WM_NOTIFY, 0, again.Param(), records, count);
  return 1;
}
