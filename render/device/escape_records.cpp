#include "render/device/escape_records.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "core/byte_access.h"
#include "core/item_engine.h"
#include "core/job_records.h"

namespace {

constexpr int32_t kBad = -1;

// Codes, the QUERYESCSUPPORT answer and the blocks each escape requires.
const EscapeRow kRows[] = {
    {SETCOPYCOUNT, kQueryCopyCount, kBlockExact, 4, kBlockOptional, 4, kWindowNone, kBad},
    {GETTECHNOLOGY, 4209, kBlockNone, 0, kBlockAtLeast, 4, kWindowNone, 0},
    {4209, 1, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {4210, kQueryApplication, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {4211, kQueryApplication, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {4212, kQueryApplication, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {4216, kQueryApplication, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {0x5001, 1, kBlockOptional, 4, kBlockExact, 44, kWindowNone, kBad},
    {0x5002, 1, kBlockNone, 0, kBlockExact, kSettingsBufferSize, kWindowNone, kBad},
    {0x5003, 1, kBlockOptional, 4, kBlockOptional, 4, kWindowNone, kBad},
    {0x5004, 1, kBlockExact, 8, kBlockNone, 0, kWindowNone, 1},
    {0x5005, 1, kBlockExact, kSettingsBufferSize, kBlockNone, 0, kWindowIgnored, kBad},
    {0x5006, 1, kBlockNone, 0, kBlockExact, kAnnotationSize, kWindowNone, kBad},
    {0x5007, 1, kBlockExact, kAnnotationSize, kBlockNone, 0, kWindowIgnored, kBad},
    {0x5008, 1, kBlockOptional, 4, kBlockOptional, 4, kWindowNone, kBad},
    {0x5009, 1, kBlockNone, 0, kBlockAtLeast, 4, kWindowNone, 0},
    {0x500A, 1, kBlockNone, 0, kBlockExact, 4, kWindowNone, kBad},
    {0x500B, 1, kBlockExact, kDeviceBufferSize, kBlockNone, 0, kWindowIgnored, kBad},
    {0x5010, 1, kBlockExact, 10, kBlockNone, 0, kWindowNone, kBad},
    {0x5020, 1, kBlockNone, 0, kBlockNone, 0, kWindowNone, kBad},
    {0x5021, 1, kBlockExact, 2, kBlockNone, 0, kWindowNone, kBad},
    {0x5023, 1, kBlockAtLeast, 2, kBlockNone, 0, kWindowIgnored, kBad},
    {0x5024, 1, kBlockAtLeast, 1, kBlockNone, 0, kWindowIgnored, 0},
    {0x5025, 1, kBlockAtLeast, kHeaderSetHead, kBlockNone, 0, kWindowIgnored, kBad},
    {0x5028, 1, kBlockNone, 0, kBlockExact, 12, kWindowNone, kBad},
    {0x5029, 1, kBlockExact, 12, kBlockNone, 0, kWindowNone, kBad},
    {0x502A, 1, kBlockNone, 0, kBlockExact, 4, kWindowNone, kBad},
    {0x502B, 1, kBlockExact, 4, kBlockNone, 0, kWindowNone, kBad},
    {0x502C, 1, kBlockExact, kJobOriginSize, kBlockNone, 0, kWindowNone, kBad},
    {0x502D, 1, kBlockAtLeast, 1, kBlockNone, 0, kWindowRefused, kBad},
    {0x502E, 1, kBlockExact, 2, kBlockNone, 0, kWindowNone, kBad},
    {0x502F, 1, kBlockAtLeast, 1, kBlockNone, 0, kWindowRefused, kBad},
    {0x5030, 1, kBlockExact, 8, kBlockNone, 0, kWindowNone, kBad},
    {0x5031, 1, kBlockAtLeast, 1, kBlockNone, 0, kWindowRefused, kBad},
    {0x5100, 1, kBlockExact, 2, kBlockNone, 0, kWindowNone, kBad},
};

bool BlockMatches(uint8_t rule, uint32_t rowSize, ULONG size, const void* p) {
  switch (rule) {
    case kBlockExact: return p && size == rowSize;
    case kBlockAtLeast: return p && size >= rowSize;
    default: return true;
  }
}

// Annotation parts: offset in the record and size.
struct Part {
  size_t offset;
  uint32_t size;
};
constexpr Part kUser = {offsetof(PrintAnnotation, user), kAnnotationUserBytes};
constexpr Part kHost = {offsetof(PrintAnnotation, userAndHost), kAnnotationHostBytes};
constexpr Part kName = {offsetof(PrintAnnotation, documentName), kAnnotationNameBytes};
constexpr Part kDate = {offsetof(PrintAnnotation, date), kAnnotationDateBytes};
constexpr Part kTime = {offsetof(PrintAnnotation, time), kAnnotationTimeBytes};
static_assert(kName.offset + kName.size == 730 && kTime.offset + kTime.size == 766, "annotation parts");

bool PartEmpty(const ByteSpan& record, const Part& part) {
  uint16_t first = 0;
  return !record.U16(part.offset, first) || first == 0;
}

// Copies a part into its store slot, allocating the slot the first time; a
// kept part always ends with a terminator.
bool TakePart(BYTE** slot, const void* from, uint32_t size) {
  if (!*slot) *slot = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!*slot) return false;
  std::memcpy(*slot, from, size);
  (*slot)[size - 2] = (*slot)[size - 1] = 0;
  return true;
}

void FreePart(BYTE** slot) {
  if (*slot) GlobalFree(*slot);
  *slot = nullptr;
}

}  // namespace

const EscapeRow* esc_FindRow(ULONG code) {
  for (const EscapeRow& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

bool esc_BlocksMatch(const EscapeRow& row, ULONG inSize, const void* in, ULONG outSize, const void* out) {
  return BlockMatches(row.inBlock, row.inSize, inSize, in) && BlockMatches(row.outBlock, row.outSize, outSize, out);
}

int esc_CopyHeaderSet(const void* in, ULONG size, uint8_t** block, uint32_t* blockSize) {
  if (!block || !blockSize) return -1;
  const ByteSpan b(in, in ? size : 0);
  uint32_t count = 0, slotSize = 0;
  if (!b.U32(0, count) || !b.U32(4, slotSize) || b.size < kHeaderSetHead) return -1;
  if (count == 0 || slotSize < 4) return -1;
  const uint64_t whole = kHeaderSetHead + static_cast<uint64_t>(count) * (static_cast<uint64_t>(slotSize) + 8);
  if (whole > b.size) return -1;
  for (uint64_t i = 0; i < count; ++i) {
    int32_t length = -1;
    if (!b.I32(static_cast<size_t>(kHeaderSetHead + i * slotSize), length)) return -1;
    if (length < 0 || static_cast<uint32_t>(length) > slotSize - 4) return -1;
  }
  auto* copy = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(whole)));
  if (!copy) return -1;
  b.Copy(0, copy, static_cast<size_t>(whole));
  *block = copy;
  *blockSize = static_cast<uint32_t>(whole);
  return 0;
}

int esc_CopyDocumentName(WCHAR* name, size_t capacity, const void* in, ULONG size) {
  if (!name || capacity == 0 || !in || size < sizeof(WCHAR)) return -1;
  const ByteSpan b(in, size);
  size_t units = size / sizeof(WCHAR);
  if (units > capacity - 1) units = capacity - 1;
  size_t i = 0;
  for (; i < units; ++i) {
    uint16_t unit = 0;
    b.U16(2 * i, unit);
    if (!unit) break;
    name[i] = static_cast<WCHAR>(unit);
  }
  name[i] = 0;
  return 0;
}

AnnotationStore* esc_CreateAnnotationStore() {
  return static_cast<AnnotationStore*>(GlobalAlloc(GPTR, sizeof(AnnotationStore)));
}

void esc_FreeAnnotationStore(AnnotationStore** store) {
  if (!store || !*store) return;
  AnnotationStore* s = *store;
  for (BYTE** slot : {&s->user, &s->userAndHost, &s->documentName, &s->date, &s->time}) FreePart(slot);
  GlobalFree(s);
  *store = nullptr;
}

int esc_StoreAnnotation(AnnotationStore* store, const void* record, const WCHAR* hostPart) {
  if (!store || !record) return -1;
  const ByteSpan r(record, kAnnotationSize);
  const auto* bytes = static_cast<const BYTE*>(record);
  bool ok = true;
  if (!PartEmpty(r, kUser)) ok &= TakePart(&store->user, bytes + kUser.offset, kUser.size);
  if (hostPart && hostPart[0]) {
    BYTE host[kAnnotationHostBytes] = {};
    const size_t chars = kAnnotationHostBytes / sizeof(WCHAR) - 1;
    for (size_t i = 0; i < chars && hostPart[i]; ++i) std::memcpy(host + 2 * i, &hostPart[i], sizeof(WCHAR));
    ok &= TakePart(&store->userAndHost, host, sizeof host);
  } else if (!PartEmpty(r, kHost)) {
    ok &= TakePart(&store->userAndHost, bytes + kHost.offset, kHost.size);
  }
  if (!PartEmpty(r, kName)) ok &= TakePart(&store->documentName, bytes + kName.offset, kName.size);
  store->word = 0;
  if (!PartEmpty(r, kDate)) ok &= TakePart(&store->date, bytes + kDate.offset, kDate.size);
  if (!PartEmpty(r, kTime)) ok &= TakePart(&store->time, bytes + kTime.offset, kTime.size);
  return ok ? 1 : -1;
}

int esc_ReadAnnotation(const AnnotationStore* store, const AnnotationView& view, void* out) {
  MutableByteSpan o(out, kAnnotationSize);
  std::memset(out, 0, kAnnotationSize);
  if (!store) {
    o.PutU16(offsetof(PrintAnnotation, pageNumber), view.sideCounter);
    return -1;
  }
  o.PutU32(offsetof(PrintAnnotation, on), view.on);
  for (size_t i = 0; i < 6; ++i)
    o.PutU16(offsetof(PrintAnnotation, placement) + 2 * i, static_cast<uint16_t>(view.placement[i]));
  auto put = [&](const Part& part, const BYTE* from, int16_t placement) {
    if (placement != -1 && from) o.Put(part.offset, from, part.size);
  };
  put(kUser, store->user, view.placement[0]);
  put(kHost, store->userAndHost, view.placement[1]);
  if (view.placement[2] != -1 && view.documentName) {
    const size_t chars = kAnnotationNameBytes / sizeof(WCHAR) - 1;
    for (size_t i = 0; i < chars && i < view.documentChars && view.documentName[i]; ++i)
      o.PutU16(kName.offset + 2 * i, static_cast<uint16_t>(view.documentName[i]));
  }
  o.PutU16(kName.offset + kName.size - sizeof(WCHAR), 0);  // the name always ends at 728
  put(kDate, store->date, view.placement[4]);
  put(kTime, store->time, view.placement[5]);
  o.PutU16(offsetof(PrintAnnotation, pageNumber), static_cast<uint16_t>(view.sideCounter + 1));
  return 1;
}

int esc_ReplaceBlock(void** block, uint32_t* blockSize, const void* in, ULONG size) {
  if (!block || !blockSize || !in || size == 0) return -1;
  void* copy = GlobalAlloc(GMEM_FIXED, size);
  if (!copy) return -1;
  std::memcpy(copy, in, size);
  esc_FreeBlock(block, blockSize);
  *block = copy;
  *blockSize = size;
  return 0;
}

void esc_FreeBlock(void** block, uint32_t* blockSize) {
  if (*block) GlobalFree(*block);
  *block = nullptr;
  *blockSize = 0;
}
