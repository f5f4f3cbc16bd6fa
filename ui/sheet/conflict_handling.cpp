// Conflict handling of a setting change.
#include "ui/sheet/conflict_handling.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/conflict_table.h"
#include "core/conflict_text.h"
#include "core/display_units.h"
#include "core/module_state.h"
#include "core/sheet_state.h"
#include "ui/sheet/number_edit_records.h"
#include "ui/sheet/number_text.h"
#include "ui/sheet/page_framework.h"
#include "ui/sheet/resource_messages.h"
#include "ui/sheet/sheet_context.h"
#include "ui/sheet/working_copy.h"

namespace {

constexpr uint16_t kFlagEditDescription = 0x8;
constexpr uint16_t kFlagLinkedChange = 0x20;
constexpr uint16_t kFlagFinishing = 0x80;
constexpr uint16_t kScaleId = 263;  // the scale set by hand, in percent (16 bits)
constexpr uint16_t kManualScalingId = 1281;
constexpr int kOutcomeAutoChange = 9;
constexpr int kAutoChangeMessage = 711;  // "... changed automatically:" with the changed settings
constexpr UINT kIdsStampsFull = 427;
void FreeFollowUp(FollowUpChanges* f) {
  if (f->current) GlobalFree(f->current);
  if (f->proposed) GlobalFree(f->proposed);
  if (f->changes) GlobalFree(f->changes);
  *f = FollowUpChanges{};
}

}  // namespace

int cfl_DescribeEditControl(HWND page, int pageFlag, uint16_t functionId, uint16_t* shownId, uint32_t* state) {
  if (!shownId || !state) return 0;
  *shownId = functionId;
  *state = RANGE_INPUT_FIXED;
  const ControlRecord* records = nullptr;
  int32_t count = 0;
  if (!dlg_GetPageRecords(page, dlg_GetActivePage(dlg_GetSheetState(page)), &records, &count)) return 1;
  for (int32_t i = 0; i < count; ++i) {
    const ControlRecord& r = records[i];
    if (r.type != CTL_EDIT) continue;
    int32_t index = 0;
    const bool shows = pageFlag ? dlg_FindItemIndex(&r, functionId, &index) != 0
                                : dlg_GetCurrentItemId(page, &r) == functionId;
    if (!shows) continue;
    uint32_t bits = 0;
    const EditControlInfo* extra = static_cast<const EditControlInfo*>(r.extra);
    if (extra && extra->edit) {
      if (extra->edit->flags & EDIT_LENGTH) bits |= RANGE_INPUT_LENGTH;
      if (extra->edit->format && extra->edit->format->convert) bits |= RANGE_INPUT_CONVERT;
    }
    *state = bits;
    return 1;
  }
  return 1;
}

int cfl_Decide(HWND page, HANDLE printer, int pageFlag, ConstraintContext* context, const ItemChange* change,
               const ConflictSet* set, uint16_t flags, int* choice, RangeMessage* info) {
  if (!context || !change || !choice || !info) return CFL_ERROR;
  if (flags & kFlagEditDescription) {
    const SheetState* state = dlg_GetSheetState(page);
    info->unitMode = state ? state->unit : 0;
    uint16_t shown = 0;
    uint32_t inputs = 0;
    cfl_DescribeEditControl(page, pageFlag, change->functionId, &shown, &inputs);
    info->inputFlags = inputs;
    int decimals = 0;
    if (!(inputs & RANGE_INPUT_LENGTH) || !uiu_GetItemDecimals(shown, static_cast<int>(info->unitMode), &decimals))
      decimals = 0;
    info->decimals = decimals;
  }
  return cst_DecideByItemFlags(printer, context, change, set, flags, choice, info);
}

int cfl_ReportOutcome(HWND page, HANDLE /*printer*/, ConstraintContext* context, const ItemChange* change,
                      const ConflictSet* set, int choice, RangeMessage* info, const FollowUpChanges* followUp) {
  uint32_t unitFlags[2];
  if (!uiu_GetUnitFlags(dlg_GetSheetState(page), unitFlags)) return CFL_ERROR;
  const WCHAR* current = followUp ? followUp->current : nullptr;
  const WCHAR* proposed = followUp ? followUp->proposed : nullptr;
  switch (choice) {
    case 1:
    case 4:  // the page-fit step follows in cfl_HandleChange, which takes the scale it may ask for
      return cst_ReportConflict(page, context, change, current, proposed, nullptr, nullptr, set);
    case 2: {
      if (!info) return CFL_ERROR;
      // The limits are named in the unit they were shown in: the page's own
      // (which a person may have switched), inches only for a length so shown.
      const uint32_t shown[2] = {info->unitMode == 1 && (info->inputFlags & RANGE_INPUT_LENGTH) ? 1u : 0u,
                                 unitFlags[UNIT_FLAG_ONE_DECIMAL]};
      cst_ShowConflictMessage(page, context, static_cast<int>(info->divisor), static_cast<int>(info->integerFlag),
                              change->functionId, info->text[0] ? info->text : nullptr, info->type, info->lower,
                              info->upper, shown);
      return CFL_UNCHANGED;
    }
    case 3: {
      WCHAR text[128] = {}, caption[128] = {};
      HMODULE resources = mod_GetResDll();
      if (resources) LoadStringW(resources, kIdsStampsFull, text, 128);
      mod_LoadSheetCaption(page, caption, 128);
      mod_MessageBox(page, text, caption, MB_ICONWARNING);
      return CFL_STOPPED;
    }
    default:
      return CFL_UNCHANGED;
  }
}

int cfl_ApplyChanges(ConstraintContext* context, const ItemChange* change, int followCount,
                     const LinkedChange* followUp, uint16_t** list, uint16_t* count, const ConflictSet* set) {
  if (!context || !change || !list || !count) return CFL_ERROR;
  int result = CFL_UNCHANGED;
  if (change->value) {
    if (cst_StoreItemChange(context, change) != 0) return CFL_ERROR;
    if (cst_AddUniqueId(change->functionId, kChangedInline, list, count) != 0) return CFL_ERROR;
    result = CFL_APPLIED;
  }
  if (set && set->outcome != 0) {
    ItemChange* changes = nullptr;
    if (followCount > 0 && followUp) {
      changes = static_cast<ItemChange*>(GlobalAlloc(GPTR, sizeof(ItemChange) * static_cast<size_t>(followCount)));
      if (!changes) return CFL_ERROR;
      for (int i = 0; i < followCount; ++i) changes[i] = ItemChange{followUp[i].functionId, followUp[i].type,
                                                                    followUp[i].value};
    }
    const uint16_t rules7 = cst_ApplyRuleRecords(1, context, list, count, set->fired7Count, set->fired7);
    const uint16_t rules8 = cst_ApplyRuleRecords(0, context, list, count, set->fired8Count, set->fired8);
    uint16_t items = CST_APPLIED_NONE;
    if (changes) items = cst_ApplyItemChanges(context, list, count, static_cast<uint16_t>(followCount), changes);
    if (changes) GlobalFree(changes);
    result = rules7 == CFL_ERROR || rules8 == CFL_ERROR || items == CFL_ERROR ? CFL_ERROR : CFL_APPLIED;
  }
  return result;
}

int cfl_DeriveFinishingPositions(ConstraintContext* context, const ItemChange* change) {
  if (!context || !change) return 1;
  int32_t orientation = 0, feed = 0, finishingClass = 0, staple = 0, punch = 0;
  if (!ddm_GetIntValue(7, context->settings, context->device, &orientation) ||
      !ddm_GetIntValue(295, context->settings, context->device, &feed) ||
      !ddm_GetIntValue(325, context->settings, context->device, &finishingClass) ||
      !ddm_GetIntValue(326, context->settings, context->device, &staple) ||
      !ddm_GetIntValue(344, context->settings, context->device, &punch))
    return 1;
  int32_t changed = 0;
  if (change->value && ddm_ReadIntByType(change->value, change->type, &changed)) {
    if (change->functionId == 7) orientation = changed;
    if (change->functionId == 295) feed = changed;
  }
  FinishingQuery q{static_cast<uint16_t>(orientation), static_cast<uint16_t>(feed), 0,
                   static_cast<uint16_t>(finishingClass)};
  // Each derived position is stored as a 16-bit value; any step that fails ends the derivation.
  auto store = [&](uint16_t id, uint16_t position) {
    const ItemChange derived{id, DDMTYPE_WORD, &position};
    return cst_StoreItemChange(context, &derived) == 0;
  };
  uint16_t position = 0;
  int32_t current = 0;
  if (!ddm_GetIntValue(267, context->settings, context->device, &current) ||
      cst_DeriveBindingPosition(context, q, static_cast<uint16_t>(current), &position) != 0 || !store(267, position))
    return 1;
  q.device = static_cast<uint16_t>(staple);
  if (!ddm_GetIntValue(320, context->settings, context->device, &current) ||
      cst_DeriveFinishingPosition(context, 320, q, static_cast<uint16_t>(current), &position) != 0 ||
      !store(320, position))
    return 1;
  q.device = static_cast<uint16_t>(punch);
  if (!ddm_GetIntValue(341, context->settings, context->device, &current) ||
      cst_DeriveFinishingPosition(context, 341, q, static_cast<uint16_t>(current), &position) != 0 ||
      !store(341, position))
    return 1;
  return 0;
}

namespace {

// Whether a setting holds another value now than in the copy taken before
// the change (a value that cannot be read counts as changed).
bool ValueChanged(uint16_t id, const WorkingCopy& before, ConstraintContext* now) {
  uint16_t wasType = 0, isType = 0;
  uint32_t wasLength = 0, isLength = 0;
  uint64_t was = 0, is = 0;  // a number, or a pointer to a text or record
  if (ddm_GetValue(id, before.settings(), before.device(), &wasType, &wasLength, &was) != 0 ||
      ddm_GetValue(id, now->settings, now->device, &isType, &isLength, &is) != 0 || wasType != isType)
    return true;
  if (wasType == DDMTYPE_STRING || wasType == DDMTYPE_LOGFONT)
    return ddm_CompareValues(wasType, reinterpret_cast<const void*>(static_cast<uintptr_t>(was)),
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(is)), std::max(wasLength, isLength)) != 0;
  return was != is;
}

// The notice of the settings a change changed automatically: each setting
// the rules set along with the change that now holds another value, named
// with it; nothing at all when the rules left every value as it was.
void ShowAutoChanges(HWND page, ConstraintContext* context, const ItemChange* change, const WorkingCopy& before,
                     const uint16_t* list, uint16_t count) {
  std::vector<uint16_t> changed;
  for (uint16_t i = 0; i < count; ++i)
    if (list[i] && list[i] != change->functionId && ValueChanged(list[i], before, context)) changed.push_back(list[i]);
  uint32_t unitFlags[2] = {};
  WCHAR* text = nullptr;
  if (changed.empty() || !uiu_GetUnitFlags(dlg_GetSheetState(page), unitFlags) ||
      !cst_BuildSheetMessage(&text, mod_GetResDll(), context, changed.data(), static_cast<int>(changed.size()),
                             kAutoChangeMessage, unitFlags) ||
      !text)
    return;
  if (text[0]) cst_MessageBox(page, text, MB_OK | MB_ICONWARNING);
  GlobalFree(text);
}

}  // namespace

int cfl_HandleChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                     DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                     ConflictSet* set) {
  if (changed) *changed = nullptr;
  if (!functionId || !model || !settings || !device || !changed || !set) return CFL_ERROR;
  ConstraintContext context{model, settings, device};
  const ItemChange change{functionId, type, value};
  const uint16_t flags = cfl_GetEffectiveFlags(functionId, value != nullptr);
  // Whatever the steps write before a refusal or a failure is taken back.
  WorkingCopy before(settings, device);
  if (!before.ok()) return CFL_ERROR;

  RangeMessage info{};
  int choice = 0;
  int result = cfl_Decide(page, printer, pageFlag, &context, &change, set, flags, &choice, &info);
  FollowUpChanges followUp{};
  if (result == CST_REACT_CHOICE) {
    const bool asked = !(flags & kFlagLinkedChange) ||
                       cst_CheckLinkedChange(printer, &context, &change, &followUp.current, &followUp.proposed,
                                             &followUp.count, &followUp.changes) == 0;
    if (asked) result = cfl_ReportOutcome(page, printer, &context, &change, set, choice, &info, &followUp);
  }
  // A poster the change leaves unfit for the scale set by hand is taken
  // with a scale that fits it, asked first, or refused with a word (a
  // warning alone left it picked, and every opening warned again).
  // Manual scaling switched on for a poster it fits at no scale is refused
  // the same way (it was taken at 100 % and every OK refused).
  int32_t fitScale = 0;
  int32_t scaling = 0;
  const bool scalingOn =
      functionId == kManualScalingId && value && ddm_ReadIntByType(value, type, &scaling) && scaling != 0;
  if (result == CST_REACT_APPLY && (choice == 4 || scalingOn))
    result = cst_AskPageFitScale(page, &context, &change, &fitScale);
  uint16_t inlineIds[kChangedInline] = {};
  uint16_t* list = inlineIds;
  uint16_t count = 0;
  if (result == CST_REACT_APPLY) {
    result = cfl_ApplyChanges(&context, &change, followUp.count, followUp.changes, &list, &count, set);
    if (result == CFL_APPLIED && fitScale > 0) {
      uint16_t type = 0;
      uint32_t length = 0;
      uint8_t cell[8] = {};
      bool stored = ddm_GetValue(kScaleId, settings, device, &type, &length, cell) == 0 &&
                    ddm_StoreByType(cell, type, static_cast<uint64_t>(fitScale));
      const ItemChange fitted{kScaleId, type, cell};
      stored = stored && cst_StoreItemChange(&context, &fitted) == 0 &&
               cst_AddUniqueId(kScaleId, kChangedInline, &list, &count) == 0;
      if (!stored) result = CFL_ERROR;
    }
    if (result == CFL_APPLIED) {
      if (flags & kFlagFinishing) cfl_DeriveFinishingPositions(&context, &change);
      if (set->outcome == kOutcomeAutoChange) ShowAutoChanges(page, &context, &change, before, list, count);
    }
  }
  FreeFollowUp(&followUp);
  if (result == 2) result = CFL_ERROR;
  if (result == CFL_APPLIED) {
    // The list ends in 0; one still in its inline room gets a block of its own.
    if (cst_AddUniqueId(0, kChangedInline, &list, &count) != 0) {
      result = 2;
    } else if (list == inlineIds) {
      uint16_t* out = static_cast<uint16_t*>(GlobalAlloc(GPTR, count * sizeof(uint16_t)));
      if (out)
        std::memcpy(out, inlineIds, count * sizeof(uint16_t));
      else
        result = 2;
      *changed = out;
    } else {
      *changed = list;
      list = inlineIds;
      count = 0;
    }
  }
  cst_ReleaseIdList(kChangedInline, inlineIds, &list, &count);
  if (result != CFL_APPLIED) before.Restore();
  return result;
}

int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model, SettingsBuffer* settings,
                    DeviceBuffer* device, uint16_t functionId, uint16_t type, const void* value, uint16_t** changed,
                    ConflictSet* set) {
  if (changed) *changed = nullptr;
  if (!model || !settings || !device || !changed || !set) return CFL_ERROR;
  if (value) {
    ConstraintContext context{model, settings, device};
    const ItemChange change{functionId, type, value};
    const uint16_t same = cst_CompareWithCurrent(&context, &change);
    if (same == CST_COND_TRUE && functionId != 263 && functionId != 266) return CFL_UNCHANGED;
    if (same != CST_COND_TRUE && same != CST_COND_FALSE) return CFL_ERROR;
  }
  return cfl_HandleChange(page, printer, pageFlag, model, settings, device, functionId, type, value, changed, set);
}
