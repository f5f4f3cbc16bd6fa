// A control never writes a setting itself: a new value goes through the
// constraint engine and the conflict handling into the working settings, and
// the page then reloads, re-evaluates and redisplays what changed.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings_model.h"
#include "ui/sheet/page_framework.h"

struct SheetContext;
struct OptionList;

// Answers of dlg_ApplyItemChange.
enum : int {
  CHANGE_ACCEPTED = 1,  // stored; the changed list is handed out
  CHANGE_REFUSED = 2,   // the control shows the stored value again
  CHANGE_SAME = 3,      // the value is the stored one
  CHANGE_FAILED = -1,
};

// Evaluation modes of the constraint passes.
enum : int { PASS_ACTIVATE = 1, PASS_REFRESH = 2 };

// Runs a new value of the record's item through the rules and the conflict
// handling. `value` follows the engine's convention: numbers point to the
// value in their type's width, a string is the text itself. A refused or
// failed change leaves the working settings exactly as they were.
int dlg_ApplyItemChange(MessageContext* context, const ControlRecord* record, const ItemValue* item, uint16_t type,
                        const void* value, uint16_t** changed);
int dlg_RefreshPage(MessageContext* context, const uint16_t* changed);
int dlg_ReloadControlValues(MessageContext* context, const ControlRecord* record);
int dlg_ReloadPageValues(MessageContext* context, const ControlRecord* records, int32_t count);
int dlg_SyncItemSelection(MessageContext* context, const ControlRecord* records, int32_t count);
int dlg_EvaluatePage(MessageContext* context, const ControlRecord* records, int32_t count, int mode,
                     const uint16_t* changed);
int dlg_EvaluateItemOptions(HWND page, SettingsBuffer* settings, DeviceBuffer* device, const ControlRecord* record,
                            uint16_t functionId, uint16_t type, const OptionList* list, int32_t itemIndex, int mode,
                            const uint16_t* changed);
int dlg_FollowControlItem(HWND window, MessageContext* context, const ControlRecord* record, int32_t page,
                          int32_t otherControlId);
int dlg_BuildPageRuntime(HWND page, MessageContext* context, SheetContext* sheet, const ControlRecord* records,
                         int32_t count);
void dlg_ReleasePageRuntime(MessageContext* context, const ControlRecord* records, int32_t count);
int dlg_UpdateLabels(MessageContext* context, const ControlRecord* records, int32_t count, int refresh);
int dlg_SetLabelState(MessageContext* context, const ControlRecord* record, HWND label, int16_t state);
void dlg_ApplyReadOnly(HWND page, int32_t pageNumber, PageCall* call);
int dlg_ApplyDefaultValue(HWND window, SettingsModel* model, SettingsBuffer* settings, uint16_t functionId,
                          DeviceBuffer* device);
int32_t dlg_CountPageItems(const ControlRecord* records, int32_t count);
int dlg_ResetPageToDefaults(MessageContext* context, const ControlRecord* records, int32_t count);
