// Internal to the item engine: the compile-time index over the item table.
// Each listed FunctionID has one cell description, made from its table entry
// and the packing rule of its ID, so that get and set find everything they
// need in one place.
#pragma once
#include "core/item_engine.h"

#include <array>

// Size the engine uses for a value type: the pointer size for strings and
// records, 0 for a type with no size.
constexpr uint32_t ItemTypeSize(uint16_t type) {
  switch (type) {
    case DDMTYPE_BOOL:
    case DDMTYPE_LONG:
    case DDMTYPE_DWORD:
    case DDMTYPE_INT:
      return 4;
    case DDMTYPE_SHORT:
    case DDMTYPE_WORD:
      return 2;
    case DDMTYPE_BYTE:
      return 1;
    case DDMTYPE_STRING:
    case DDMTYPE_LOGFONT:
      return sizeof(void*);
    default:
      return 0;
  }
}

// How a cell's value goes in and out. The kinds up to kAccessPacked are
// numbers that get hands out in the value cell itself.
enum ItemAccess : uint8_t {
  kAccessNumber,       // the cell's bytes, zero-extended: the 32 bits at the cell under its mask
  kAccessQuality,      // FunctionID 14: print quality and Y resolution as one 32-bit number
  kAccessAngle,        // FunctionID 311: a number, readable only while its mirror agrees
  kAccessBit,          // one bit of a 32-bit word, as 1 or 0
  kAccessBitInverted,  // FunctionID 1284: 1 when its bit is clear
  kAccessPacked,       // FunctionIDs 392-403: one byte of a 32-bit word, left in place (read as a number)
  kAccessString,       // handed out as the cell's offset within its area
  kAccessRecord,       // the same, for LOGFONTW records
};

struct ItemCell {
  uint16_t functionId;
  uint16_t bufferOffset;  // from the start of the settings buffer (areas 0 and 1) or the device buffer
  uint16_t areaOffset;    // within its storage area
  uint16_t cellSize;      // strings and records; 0 otherwise
  uint8_t area;
  uint8_t access;
  uint8_t storedType, presentedType;  // presented 0: same as stored
  uint8_t storedSize;                 // bytes read and written: the stored type's size, 4 for bit words
  uint8_t reportedType;               // what get reports: the presented type, else the stored one
  uint8_t reportedLength;             // what get reports for numbers and records
  bool follows;                       // a set drags other values along (mirrored angles, finishing)
  uint32_t mask;  // numbers: the bits of their size; packed bytes: their byte; bit flags: their bit
};

// FunctionIDs at or above this lie in no range row.
constexpr uint32_t kItemIndexLimit = 8215;
// Index values besides a cell number + 1.
constexpr uint16_t kIndexNoRow = 0;  // no range row holds the ID
// The first row that holds the ID does not list it, or lists it with a
// stored type that has no size: either way the lookup answers 0x10.
constexpr uint16_t kIndexNotListed = 0xFFFF;

extern const std::array<ItemCell, kItemCount> g_itemCells;
extern const std::array<uint16_t, kItemIndexLimit> g_itemCellIndex;
