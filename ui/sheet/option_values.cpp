// Option values as texts and the preset colours.
#include "ui/sheet/option_values.h"

#include <cstring>

#include "core/item_engine.h"

WCHAR* opt_FormatValue(uint16_t valueType, const void* cell, WCHAR* buffer, int capacity) {
  if (!cell || !buffer || capacity < 1) return nullptr;
  int32_t wide = 0;
  int16_t narrow = 0;
  uint16_t word = 0;
  WCHAR text[16] = {};
  switch (valueType) {
    case DDMTYPE_BOOL:
    case DDMTYPE_INT:
      std::memcpy(&wide, cell, 4);
      wsprintfW(text, TEXT("%d"), wide);
      break;
    case DDMTYPE_SHORT:
      std::memcpy(&narrow, cell, 2);
      wsprintfW(text, TEXT("%d"), narrow);
      break;
    case DDMTYPE_WORD:
      std::memcpy(&word, cell, 2);
      wsprintfW(text, TEXT("%d"), word);
      break;
    case DDMTYPE_LONG:
    case DDMTYPE_DWORD:
      std::memcpy(&wide, cell, 4);
      wsprintfW(text, TEXT("%ld"), static_cast<LONG>(wide));
      break;
    case DDMTYPE_BYTE:
      wsprintfW(text, TEXT("%d"), *static_cast<const uint8_t*>(cell));
      break;
    case DDMTYPE_STRING: {
      const WCHAR* s = nullptr;
      std::memcpy(&s, cell, sizeof s);
      lstrcpynW(buffer, s ? s : TEXT(""), capacity);
      return buffer;
    }
    default:
      return nullptr;
  }
  lstrcpynW(buffer, text, capacity);
  return buffer;
}

int opt_GetPresetColor(int key, COLORREF* color, int index) {
  static const COLORREF kColors[7] = {RGB(255, 51, 0),   RGB(255, 153, 51), RGB(255, 204, 0), RGB(99, 137, 101),
                                      RGB(51, 102, 204), RGB(141, 81, 147), RGB(0, 0, 0)};
  if (!color) return 0;
  // Key 8 stands in the key table but has no colour of its own.
  if (index == -1) index = key >= 1 && key <= 7 ? key - 1 : -1;
  if (index < 0 || index > 6) return 0;
  *color = kColors[index];
  return 1;
}
