// Reading the sheet state of a page or dialog window.
#include "core/sheet_state.h"

#include <winnls.h>
#include <winuser.h>

#include "core/ddd_reader.h"
#include "core/settings_model.h"

SheetState* dlg_GetSheetState(HWND window) {
  if (!window) return nullptr;
  // DWLP_USER follows the message result and the dialog procedure, so it lies
  // at 16 in the 64-bit build and at 8 in the 32-bit one.
  const SheetContext* context = reinterpret_cast<const SheetContext*>(GetWindowLongPtrW(window, DWLP_USER));
  return context ? context->state : nullptr;
}

int dlg_LoadFeatureFlags(SheetState* state) {
  if (!state || !state->model) return 0;
  return ddd_GetFeatureFlags(state->model->main, state->featureWords);
}

int dlg_ReadLocaleMeasure(SheetState* state) {
  if (!state) return 0;
  state->localeMeasure = MEASURE_METRIC;
  if (!ddd_TestFeatureFlag(state->featureWords, 0x800000)) return 1;
  WCHAR text[4] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 4) <= 0) {
    state->localeMeasure = MEASURE_UNKNOWN;
    return 0;
  }
  state->localeMeasure = text[0] == '1' ? MEASURE_US : MEASURE_METRIC;
  return 1;
}
