// The PDEV check and the PDEV's setting accessors.
#include "render/device/pdev.h"

#include <cstring>

bool pdev_IsValid(const Pdev* pdev) { return pdev && pdev->magic == kPdevMagic && pdev->magicEnd == kPdevMagic; }

Pdev* pdev_FromSurface(SURFOBJ* surface) {
  Pdev* pdev = surface ? reinterpret_cast<Pdev*>(surface->dhpdev) : nullptr;
  if (!pdev_IsValid(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

namespace {

// One setting's value cell and type; false when it cannot be read.
bool ReadCell(Pdev* pdev, uint16_t functionId, uint64_t* cell, uint16_t* type) {
  uint32_t length = 0;
  *cell = 0;
  return ddm_GetValue(functionId, &pdev->settings, pdev->device, type, &length, cell) == ITEM_OK;
}

}  // namespace

int16_t pdev_GetValue(Pdev* pdev, uint16_t functionId) {
  uint64_t cell;
  uint16_t type = 0;
  int16_t value = 0;
  return ReadCell(pdev, functionId, &cell, &type) && ddm_ReadShortByType(&cell, type, &value) ? value : 0;
}

BOOL pdev_GetBool(Pdev* pdev, uint16_t functionId) {
  uint64_t cell;
  uint16_t type = 0;
  int32_t value = 0;
  return ReadCell(pdev, functionId, &cell, &type) && ddm_ReadIntByType(&cell, type, &value) && value != 0 ? TRUE
                                                                                                       : FALSE;
}

const WCHAR* pdev_GetString(Pdev* pdev, uint16_t functionId) {
  uint64_t cell;
  uint16_t type = 0;
  const WCHAR* text = nullptr;
  if (!ReadCell(pdev, functionId, &cell, &type) || type != DDMTYPE_STRING) return nullptr;
  memcpy(&text, &cell, sizeof text);
  return text;
}

BOOL pdev_SetShort(Pdev* pdev, uint16_t functionId, int16_t value) {
  return ddm_SetValue(functionId, &pdev->settings, pdev->device, DDMTYPE_SHORT, sizeof value, &value) == ITEM_OK
             ? TRUE
             : FALSE;
}

int32_t pdev_GetScale(Pdev* pdev) {
  const int32_t scale = pdev_GetValue(pdev, 11);
  return scale > 0 ? scale : 100;
}
