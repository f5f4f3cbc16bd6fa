// What a push button does: OK and Cancel of a modal dialog, the page's
// defaults with the confirmation of the other settings they change, its
// help, a modal dialog or nested sheet, a file dialog, or a file or address
// opened with the shell.
#include <prsht.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "core/conflict_messages.h"
#include "core/ddd_reader.h"
#include "core/paper_checks.h"
#include "ui/controls/control_common.h"
#include "ui/controls/control_handlers.h"
#include "ui/controls/help.h"
#include "ui/sheet/defaults_check.h"
#include "ui/sheet/page_lifecycle.h"
#include "ui/sheet/window_services.h"

namespace {

constexpr uint16_t kDefaultsKeptFirst = 4097;  // settings of this range are not set again
constexpr uint16_t kDefaultsKeptLast = 4368;
constexpr int kShellFileChars = 260;
constexpr int kDriverAddressEntry = 29;

// A setting's value copied out of its buffers.
struct CapturedValue {
  bool ok = false;
  uint16_t type = 0;
  uint8_t cell[8] = {};
  std::u16string text;
};

CapturedValue Capture(uint16_t id, SettingsBuffer* settings, DeviceBuffer* device) {
  CapturedValue v;
  uint32_t length = 0;
  if (ddm_GetValue(id, settings, device, &v.type, &length, v.cell) != 0) return v;
  v.ok = true;
  if (v.type == DDMTYPE_STRING) {
    const WCHAR* s = nullptr;
    std::memcpy(&s, v.cell, sizeof s);
    if (s) v.text = s;
  }
  return v;
}

bool Same(const CapturedValue& a, const CapturedValue& b) {
  if (!a.ok || !b.ok || a.type != b.type) return false;
  if (a.type == DDMTYPE_STRING) return a.text == b.text;
  return ddm_CompareValues(a.type, a.cell, b.cell, 0) == 0;
}

// The settings the page's Defaults reset: every tag of the records that take part.
std::vector<uint16_t> ResetList(const ControlRecord* records, int32_t count) {
  std::vector<uint16_t> ids;
  for (int32_t r = 0; records && r < count; ++r) {
    const ControlRecord& record = records[r];
    if (record.controlId == ID_NONE || record.tagCount <= 0) continue;
    if (record.options && (*record.options & CTLOPT_KEEP_ON_DEFAULTS)) continue;
    for (int32_t t = 0; t < record.tagCount; ++t) {
      const uint16_t id = TagFunctionId(record.tags[t]);
      if (id && id < kFirstPseudoItem) ids.push_back(id);
    }
  }
  return ids;
}

// Whether a setting is shown by another page of the sheet and not by this
// one (its records, those its Defaults keeps included): that page's
// setting, which this page's Defaults leaves alone.
bool AnotherPagesSetting(HWND window, int32_t page, uint16_t id) {
  auto shows = [id](const PageControlTable* table) {
    for (uint16_t r = 0; table && table->records && r < table->count; ++r)
      for (int32_t t = 0; table->records[r].tags && t < table->records[r].tagCount; ++t)
        if (TagFunctionId(table->records[r].tags[t]) == id) return true;
    return false;
  };
  PageControlTable** tables = dlg_GetPageTableArray(window);
  if (!tables || shows(dlg_GetPageTable(window, page))) return false;
  for (int32_t p = 0; p < kPageSlots; ++p)
    if (p != page && shows(tables[p])) return true;
  return false;
}

// A setting given back the value it holds in `from`.
bool PutBack(uint16_t id, const SettingsSnapshot& from, SettingsBuffer* settings, DeviceBuffer* device) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(id, from.settings, from.device, &type, &length, cell) != 0 || type == DDMTYPE_LOGFONT) return false;
  return ddm_StoreValue(id, settings, device, -1, type, cell) == 1;
}

// A copy of the working snapshot, put back on request.
struct SavedSnapshot {
  SettingsSnapshot copy{};
  bool ok = false;
  SavedSnapshot(const SettingsSnapshot& from) { ok = dlg_InitSnapshot(&copy) && dlg_CopySnapshot(&copy, &from); }
  ~SavedSnapshot() { dlg_FreeSnapshot(&copy); }
  SavedSnapshot(const SavedSnapshot&) = delete;
  SavedSnapshot& operator=(const SavedSnapshot&) = delete;
};

}  // namespace

int32_t ctl_FilterDefaultsList(MessageContext* context, const ControlRecord* records, int32_t count, uint16_t* ids,
                               int32_t idCount, SettingsBuffer* afterReset, DeviceBuffer* afterResetDevice) {
  if (!context || !ids) return 0;
  const std::vector<uint16_t> reset = ResetList(records, count);
  int32_t kept = 0;
  for (int32_t i = 0; i < idCount; ++i) {
    bool byPage = false;
    for (uint16_t id : reset) byPage = byPage || id == ids[i];
    if (byPage && Same(Capture(ids[i], context->settings, context->device),
                       Capture(ids[i], afterReset, afterResetDevice)))
      continue;
    ids[kept++] = ids[i];
  }
  return kept;
}

int ctl_DefaultsAction(MessageContext* context, const ControlRecord* record) {
  SheetContext* sheet = context ? dlg_GetSheetContext(context->window) : nullptr;
  SheetState* state = sheet ? sheet->state : nullptr;
  if (!state || !state->model) return 0;
  if (record) SetFocus(ctl::ControlOf(context, record));
  dlg_SetActionResult(context, 0);
  const uint32_t unitBefore = state->unit;
  const uint64_t chosenBefore = state->unitChosen, inchesBefore = state->unitInches;
  SavedSnapshot before(sheet->working);
  if (!before.ok) return 0;
  dlg_ResetUnit(state);
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  dlg_GetPageRecords(context->window, context->page, &records, &count);
  // Cancelled or failed: the settings and the length unit as they were, and
  // the page shows them again (lengths read back in the unit they show).
  auto restore = [&] {
    dlg_CopySnapshot(&sheet->working, &before.copy);
    state->unit = unitBefore;
    state->unitChosen = chosenBefore;
    state->unitInches = inchesBefore;
    dlg_QueueRefresh(context, 1, nullptr, record);
  };
  auto fail = [&] {
    restore();
    return 0;
  };
  if (!dlg_ResetPageToDefaults(context, records, count)) return fail();
  SavedSnapshot afterReset(sheet->working);
  if (!afterReset.ok) return fail();

  std::vector<uint16_t> collected;
  DefaultsCheckTable table{};
  uint16_t last = 0;
  for (;;) {
    uint16_t* changed = nullptr;
    const int answer = opt_CheckDefaults(dlg_GetResourceModule(), state->printer, state->model, context->settings,
                                         context->device, &changed, context->window, &table, &last);
    if (answer == DEFAULTS_SETTLED) break;
    if (answer != DEFAULTS_CHANGES) {
      if (changed) GlobalFree(changed);
      return fail();
    }
    for (const uint16_t* id = changed; id && *id; ++id) {
      if (*id >= kDefaultsKeptFirst && *id <= kDefaultsKeptLast) continue;
      const CapturedValue was = Capture(*id, context->settings, context->device);
      ddm_ApplyDefault(state->model, context->settings, *id, context->device);
      if (!Same(was, Capture(*id, context->settings, context->device))) collected.push_back(*id);
    }
    if (changed) GlobalFree(changed);
  }
  // The pass tests every setting, and a rule it alone applies may find one
  // another page shows at odds with the rest though the reset did not touch
  // it (a fine gradation chosen on the colour tab beside standard image
  // quality, which the colour tab takes): that is the other page's setting,
  // and it keeps the value it had before the button was pressed.
  std::vector<uint16_t> ours;
  for (uint16_t id : collected) {
    if (!AnotherPagesSetting(context->window, context->page, id)) {
      ours.push_back(id);
    } else if (!PutBack(id, before.copy, context->settings, context->device)) {
      return fail();
    }
  }
  collected = ours;
  if (!cst_ResolveOutputTray(state->model, context->settings, context->device)) return fail();

  int32_t result = 1;
  if (!collected.empty()) {
    const int32_t kept =
        ctl_FilterDefaultsList(context, records, count, collected.data(), static_cast<int32_t>(collected.size()),
                               afterReset.copy.settings, afterReset.copy.device);
    collected.resize(static_cast<size_t>(kept));
    collected.push_back(0);
    const int confirmed = cst_ShowChangedList(context->window, state->model, context->settings, context->device,
                                              collected.data(), kept);
    if (confirmed == 8) {
      restore();
      dlg_SetActionResult(context, 2);
      return 1;
    }
    if (confirmed != 0) return fail();
    collected.pop_back();
  }
  dlg_SetActionResult(context, result);
  std::vector<uint16_t> refresh = ResetList(records, count);
  refresh.insert(refresh.end(), collected.begin(), collected.end());
  auto* list = static_cast<uint16_t*>(GlobalAlloc(GPTR, (refresh.size() + 1) * sizeof(uint16_t)));
  if (!list) return 0;
  if (!refresh.empty()) std::memcpy(list, refresh.data(), refresh.size() * sizeof(uint16_t));
  dlg_QueueRefresh(context, 1, list, record);
  return 1;
}

int32_t ctl_OkAction(HWND dialog, MessageContext* context, const ControlRecord* record, const ButtonAction* action) {
  (void)record, (void)action;
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  dlg_GetPageRecords(dialog, context->page, &records, &count);
  const bool refused = dlg_SendToControls(context, UM_VALIDATE_CONTROL, 0, 0, records, count, 0) != 0;
  // What the controls' checks stored (a number typed and not yet left)
  // is shown before the dialog is left: the leave check below compares the
  // controls with the values they show, and one still showing the value
  // before the change would take the same value again for a refusal.
  if (refused || context->refresh) {
    uint16_t* queued = context->refreshList;
    context->refresh = 0;
    dlg_RefreshPage(context, queued);
    if (context->refreshList) GlobalFree(context->refreshList);
    context->refreshList = nullptr;
  }
  if (refused) return 1;
  // A control that refuses its input as the dialog is left keeps it open.
  ctl::SheetNotice leave(dialog, PSN_KILLACTIVE), apply(dialog, PSN_APPLY, 1);
  if (dlg_ValidatePage(context, dialog, WM_NOTIFY, 0, leave.Param(), records, count) == 1) return 1;
  dlg_ApplyPage(context, dialog, WM_NOTIFY, 0, apply.Param(), records, count, PAGE_KIND_DIALOG);
  EndDialog(dialog, 1);
  return 1;
}

int32_t ctl_CancelAction(HWND dialog, MessageContext* context, const ControlRecord* record,
                         const ButtonAction* action) {
  (void)record, (void)action;
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  dlg_GetPageRecords(dialog, context->page, &records, &count);
  dlg_SendToControls(context, UM_RESET_CONTROL, 0, 0, records, count, 0);
  ctl::SheetNotice leave(dialog, PSN_KILLACTIVE), reset(dialog, PSN_RESET);
  dlg_ValidatePage(context, dialog, WM_NOTIFY, 0, leave.Param(), records, count);
  dlg_ResetPage(context, dialog, WM_NOTIFY, 0, reset.Param(), records, count, PAGE_KIND_DIALOG);
  EndDialog(dialog, 2);
  return 1;
}

int ctl_ShellOpen(MessageContext* context, const ShellOpenAction* action) {
  if (!context || !action) return 0;
  WCHAR file[kShellFileChars] = {};
  if (action->stringId == ID_NONE) {
    SettingsModel* model = context->model;
    WCHAR* address = nullptr;
    if (!model || !model->main || ddd_ReadEntryString(model->main, kDriverAddressEntry, 0, &address) != 0 || !address)
      return 0;
    lstrcpynW(file, address, kShellFileChars);
    GlobalFree(address);
    if (!file[0]) return 0;  // an empty address is none
  } else if (!LoadStringW(dlg_GetResourceModule(), static_cast<UINT>(action->stringId), file, kShellFileChars)) {
    return 0;
  }
  ShellExecuteW(nullptr, TEXT("open"), file, TEXT(""), TEXT(""), SW_SHOW);
  return 1;
}

int32_t ctl_RunButtonAction(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const ButtonAction* action) {
  (void)message, (void)wParam, (void)lParam;
  if (!record) return 1;
  if (!context || !action) return 0;
  HWND page = context->window;
  dlg_SetButtonAction(context, action->code);
  switch (action->code) {
    case ACTION_OK: ctl_OkAction(page, context, record, action); break;
    case ACTION_CANCEL: ctl_CancelAction(page, context, record, action); break;
    case ACTION_DEFAULTS: ctl_DefaultsAction(context, record); break;
    case ACTION_MODAL_DIALOG:
    case ACTION_NESTED_SHEET: ctl_OpenPageDialog(page, context, record, action); break;
    case ACTION_HELP: dlg_ShowHelp(page, static_cast<UINT>(PSN_HELP), 0, 0, context->page); break;
    case ACTION_OPEN_FILE:
    case ACTION_SAVE_FILE: ctl_RunFileDialog(page, context, record, action); break;
    case ACTION_SHELL_OPEN: ctl_ShellOpen(context, static_cast<const ShellOpenAction*>(action->data)); break;
    default: break;
  }
  dlg_SetButtonAction(context, 0);
  switch (action->code) {
    case ACTION_MODAL_DIALOG: case ACTION_NESTED_SHEET: case ACTION_OPEN_FILE: case ACTION_SAVE_FILE:
      // Back on the button (a pick may have opened its dialog), as the
      // default: Enter presses it, not the window's OK.
      if (IsWindow(page)) uiu_FocusControl(ctl::ControlOf(context, record));
      break;
  }
  return 0;
}
