// The DDD seen by FunctionID: which record holds a setting, its options and
// its default.
#include <cstring>

#include "core/ddd_internal.h"

using namespace ddd_format;

static bool IsInstallable(uint16_t id) {
  return (id >= 4097 && id <= 4128) || (id >= 4130 && id <= 4362) || (id >= 4366 && id <= 4368);
}

int ddd_MapFunctionId(uint16_t id, const void* value, uint16_t* kind, uint16_t* key) {
  if (!kind || !key) return DDD_EBAD;
  *key = id;
  if (id == 1 || id == 259) {
    *kind = DDD_KIND_HEADER;
    *key = 0;
  } else if (id >= 274 && id <= 285) {
    *kind = 4;
    *key = id < 278 ? 274 : id < 282 ? 278 : 282;
  } else if (IsInstallable(id)) {
    *kind = 3;
  } else if (id == 0x8001 || id == 0x8002 || id == 0x8003 || id == 0x800B) {
    // Only these pseudo items are keyed by their 16-bit value: any other
    // item's value may be a single byte, never read beyond.
    uint16_t v = 0;
    if (value) std::memcpy(&v, value, 2);
    *kind = id == 0x8001 ? 10 : id == 0x8002 ? 5 : id == 0x8003 ? 6 : 19;
    *key = v;
  } else {
    *kind = 4;
  }
  return DDD_OK;
}

int ddd_GetItem(int full, const DddImage* main, const DddImage* linked, uint16_t id, const void* value,
                uint16_t* kind, DddRecord** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  uint16_t k = 0, key = 0;
  ddd_MapFunctionId(id, value, &k, &key);
  if (k == DDD_KIND_HEADER) {
    DddHeader* h = nullptr;
    int status = ddd_ReadHeader(main, &h);
    if (status == DDD_OK) {
      *out = h;
      *kind = k;
    }
    return status;
  }
  DddRecord* r = nullptr;
  int status = ddd_ReadRecord(full, main, linked, k, key, 0, &r);
  if (status != DDD_OK) return status;
  if ((k == 3 || k == 4) && value) {
    DddRecord* option = nullptr;
    status = ddd_FindOptionByValue(full, main, linked, r, value, kind, &option);
    ddd_FreeRecord(&r);
    if (status == DDD_OK) *out = option;
    return status;
  }
  *out = r;
  *kind = k;
  return DDD_OK;
}

static WCHAR* NameOf(const DddRecord* r) {
  if (r->kind == DDD_KIND_HEADER) return ddd_DupWide(static_cast<const DddHeader*>(r)->modelName);
  const WCHAR* name = ddd_GetName(r);
  if (!name && r->kind == 19) name = static_cast<const DddFlagRecord*>(r)->name;
  return ddd_DupWide(name ? name : TEXT(""));
}

int ddd_GetItemName(const DddImage* main, const DddImage* linked, uint16_t id, const void* value, WCHAR** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  uint16_t kind = 0;
  DddRecord* r = nullptr;
  int status = ddd_GetItem(0, main, linked, id, value, &kind, &r);
  if (status != DDD_OK) return status;
  *out = NameOf(r);
  ddd_FreeRecord(&r);
  return *out ? DDD_OK : DDD_ENOMEM;
}

int ddd_GetOptionByOrdinal(int full, const DddImage* main, const DddImage* linked, uint16_t id, uint16_t n,
                           uint16_t* kind, DddRecord** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  uint16_t k = 0, key = 0;
  ddd_MapFunctionId(id, nullptr, &k, &key);
  int status = DDD_ENOTFOUND;
  if (k == 3 || k == 4) {
    status = ddd_ReadRecord(full, main, linked, k, key, n, out);
    if (status == DDD_OK) *kind = k == 3 ? 13 : 14;
  } else if (k == 5 || k == 6 || k == 10) {
    status = ddd_GetRecordByOrdinal(full, main, linked, k, n, out);
    if (status == DDD_OK) *kind = k;
  }
  return status;
}

static uint16_t RecordKey(const DddRecord* r) {
  switch (r->kind) {
    case 5: case 6: return static_cast<const DddRangeRecord*>(r)->key;
    case 10: return static_cast<const DddPaperRecord*>(r)->key;
    default: return 0;
  }
}

int ddd_GetItemData(int full, const DddImage* main, const DddImage* linked, uint16_t id, uint16_t option,
                    uint16_t* kind, DddItemData** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  DddRecord* r = nullptr;
  int status = option ? ddd_GetOptionByOrdinal(full, main, linked, id, option, kind, &r)
                      : ddd_GetItem(full, main, linked, id, nullptr, kind, &r);
  if (status != DDD_OK) return status;
  DddItemData* d = new (std::nothrow) DddItemData();
  if (!d) {
    ddd_FreeRecord(&r);
    return DDD_ENOMEM;
  }
  d->kind = DDD_KIND_ITEM_DATA;
  d->source = r->source;
  d->image = r->image;
  d->dataVersion = r->dataVersion;
  d->name = NameOf(r);
  status = d->name ? DDD_OK : DDD_ENOMEM;
  if (status == DDD_OK) {
    if (r->kind == 5 || r->kind == 6 || r->kind == 10) {
      uint8_t* cell = new (std::nothrow) uint8_t[2];
      if (!cell) {
        status = DDD_ENOMEM;
      } else {
        uint16_t key = RecordKey(r);
        std::memcpy(cell, &key, 2);
        d->value = DddValue{kTypeU16, 2, cell, kOwnedBytes, 1};
      }
    } else if (r->kind == 13 || r->kind == 14) {
      status = ddd_CopyValue(&static_cast<DddOptionRecord*>(r)->value, &d->value);
    }
  }
  if (status == DDD_OK && (r->kind == 3 || r->kind == 4 || r->kind == 13 || r->kind == 14)) {
    int extra = ddd_GetExtraData(main, linked, r, &d->extra);
    if (extra != DDD_OK && extra != DDD_ENOTFOUND) status = extra;
  }
  ddd_FreeRecord(&r);
  if (status != DDD_OK) {
    DddRecord* dr = d;
    ddd_FreeRecord(&dr);
    *kind = 0;
    return status;
  }
  *out = d;
  return DDD_OK;
}

int ddd_GetOptionValueAt(const DddImage* main, const DddImage* linked, uint16_t id, uint16_t n, DddValue* value,
                         WCHAR** name, uint16_t* type) {
  if (!value || !name || !type) return DDD_EBAD;
  *value = DddValue{};
  *name = nullptr;
  *type = 0;
  uint16_t kind = 0;
  DddItemData* d = nullptr;
  int status = ddd_GetItemData(0, main, linked, id, n, &kind, &d);
  if (status != DDD_OK) return status;
  *value = d->value;
  d->value = DddValue{};
  *name = d->name;
  d->name = nullptr;
  *type = value->type;
  DddRecord* r = d;
  ddd_FreeRecord(&r);
  return DDD_OK;
}

// Read straight from the file: the item's default number and option key, then
// the option's value field. Names are stepped over, never decoded, so a default
// costs no string library.
int ddd_ReadDefaultOption(const DddImage* main, const DddImage* linked, uint16_t id, DddValue* value,
                          uint16_t* type) {
  if (!value || !type) return DDD_EBAD;
  *value = DddValue{};
  *type = 0;
  uint16_t kind = 0, key = 0;
  ddd_MapFunctionId(id, nullptr, &kind, &key);
  if (kind != 3 && kind != 4) return DDD_EBAD;
  if (key == 0) return DDD_ENOTFOUND;
  if (!ddd_IsLoaded(main)) return DDD_EBAD;
  DddLocation item{};
  int status = ddd_LocateByKey(main, main, linked, kind, key, &item);
  if (status != DDD_OK) return status;
  DddCursor c(item.image, item.offset);
  uint16_t nameLength = 0, d = 0, count = 0, optionKey = 0;
  uint8_t attribute = 0;
  if (!c.Skip(kRecordHead) || !c.U16(nameLength) || !c.Skip(nameLength) || !c.U8(attribute) || !c.U16(d) ||
      !c.Skip(2 + 4) || !c.U16(count))
    return DDD_EBAD;
  if (d < 1 || d > count) return DDD_EBAD;
  if (!c.Skip(2u * (d - 1)) || !c.U16(optionKey)) return DDD_EBAD;
  DddLocation option{};
  status = ddd_LocateByKey(item.file == kFileMain ? main : linked, main, linked, kind == 3 ? 13 : 14, optionKey,
                           &option);
  if (status != DDD_OK) return status;
  DddCursor o(option.image, option.offset);
  uint32_t listSize = 0;
  if (!o.Skip(kRecordHead) || !o.U16(nameLength) || !o.Skip(nameLength) || !o.Skip(2 + 2 + 2) ||
      !o.U32(listSize) || !o.Skip(listSize) || !o.U32(listSize) || !o.Skip(listSize))
    return DDD_EBAD;
  status = ddd_ReadValueField(o, option.image, value);
  if (status != DDD_OK) {
    ddd_FreeValue(value);
    return status;
  }
  *type = value->type;
  return DDD_OK;
}

int ddd_IdToOptionBit(uint16_t id) {
  if (id >= 4097 && id <= 4128) return id - 4097;
  if (id >= 4129 && id <= 4160) return id - 4129;
  return -1;
}

int ddd_IsOptionUnmasked(const DddImage* main, const DddImage* linked, uint16_t id) {
  int bit = ddd_IdToOptionBit(id);
  if (bit < 0) return 1;
  uint32_t mask = 0;
  uint8_t b[4];
  if (ddd_ReadEntryElement(main, kEntryOptionMask, 4, 0, b) != DDD_OK) return 1;
  mask = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
  return (mask >> bit) & 1 ? 0 : 1;
}
