// The four caller-owned lists of stored records: copy a record into the
// current settings, store the current settings into a record, mark a record
// deleted, read a record's name; and the fax destination count.
//
// A list is {count, record size, flag bytes, records}: the library checks the
// record size against the list's type and the pointers against null before it
// touches a record, since a wrong size or a missing array would make it read
// and write outside the caller's memory.
#include <cstdio>
#include <cstring>

#include "core/margin_store.h"
#include "dataaccess/dma_internal.h"

namespace {

constexpr WORD kOrientationId = 7;
constexpr WORD kFaxCountId = 380;
constexpr DWORD kFaxCountAt = 16;
constexpr DWORD kMarginsAt = 4;
// The display-order margins of a paper margin record belong to these settings.
constexpr WORD kMarginIds[4] = {1827, 1828, 1826, 1825};
constexpr DWORD kMaxNameBytes = 2 * 41 + 2;  // the longest name field (82 bytes) as ANSI

DmaListRecord* ListOf(DmaContext* context, int type) {
  switch (type) {
    case DMA_LIST_STAMP:
      return &context->stampList;
    case DMA_LIST_SENDER:
      return &context->senderList;
    case DMA_LIST_MARGIN:
      return &context->marginList;
    case DMA_LIST_FAX:
      return &context->faxList;
    default:
      return nullptr;
  }
}

// A list the library can walk: its records have the type's size and, when it
// has slots, both arrays are there.
bool ListUsable(const DmaListRecord* list, int type) {
  if (list->recordSize != static_cast<DWORD>(DMA_QueryStructSize(type))) return false;
  return list->count == 0 || (list->flags && list->records);
}

BYTE* RecordAt(const DmaListRecord* list, DWORD index) { return list->records + static_cast<size_t>(index) * list->recordSize; }

int NotFound(int type) { return type == DMA_LIST_MARGIN ? DMA_E_NO_NUMBER : DMA_E_NO_NAME; }

// The record's name as ANSI: the UTF-16 name field (types 2 and 3) or the
// number written with "%u" (type 4). Bytes without the NUL, or -1.
int RecordName(const BYTE* record, int type, char* out, int capacity) {
  if (type == DMA_LIST_MARGIN) {
    const unsigned number = static_cast<unsigned>(dma_GetLE(record, 2));
    const int n = std::snprintf(out, static_cast<size_t>(capacity), "%u", number);
    return n > 0 && n < capacity ? n : -1;
  }
  int count = 0;
  const DmaLayoutField* name = dma_GetLayout(type, &count);
  if (!name) return -1;
  WCHAR text[kDmaMaxTextUnits];
  const DWORD n = dma_ReadCellText(record + name->offset, name->length, text);
  if (!n) {
    out[0] = 0;
    return 0;
  }
  const int bytes = dma_WideToAnsi(text, static_cast<int>(n), out, capacity - 1);
  if (bytes <= 0) return -1;
  out[bytes] = 0;
  return bytes;
}

// The first slot of that name whose flag passes the filter: reading takes
// records with a flag bit other than "deleted", deleting and overwriting any
// non-empty slot. -1 when there is none.
long FindByName(const DmaListRecord* list, int type, const char* name, bool forReading) {
  for (DWORD i = 0; i < list->count; ++i) {
    const BYTE flag = list->flags[i];
    if (forReading ? (flag & ~DMA_SLOT_DELETED) == 0 : flag == DMA_SLOT_EMPTY) continue;
    char stored[kMaxNameBytes + 8];
    if (RecordName(RecordAt(list, i), type, stored, sizeof stored) < 0) continue;
    if (std::strcmp(stored, name) == 0) return static_cast<long>(i);
  }
  return -1;
}

bool ReadOrientation(DmaContext* context, int* orientation) {
  BYTE cell[8] = {};
  uint16_t type = 0;
  uint32_t length = 0;
  if (dma_GetValue(kOrientationId, context->settings, context->device, &type, &length, cell, nullptr) != ITEM_OK)
    return false;
  *orientation = static_cast<int16_t>(dma_GetLE(cell, 2));
  return true;
}

// Sets the settings from a record: every field of the layout in order.
int RecordToSettings(DmaContext* context, int type, const BYTE* record) {
  if (type == DMA_LIST_MARGIN) {
    int orientation = 0;
    if (!ReadOrientation(context, &orientation)) return DMA_E_FAILED;
    int32_t stored[4], display[4];
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<int32_t>(dma_GetLE(record + kMarginsAt + 4 * i, 4));
    if (mrg_ConvertOrder(MARGIN_TO_DISPLAY, orientation, stored, display) != 1) return DMA_E_FAILED;
    for (int i = 0; i < 4; ++i) {
      BYTE value[4];
      dma_PutLE(value, 4, static_cast<uint32_t>(display[i]));
      if (dma_SetValue(kMarginIds[i], context->settings, context->device, DDMTYPE_LONG, 4, value) != ITEM_OK)
        return DMA_E_FAILED;
    }
    return DMA_OK;
  }
  int count = 0;
  const DmaLayoutField* fields = dma_GetLayout(type, &count);
  for (int i = 0; i < count; ++i) {
    const DmaLayoutField& f = fields[i];
    uint16_t rc;
    if (f.type == DDMTYPE_STRING) {
      // The record's text, read within its field.
      WCHAR text[kDmaMaxTextUnits];
      const DWORD n = dma_ReadCellText(record + f.offset, f.length, text);
      const WCHAR* pointer = text;
      rc = dma_SetValue(f.functionId, context->settings, context->device, DDMTYPE_STRING,
                        static_cast<int32_t>(2 * n + 2), &pointer);
    } else if (f.type == DDMTYPE_LOGFONT) {
      const BYTE* pointer = record + f.offset;
      rc = dma_SetValue(f.functionId, context->settings, context->device, DDMTYPE_LOGFONT, f.length, &pointer);
    } else {
      rc = dma_SetValue(f.functionId, context->settings, context->device, f.type, f.length, record + f.offset);
    }
    if (rc != ITEM_OK) return DMA_E_FAILED;
  }
  return DMA_OK;
}

// Fills a record from the current settings.
int SettingsToRecord(DmaContext* context, int type, BYTE* record) {
  if (type == DMA_LIST_MARGIN) {
    int orientation = 0;
    if (!ReadOrientation(context, &orientation)) return DMA_E_FAILED;
    int32_t stored[4], display[4];
    for (int i = 0; i < 4; ++i) {
      BYTE cell[8] = {};
      uint16_t t = 0;
      uint32_t length = 0;
      if (dma_GetValue(kMarginIds[i], context->settings, context->device, &t, &length, cell, nullptr) != ITEM_OK)
        return DMA_E_FAILED;
      display[i] = static_cast<int32_t>(dma_GetLE(cell, 4));
    }
    if (mrg_ConvertOrder(MARGIN_TO_STORED, orientation, stored, display) != 1) return DMA_E_FAILED;
    for (int i = 0; i < 4; ++i) dma_PutLE(record + kMarginsAt + 4 * i, 4, static_cast<uint32_t>(stored[i]));
    return DMA_OK;
  }
  int count = 0;
  const DmaLayoutField* fields = dma_GetLayout(type, &count);
  for (int i = 0; i < count; ++i) {
    const DmaLayoutField& f = fields[i];
    DmaItem item{};
    if (dma_ResolveFunctionId(context, f.functionId, &item) != DMA_OK) return DMA_E_FAILED;
    if (f.type == DDMTYPE_STRING || f.type == DDMTYPE_LOGFONT) {
      // The cell's bytes, never more than the cell holds; a field wider than
      // its cell is zero-filled beyond it.
      const DWORD copy = item.cellSize < f.length ? item.cellSize : f.length;
      std::memcpy(record + f.offset, item.cell, copy);
      std::memset(record + f.offset + copy, 0, f.length - copy);
    } else {
      BYTE cell[8] = {};
      uint16_t t = 0;
      uint32_t length = 0;
      if (dma_GetValue(f.functionId, context->settings, context->device, &t, &length, cell, nullptr) != ITEM_OK)
        return DMA_E_FAILED;
      std::memcpy(record + f.offset, cell, f.length);
    }
  }
  return DMA_OK;
}

// A paper margin record's number from its key: at most 5 characters, the
// first a digit, the digits up to the first other character; 1 to 65535.
bool ParseMarginNumber(const char* key, WORD* number) {
  const size_t length = strnlen(key, 6);
  if (length == 0 || length > 5 || key[0] < '0' || key[0] > '9') return false;
  unsigned value = 0;
  for (size_t i = 0; i < length && key[i] >= '0' && key[i] <= '9'; ++i) value = value * 10 + (key[i] - '0');
  if (value < 1 || value > 65535) return false;
  *number = static_cast<WORD>(value);
  return true;
}

WORD PositionOf(const char* key) { return static_cast<WORD>(reinterpret_cast<uintptr_t>(key) & 0xFFFF); }

}  // namespace

DMA_EXPORT int WINAPI DMA_AccessibleData(DmaContext* context, INT type, const char* key) {
  if (!context) return DMA_E_FAILED;
  DmaListRecord* list = ListOf(context, type);
  if (!list) return DMA_E_LIST_TYPE;
  if (!ListUsable(list, type)) return DMA_E_FAILED;
  long index;
  if (type == DMA_LIST_FAX) {
    const WORD position = PositionOf(key);
    if (position == 0 || position > list->count) return DMA_E_NO_POSITION;
    index = position - 1;
    if ((list->flags[index] & ~DMA_SLOT_DELETED) == 0) return DMA_E_NO_POSITION;
  } else {
    if (!key) return DMA_E_FAILED;
    index = FindByName(list, type, key, true);
    if (index < 0) return NotFound(type);
  }
  return RecordToSettings(context, type, RecordAt(list, static_cast<DWORD>(index)));
}

DMA_EXPORT int WINAPI DMA_ApplyData(DmaContext* context, INT type, INT mode, const char* key) {
  if (!context) return DMA_E_FAILED;
  DmaListRecord* list = ListOf(context, type);
  if (!list) return DMA_E_LIST_TYPE;
  if (!ListUsable(list, type)) return DMA_E_FAILED;
  if (type != DMA_LIST_FAX && !key) return DMA_E_FAILED;
  long index;
  if (mode == 0) {
    if (type == DMA_LIST_FAX) {
      const WORD position = PositionOf(key);
      if (position == 0 || position > list->count || list->flags[position - 1] == DMA_SLOT_EMPTY)
        return DMA_E_NO_POSITION;
      index = position - 1;
    } else {
      index = FindByName(list, type, key, false);
      if (index < 0) return NotFound(type);
    }
  } else if (mode == 1) {
    // The last slot, whatever its flag; an empty list has none.
    if (list->count == 0) return DMA_E_NO_POSITION;
    index = static_cast<long>(list->count) - 1;
  } else {
    return DMA_E_APPLY_MODE;
  }

  // A fax destination is named by tagging the header block, which must be there.
  if (type == DMA_LIST_FAX && !context->faxHeader) return DMA_E_FAILED;
  BYTE* record = RecordAt(list, static_cast<DWORD>(index));
  if (SettingsToRecord(context, type, record) != DMA_OK) return DMA_E_FAILED;
  list->flags[index] = DMA_SLOT_USED;

  switch (type) {
    case DMA_LIST_STAMP:
    case DMA_LIST_SENDER: {
      int count = 0;
      const DmaLayoutField* name = dma_GetLayout(type, &count);
      const size_t n = strlen(key);
      int units = 0;
      if (n) {
        units = dma_AnsiToWide(key, static_cast<int>(n), nullptr, 0);
        if (units <= 0) return DMA_E_FAILED;
      }
      if (static_cast<DWORD>(units) + 1 > name->length / 2u) return DMA_E_FAILED;
      WCHAR wide[kDmaMaxTextUnits] = {};
      if (n && dma_AnsiToWide(key, static_cast<int>(n), wide, units) != units) return DMA_E_FAILED;
      dma_WriteCellText(record + name->offset, wide, static_cast<DWORD>(units) + 1);
      return DMA_OK;
    }
    case DMA_LIST_MARGIN: {
      WORD number = 0;
      if (!ParseMarginNumber(key, &number)) return DMA_E_FAILED;
      dma_PutLE(record, 2, number);
      return DMA_OK;
    }
    default:
      dma_PutFaxTag(context->faxHeader);
      return DMA_OK;
  }
}

DMA_EXPORT int WINAPI DMA_DeleteData(DmaContext* context, INT type, const char* name) {
  if (!context) return DMA_E_FAILED;
  if (type < DMA_LIST_STAMP || type > DMA_LIST_MARGIN) return DMA_E_LIST_TYPE;
  DmaListRecord* list = ListOf(context, type);
  if (!ListUsable(list, type) || !name) return DMA_E_FAILED;
  const long index = FindByName(list, type, name, false);
  if (index < 0) return NotFound(type);
  list->flags[index] = DMA_SLOT_DELETED;
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_GetNameFromInfo(const void* record, INT type, DWORD* size, char* buffer) {
  if (!record || !size) return DMA_E_FAILED;
  if (type < DMA_LIST_STAMP || type > DMA_LIST_MARGIN) return DMA_E_LIST_TYPE;
  char name[kMaxNameBytes + 8];
  const int n = RecordName(static_cast<const BYTE*>(record), type, name, sizeof name);
  if (n < 0) return DMA_E_FAILED;
  if (!buffer || *size < static_cast<DWORD>(n) + 1) {
    *size = static_cast<DWORD>(n) + 1;
    return DMA_E_MORE_DATA;
  }
  std::memcpy(buffer, name, static_cast<size_t>(n) + 1);
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_GetFaxAddressNum(const void* faxHeader, WORD* count) {
  if (!faxHeader || !count) return DMA_E_FAILED;
  const BYTE* block = static_cast<const BYTE*>(faxHeader);
  if (!dma_TagIs(ByteSpan(block, 16), 0, "VSND001")) return DMA_E_FAILED;
  *count = static_cast<WORD>(dma_GetLE(block + kFaxCountAt, 2));
  return DMA_OK;
}

DMA_EXPORT int WINAPI DMA_SetFaxAddressNum(DmaContext* context, INT count, INT relative) {
  if (!context || !context->faxHeader) return DMA_E_FAILED;
  int64_t total = count;
  if (relative) {
    BYTE cell[8] = {};
    uint16_t type = 0;
    uint32_t length = 0;
    if (dma_GetValue(kFaxCountId, context->settings, context->device, &type, &length, cell, nullptr) != ITEM_OK)
      return DMA_E_FAILED;
    total += static_cast<int64_t>(dma_GetLE(cell, 2));
  }
  // The count is a u16 in both places: a larger one would be stored cut short.
  if (total < 0 || total > 0xFFFF) return DMA_E_FAILED;
  const WORD value = static_cast<WORD>(total);
  BYTE bytes[2];
  dma_PutLE(bytes, 2, value);
  if (dma_SetValue(kFaxCountId, context->settings, context->device, DDMTYPE_WORD, 2, bytes) != ITEM_OK)
    return DMA_E_FAILED;
  dma_PutLE(context->faxHeader + kFaxCountAt, 2, value);
  return DMA_OK;
}
