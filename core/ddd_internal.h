// Shared insides of the DDD reader: the bounds-checked cursor over an
// image's copy, the lookup index built at load, record location and the
// stored-string decoder. Not for use outside core/ddd_*.cpp.
#pragma once
#include <new>

#include "core/byte_access.h"
#include "core/ddd_format.h"
#include "core/ddd_reader.h"

// A read position over one image. Every read checks the bytes lie in the
// file; the first failed read sets ok to false and every later read fails.
struct DddCursor {
  ByteSpan span;
  uint32_t pos = 0;
  bool ok = true;

  DddCursor() = default;
  DddCursor(const DddImage* image, uint32_t at) : span(image->copy, image->length), pos(at) {
    ok = image->copy != nullptr && at <= image->length;
  }
  uint32_t Remaining() const { return ok ? static_cast<uint32_t>(span.size - pos) : 0; }
  bool Fail() { return ok = false; }
  bool Skip(uint64_t n) {
    if (!ok || n > span.size - pos) return Fail();
    pos += static_cast<uint32_t>(n);
    return true;
  }
  bool U8(uint8_t& v) {
    if (!ok || !span.U8(pos, v)) return Fail();
    pos += 1;
    return true;
  }
  bool U16(uint16_t& v) {
    if (!ok || !span.U16(pos, v)) return Fail();
    pos += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (!ok || !span.U32(pos, v)) return Fail();
    pos += 4;
    return true;
  }
  // Points at n bytes in the copy and steps over them.
  bool Bytes(uint32_t n, const uint8_t*& at) {
    if (!ok || !span.Has(pos, n)) return Fail();
    at = span.data + pos;
    pos += n;
    return true;
  }
};

// Section of one kind as found at load. Its entries (7 bytes each: u8
// file, u16 key, u32 offset) are read where they stand in the image's copy.
struct DddSection {
  bool readable;       // the section's head lies in the file
  uint16_t count;      // the count the file states
  uint16_t present;    // entries that lie wholly in the file (the first ones)
  bool sorted;         // keys ascend in ordinal order
  ByteSpan entries;    // from the first entry to the end of the file
  uint16_t* byKey;     // unsorted sections: entry numbers sorted by key, first occurrence first
};

struct DddIndex {
  // Start of each header entry 0..42 (42: end of the table); -1 when the walk
  // of the entries before it left the file.
  int64_t entryStart[ddd_format::kEntryCount + 1];
  bool sectionIndexReadable;
  DddSection sections[ddd_format::kSectionKinds];
  uint16_t* byKey;  // every unsorted section's list, one block
};

// A new image with a private copy of `size` bytes, not yet filled (no index, no header check).
int ddd_NewCopy(size_t size, DddImage* image, DddImage* owner, uint16_t file);
// Copies bytes into a new image (no index, no header check).
int ddd_LoadCopy(const void* bytes, size_t size, DddImage* image, DddImage* owner, uint16_t file);
// Builds the index of a loaded image (entries, section index, sections).
int ddd_BuildIndex(DddImage* image);
void ddd_FreeIndex(DddImage* image);

// Where a record stands: the image it is in, the file byte of its section
// entry and its offset.
struct DddLocation {
  const DddImage* image;
  uint8_t file;
  uint32_t offset;
};
// Looks a record up in the sections of `sections` (the main image, or the
// linked image for the options of a linked item); the file byte then picks
// main or linked. Answers 0, 1 (unreadable or refused) or 2 (not found).
int ddd_LocateByKey(const DddImage* sections, const DddImage* main, const DddImage* linked, uint16_t kind,
                    uint16_t key, DddLocation* out);
int ddd_LocateByOrdinal(const DddImage* sections, const DddImage* main, const DddImage* linked, uint16_t kind,
                        uint32_t ordinal, DddLocation* out);
// Parses the record of `kind` at `at`.
int ddd_ParseAt(int full, const DddImage* main, const DddImage* linked, uint16_t kind, const DddLocation& at,
                DddRecord** out);

// The main image of an image (itself or its owner).
inline const DddImage* ddd_MainOf(const DddImage* image) { return image->owner ? image->owner : image; }
inline bool ddd_IsLoaded(const DddImage* image) { return image && image->loaded && image->copy; }

// Stored strings: a field of n bytes at the cursor, decoded to a new
// GlobalAlloc string (null for n = 0). References resolve through the string
// libraries of the image's main image unless allowRefs is false.
int ddd_ReadStoredString(DddCursor& c, uint32_t n, const DddImage* image, bool allowRefs, WCHAR** out);
// Text in the system ANSI code page (up to the first zero byte or n bytes) as a new string.
WCHAR* ddd_AnsiToWide(const uint8_t* text, size_t n);
WCHAR* ddd_DupWide(const WCHAR* s);
size_t ddd_WideLen(const WCHAR* s);
// String `id` of the string library of kind k (1 = entry 35 string 0).
// Answers false when the library cannot be used (the caller decodes inline).
bool ddd_LoadLibraryString(const DddImage* main, uint16_t libraryKind, uint16_t id, WCHAR** out);
void ddd_FreeStringTable(DddStringTable* table);
DddStringTable* ddd_NewStringTable();

// Value fields.
int ddd_ReadValueField(DddCursor& c, const DddImage* image, DddValue* out);

template <class T>
T* ddd_NewArray(size_t n) {
  return n ? new (std::nothrow) T[n]() : nullptr;
}
