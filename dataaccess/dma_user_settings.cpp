// The per-user settings record (UserSettingInfo) of the device settings,
// read out of and written into the context's device buffer.
#include <cstring>

#include "core/user_store.h"
#include "dataaccess/dma_internal.h"

namespace {

constexpr WORD kVersion7SwitchId = 5163;
constexpr DWORD kModelNameUnits = 32;

// The model name of the context header (ANSI) into the record's 32-character field.
void PutModelName(const DmaContext* context, uint8_t* record) {
  const char* name = context->header + kDmaModelNameAt;
  const size_t n = strnlen(name, kDmaHeaderSize - kDmaModelNameAt);
  WCHAR wide[kDmaMaxTextUnits] = {};
  int units = n ? dma_AnsiToWide(name, static_cast<int>(n < kDmaMaxTextUnits - 1 ? n : kDmaMaxTextUnits - 1),
                                 wide, kDmaMaxTextUnits - 1)
                : 0;
  if (units < 0) units = 0;
  if (units > static_cast<int>(kModelNameUnits) - 1) units = kModelNameUnits - 1;
  std::memset(record + USI_MODEL_NAME, 0, 2 * kModelNameUnits);
  dma_WriteCellText(record + USI_MODEL_NAME, wide, static_cast<DWORD>(units));
}

DWORD LayoutSize(uint16_t version) {
  switch (version) {
    case 1:
      return kUserSettingInfoV1Size;
    case 2:
      return kUserSettingInfoV2Size;
    case 3:
      return kUserSettingInfoSize;
    default:
      return 0;
  }
}

}  // namespace

DMA_EXPORT int WINAPI DMA_GetUserSettingInfo(DmaContext* context, void* record, DWORD* size) {
  if (!context || !size) return DMA_E_FAILED;
  if (!record) {
    if (*size != 0) return DMA_E_FAILED;
    *size = kUserSettingInfoSize;
    return DMA_E_MORE_DATA;
  }
  if (*size < kUserSettingInfoSize) return DMA_E_MORE_DATA;
  uint8_t out[kUserSettingInfoSize];
  if (!prv_CaptureUserSettings(nullptr, nullptr, context->device, out)) return DMA_E_FAILED;
  PutModelName(context, out);
  std::memcpy(record, out, sizeof out);
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetUserSettingInfo(DmaContext* context, const void* record) {
  if (!context || !record) return DMA_E_FAILED;
  const BYTE* bytes = static_cast<const BYTE*>(record);
  const DWORD layout = LayoutSize(static_cast<uint16_t>(dma_GetLE(bytes, 2)));
  if (!layout) return DMA_E_FAILED;
  BYTE cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  if (dma_GetValue(kVersion7SwitchId, context->settings, context->device, &type, &length, cell, nullptr) != ITEM_OK)
    return DMA_E_FAILED;
  uint8_t converted[kUserSettingInfoSize] = {};
  if (!usr_ConvertUserSettingInfo(record, layout, converted, dma_GetLE(cell, 1) == 1 ? 1 : 0)) return DMA_E_FAILED;
  // Every field but the header copies (8203, 8204, 5137), which describe the device buffer itself.
  if (!prv_ApplyUserSettings(context->device, converted, 0)) return DMA_E_FAILED;
  return DMA_OK;
}
