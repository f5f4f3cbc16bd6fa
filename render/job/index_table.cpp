// Growable tables of fixed-size records in GlobalAlloc blocks: the output
// channel's page-information and extent tables.
#include <cstring>

#include "render/job/spool_file.h"

BYTE* spl_ReallocBlock(BYTE* old, size_t oldSize, size_t newSize) {
  if (!old) return static_cast<BYTE*>(GlobalAlloc(GPTR, newSize));
  // Resized where it lies when the heap can, so a long job's tables never
  // hold the old and the new block at once; the block may move (its bytes
  // with it) and what it gains is zero-filled.
  BYTE* block = static_cast<BYTE*>(GlobalReAlloc(old, newSize, GMEM_MOVEABLE));
  if (block && newSize > oldSize) std::memset(block + oldSize, 0, newSize - oldSize);
  return block;
}

void tab_Init(IndexTable* table) {
  table->capacity = 0;
  table->recordSize = 0;
  table->growth = 0;
  table->records = nullptr;
}

int tab_Create(IndexTable* table, uint16_t recordSize, uint16_t growth) {
  if (recordSize == 0 || growth == 0) return -1;
  BYTE* records = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<size_t>(recordSize) * growth));
  if (!records) return -1;
  tab_Free(table);
  table->records = records;
  table->capacity = growth;
  table->recordSize = recordSize;
  table->growth = growth;
  return 0;
}

int tab_Grow(IndexTable* table) {
  if (!table->records) return -1;
  size_t capacity = static_cast<size_t>(table->capacity) + table->growth;
  if (capacity > 0xFFFF) return -1;  // the index is 16 bits wide
  BYTE* records = spl_ReallocBlock(table->records, static_cast<size_t>(table->capacity) * table->recordSize,
                                   capacity * table->recordSize);
  if (!records) return -1;
  table->records = records;
  table->capacity = static_cast<uint16_t>(capacity);
  return 0;
}

uint16_t tab_Capacity(const IndexTable* table) { return table->capacity; }

uint16_t tab_RecordSize(const IndexTable* table) { return table->recordSize; }

namespace {

BYTE* Slot(const IndexTable* table, uint16_t index) {
  if (!table->records || index >= table->capacity) return nullptr;
  return table->records + static_cast<size_t>(index) * table->recordSize;
}

}  // namespace

int tab_Put(IndexTable* table, uint16_t index, const void* record) {
  BYTE* slot = Slot(table, index);
  if (!slot || !record) return -1;
  std::memcpy(slot, record, table->recordSize);
  return 0;
}

int tab_Get(const IndexTable* table, uint16_t index, void* record) {
  const BYTE* slot = Slot(table, index);
  if (!slot || !record) return -1;
  std::memcpy(record, slot, table->recordSize);
  return 0;
}

int tab_Clear(IndexTable* table, uint16_t index, BYTE fill) {
  BYTE* slot = Slot(table, index);
  if (!slot) return -1;
  std::memset(slot, fill, table->recordSize);
  return 0;
}

void tab_Free(IndexTable* table) {
  if (table->records) GlobalFree(table->records);
  tab_Init(table);
}
