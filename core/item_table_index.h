// Internal to the item engine: the compile-time index over the item table.
#pragma once
#include "core/item_engine.h"

#include <array>

struct ItemIndexSlot {
  uint8_t row;     // range row + 1, 0 when no row holds the ID
  uint16_t entry;  // entry + 1 within that row, 0 when the row does not list it
};

// FunctionIDs at or above this lie in no range row.
constexpr uint32_t kItemIndexLimit = 8215;

extern const std::array<ItemIndexSlot, kItemIndexLimit> g_itemIndex;
