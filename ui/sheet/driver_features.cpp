// Feature questions of the pages.
#include "ui/sheet/driver_features.h"

#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "core/sheet_state.h"

int uiu_HasDriverFeature(const SheetState* state, uint32_t feature) {
  if (!state) return 0;
  return ddd_TestFeatureFlag(state->featureWords, feature) ? 1 : 0;
}

int uiu_GetDeviceColorKind(SettingsModel* model) {
  if (!model) return -1;
  const int colorClass = ddm_GetColorClass(model);
  if (colorClass == 0xFFFF) return -1;
  return colorClass == 2 ? 1 : 2;
}

int uiu_GetSpecialPagesMode(const SheetState* state, int* mode) {
  if (!state || !mode) return 0;
  if (!uiu_HasDriverFeature(state, 0x8000000))
    *mode = 0;
  else
    *mode = uiu_HasDriverFeature(state, DddFeatureBit(38)) ? 2 : 1;
  return 1;
}

int uiu_GetFinisherKind(int request, SettingsBuffer* settings, DeviceBuffer* device, const SheetState* state) {
  if (!request || !settings || !device || !state) return 0;
  if (uiu_HasDriverFeature(state, DddFeatureBit(47))) return 3;
  int32_t finisher = 0;
  if (!ddm_GetIntValue(4359, settings, device, &finisher)) return 0;
  return finisher == 3 || finisher == 4 ? 2 : 1;
}
