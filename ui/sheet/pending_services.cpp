// Plain forms of the neighbouring services, used until their own files land
// (each is replaced by the full service of the same name).
#include "ui/sheet/pending_services.h"

#include <commctrl.h>

#include <cstring>

#include "core/ddd_reader.h"
#include "core/paper_checks.h"
#include "core/sheet_state.h"

#define TOLV_PENDING __attribute__((weak))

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


