// Parsing of the DDD record kinds into DddRecord blocks, and freeing them.
#include <cstring>

#include "core/ddd_internal.h"

using namespace ddd_format;

// ---- values and lists ----

int ddd_ReadValueField(DddCursor& c, const DddImage* image, DddValue* out) {
  *out = DddValue{};
  uint8_t type = 0;
  uint16_t length = 0;
  if (!c.U8(type) || !c.U16(length)) return DDD_EBAD;
  out->type = type;
  if (length == 0) return DDD_OK;
  if (type == kTypeBool || type == kTypeInt) {
    uint32_t v = 0;
    if (type == kTypeBool) {
      uint8_t b = 0;
      if (!c.U8(b)) return DDD_EBAD;
      v = b ? 1 : 0;
    } else if (!c.U32(v)) {
      return DDD_EBAD;
    }
    uint8_t* cell = new (std::nothrow) uint8_t[4];
    if (!cell) return DDD_ENOMEM;
    std::memcpy(cell, &v, 4);
    out->data = cell;
    out->length = 4;
  } else if (type == kTypeString) {
    WCHAR* s = nullptr;
    int status = ddd_ReadStoredString(c, length, image, true, &s);
    if (status != DDD_OK) return status;
    out->data = s;
    out->length = static_cast<uint16_t>((ddd_WideLen(s) + 1) * sizeof(WCHAR));
    out->owned = kOwnedString;
    out->count = 1;
    return DDD_OK;
  } else {
    const uint8_t* at = nullptr;
    if (!c.Bytes(length, at)) return DDD_EBAD;
    uint8_t* bytes = new (std::nothrow) uint8_t[length];
    if (!bytes) return DDD_ENOMEM;
    std::memcpy(bytes, at, length);
    out->data = bytes;
    out->length = length;
  }
  out->owned = kOwnedBytes;
  out->count = 1;
  return DDD_OK;
}

int ddd_FreeValue(DddValue* value) {
  if (!value) return DDD_EBAD;
  if (value->owned == kOwnedString)
    GlobalFree(value->data);
  else if (value->owned == kOwnedBytes)
    delete[] static_cast<uint8_t*>(value->data);
  *value = DddValue{};
  return DDD_OK;
}

int ddd_CopyValue(const DddValue* from, DddValue* to) {
  if (!from || !to) return DDD_EBAD;
  *to = *from;
  to->data = nullptr;
  to->owned = 0;
  if (!from->data) return DDD_OK;
  if (from->owned == kOwnedString) {
    to->data = ddd_DupWide(static_cast<const WCHAR*>(from->data));
    to->owned = kOwnedString;
  } else {
    size_t n = static_cast<size_t>(from->length) * (from->count ? from->count : 1);
    uint8_t* bytes = new (std::nothrow) uint8_t[n ? n : 1];
    if (bytes && n) std::memcpy(bytes, from->data, n);
    to->data = bytes;
    to->owned = kOwnedBytes;
  }
  if (!to->data) {
    *to = DddValue{};
    return DDD_ENOMEM;
  }
  return DDD_OK;
}

static void FreeConditions(DddArray<DddCondition>& a) {
  for (uint16_t i = 0; i < a.count; ++i) ddd_FreeValue(&a.items[i].value);
  delete[] a.items;
  a = {};
}

static void FreeStrings(DddArray<WCHAR*>& a) {
  for (uint16_t i = 0; i < a.count; ++i) GlobalFree(a.items[i]);
  delete[] a.items;
  a = {};
}

static void FreeValues(DddArray<DddValue>& a) {
  for (uint16_t i = 0; i < a.count; ++i) ddd_FreeValue(&a.items[i]);
  delete[] a.items;
  a = {};
}

// A list: u32 size word, u16 count, elements. `minimum` is the least number of
// bytes one element takes, so a count the file cannot hold is refused before
// anything is allocated.
static bool ListHead(DddCursor& c, uint32_t minimum, uint16_t& count) {
  return c.Skip(4) && c.U16(count) && static_cast<uint64_t>(count) * minimum <= c.Remaining();
}

static int ReadIdList(DddCursor& c, DddArray<uint16_t>& out) {
  uint16_t n = 0;
  if (!ListHead(c, 2, n)) return DDD_EBAD;
  out.items = ddd_NewArray<uint16_t>(n);
  if (n && !out.items) return DDD_ENOMEM;
  out.count = n;
  for (uint16_t i = 0; i < n; ++i)
    if (!c.U16(out.items[i])) return DDD_EBAD;
  return DDD_OK;
}

static bool SkipList(DddCursor& c) {
  uint32_t size = 0;
  return c.U32(size) && c.Skip(size);
}

static int ReadCondition(DddCursor& c, const DddImage* image, bool plus, DddCondition& out) {
  if (!c.U16(out.first) || !c.U8(out.op) || !c.U16(out.functionId)) return DDD_EBAD;
  int status = ddd_ReadValueField(c, image, &out.value);
  if (status != DDD_OK) return status;
  if (plus && !c.U8(out.link)) return DDD_EBAD;
  return DDD_OK;
}

static int ReadConditionList(DddCursor& c, const DddImage* image, bool plus, DddArray<DddCondition>& out) {
  uint16_t n = 0;
  if (!ListHead(c, plus ? 9 : 8, n)) return DDD_EBAD;
  out.items = ddd_NewArray<DddCondition>(n);
  if (n && !out.items) return DDD_ENOMEM;
  out.count = n;
  for (uint16_t i = 0; i < n; ++i) {
    int status = ReadCondition(c, image, plus, out.items[i]);
    if (status != DDD_OK) return status;
  }
  return DDD_OK;
}

// u16 N and a stored string of N bytes.
static int ReadName(DddCursor& c, const DddImage* image, WCHAR** out) {
  uint16_t n = 0;
  if (!c.U16(n)) return DDD_EBAD;
  return ddd_ReadStoredString(c, n, image, true, out);
}

// u16 count A, A u16 lengths, A stored strings of those lengths.
static int ReadNameList(DddCursor& c, const DddImage* image, DddArray<WCHAR*>& out) {
  uint16_t n = 0;
  if (!c.U16(n) || static_cast<uint64_t>(n) * 2 > c.Remaining()) return DDD_EBAD;
  uint16_t* lengths = ddd_NewArray<uint16_t>(n);
  if (n && !lengths) return DDD_ENOMEM;
  int status = DDD_OK;
  for (uint16_t i = 0; i < n && status == DDD_OK; ++i)
    if (!c.U16(lengths[i])) status = DDD_EBAD;
  if (status == DDD_OK) {
    out.items = ddd_NewArray<WCHAR*>(n);
    if (n && !out.items) status = DDD_ENOMEM;
    else out.count = n;
  }
  for (uint16_t i = 0; i < n && status == DDD_OK; ++i) status = ddd_ReadStoredString(c, lengths[i], image, true, &out.items[i]);
  delete[] lengths;
  return status;
}

static int ReadValueList(DddCursor& c, const DddImage* image, uint16_t n, DddArray<DddValue>& out) {
  if (static_cast<uint64_t>(n) * 3 > c.Remaining()) return DDD_EBAD;
  out.items = ddd_NewArray<DddValue>(n);
  if (n && !out.items) return DDD_ENOMEM;
  out.count = n;
  for (uint16_t i = 0; i < n; ++i) {
    int status = ddd_ReadValueField(c, image, &out.items[i]);
    if (status != DDD_OK) return status;
  }
  return DDD_OK;
}

static int CopyBytes(DddCursor& c, uint32_t n, uint8_t** out) {
  const uint8_t* at = nullptr;
  if (!c.Bytes(n, at)) return DDD_EBAD;
  if (n == 0) return DDD_OK;
  *out = new (std::nothrow) uint8_t[n];
  if (!*out) return DDD_ENOMEM;
  std::memcpy(*out, at, n);
  return DDD_OK;
}

// The two pairs of the size-pair record (kind 17) with `key`.
static int ReadPairs(const DddImage* main, const DddImage* linked, uint16_t key, DddPoint& first, DddPoint& second) {
  DddLocation at{};
  int status = ddd_LocateByKey(main, main, linked, 17, key, &at);
  if (status != DDD_OK) return status;
  DddCursor c(at.image, at.offset);
  c.Skip(kRecordHead);
  if (!c.U16(first.x) || !c.U16(first.y) || !c.U16(second.x) || !c.U16(second.y)) return DDD_EBAD;
  return DDD_OK;
}

// ---- the kinds ----

#define TRY(expr)                          \
  do {                                     \
    int status_ = (expr);                  \
    if (status_ != DDD_OK) return status_; \
  } while (0)
#define NEED(expr) \
  do {             \
    if (!(expr)) return DDD_EBAD; \
  } while (0)

static int ParseItem(DddCursor& c, const DddImage* im, DddItemRecord* r) {
  TRY(ReadName(c, im, &r->name));
  NEED(c.U8(r->attribute) && c.U16(r->defaultOption) && c.U16(r->further));
  TRY(ReadIdList(c, r->options));
  TRY(ReadIdList(c, r->rules7));
  TRY(ReadIdList(c, r->rules8));
  NEED(c.U16(r->extraKey));
  if (im->dataVersion >= kVersionTexts) TRY(ReadName(c, im, &r->text2));
  return DDD_OK;
}

static int ParseRange(DddCursor& c, const DddImage* main, const DddImage* linked, const DddImage* im,
                      DddRangeRecord* r) {
  TRY(ReadName(c, im, &r->name));
  NEED(c.U16(r->pairKey) && c.U16(r->value));
  TRY(ReadIdList(c, r->list1));
  TRY(ReadIdList(c, r->list2));
  if (im->dataVersion >= kVersion512) NEED(c.U8(r->extraByte));
  if (im->dataVersion >= kVersionTexts) TRY(ReadName(c, im, &r->text2));
  return ReadPairs(main, linked, r->pairKey, r->first, r->second);
}

static int ParseRule(DddCursor& c, const DddImage* im, DddRuleRecord* r) {
  TRY(ReadCondition(c, im, false, r->trigger));
  NEED(c.U16(r->flags));
  TRY(ReadName(c, im, &r->text));
  TRY(ReadConditionList(c, im, true, r->conditions));
  return ReadConditionList(c, im, false, r->forced);
}

static int ParsePlacement(DddCursor& c, const DddImage* im, DddPlacementRecord* r) {
  TRY(ReadConditionList(c, im, true, r->conditions));
  NEED(c.U16(r->a) && c.U16(r->b) && c.U16(r->pictureKey));
  return DDD_OK;
}

static int ParsePaper(DddCursor& c, const DddImage* main, const DddImage* linked, const DddImage* im,
                      DddPaperRecord* r) {
  TRY(ReadName(c, im, &r->name));
  NEED(c.U8(r->attribute) && c.U16(r->sizeKey) && c.U16(r->printableKey) && c.U16(r->marginKey) &&
       c.U16(r->paperNumber) && c.U16(r->further));
  if (im->dataVersion >= kVersion512) NEED(c.U8(r->extraByte) && c.U16(r->fourthKey));
  if (im->dataVersion >= kVersionPaperFlags) NEED(c.U16(r->flags));
  TRY(ReadPairs(main, linked, r->sizeKey, r->minSize, r->maxSize));
  TRY(ReadPairs(main, linked, r->marginKey, r->margin1, r->margin2));
  TRY(ReadPairs(main, linked, r->printableKey, r->minPrintable, r->maxPrintable));
  if (r->fourthKey) TRY(ReadPairs(main, linked, r->fourthKey, r->fourth1, r->fourth2));
  return DDD_OK;
}

static int ParseFont(int full, DddCursor& c, const DddImage* im, DddFontRecord* r) {
  TRY(ReadName(c, im, &r->name));
  TRY(ReadName(c, im, &r->name2));
  TRY(ReadNameList(c, im, r->names1));
  TRY(ReadNameList(c, im, r->names2));
  uint16_t skip = 0;
  NEED(c.U16(skip) && c.Skip(skip) && c.U32(r->dataSize));
  if (full)
    TRY(CopyBytes(c, r->dataSize, &r->data));
  else
    NEED(c.Skip(r->dataSize));
  NEED(c.U16(r->flags));
  if (im->dataVersion >= kVersionTexts) {
    uint16_t n = 0;
    NEED(c.U16(n));
    TRY(ReadValueList(c, im, n, r->values));
  }
  return DDD_OK;
}

static int ParsePicture(int full, DddCursor& c, DddPictureRecord* r) {
  NEED(c.U8(r->format));
  if (r->format == 0 || r->format > 2) return DDD_EBAD;
  uint16_t skip = 0;
  uint32_t size = 0;
  NEED(c.U16(r->a) && c.U16(r->b) && c.U16(skip) && c.Skip(skip) && c.U32(size));
  // The bitmap file header (14 bytes) is skipped: a smaller picture is refused.
  if (size < 14) return DDD_EBAD;
  NEED(c.Skip(14));
  r->dibSize = size - 14;
  if (full) return CopyBytes(c, r->dibSize, &r->dib);
  NEED(c.Skip(r->dibSize));
  return DDD_OK;
}

static int ParseOption(int full, DddCursor& c, const DddImage* im, DddOptionRecord* r) {
  TRY(ReadName(c, im, &r->name));
  NEED(c.U16(r->targetKind) && c.U16(r->targetKey));
  if (full) {
    NEED(c.U16(r->further));
    TRY(ReadIdList(c, r->rules7));
    TRY(ReadIdList(c, r->rules8));
  } else {
    NEED(c.Skip(2) && SkipList(c) && SkipList(c));
  }
  TRY(ddd_ReadValueField(c, im, &r->value));
  NEED(c.U16(r->extraKey));
  return DDD_OK;
}

static int ParsePjlEntry(DddCursor& c, const DddImage* im, DddPjlEntryRecord* r) {
  NEED(c.U16(r->functionId));
  TRY(ReadConditionList(c, im, true, r->conditions));
  TRY(ReadName(c, im, &r->keyword));
  TRY(ReadName(c, im, &r->text));
  if (im->dataVersion >= kVersionPaperFlags) NEED(c.U16(r->flags));
  return DDD_OK;
}

static int ParseBlock(DddCursor& c, const DddImage* im, DddBlockRecord* r) {
  TRY(ReadConditionList(c, im, true, r->conditions));
  NEED(c.U8(r->byte1) && c.U8(r->byte2) && c.U16(r->length));
  return CopyBytes(c, r->length, &r->data);
}

static int ParseValueArray(DddCursor& c, DddValueArrayRecord* r) {
  NEED(c.U16(r->number) && c.U8(r->elementType) && c.U16(r->elementSize) && c.Skip(4) && c.U16(r->count));
  return CopyBytes(c, static_cast<uint32_t>(r->count) * r->elementSize, &r->elements);
}

static int ParsePreset(DddCursor& c, const DddImage* im, DddPresetRecord* r) {
  TRY(ReadName(c, im, &r->name));
  uint16_t n = 0;
  NEED(ListHead(c, 5, n));
  r->entries.items = ddd_NewArray<DddPresetEntry>(n);
  if (n && !r->entries.items) return DDD_ENOMEM;
  r->entries.count = n;
  for (uint16_t i = 0; i < n; ++i) {
    NEED(c.U16(r->entries.items[i].functionId));
    TRY(ddd_ReadValueField(c, im, &r->entries.items[i].value));
  }
  return DDD_OK;
}

static int ParseMapping(DddCursor& c, const DddImage* im, DddMappingRecord* r) {
  NEED(c.U16(r->targetKind) && c.U16(r->number) && c.U8(r->valueType) && c.U16(r->valueLength) &&
       c.U8(r->sourceCode) && c.U16(r->flags) && c.U16(r->further));
  if (r->valueType == kTypeBool) r->valueLength = 4;
  uint16_t n = 0;
  NEED(ListHead(c, 2, n));
  r->texts.items = ddd_NewArray<WCHAR*>(n);
  if (n && !r->texts.items) return DDD_ENOMEM;
  r->texts.count = n;
  for (uint16_t i = 0; i < n; ++i) TRY(ReadName(c, im, &r->texts.items[i]));
  NEED(ListHead(c, 3, n));
  return ReadValueList(c, im, n, r->values);
}

static int ParseTriples(DddCursor& c, const DddImage* im, DddTripleRecord* r) {
  TRY(ReadConditionList(c, im, true, r->conditions));
  uint16_t n = 0;
  NEED(ListHead(c, 6, n));
  r->triples.items = ddd_NewArray<DddTriple>(n);
  if (n && !r->triples.items) return DDD_ENOMEM;
  r->triples.count = n;
  for (uint16_t i = 0; i < n; ++i) {
    DddTriple& t = r->triples.items[i];
    NEED(c.U16(t.a) && c.U16(t.b) && c.U16(t.c));
  }
  return DDD_OK;
}

template <class T>
static T* NewRecord(uint16_t kind, const DddLocation& at) {
  T* r = new (std::nothrow) T();
  if (r) {
    r->kind = kind;
    r->source = at.file == kFileMain ? kFileMain : kFileLinked;
    r->image = at.image;
    r->dataVersion = at.image->dataVersion;
  }
  return r;
}

int ddd_ParseAt(int full, const DddImage* main, const DddImage* linked, uint16_t kind, const DddLocation& at,
                DddRecord** out) {
  *out = nullptr;
  const DddImage* im = at.image;
  DddCursor c(im, at.offset);
  uint16_t key = 0;
  if (!c.Skip(4) || !c.U16(key)) return DDD_EBAD;
  if (kind == 19 && im->dataVersion < kVersion512) return DDD_EBAD;
  DddRecord* record = nullptr;
  int status = DDD_EBAD;
#define CASE(KIND_TEST, T, CALL)              \
  if (KIND_TEST) {                            \
    T* r = NewRecord<T>(kind, at);            \
    if (!r) return DDD_ENOMEM;                \
    r->key = key;                             \
    record = r;                               \
    status = (CALL);                          \
  } else
  CASE(kind == 3 || kind == 4, DddItemRecord, ParseItem(c, im, r))
  CASE(kind == 5 || kind == 6, DddRangeRecord, ParseRange(c, main, linked, im, r))
  CASE(kind == 7 || kind == 8, DddRuleRecord, ParseRule(c, im, r))
  CASE(kind == 9, DddPlacementRecord, ParsePlacement(c, im, r))
  CASE(kind == 10, DddPaperRecord, ParsePaper(c, main, linked, im, r))
  CASE(kind == 11, DddFontRecord, ParseFont(full, c, im, r))
  CASE(kind == 12, DddPictureRecord, ParsePicture(full, c, r))
  CASE(kind == 13 || kind == 14, DddOptionRecord, ParseOption(full, c, im, r))
  CASE(kind == 15, DddPjlEntryRecord, ParsePjlEntry(c, im, r))
  CASE(kind == 16, DddBlockRecord, ParseBlock(c, im, r))
  CASE(kind == 17, DddPairRecord,
       (c.U16(r->first.x) && c.U16(r->first.y) && c.U16(r->second.x) && c.U16(r->second.y)) ? DDD_OK : DDD_EBAD)
  CASE(kind == 18, DddExtraRecord, (c.U16(r->length) ? CopyBytes(c, r->length, &r->data) : DDD_EBAD))
  CASE(kind == 19, DddFlagRecord,
       ReadName(c, im, &r->name) == DDD_OK && c.U8(r->flag) &&
               (im->dataVersion < kVersionTexts || ReadName(c, im, &r->text2) == DDD_OK)
           ? DDD_OK
           : (c.ok ? DDD_ENOMEM : DDD_EBAD))
  CASE(kind == 20, DddValueArrayRecord, ParseValueArray(c, r))
  CASE(kind == 21, DddPresetRecord, ParsePreset(c, im, r))
  CASE(kind == 22, DddMappingRecord, ParseMapping(c, im, r))
  CASE(kind == 23, DddTripleRecord, ParseTriples(c, im, r)) { return DDD_ENOTFOUND; }
#undef CASE
  if (status != DDD_OK) {
    ddd_FreeRecord(&record);
    return status;
  }
  *out = record;
  return DDD_OK;
}

// ---- freeing ----

int ddd_FreeRecord(DddRecord** record, int kind) {
  if (!record || !*record) return DDD_OK;
  DddRecord* r = *record;
  *record = nullptr;
  switch (r->kind) {
    case DDD_KIND_HEADER: {
      DddHeader* h = static_cast<DddHeader*>(r);
      GlobalFree(h->name);
      GlobalFree(h->modelName);
      GlobalFree(h->linkedName);
      delete h;
      break;
    }
    case 3:
    case 4: {
      DddItemRecord* x = static_cast<DddItemRecord*>(r);
      GlobalFree(x->name);
      GlobalFree(x->text2);
      delete[] x->options.items;
      delete[] x->rules7.items;
      delete[] x->rules8.items;
      delete x;
      break;
    }
    case 5:
    case 6: {
      DddRangeRecord* x = static_cast<DddRangeRecord*>(r);
      GlobalFree(x->name);
      GlobalFree(x->text2);
      delete[] x->list1.items;
      delete[] x->list2.items;
      delete x;
      break;
    }
    case 7:
    case 8: {
      DddRuleRecord* x = static_cast<DddRuleRecord*>(r);
      ddd_FreeValue(&x->trigger.value);
      GlobalFree(x->text);
      FreeConditions(x->conditions);
      FreeConditions(x->forced);
      delete x;
      break;
    }
    case 9: {
      DddPlacementRecord* x = static_cast<DddPlacementRecord*>(r);
      FreeConditions(x->conditions);
      delete x;
      break;
    }
    case 10: {
      DddPaperRecord* x = static_cast<DddPaperRecord*>(r);
      GlobalFree(x->name);
      delete x;
      break;
    }
    case 11: {
      DddFontRecord* x = static_cast<DddFontRecord*>(r);
      GlobalFree(x->name);
      GlobalFree(x->name2);
      FreeStrings(x->names1);
      FreeStrings(x->names2);
      delete[] x->data;
      FreeValues(x->values);
      delete x;
      break;
    }
    case 12: {
      DddPictureRecord* x = static_cast<DddPictureRecord*>(r);
      delete[] x->dib;
      delete x;
      break;
    }
    case 13:
    case 14: {
      DddOptionRecord* x = static_cast<DddOptionRecord*>(r);
      GlobalFree(x->name);
      delete[] x->rules7.items;
      delete[] x->rules8.items;
      ddd_FreeValue(&x->value);
      delete x;
      break;
    }
    case 15: {
      DddPjlEntryRecord* x = static_cast<DddPjlEntryRecord*>(r);
      FreeConditions(x->conditions);
      GlobalFree(x->keyword);
      GlobalFree(x->text);
      delete x;
      break;
    }
    case 16: {
      DddBlockRecord* x = static_cast<DddBlockRecord*>(r);
      FreeConditions(x->conditions);
      delete[] x->data;
      delete x;
      break;
    }
    case 17:
      delete static_cast<DddPairRecord*>(r);
      break;
    case 18:
    case DDD_KIND_EXTRA_COPY: {
      DddExtraRecord* x = static_cast<DddExtraRecord*>(r);
      delete[] x->data;
      delete x;
      break;
    }
    case 19: {
      DddFlagRecord* x = static_cast<DddFlagRecord*>(r);
      GlobalFree(x->name);
      GlobalFree(x->text2);
      delete x;
      break;
    }
    case 20: {
      DddValueArrayRecord* x = static_cast<DddValueArrayRecord*>(r);
      delete[] x->elements;
      delete x;
      break;
    }
    case 21: {
      DddPresetRecord* x = static_cast<DddPresetRecord*>(r);
      GlobalFree(x->name);
      for (uint16_t i = 0; i < x->entries.count; ++i) ddd_FreeValue(&x->entries.items[i].value);
      delete[] x->entries.items;
      delete x;
      break;
    }
    case 22: {
      DddMappingRecord* x = static_cast<DddMappingRecord*>(r);
      FreeStrings(x->texts);
      FreeValues(x->values);
      delete x;
      break;
    }
    case 23: {
      DddTripleRecord* x = static_cast<DddTripleRecord*>(r);
      FreeConditions(x->conditions);
      delete[] x->triples.items;
      delete x;
      break;
    }
    case DDD_KIND_ITEM_DATA: {
      DddItemData* x = static_cast<DddItemData*>(r);
      GlobalFree(x->name);
      ddd_FreeValue(&x->value);
      DddRecord* extra = x->extra;
      ddd_FreeRecord(&extra);
      delete x;
      break;
    }
    default:
      delete r;
      break;
  }
  (void)kind;
  return DDD_OK;
}
