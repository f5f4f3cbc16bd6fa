// Labels with accelerators.
#include "ui/sheet/labels.h"

#include <winsys/crt.h>

#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"
#include "core/text_convert.h"

namespace {

constexpr UINT kIdsAcceleratorMarker = 5188;
constexpr int kPartChars = 16;  // accelerator, suffix and marker: at most 15 characters
constexpr int kBaseChars = 128;
constexpr int kNoId = -3;

void LoadPart(HMODULE resources, int id, WCHAR* out, int capacity) {
  out[0] = 0;
  if (id != kNoId) LoadStringW(resources, static_cast<UINT>(id), out, capacity);
}

}  // namespace

int uiu_InsertAccelerator(WCHAR* out, const WCHAR* base, const WCHAR* accelerator, const WCHAR* marker) {
  if (!out) return 0;
  out[0] = 0;
  if (!base) return 0;
  const WCHAR* at = marker && marker[0] && accelerator ? wcschr(accelerator, marker[0]) : nullptr;
  const WCHAR letter = at ? at[1] : 0;
  int inserted = 0, n = 0;
  for (const WCHAR* p = base; *p && n < kLabelChars - 1; ++p) {
    if (!inserted && letter && (*p == towupper(letter) || *p == towlower(letter))) {
      if (n + 2 > kLabelChars - 1) break;
      out[n++] = TEXT('&');
      inserted = 1;
    }
    out[n++] = *p;
  }
  out[n] = 0;
  return inserted;
}

int uiu_ComposeLabel(HMODULE resources, WCHAR* out, const WCHAR* base, int acceleratorId, int suffixId,
                     const WCHAR* middle) {
  if (!resources || !out) return 0;
  WCHAR accelerator[kPartChars], suffix[kPartChars], marker[kPartChars];
  LoadPart(resources, acceleratorId, accelerator, kPartChars);
  LoadPart(resources, suffixId, suffix, kPartChars);
  LoadPart(resources, static_cast<int>(kIdsAcceleratorMarker), marker, kPartChars);
  const int inserted = uiu_InsertAccelerator(out, base ? base : TEXT(""), accelerator, marker);
  if (middle) txt_BoundedAppend(out, kLabelChars, middle);
  if (!inserted) txt_BoundedAppend(out, kLabelChars, accelerator);
  txt_BoundedAppend(out, kLabelChars, suffix);
  return 1;
}

int uiu_FormatUnitLabel(HMODULE resources, WCHAR* out, int baseId, int acceleratorId, int suffixId,
                        const WCHAR* middle) {
  if (baseId == kNoId || !resources || !out) return 0;
  WCHAR base[kBaseChars];
  LoadPart(resources, baseId, base, kBaseChars);
  return uiu_ComposeLabel(resources, out, base, acceleratorId, suffixId, middle);
}

int uiu_ComposeItemLabel(HWND page, WCHAR* out, uint16_t functionId, int acceleratorId, int suffixId,
                         const WCHAR* middle) {
  const SheetState* state = dlg_GetSheetState(page);
  if (!state || !state->model || !out) return 0;
  WCHAR* caption = nullptr;
  DddRecord* item = nullptr;
  int code = 0;
  if (!ddm_GetItemInfo(state->model, functionId, nullptr, nullptr, &caption, &item, &code)) return 0;
  const int ok = uiu_ComposeLabel(mod_GetResDll(), out, caption, acceleratorId, suffixId, middle);
  if (caption) GlobalFree(caption);
  ddm_FreeItem(item);
  return ok;
}
