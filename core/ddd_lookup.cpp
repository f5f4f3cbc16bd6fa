// Finding DDD records by kind and key or ordinal, the options of items, and
// the accessors of parsed records.
#include <cstring>

#include "core/ddd_internal.h"

using namespace ddd_format;

int ddd_GetRecordByOrdinal(int full, const DddImage* main, const DddImage* linked, uint16_t kind, uint32_t ordinal,
                           DddRecord** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (!ddd_IsLoaded(main) || ordinal == 0) return DDD_EBAD;
  DddLocation at{};
  int status = ddd_LocateByOrdinal(main, main, linked, kind, ordinal, &at);
  return status == DDD_OK ? ddd_ParseAt(full, main, linked, kind, at, out) : status;
}

// The section image for records of the file an item stood in.
static const DddImage* ItemFile(const DddImage* main, const DddImage* linked, uint8_t file) {
  return file == kFileMain ? main : linked;
}

// Location of option n of the item at `item` (read straight from the file).
static int LocateOption(const DddImage* main, const DddImage* linked, uint16_t itemKind, const DddLocation& item,
                        uint16_t n, DddLocation* out) {
  DddCursor c(item.image, item.offset);
  uint16_t nameLength = 0, count = 0, key = 0;
  if (!c.Skip(kRecordHead) || !c.U16(nameLength) || !c.Skip(nameLength + 9u) || !c.U16(count)) return DDD_EBAD;
  if (n == 0 || n > count) return DDD_ENOTFOUND;
  if (!c.Skip(2u * (n - 1)) || !c.U16(key)) return DDD_EBAD;
  return ddd_LocateByKey(ItemFile(main, linked, item.file), main, linked, itemKind == 3 ? 13 : 14, key, out);
}

int ddd_ReadRecord(int full, const DddImage* main, const DddImage* linked, uint16_t kind, uint16_t key,
                   uint16_t option, DddRecord** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (!ddd_IsLoaded(main)) return DDD_EBAD;
  if (option && kind != 3 && kind != 4) return DDD_EBAD;
  DddLocation at{};
  int status = ddd_LocateByKey(main, main, linked, kind, key, &at);
  if (status != DDD_OK) return status;
  if (!option) return ddd_ParseAt(full, main, linked, kind, at, out);
  DddLocation opt{};
  status = LocateOption(main, linked, kind, at, option, &opt);
  return status == DDD_OK ? ddd_ParseAt(full, main, linked, kind == 3 ? 13 : 14, opt, out) : status;
}

static bool HasName(uint16_t kind) {
  switch (kind) {
    case 3: case 4: case 5: case 6: case 10: case 11: case 13: case 14: case 19: case 21:
      return true;
    default:
      return false;
  }
}

int ddd_GetRecordName(const DddImage* main, const DddImage* linked, uint16_t kind, uint16_t key, uint16_t option,
                      WCHAR** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (!ddd_IsLoaded(main) || !HasName(kind)) return DDD_EBAD;
  if (option && kind != 3 && kind != 4) return DDD_EBAD;
  DddLocation at{};
  int status = ddd_LocateByKey(main, main, linked, kind, key, &at);
  if (status == DDD_OK && kind == 19 && at.image->dataVersion < kVersion512) return DDD_EBAD;
  if (status == DDD_OK && option) {
    DddLocation opt{};
    status = LocateOption(main, linked, kind, at, option, &opt);
    at = opt;
  }
  if (status != DDD_OK) return status;
  DddCursor c(at.image, at.offset);
  uint16_t n = 0;
  if (!c.Skip(kRecordHead) || !c.U16(n)) return DDD_EBAD;
  WCHAR* s = nullptr;
  status = ddd_ReadStoredString(c, n, at.image, true, &s);
  if (status != DDD_OK) return status;
  if (!s || !s[0]) {
    GlobalFree(s);
    return DDD_ENOTFOUND;
  }
  *out = s;
  return DDD_OK;
}

const WCHAR* ddd_GetName(const DddRecord* r) {
  if (!r) return nullptr;
  switch (r->kind) {
    case 3: case 4: return static_cast<const DddItemRecord*>(r)->name;
    case 5: case 6: return static_cast<const DddRangeRecord*>(r)->name;
    case 10: return static_cast<const DddPaperRecord*>(r)->name;
    case 11: return static_cast<const DddFontRecord*>(r)->name;
    case 13: case 14: return static_cast<const DddOptionRecord*>(r)->name;
    default: return nullptr;
  }
}

int ddd_GetOptionTarget(int full, const DddImage* main, const DddImage* linked, const DddRecord* option,
                        uint16_t* kind, DddRecord** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  if (!option || (option->kind != 13 && option->kind != 14)) return DDD_EBAD;
  const DddOptionRecord* o = static_cast<const DddOptionRecord*>(option);
  if (!o->targetKind) return DDD_ENOTFOUND;
  int status = ddd_ReadRecord(full, main, linked, o->targetKind, o->targetKey, 0, out);
  if (status == DDD_OK) *kind = o->targetKind;
  return status;
}

int ddd_GetItemOption(int full, int useDefault, const DddImage* main, const DddImage* linked, const DddRecord* item,
                      uint16_t option, uint16_t* kind, DddRecord** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  if (!item || (item->kind != 3 && item->kind != 4) || !ddd_IsLoaded(main)) return DDD_EBAD;
  const DddItemRecord* it = static_cast<const DddItemRecord*>(item);
  uint16_t n = useDefault ? it->defaultOption : option;
  if (n == 0 || n > it->options.count) return DDD_ENOTFOUND;
  uint16_t optionKind = item->kind == 3 ? 13 : 14;
  DddLocation at{};
  int status = ddd_LocateByKey(ItemFile(main, linked, static_cast<uint8_t>(item->source)), main, linked, optionKind,
                               it->options.items[n - 1], &at);
  if (status == DDD_OK) status = ddd_ParseAt(full, main, linked, optionKind, at, out);
  if (status == DDD_OK) *kind = optionKind;
  return status;
}

static uint32_t Cell32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static bool SameValue(const DddValue& v, const void* value) {
  if (!v.data || v.count == 0) return false;
  switch (v.type) {
    case kTypeBool: case kTypeDword: case kTypeUDword: case kTypeInt:
      return v.length >= 4 && Cell32(v.data) == Cell32(value);
    case kTypeI16: case kTypeU16: {
      if (v.length < 2) return false;
      uint16_t a, b;
      std::memcpy(&a, v.data, 2);
      std::memcpy(&b, value, 2);
      return a == b;
    }
    case kTypeString: {
      if (v.owned != kOwnedString) return false;
      const WCHAR* a = static_cast<const WCHAR*>(v.data);
      const WCHAR* b = static_cast<const WCHAR*>(value);
      size_t i = 0;
      for (; a[i] && a[i] == b[i]; ++i) {}
      return a[i] == b[i];
    }
    case kTypeFloat: {
      if (v.length < 4) return false;
      float a, b;
      std::memcpy(&a, v.data, 4);
      std::memcpy(&b, value, 4);
      return a == b;
    }
    case kTypeByte:
      return v.length >= 1 && *static_cast<const uint8_t*>(v.data) == *static_cast<const uint8_t*>(value);
    default:
      return false;
  }
}

int ddd_FindOptionByValue(int full, const DddImage* main, const DddImage* linked, const DddRecord* item,
                          const void* value, uint16_t* kind, DddRecord** out) {
  if (!out || !kind) return DDD_EBAD;
  *out = nullptr;
  *kind = 0;
  if (!item || !value || (item->kind != 3 && item->kind != 4) || !ddd_IsLoaded(main)) return DDD_EBAD;
  const DddItemRecord* it = static_cast<const DddItemRecord*>(item);
  uint16_t optionKind = item->kind == 3 ? 13 : 14;
  const DddImage* sections = ItemFile(main, linked, static_cast<uint8_t>(item->source));
  for (uint16_t i = 0; i < it->options.count; ++i) {
    DddLocation at{};
    int status = ddd_LocateByOrdinal(sections, main, linked, optionKind, it->options.items[i], &at);
    if (status != DDD_OK) return status;
    DddRecord* r = nullptr;
    status = ddd_ParseAt(full, main, linked, optionKind, at, &r);
    if (status != DDD_OK) return status;
    if (SameValue(static_cast<DddOptionRecord*>(r)->value, value)) {
      *out = r;
      *kind = optionKind;
      return DDD_OK;
    }
    ddd_FreeRecord(&r);
  }
  return DDD_ENOTFOUND;
}

int ddd_GetVersionedFlags(const DddRecord* r, uint16_t* flags) {
  if (!r || !flags) return DDD_EBAD;
  uint32_t from = 0;
  uint16_t value = 0;
  switch (r->kind) {
    case 10: from = kVersionPaperFlags; value = static_cast<const DddPaperRecord*>(r)->flags; break;
    case 11: from = kVersionFontFlags; value = static_cast<const DddFontRecord*>(r)->flags; break;
    case 15: from = kVersionPaperFlags; value = static_cast<const DddPjlEntryRecord*>(r)->flags; break;
    case 22: from = kVersionMappingFlags; value = static_cast<const DddMappingRecord*>(r)->flags; break;
    default: return DDD_EBAD;
  }
  // The record's own file decides, not the file opened last.
  *flags = r->dataVersion >= from ? value : 1;
  return DDD_OK;
}

int ddd_GetPictureInfo(const DddImage* main, const DddImage* linked, const DddRecord* placement, uint16_t* a,
                       uint16_t* b, DddPictureRecord** dib) {
  if (!dib) return DDD_EBAD;
  *dib = nullptr;
  if (!placement || placement->kind != 9 || !a || !b) return DDD_EBAD;
  const DddPlacementRecord* p = static_cast<const DddPlacementRecord*>(placement);
  DddRecord* r = nullptr;
  if (!p->pictureKey || ddd_ReadRecord(1, main, linked, 12, p->pictureKey, 0, &r) != DDD_OK) return DDD_EBAD;
  *a = p->a;
  *b = p->b;
  *dib = static_cast<DddPictureRecord*>(r);
  return DDD_OK;
}

DddPictureRecord* ddd_GetEntryPicture(const DddImage* main, const DddImage* linked, int key, uint16_t* a,
                                      uint16_t* b) {
  uint16_t key16 = 0;
  if (ddd_ReadEntryElement(main, key, 2, 0, &key16) != DDD_OK) return nullptr;
  DddRecord* r = nullptr;
  if (ddd_ReadRecord(1, main, linked, 12, key16, 0, &r) != DDD_OK) return nullptr;
  DddPictureRecord* p = static_cast<DddPictureRecord*>(r);
  if (a) *a = p->a;
  if (b) *b = p->b;
  return p;
}

int ddd_GetExtraData(const DddImage* main, const DddImage* linked, const DddRecord* record, DddExtraRecord** copy) {
  if (!copy) return DDD_EBAD;
  *copy = nullptr;
  if (!record) return DDD_EBAD;
  uint16_t key = 0;
  if (record->kind == 3 || record->kind == 4)
    key = static_cast<const DddItemRecord*>(record)->extraKey;
  else if (record->kind == 13 || record->kind == 14)
    key = static_cast<const DddOptionRecord*>(record)->extraKey;
  else
    return DDD_EBAD;
  if (!key) return DDD_ENOTFOUND;
  DddRecord* r = nullptr;
  int status = ddd_ReadRecord(1, main, linked, 18, key, 0, &r);
  if (status != DDD_OK) return status;
  r->kind = DDD_KIND_EXTRA_COPY;
  *copy = static_cast<DddExtraRecord*>(r);
  return DDD_OK;
}

int ddd_ResolveValueArray(const DddImage* main, const DddImage* linked, DddValue* value) {
  if (!value) return DDD_EBAD;
  if (value->type != kTypeIndirect) return DDD_OK;
  if (!value->data || value->length < 2) return DDD_EBAD;
  uint16_t key;
  std::memcpy(&key, value->data, 2);
  DddRecord* r = nullptr;
  int status = ddd_ReadRecord(1, main, linked, 20, key, 0, &r);
  if (status != DDD_OK) return status;
  const DddValueArrayRecord* a = static_cast<const DddValueArrayRecord*>(r);
  DddValue out{};
  out.type = a->elementType;
  out.count = a->count;
  out.owned = kOwnedBytes;
  if (a->elementType == kTypeBool || a->elementType == kTypeInt) {
    out.length = 4;
    uint8_t* cells = new (std::nothrow) uint8_t[static_cast<size_t>(a->count) * 4 + 1];
    if (!cells) {
      ddd_FreeRecord(&r);
      return DDD_ENOMEM;
    }
    for (uint16_t i = 0; i < a->count; ++i) {
      const uint8_t* e = a->elements + static_cast<size_t>(i) * a->elementSize;
      uint32_t v = 0;
      if (a->elementType == kTypeBool) {
        for (uint16_t j = 0; j < a->elementSize; ++j) v |= e[j];
        v = v ? 1 : 0;
      } else {
        for (uint16_t j = 0; j < a->elementSize && j < 4; ++j) v |= static_cast<uint32_t>(e[j]) << (8 * j);
      }
      std::memcpy(cells + static_cast<size_t>(i) * 4, &v, 4);
    }
    out.data = cells;
  } else {
    // The elements as they stand; the record's block changes hands.
    DddValueArrayRecord* owned = static_cast<DddValueArrayRecord*>(r);
    out.length = a->elementSize;
    out.data = owned->elements;
    if (!out.data) {
      out.data = new (std::nothrow) uint8_t[1];
      if (!out.data) {
        ddd_FreeRecord(&r);
        return DDD_ENOMEM;
      }
    }
    owned->elements = nullptr;
  }
  ddd_FreeRecord(&r);
  ddd_FreeValue(value);
  *value = out;
  return DDD_OK;
}

// ---- accessors ----

template <class T>
static const T* As(const DddRecord* r, uint16_t k1, uint16_t k2 = 0) {
  return r && (r->kind == k1 || (k2 && r->kind == k2)) ? static_cast<const T*>(r) : nullptr;
}

int ddd_GetRangeMin(const DddRecord* r, DddPoint* out) {
  const DddRangeRecord* x = As<DddRangeRecord>(r, 5, 6);
  if (!x || !out) return DDD_EBAD;
  *out = x->first;
  return DDD_OK;
}
int ddd_GetRangeMax(const DddRecord* r, DddPoint* out) {
  const DddRangeRecord* x = As<DddRangeRecord>(r, 5, 6);
  if (!x || !out) return DDD_EBAD;
  *out = x->second;
  return DDD_OK;
}
int ddd_GetListEntry(const DddRecord* r, uint16_t n, uint16_t* out) {
  const DddRangeRecord* x = As<DddRangeRecord>(r, 5, 6);
  if (!x || !out) return DDD_EBAD;
  if (n >= x->list1.count) return DDD_ENOTFOUND;
  *out = x->list1.items[n];
  return DDD_OK;
}
int ddd_GetListEntryId(const DddRecord* r, uint16_t n, uint16_t* out) {
  const DddRangeRecord* x = As<DddRangeRecord>(r, 5, 6);
  if (!x || !out) return DDD_EBAD;
  if (n >= x->list2.count) return DDD_ENOTFOUND;
  *out = x->list2.items[n];
  return DDD_OK;
}
#define PAPER_POINT(NAME, FIELD)                          \
  int NAME(const DddRecord* r, DddPoint* out) {           \
    const DddPaperRecord* x = As<DddPaperRecord>(r, 10);  \
    if (!x || !out) return DDD_EBAD;                      \
    *out = x->FIELD;                                      \
    return DDD_OK;                                        \
  }
PAPER_POINT(ddd_GetPaperMinSize, minSize)
PAPER_POINT(ddd_GetPaperMaxSize, maxSize)
PAPER_POINT(ddd_GetPaperMinPrintable, minPrintable)
PAPER_POINT(ddd_GetPaperMaxPrintable, maxPrintable)
#undef PAPER_POINT
int ddd_GetPaperMargins(const DddRecord* r, DddPoint* first, DddPoint* second) {
  const DddPaperRecord* x = As<DddPaperRecord>(r, 10);
  if (!x || !first || !second) return DDD_EBAD;
  *first = x->margin1;
  *second = x->margin2;
  return DDD_OK;
}
int ddd_GetFontListName(const DddRecord* r, uint16_t n, const WCHAR** out) {
  const DddFontRecord* x = As<DddFontRecord>(r, 11);
  if (!x || !out) return DDD_EBAD;
  if (n >= x->names1.count) return DDD_ENOTFOUND;
  *out = x->names1.items[n];
  return DDD_OK;
}
int ddd_GetFontRecordData(const DddRecord* r, const uint8_t** data, uint32_t* size) {
  const DddFontRecord* x = As<DddFontRecord>(r, 11);
  if (!x || !data || !size) return DDD_EBAD;
  *data = x->data;
  *size = x->dataSize;
  return DDD_OK;
}
int ddd_GetSettingListCount(const DddRecord* r, uint16_t* count) {
  if (!r || !count) return DDD_EBAD;
  if (r->kind == 11) *count = static_cast<const DddFontRecord*>(r)->values.count;
  else if (r->kind == 22) *count = static_cast<const DddMappingRecord*>(r)->values.count;
  else return DDD_EBAD;
  return DDD_OK;
}
int ddd_GetSettingListEntry(const DddRecord* r, uint16_t n, const DddValue** value) {
  if (!r || !value) return DDD_EBAD;
  const DddArray<DddValue>* values = nullptr;
  if (r->kind == 11) values = &static_cast<const DddFontRecord*>(r)->values;
  else if (r->kind == 22) values = &static_cast<const DddMappingRecord*>(r)->values;
  else return DDD_EBAD;
  if (n >= values->count) return DDD_ENOTFOUND;
  *value = &values->items[n];
  return DDD_OK;
}
int ddd_GetPjlEntryText(const DddRecord* r, const WCHAR** out) {
  const DddPjlEntryRecord* x = As<DddPjlEntryRecord>(r, 15);
  if (!x || !out) return DDD_EBAD;
  *out = x->keyword;
  return DDD_OK;
}
int ddd_GetPjlEntryText2(const DddRecord* r, const WCHAR** out) {
  const DddPjlEntryRecord* x = As<DddPjlEntryRecord>(r, 15);
  if (!x || !out) return DDD_EBAD;
  *out = x->text;
  return DDD_OK;
}
int ddd_GetListString(const DddRecord* r, uint16_t n, const WCHAR** out) {
  const DddMappingRecord* x = As<DddMappingRecord>(r, 22);
  if (!x || !out) return DDD_EBAD;
  if (n >= x->texts.count) return DDD_ENOTFOUND;
  *out = x->texts.items[n];
  return DDD_OK;
}
int ddd_GetKind19Flag(const DddRecord* r, uint8_t* out) {
  const DddFlagRecord* x = As<DddFlagRecord>(r, 19);
  if (!x || !out) return DDD_EBAD;
  if (x->dataVersion < kVersion512) return DDD_EBAD;
  *out = x->flag;
  return DDD_OK;
}
int ddd_GetPresetCount(const DddRecord* r, uint16_t* count) {
  const DddPresetRecord* x = As<DddPresetRecord>(r, 21);
  if (!x || !count) return DDD_EBAD;
  *count = x->entries.count;
  return DDD_OK;
}
int ddd_GetPresetEntry(const DddRecord* r, uint16_t n, const DddPresetEntry** out) {
  const DddPresetRecord* x = As<DddPresetRecord>(r, 21);
  if (!x || !out) return DDD_EBAD;
  if (n >= x->entries.count) return DDD_ENOTFOUND;
  *out = &x->entries.items[n];
  return DDD_OK;
}
