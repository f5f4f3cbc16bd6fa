// DDD images: the private copy of a file, its header check, the lookup index
// built at load, and the header entries.
#include <algorithm>
#include <cstring>

#include "core/ddd_internal.h"

using namespace ddd_format;

uint32_t ddd_MakeVersion(uint32_t major, uint32_t minor, uint32_t build) {
  return (major << 24) | (minor << 16) | build;
}

int ddd_VersionAtLeast(uint32_t a, uint32_t b) { return a >= b ? 1 : 0; }

// ---- index ----

static int64_t EntryBytes(DddCursor& c, int key) {
  const EntryLayout& row = kEntryLayout[key];
  uint16_t count = 1;
  if (row.count == kStored && !c.U16(count)) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t size = row.size;
    if (row.size == kStored && !c.U16(size)) return -1;
    if (!c.Skip(size)) return -1;
  }
  return c.pos;
}

// The key of entry i of a section (i below its present count).
static uint16_t EntryKey(const DddSection& s, uint16_t i) {
  uint16_t key = 0;
  s.entries.U16(static_cast<size_t>(i) * kSectionEntry + 1, key);
  return key;
}

int ddd_BuildIndex(DddImage* image) {
  DddIndex* index = new (std::nothrow) DddIndex();
  if (!index) return DDD_ENOMEM;
  image->index = index;
  // Header entries: walk once; an entry is present when the walk reached its start.
  DddCursor c(image, kOffEntries);
  for (int key = 0; key <= kEntryCount; ++key) index->entryStart[key] = -1;
  if (c.ok) {
    index->entryStart[0] = kOffEntries;
    for (int key = 0; key < kEntryCount; ++key) {
      if (EntryBytes(c, key) < 0) break;
      index->entryStart[key + 1] = c.pos;
    }
  }
  // Section index and sections. Offsets are compared in 64 bits before use,
  // so a large offset cannot wrap on a 32-bit build.
  uint32_t entry0 = 0;
  ByteSpan file(image->copy, image->length);
  const uint64_t length = image->length;
  uint64_t at = 0;
  index->sectionIndexReadable = file.U32(kOffEntries, entry0) &&
                                static_cast<uint64_t>(kOffEntry1) + entry0 + kSectionIndexSize <= length;
  if (index->sectionIndexReadable) at = static_cast<uint64_t>(kOffEntry1) + entry0;
  size_t unsorted = 0;
  for (int slot = 0; slot < kSectionKinds; ++slot) {
    DddSection& s = index->sections[slot];
    s = DddSection{};
    if (!index->sectionIndexReadable) continue;
    uint32_t offset = 0;
    file.U32(static_cast<size_t>(at + kSectionIndexHead + slot * kSectionIndexEntry + 3), offset);
    uint16_t count = 0;
    if (static_cast<uint64_t>(offset) + kSectionHead > length) continue;
    file.U16(static_cast<size_t>(offset) + 4, count);
    s.readable = true;
    s.count = count;
    const uint64_t first = static_cast<uint64_t>(offset) + kSectionHead;
    s.entries = file.Sub(static_cast<size_t>(first), static_cast<size_t>(length - first));
    s.present = static_cast<uint16_t>(std::min<uint64_t>(count, (length - first) / kSectionEntry));
    // Sections whose keys ascend (as the DDD writer lays them out) are
    // searched in the file's bytes; the others through a list sorted by key.
    s.sorted = true;
    for (uint16_t i = 1; i < s.present && s.sorted; ++i) s.sorted = EntryKey(s, i - 1) <= EntryKey(s, i);
    if (!s.sorted) unsorted += s.present;
  }
  if (!unsorted) return DDD_OK;
  index->byKey = ddd_NewArray<uint16_t>(unsorted);
  if (!index->byKey) return DDD_ENOMEM;
  // Each entry is sorted as its key and position in one number: entries of
  // one key keep the file's order, and every key is read from the file once
  // (a model is opened for each job, and for each file name it gives).
  uint32_t* keyed = ddd_NewArray<uint32_t>(unsorted);
  if (!keyed) return DDD_ENOMEM;
  size_t used = 0;
  for (DddSection& s : index->sections) {
    if (!s.present || s.sorted) continue;
    s.byKey = index->byKey + used;
    used += s.present;
    for (uint16_t i = 0; i < s.present; ++i) keyed[i] = static_cast<uint32_t>(EntryKey(s, i)) << 16 | i;
    std::sort(keyed, keyed + s.present);
    for (uint16_t i = 0; i < s.present; ++i) s.byKey[i] = static_cast<uint16_t>(keyed[i]);
  }
  delete[] keyed;
  return DDD_OK;
}

void ddd_FreeIndex(DddImage* image) {
  if (!image->index) return;
  delete[] image->index->byKey;
  delete image->index;
  image->index = nullptr;
}

static const DddSection* SectionOf(const DddImage* image, int slot) {
  if (slot < 0 || !ddd_IsLoaded(image) || !image->index || !image->index->sectionIndexReadable) return nullptr;
  const DddSection* s = &image->index->sections[slot];
  return s->readable ? s : nullptr;
}

// Entry i of a section (below its present count) names its record's file and offset.
static int Resolve(const DddSection& s, uint16_t i, const DddImage* main, const DddImage* linked,
                   DddLocation* out) {
  const size_t at = static_cast<size_t>(i) * kSectionEntry;
  uint8_t file = 0;
  uint32_t offset = 0;
  s.entries.U8(at, file);
  s.entries.U32(at + 3, offset);
  const DddImage* target = file == kFileMain ? main : linked;
  if (!ddd_IsLoaded(target)) return DDD_EBAD;
  out->image = target;
  out->file = file;
  out->offset = offset;
  return DDD_OK;
}

int ddd_LocateByKey(const DddImage* sections, const DddImage* main, const DddImage* linked, uint16_t kind,
                    uint16_t key, DddLocation* out) {
  const int slot = KindSlot(kind);
  if (slot < 0) return DDD_ENOTFOUND;
  const DddSection* s = SectionOf(sections, slot);
  if (!s) return DDD_EBAD;
  // The first entry with the key, as a scan in ordinal order finds it.
  uint16_t lo = 0, hi = s->present;
  while (lo < hi) {
    const uint16_t mid = static_cast<uint16_t>(lo + (hi - lo) / 2);
    if (EntryKey(*s, s->sorted ? mid : s->byKey[mid]) < key) lo = static_cast<uint16_t>(mid + 1);
    else hi = mid;
  }
  if (lo < s->present) {
    const uint16_t i = s->sorted ? lo : s->byKey[lo];
    if (EntryKey(*s, i) == key) return Resolve(*s, i, main, linked, out);
  }
  // A scan would have run into the entries that lie beyond the file's end.
  return s->present < s->count ? DDD_EBAD : DDD_ENOTFOUND;
}

int ddd_LocateByOrdinal(const DddImage* sections, const DddImage* main, const DddImage* linked, uint16_t kind,
                        uint32_t ordinal, DddLocation* out) {
  if (ordinal == 0) return DDD_EBAD;
  const int slot = KindSlot(kind);
  if (slot < 0) return DDD_ENOTFOUND;
  const DddSection* s = SectionOf(sections, slot);
  if (!s) return DDD_EBAD;
  if (ordinal > s->count) return DDD_ENOTFOUND;
  if (ordinal > s->present) return DDD_EBAD;
  return Resolve(*s, static_cast<uint16_t>(ordinal - 1), main, linked, out);
}

uint16_t ddd_GetRecordCount(const DddImage* image, uint16_t kind) {
  const DddSection* s = SectionOf(image, KindSlot(kind));
  return s ? s->count : 0;
}

// ---- loading ----

int ddd_NewCopy(size_t size, DddImage* image, DddImage* owner, uint16_t file) {
  if (!image) return DDD_EBAD;
  *image = DddImage{};
  if (size > 0xFFFFFFFFu) return DDD_EBAD;
  if (owner) {
    image->owner = owner;
    image->strings = owner->strings;
  } else {
    image->strings = ddd_NewStringTable();
    image->ownsStrings = 1;
    if (!image->strings) return DDD_ENOMEM;
  }
  image->copy = new (std::nothrow) uint8_t[size ? size : 1];
  if (!image->copy) {
    ddd_Close(image);
    return DDD_ENOMEM;
  }
  image->length = static_cast<uint32_t>(size);
  image->view = image->copy;
  image->loaded = 1;
  image->file = file;
  return DDD_OK;
}

int ddd_LoadCopy(const void* bytes, size_t size, DddImage* image, DddImage* owner, uint16_t file) {
  if (!image) return DDD_EBAD;
  if (!bytes && size) {
    *image = DddImage{};
    return DDD_EBAD;
  }
  const int status = ddd_NewCopy(size, image, owner, file);
  if (status == DDD_OK && size) std::memcpy(image->copy, bytes, size);
  return status;
}

int ddd_LoadImageFromBytes(const void* bytes, size_t size, DddImage* image, DddImage* owner, uint16_t file) {
  int status = ddd_LoadCopy(bytes, size, image, owner, file);
  if (status != DDD_OK) return status;
  status = ddd_BuildIndex(image);
  if (status == DDD_OK) status = ddd_CheckHeader(image);
  if (status != DDD_OK) ddd_Close(image);
  return status;
}

int ddd_Close(DddImage* image) {
  if (!image) return DDD_EBAD;
  int status = ddd_IsLoaded(image) ? DDD_OK : DDD_EBAD;
  ddd_FreeIndex(image);
  delete[] image->copy;
  image->copy = nullptr;
  image->view = nullptr;
  image->length = 0;
  image->loaded = 0;
  if (image->ownsStrings) ddd_FreeStringTable(image->strings);
  image->strings = nullptr;
  image->ownsStrings = 0;
  image->owner = nullptr;
  return status;
}

int ddd_CloseBoth(DddImage* main, DddImage* linked) {
  int status = 0;
  if (linked) status |= ddd_Close(linked);
  if (main) status |= ddd_Close(main);
  return status;
}

// ---- header ----

// Version text: any text, ':', major, one separator, minor, one separator, build.
static bool ParseVersionText(const uint8_t* text, uint32_t& major, uint32_t& minor, uint32_t& build) {
  size_t n = 0;
  while (n < kVersionTextSize && text[n]) ++n;
  const uint8_t* colon = static_cast<const uint8_t*>(std::memchr(text, ':', n));
  if (!colon) return false;
  size_t i = static_cast<size_t>(colon - text) + 1;
  uint32_t* parts[3] = {&major, &minor, &build};
  const uint32_t limits[3] = {255, 255, 65535};
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= n) return false;  // the separator
      ++i;
    }
    size_t start = i;
    uint32_t v = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + (text[i] - '0');
      if (v > limits[p]) return false;
      ++i;
    }
    if (i == start) return false;
    *parts[p] = v;
  }
  return true;
}

int ddd_CheckHeader(DddImage* image) {
  if (!ddd_IsLoaded(image)) return DDD_EBAD;
  ByteSpan file(image->copy, image->length);
  uint8_t text[kVersionTextSize];
  uint32_t dataVersion = 0, major = 0, minor = 0, build = 0;
  if (!file.Has(0, kOffEntry1) || !file.Copy(kOffVersionText, text, sizeof text) ||
      !file.U32BE(kOffDataVersion, dataVersion) || !ParseVersionText(text, major, minor, build))
    return DDD_EBAD;
  image->version = ddd_MakeVersion(major, minor, build);
  image->dataVersion = dataVersion;
  return DDD_OK;
}

int ddd_ReadHeader(const DddImage* image, DddHeader** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (!ddd_IsLoaded(image)) return DDD_EBAD;
  ByteSpan file(image->copy, image->length);
  if (!file.Has(0, kOffEntry1)) return DDD_EBAD;
  DddHeader* h = new (std::nothrow) DddHeader();
  if (!h) return DDD_ENOMEM;
  h->kind = DDD_KIND_HEADER;
  h->source = image->file;
  h->image = image;
  h->dataVersion = image->dataVersion;
  h->major = static_cast<uint16_t>(image->version >> 24);
  h->minor = static_cast<uint16_t>((image->version >> 16) & 0xFF);
  h->build = static_cast<uint16_t>(image->version & 0xFFFF);
  h->name = ddd_AnsiToWide(image->copy + kOffFileName, kFileNameSize);
  h->modelName = ddd_AnsiToWide(image->copy + kOffModelName, kModelNameSize);
  h->linkedName = ddd_AnsiToWide(image->copy + kOffLinkedName, kLinkedNameSize);
  if (!h->name || !h->modelName || !h->linkedName) {
    DddRecord* r = h;
    ddd_FreeRecord(&r);
    return DDD_ENOMEM;
  }
  *out = h;
  return DDD_OK;
}

// ---- header entries ----

// Cursor at the first element of entry `key` (after a stored count), with the count.
static bool EntryCursor(const DddImage* image, int key, DddCursor& c, uint16_t& count) {
  if (key < 0 || key >= kEntryCount || !ddd_IsLoaded(image) || !image->index) return false;
  int64_t start = image->index->entryStart[key];
  if (start < 0) return false;
  c = DddCursor(image, static_cast<uint32_t>(start));
  count = 1;
  if (kEntryLayout[key].count == kStored && !c.U16(count)) return false;
  return c.ok;
}

uint16_t ddd_GetEntryCount(const DddImage* image, int key) {
  DddCursor c;
  uint16_t count = 0;
  return EntryCursor(image, key, c, count) ? count : 0;
}

int ddd_ReadEntryElement(const DddImage* image, int key, int elementSize, int element, void* destination) {
  DddCursor c;
  uint16_t count = 0;
  if (!destination || !EntryCursor(image, key, c, count)) return DDD_EBAD;
  if (kEntryLayout[key].size == kStored || kEntryLayout[key].size != elementSize) return DDD_EBAD;
  if (element < 0 || element >= count) return DDD_EBAD;
  const uint8_t* at = nullptr;
  if (!c.Skip(static_cast<uint64_t>(element) * elementSize) || !c.Bytes(elementSize, at)) return DDD_EBAD;
  std::memcpy(destination, at, elementSize);
  return DDD_OK;
}

uint32_t ddd_GetEntryValue(const DddImage* image, int key, int elementSize, int element) {
  uint8_t b[4] = {};
  if (elementSize != 1 && elementSize != 2 && elementSize != 4) return 0;
  if (ddd_ReadEntryElement(image, key, elementSize, element, b) != DDD_OK) return 0;
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

int ddd_ReadEntryArray(const DddImage* image, int key, int elementSize, uint16_t* count, void** array) {
  if (!count || !array) return DDD_EBAD;
  *count = 0;
  *array = nullptr;
  DddCursor c;
  uint16_t n = 0;
  if (!EntryCursor(image, key, c, n)) return DDD_EBAD;
  if (kEntryLayout[key].size == kStored || kEntryLayout[key].size != elementSize) return DDD_EBAD;
  const uint8_t* at = nullptr;
  if (!c.Bytes(static_cast<uint32_t>(n) * elementSize, at)) return DDD_EBAD;
  if (n == 0) return DDD_OK;
  void* block = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(n) * elementSize);
  if (!block) return DDD_ENOMEM;
  std::memcpy(block, at, static_cast<size_t>(n) * elementSize);
  *count = n;
  *array = block;
  return DDD_OK;
}

// String n of a string entry, decoded; the library names of entry 35 are
// always taken as inline text (they cannot refer to a library themselves).
// Entry 28's elements have the same shape: the renderer reads the cover
// template's file name from it.
static int EntryString(const DddImage* image, int key, int number, bool allowRefs, WCHAR** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  DddCursor c;
  uint16_t count = 0;
  if (!EntryCursor(image, key, c, count)) return DDD_EBAD;
  if (kEntryLayout[key].size != kStored) return DDD_EBAD;
  if (number < 0 || number >= count) return DDD_EBAD;
  for (int i = 0;; ++i) {
    uint16_t n = 0;
    if (!c.U16(n)) return DDD_EBAD;
    if (i < number) {
      if (!c.Skip(n)) return DDD_EBAD;
      continue;
    }
    WCHAR* s = nullptr;
    int status = ddd_ReadStoredString(c, n, image, allowRefs, &s);
    if (status != DDD_OK) return status;
    if (!s) {
      s = ddd_DupWide(TEXT(""));
      if (!s) return DDD_ENOMEM;
    }
    *out = s;
    return DDD_OK;
  }
}

int ddd_ReadEntryString(const DddImage* image, int key, int number, WCHAR** out) {
  return EntryString(image, key, number, key != kEntryStringLibraries, out);
}

WCHAR* ddd_GetEntryString(const DddImage* image, int key, int number) {
  WCHAR* s = nullptr;
  return ddd_ReadEntryString(image, key, number, &s) == DDD_OK ? s : nullptr;
}

int ddd_GetHeaderString(const DddImage* image, int number, WCHAR** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (number >= 0 && number <= 5) return ddd_ReadEntryString(image, kEntryHeaderString0 + number, 0, out);
  if (number >= 6 && number <= 13) return ddd_ReadEntryString(image, kEntryHeaderStrings, number - 6, out);
  if (number >= 16 && number <= 24) return ddd_ReadEntryString(image, kEntryHeaderStrings, number - 8, out);
  return DDD_EBAD;
}

int ddd_GetRegistryBasePath(const DddImage* image, int which, WCHAR** out) {
  if (!out) return DDD_EBAD;
  *out = nullptr;
  if (which == 0) return ddd_ReadEntryString(image, kEntryRegistryBase0, 0, out);
  if (which == 1) return ddd_ReadEntryString(image, kEntryRegistryBase1, 0, out);
  return DDD_EBAD;
}

// ---- product kind and feature flags ----

int ddd_GetProductKind(const DddImage* image) {
  uint8_t code = 0;
  if (ddd_ReadEntryElement(image, kEntryProductKind, 1, 0, &code) != DDD_OK) return 0;
  return code <= 3 ? code + 1 : 0;
}

int ddd_IsProductKind3Or4(const DddImage* image) {
  int kind = ddd_GetProductKind(image);
  return kind == 3 || kind == 4 ? 1 : 0;
}

int ddd_GetFeatureFlags(const DddImage* image, uint32_t words[3]) {
  if (!words) return 0;
  words[0] = ddd_GetEntryValue(image, kEntryFeatureWord0, 4, 0);
  words[1] = words[2] = 0;
  if (ddd_IsLoaded(image) && image->dataVersion >= kVersionFeatureWords) {
    uint16_t n = ddd_GetEntryCount(image, kEntryFeatureWords12);
    if (n >= 1) words[1] = ddd_GetEntryValue(image, kEntryFeatureWords12, 4, 0);
    if (n >= 2) words[2] = ddd_GetEntryValue(image, kEntryFeatureWords12, 4, 1);
  }
  return 1;
}

int ddd_TestFeatureFlag(const uint32_t words[3], uint32_t flag) {
  if (!words) return 0;
  if ((flag >> 16) == 0xFFFF && (flag & 0xFFFF) < 96) {
    uint32_t n = flag & 0xFFFF;
    return (words[n / 32] >> (n % 32)) & 1;
  }
  return (words[0] & flag) ? 1 : 0;
}

int ddd_HasFeature(const DddImage* image, uint32_t flag) {
  uint32_t words[3];
  ddd_GetFeatureFlags(image, words);
  return ddd_TestFeatureFlag(words, flag);
}
