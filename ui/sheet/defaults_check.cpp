// The defaults check of the restore-defaults action.
#include "ui/sheet/defaults_check.h"

#include <cstring>

#include "core/constraint_engine.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "ui/sheet/option_lists.h"

namespace {

constexpr UINT kIdsUnsettled = 389;
constexpr int kMessageChars = 108;

DefaultsCheckEntry* FindEntry(DefaultsCheckTable* table, uint16_t functionId) {
  for (DefaultsCheckEntry& e : table->entries)
    if (e.functionId == functionId) return &e;
  return nullptr;
}

// The message about a setting whose conflicts do not settle.
void ShowUnsettled(HMODULE resources, HWND window, uint16_t functionId) {
  WCHAR suffix[kMessageChars] = {};
  if (!resources || LoadStringW(resources, kIdsUnsettled, suffix, kMessageChars) <= 0) return;
  WCHAR text[kMessageChars + 24] = {};
  wsprintfW(text, TEXT("DDMID = 0x%0x"), static_cast<UINT>(functionId));
  lstrcpynW(text + lstrlenW(text), suffix, kMessageChars - lstrlenW(text));
  mod_MessageBox(window, text, TEXT("Default Set Err"), MB_ICONERROR);
}

// The test of one setting: 0 consistent or passed over, 2 changes handed out,
// -1 failure.
int CheckSetting(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                 HMODULE resources, uint16_t functionId, ConflictSet* set, uint16_t** changed,
                 DefaultsCheckTable* table, uint16_t* lastFunctionId) {
  OptionList* list = opt_CreateList(printer, model, functionId, resources, nullptr, nullptr, nullptr);
  if (!list) return 0;  // a setting without a list
  int answer = 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const uint16_t kind = list->kind;
  if (ddm_GetValue(functionId, settings, device, &type, &length, cell) != 0 || kind == 0) {
    answer = -1;
  } else if (kind != 4 && kind != 6) {
    // A string is handed to the engine as the text itself.
    const void* value = cell;
    if (type == DDMTYPE_STRING || type == DDMTYPE_LOGFONT) std::memcpy(&value, cell, sizeof value);
    uint16_t* listed = nullptr;
    if (cst_EvaluateChange(CST_MODE_SPECIAL, printer, model, settings, device, nullptr, functionId, type, value,
                           set, &listed, 0) != CST_OK) {
      answer = -1;
    } else if (set->outcome != 0) {
      if (DefaultsCheckEntry* seen = FindEntry(table, functionId)) {
        // Inconsistent again in this restore: its changes do not settle.
        seen->flagged = 1;
        if (listed) GlobalFree(listed);
      } else if (DefaultsCheckEntry* slot = FindEntry(table, 0)) {
        slot->functionId = functionId;
        *lastFunctionId = functionId;
        *changed = listed;
        answer = 2;
      } else {
        if (listed) GlobalFree(listed);
        answer = -1;
      }
    } else if (listed) {
      GlobalFree(listed);
    }
  }
  if (!opt_FreeList(list)) answer = -1;
  return answer;
}

}  // namespace

int opt_CheckDefaults(HMODULE resources, HANDLE printer, SettingsModel* model, SettingsBuffer* settings,
                      DeviceBuffer* device, uint16_t** changed, HWND window, DefaultsCheckTable* table,
                      uint16_t* lastFunctionId) {
  if (!changed || !table || !lastFunctionId || !model || !settings || !device) return DEFAULTS_FAILED;
  *changed = nullptr;
  for (DefaultsCheckEntry& e : table->entries) e.flagged = 0;
  ConflictSet* set = cst_NewConflictSet();
  if (!set) return DEFAULTS_FAILED;
  int answer = 0;
  for (uint32_t group = 0; group < static_cast<uint32_t>(kGroupCount) && answer == 0; ++group) {
    const FunctionDescriptor* descriptors = nullptr;
    uint16_t count = 0;
    if (!ddm_GetGroup(group, &descriptors, &count, nullptr)) continue;
    for (uint16_t i = 0; i < count && answer == 0; ++i)
      answer = CheckSetting(printer, model, settings, device, resources, descriptors[i].functionId, set, changed,
                            table, lastFunctionId);
  }
  cst_FreeConflictSet(set);
  if (answer == 2) return DEFAULTS_CHANGES;
  if (answer < 0) return DEFAULTS_FAILED;
  for (const DefaultsCheckEntry& e : table->entries) {
    if (e.functionId && e.flagged) {
      ShowUnsettled(resources, window, e.functionId);
      return DEFAULTS_FAILED;
    }
  }
  return DEFAULTS_SETTLED;
}
