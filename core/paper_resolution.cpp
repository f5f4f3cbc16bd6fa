// The resolution cap of a page.
#include "core/paper_resolution.h"

int paper_LimitResolution(SettingsBuffer* settings) {
  if (!settings) return 0;
  const int32_t length = static_cast<uint16_t>(ddm_GetValueTyped(settings, nullptr, 9, DDMTYPE_SHORT));
  const int32_t width = static_cast<uint16_t>(ddm_GetValueTyped(settings, nullptr, 10, DDMTYPE_SHORT));
  const int32_t side = length > width ? length : width;
  if (side == 0) return 0;
  // 28000 dots over the side in tenths of a millimetre: 28000 * 254 / side.
  const int32_t limit = 7112000 / side;
  if (limit == 0) return 0;
  const int32_t resolution = static_cast<int16_t>(ddm_GetValueTyped(settings, nullptr, 20, DDMTYPE_SHORT));
  if (resolution <= limit) return 1;
  int16_t capped;
  if (limit > 600) {
    capped = 600;
  } else if (limit > 300) {
    capped = 300;
  } else if (limit > 200) {
    capped = 200;
  } else {
    return 0;
  }
  ddm_SetValue(20, settings, nullptr, DDMTYPE_SHORT, 2, &capped);
  ddm_SetValue(21, settings, nullptr, DDMTYPE_SHORT, 2, &capped);
  return 1;
}
