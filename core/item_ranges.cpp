#include "core/item_engine.h"

namespace {
constexpr uint32_t kLastRow = 11;
}

bool dma_GetRangeArea(uint32_t row, uint16_t* area) {
  if (row > kLastRow) return false;
  if (area) *area = g_itemRanges[row].area;
  return true;
}

uint16_t dma_GetRangeItemId(uint32_t row, uint32_t item) {
  if (row > kLastRow) return 0;
  // Walked up to the item, so an index past the end marker is never read.
  const ItemEntry* entries = g_itemRanges[row].entries;
  for (uint32_t j = 0; j < item; ++j) {
    if (!entries[j].functionId) return 0;
  }
  return entries[item].functionId;
}
