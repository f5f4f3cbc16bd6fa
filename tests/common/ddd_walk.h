// Opens a DDD from bytes and asks the reader everything it can answer: every
// header entry and string, every record of every kind by ordinal, the options
// and defaults of every item. Used by the fuzz target and by the tests that
// feed the reader damaged files: it must never crash or read out of bounds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ddd_format.h"
#include "core/ddd_reader.h"

// Answers how many records were read.
inline int WalkDdd(const DddImage* main, const DddImage* linked) {
  int read = 0;
  DddHeader* header = nullptr;
  if (ddd_ReadHeader(main, &header) == DDD_OK) ++read;
  DddRecord* hr = header;
  ddd_FreeRecord(&hr);
  for (int key = 0; key < ddd_format::kEntryCount; ++key) {
    uint16_t count = ddd_GetEntryCount(main, key);
    for (int i = 0; i < count && i < 64; ++i) {
      WCHAR* s = nullptr;
      if (ddd_ReadEntryString(main, key, i, &s) == DDD_OK) GlobalFree(s);
      ddd_GetEntryValue(main, key, 4, i);
    }
    uint16_t n = 0;
    void* array = nullptr;
    if (ddd_ReadEntryArray(main, key, 2, &n, &array) == DDD_OK) GlobalFree(array);
  }
  for (int number = 0; number <= 25; ++number) {
    WCHAR* s = nullptr;
    if (ddd_GetHeaderString(main, number, &s) == DDD_OK) GlobalFree(s);
  }
  uint16_t a = 0, b = 0;
  DddPictureRecord* picture = ddd_GetEntryPicture(main, linked, 40, &a, &b);
  DddRecord* pr = picture;
  ddd_FreeRecord(&pr);
  ddd_HasFeature(main, DddFeatureBit(43));
  ddd_GetProductKind(main);
  for (uint16_t kind : ddd_format::kKindOrder) {
    uint16_t count = ddd_GetRecordCount(main, kind);
    for (uint32_t ordinal = 1; ordinal <= count + 1u && ordinal <= 300; ++ordinal) {
      for (int full = 0; full <= 1; ++full) {
        DddRecord* r = nullptr;
        if (ddd_GetRecordByOrdinal(full, main, linked, kind, ordinal, &r) != DDD_OK) continue;
        ++read;
        uint16_t k = 0;
        uint16_t flags = 0;
        ddd_GetVersionedFlags(r, &flags);
        if (kind == 3 || kind == 4) {
          const DddItemRecord* item = static_cast<const DddItemRecord*>(r);
          DddRecord* option = nullptr;
          if (ddd_GetItemOption(full, 1, main, linked, r, 0, &k, &option) == DDD_OK) {
            DddRecord* target = nullptr;
            uint16_t tk = 0;
            if (ddd_GetOptionTarget(0, main, linked, option, &tk, &target) == DDD_OK) ddd_FreeRecord(&target);
            DddExtraRecord* extra = nullptr;
            if (ddd_GetExtraData(main, linked, option, &extra) == DDD_OK) {
              DddRecord* er = extra;
              ddd_FreeRecord(&er);
            }
            ddd_FreeRecord(&option);
          }
          DddValue v{};
          uint16_t type = 0;
          if (ddd_ReadDefaultOption(main, linked, item->key, &v, &type) == DDD_OK) {
            DddRecord* found = nullptr;
            // Callers hand in an 8-byte value cell (as ItemValue holds it).
            uint8_t cell[8] = {};
            if (v.data && v.type != ddd_format::kTypeString) {
              std::memcpy(cell, v.data, v.length < 8 ? v.length : 8);
              if (ddd_FindOptionByValue(0, main, linked, r, cell, &k, &found) == DDD_OK) ddd_FreeRecord(&found);
            }
            ddd_FreeValue(&v);
          }
          DddItemData* data = nullptr;
          if (ddd_GetItemData(1, main, linked, item->key, 1, &k, &data) == DDD_OK) {
            DddRecord* dr = data;
            ddd_FreeRecord(&dr);
          }
          WCHAR* name = nullptr;
          if (ddd_GetRecordName(main, linked, kind, item->key, 1, &name) == DDD_OK) GlobalFree(name);
        } else if (kind == 7 || kind == 8) {
          DddRuleRecord* rule = static_cast<DddRuleRecord*>(r);
          ddd_ResolveValueArray(main, linked, &rule->trigger.value);
        } else if (kind == 9) {
          DddPictureRecord* dib = nullptr;
          if (ddd_GetPictureInfo(main, linked, r, &a, &b, &dib) == DDD_OK) {
            DddRecord* dr = dib;
            ddd_FreeRecord(&dr);
          }
        }
        ddd_FreeRecord(&r);
      }
    }
  }
  return read;
}

// Loads main (and linked, when given) from bytes and walks them.
inline int WalkDddBytes(const uint8_t* data, size_t size, const uint8_t* linkedData = nullptr,
                        size_t linkedSize = 0) {
  DddImage main{}, linked{};
  if (ddd_LoadImageFromBytes(data, size, &main, nullptr, ddd_format::kFileMain) != DDD_OK) return -1;
  if (linkedData) ddd_LoadImageFromBytes(linkedData, linkedSize, &linked, &main, ddd_format::kFileLinked);
  int read = WalkDdd(&main, &linked);
  ddd_CloseBoth(&main, &linked);
  return read;
}
