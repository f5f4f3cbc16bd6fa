// Plain forms of the neighbouring services, used until their own files land
// (each is replaced by the full service of the same name).
#include "ui/sheet/pending_services.h"

#include <commctrl.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/paper_checks.h"
#include "core/sheet_state.h"

#define TOLV_PENDING __attribute__((weak))

namespace {

WCHAR* Duplicate(const WCHAR* text) {
  if (!text) return nullptr;
  const size_t bytes = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

}  // namespace

TOLV_PENDING OptionList* opt_BuildList(HANDLE printer, SettingsModel* model, uint16_t functionId, HMODULE resources,
                                       const void* value, const void* data, SettingsBuffer* settings,
                                       DeviceBuffer* device, const uint32_t unitFlags[2]) {
  (void)printer, (void)resources, (void)value, (void)data, (void)settings, (void)device, (void)unitFlags;
  uint16_t type = 0, count = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (!ddm_GetItemInfo(model, functionId, &type, &count, &name, &item, &code)) return nullptr;
  ddm_FreeItem(item);
  auto* list = static_cast<OptionList*>(GlobalAlloc(GPTR, sizeof(OptionList)));
  if (!list) return GlobalFree(name), nullptr;
  list->functionId = functionId;
  list->caption = name;
  list->kind = count ? OPT_KIND_CHOICES : OPT_KIND_NONE;
  list->count = count;
  list->entries = count ? static_cast<OptionEntry*>(GlobalAlloc(GPTR, sizeof(OptionEntry) * count)) : nullptr;
  for (uint16_t i = 0; i < count && list->entries; ++i) {
    DddRecord* option = ddm_GetOption(model, functionId, static_cast<uint16_t>(i + 1), &code);
    const void* v = nullptr;
    const WCHAR* n = nullptr;
    uint16_t t = 0;
    if (option && ddm_GetOptionFields(model, option, &v, &n, &t, nullptr)) {
      list->entries[i].name = Duplicate(n);
      list->valueType = static_cast<int16_t>(t);
      if (t == DDMTYPE_STRING) {
        WCHAR* s = Duplicate(static_cast<const WCHAR*>(v));
        std::memcpy(list->entries[i].value, &s, sizeof s);
      } else if (v) {
        uint64_t cell = 0;
        ddm_ReadUIntByType(v, t, reinterpret_cast<uint32_t*>(&cell));
        ddm_StoreByType(list->entries[i].value, t, cell);
      }
    }
    ddm_FreeOption(option);
  }
  return list;
}

TOLV_PENDING int opt_FreeList(OptionList* list) {
  if (!list) return 0;
  if (list->caption) GlobalFree(list->caption);
  for (int32_t i = 0; list->entries && i < list->count; ++i) {
    if (list->entries[i].name) GlobalFree(list->entries[i].name);
    if (list->valueType == DDMTYPE_STRING && list->kind != OPT_KIND_TEXT_LENGTH) {
      WCHAR* s = nullptr;
      std::memcpy(&s, list->entries[i].value, sizeof s);
      if (s) GlobalFree(s);
    }
  }
  if (list->entries) GlobalFree(list->entries);
  GlobalFree(list);
  return 1;
}

TOLV_PENDING int cfl_CheckChange(HWND page, HANDLE printer, int pageFlag, SettingsModel* model,
                                 SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type,
                                 const void* value, uint16_t** changed, ConflictSet* set) {
  (void)page, (void)printer, (void)pageFlag;
  ConstraintContext context{model, settings, device};
  ItemChange change{functionId, type, value};
  if (value && cst_StoreItemChange(&context, &change) != 0) return 1;
  uint16_t inlineIds[kChangedInline] = {};
  uint16_t* ids = inlineIds;
  uint16_t count = 0;
  cst_AddUniqueId(functionId, kChangedInline, &ids, &count);
  if (set && set->outcome != 0) {
    cst_ApplyRuleRecords(1, &context, &ids, &count, set->fired7Count, set->fired7);
    cst_ApplyRuleRecords(0, &context, &ids, &count, set->fired8Count, set->fired8);
  }
  auto* out = static_cast<uint16_t*>(GlobalAlloc(GPTR, (count + 1u) * sizeof(uint16_t)));
  if (out) std::memcpy(out, ids, count * sizeof(uint16_t));
  cst_ReleaseIdList(kChangedInline, inlineIds, &ids, &count);
  *changed = out;
  return out ? 4 : 1;
}

TOLV_PENDING LRESULT uiu_MarkPageChanged(HWND page) {
  HWND sheet = page ? GetParent(page) : nullptr;
  HWND apply = sheet ? GetDlgItem(sheet, 12321) : nullptr;
  if (!apply) return 0;
  if (!(GetWindowLongW(apply, GWL_STYLE) & WS_VISIBLE)) return GetWindowLongW(apply, GWL_STYLE);
  return SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

TOLV_PENDING int uiu_ComposeLabel(HMODULE resources, WCHAR* label, const WCHAR* base, int accelId, int suffixId,
                                  const WCHAR* middle) {
  (void)accelId;
  if (!resources || !label) return 0;
  lstrcpynW(label, base ? base : TEXT(""), 257);
  if (middle) lstrcatW(label, middle);
  WCHAR suffix[16] = {};
  if (suffixId != -3) LoadStringW(resources, static_cast<UINT>(suffixId), suffix, 16);
  if (lstrlenW(label) + lstrlenW(suffix) < 257) lstrcatW(label, suffix);
  return 1;
}

TOLV_PENDING int uiu_ComposeItemLabel(HWND page, WCHAR* label, uint16_t functionId, int accelId, int suffixId,
                                      const WCHAR* middle) {
  SheetState* state = dlg_GetSheetState(page);
  uint16_t type = 0, count = 0;
  WCHAR* name = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (!state || !ddm_GetItemInfo(state->model, functionId, &type, &count, &name, &item, &code)) return 0;
  ddm_FreeItem(item);
  const int ok = uiu_ComposeLabel(GetModuleHandleW(nullptr), label, name, accelId, suffixId, middle);
  if (name) GlobalFree(name);
  return ok;
}

TOLV_PENDING uint16_t host_ClassifyHostCaption(HWND page, const WCHAR* printerName, uint16_t sheetFlags) {
  (void)page, (void)printerName;
  return (sheetFlags & 0x10) ? 0 : 1;
}

TOLV_PENDING int psz_CheckSettingsOnApply(HMODULE, HANDLE, SettingsModel*, SettingsBuffer*, int, DeviceBuffer*, int,
                                          uint32_t, int, int, const uint32_t*, HWND, MessagePair** pair) {
  if (pair) *pair = nullptr;
  return 1;
}

TOLV_PENDING const WCHAR* psz_GetMessageText(const MessagePair*, int, int* status) {
  if (status) *status = 0;
  return nullptr;
}

TOLV_PENDING int psz_FreeMessagePair(MessagePair** pair) {
  if (!pair) return 0;
  *pair = nullptr;
  return 1;
}

TOLV_PENDING HWND lst_CreateTooltip(HWND, int) { return nullptr; }

TOLV_PENDING int uiu_GetFinisherKind(int, SettingsBuffer* settings, DeviceBuffer* device, const SheetState* state) {
  if (!settings || !device || !state) return 0;
  if (ddd_TestFeatureFlag(state->featureWords, 0xFFFF002F)) return 3;
  uint32_t kind = 0;
  if (!ddm_GetUIntValue(4359, settings, device, &kind)) return 0;
  return kind == 3 || kind == 4 ? 2 : 1;
}

TOLV_PENDING int uiu_GetDeviceColorKind(SettingsModel* model) {
  const int kind = ddm_GetColorClass(model);
  return kind == 2 ? 1 : kind < 0 ? -1 : 2;
}
