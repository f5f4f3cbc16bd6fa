// The item engine: where every setting (FunctionID) lives in the settings and
// device buffers, and how values are copied in and out of those cells.
//
// The buffers cross process and file boundaries (application DEVMODEs, printer
// data, exchange files), so the item table is a storage format: every cell is
// placed exactly where the table says. The engine keeps no state; every call
// works on the buffers it is given. Results are 16-bit bit codes (ITEM_*).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// Result codes.
enum : uint16_t {
  ITEM_OK = 0,
  ITEM_ENORANGE = 1,   // no range row covers the FunctionID
  ITEM_ETYPE = 2,      // the given type is neither the stored nor the presented type
  ITEM_EFIT = 4,       // a string or record does not fit its cell or the declared length
  ITEM_ELENGTH = 8,    // a numeric value of the wrong length
  ITEM_ENOTLISTED = 0x10,  // not listed, null buffer or pointer, no type size, no dependent value
};

// Value types.
enum : uint16_t {
  DDMTYPE_BOOL = 1,
  DDMTYPE_SHORT = 2,
  DDMTYPE_WORD = 3,
  DDMTYPE_LONG = 4,
  DDMTYPE_DWORD = 5,
  DDMTYPE_STRING = 6,
  DDMTYPE_BYTE = 8,
  DDMTYPE_LOGFONT = 9,
  DDMTYPE_INT = 10,
};

// Storage areas and buffer sizes.
enum : uint16_t { AREA_DEVMODE = 0, AREA_NDEV = 1, AREA_DEVICE = 2 };
constexpr size_t kDevmodeSize = 1576;      // public DEVMODEW (220) + private part
constexpr size_t kNdevSize = 3976;         // the "NDEV001" area after the DEVMODE
constexpr size_t kSettingsBufferSize = 5552;
constexpr size_t kDeviceBufferSize = 5432;
constexpr size_t kNdevOffset = kDevmodeSize;
static_assert(kDevmodeSize + kNdevSize == kSettingsBufferSize, "settings buffer = DEVMODE + NDEV001 area");

// The two buffers are plain byte images; their cells are described by the item table.
struct SettingsBuffer {
  BYTE bytes[kSettingsBufferSize];
};
struct DeviceBuffer {
  BYTE bytes[kDeviceBufferSize];
};
static_assert(sizeof(SettingsBuffer) == 5552, "settings buffer layout");
static_assert(sizeof(DeviceBuffer) == 5432, "device buffer layout");

struct ItemEntry {
  uint16_t functionId;  // 0 ends a list
  uint16_t storedType;
  uint16_t presentedType;  // 0: same as stored
  uint64_t offset;         // within the storage area
  uint32_t cellSize;       // strings and records; 0 otherwise
};

struct ItemRange {
  uint16_t area;
  uint16_t first, last;
  const ItemEntry* entries;  // null ends the table
};

// The item table: 12 range rows in search order, then a row with a null list.
extern const ItemRange g_itemRanges[13];
// Number of FunctionIDs the table lists.
constexpr int kItemCount = 878;

// Size the engine uses for a value type (pointer size for strings and
// records): 1, or 0 for a type with no size.
int dma_GetTypeSize(uint16_t functionId, uint16_t type, uint32_t* size);
// Bytes of a numeric value of the type (4, 2 or 1); 0 for strings, records and unknown types.
uint32_t ddm_NumericTypeSize(uint16_t type);
// The bit mask of a single-bit setting: 1, or 0 when the ID is not a bit flag.
int dma_GetBitMask(uint16_t functionId, uint32_t* mask);
// Finds the cell of a FunctionID. Any out pointer may be null.
uint16_t dma_LookupItem(uint16_t functionId, uint16_t* storedType, uint16_t* presentedType, uint32_t* typeSize,
                        uint32_t* cellSize, SettingsBuffer* settings, DeviceBuffer* device, BYTE** cell,
                        uint64_t* offset, uint16_t* area);

// Reads a setting. `value` must hold at least 8 bytes. For a string or record
// the cell receives its offset within its storage area (pointer-sized), not
// the data; the reported length of a string is its bytes with the terminator,
// never more than its cell.
uint16_t dma_GetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                      uint32_t* length, void* value, uint16_t* area);
// Writes a setting and the values that depend on it. For a string or record
// `value` points to a pointer to the data. Nothing is written when a check fails.
uint16_t dma_SetValue(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t type,
                      int32_t length, const void* value);

// ---- finishing positions ----
struct FinishingQuery {
  uint16_t orientation;  // value of FunctionID 7
  uint16_t feed;         // value of FunctionID 295
  uint16_t pagePosition;
  uint16_t device;       // device position or finishing class
};
struct FinishingRule {
  uint16_t orientation, feedClass, first, second;
};

uint16_t ddm_GetFinishingClass(uint16_t position, uint16_t* finishingClass);
uint16_t ddm_MapFinishingToDevice(uint16_t functionId, const FinishingQuery* query, uint16_t* device);
uint16_t ddm_MapFinishingFromDevice(uint16_t functionId, const FinishingQuery* query, uint16_t* pagePosition);
uint16_t ddm_MapFinishingClassToPos(const FinishingQuery* query, uint16_t* pagePosition);

// ---- effective values ----
// 1 in effect, 2 switched off, 3 the governing value was not readable.
int ddm_GetGoverningState(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device);
// 0, or 3 when the value cannot be read or a switched-off ID has no defined zero.
int ddm_GetEffectiveTyped(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device, uint16_t* type,
                          uint32_t* length, void* value);
// The whole 8-byte value cell as it takes effect, or 0xFFFFFFFF on failure.
uint64_t ddm_GetEffectiveValue(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, int unused);

// ---- the range table as the property-sheet shell walks it ----
// The storage area of range row n (0..11); false for a later row.
bool dma_GetRangeArea(uint32_t row, uint16_t* area);
// The FunctionID of item j of range row n; 0 for a row after 11 and from the row's end on.
uint16_t dma_GetRangeItemId(uint32_t row, uint32_t item);
