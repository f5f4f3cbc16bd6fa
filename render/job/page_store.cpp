// The page store: recorded sheet sides in the spool temp file. A side is a
// chain of blocks (page setup, show page, end page, axis matrix), each an
// 8-byte little-endian header {kind, length, distance to the next block}
// and its fixed data, followed by the drawing records written until the next
// block. The distance is filled in when the next block is appended; the last
// block's stays 0 and its range runs to the end of the side.
#include "core/byte_access.h"
#include "render/job/spool_file.h"

namespace {

// Writes all n bytes at the file's current position.
bool WriteAll(SpoolTempFile* file, const void* bytes, uint32_t n) { return spl_Write(file, bytes, n) == n; }

bool ReadAll(SpoolTempFile* file, uint32_t at, void* buffer, uint32_t n) {
  return spl_Seek(file, at) == at && spl_Read(file, buffer, n) == n;
}

}  // namespace

void pst_Init(PageStore* cursor) {
  cursor->state = kStoreIdle;
  cursor->firstBlock = kNoBlock;
  cursor->lastBlock = kNoBlock;
  cursor->rangeEnd = -1;
  cursor->end = 0;
  cursor->current = 0;
}

int pst_BeginWrite(PageStore* cursor, SpoolTempFile* file) {
  if (cursor->state != kStoreIdle) return -1;
  int64_t end = spl_SeekEnd(file);
  if (end < 0) return -1;
  cursor->state = kStoreWriting;
  cursor->firstBlock = kNoBlock;
  cursor->lastBlock = kNoBlock;
  cursor->end = static_cast<uint32_t>(end);
  return 0;
}

int pst_AppendBlock(PageStore* cursor, SpoolTempFile* file, uint16_t kind, uint16_t length, const void* data) {
  if (cursor->state != kStoreWriting || (length != 0 && !data)) return -1;
  int64_t size = spl_GetSize(file);
  if (size < 0) return -1;
  const uint32_t block = static_cast<uint32_t>(size);
  if (cursor->firstBlock == kNoBlock) {
    cursor->firstBlock = block;
  } else {
    BYTE distance[4];
    MutableByteSpan(distance, sizeof distance).PutU32(0, block - cursor->lastBlock);
    if (spl_Seek(file, cursor->lastBlock + 4) < 0 || !WriteAll(file, distance, sizeof distance)) return -1;
  }
  cursor->lastBlock = block;
  BYTE header[kPageBlockHeaderSize] = {};
  MutableByteSpan h(header, sizeof header);
  h.PutU16(0, kind);
  h.PutU16(2, length);
  if (spl_SeekEnd(file) != block || !WriteAll(file, header, sizeof header) || !WriteAll(file, data, length))
    return -1;
  cursor->end = file->position;
  return spl_GetSize(file) == cursor->end ? 0 : -1;
}

int64_t pst_EndWrite(PageStore* cursor, SpoolTempFile* file) {
  if (cursor->state != kStoreWriting) return -1;
  cursor->state = kStoreIdle;
  int64_t size = spl_GetSize(file);
  if (size >= 0) cursor->end = static_cast<uint32_t>(size);
  return cursor->firstBlock == kNoBlock ? int64_t{-1} : int64_t{cursor->firstBlock};
}

int pst_BeginRead(PageStore* cursor, const PageExtent* extent) {
  if (cursor->state != kStoreIdle || !extent || extent->end < extent->start) return -1;
  cursor->state = kStoreReading;
  cursor->current = extent->start;
  cursor->end = extent->end;
  cursor->firstBlock = extent->firstBlock < 0 ? kNoBlock : static_cast<uint32_t>(extent->firstBlock);
  // The records before the first block; a side without blocks is all records.
  cursor->rangeEnd = cursor->firstBlock == kNoBlock ? extent->end : cursor->firstBlock;
  return 0;
}

int pst_NextBlock(PageStore* cursor, SpoolTempFile* file, PageBlockHeader* header) {
  if (cursor->state != kStoreReading || cursor->current != cursor->rangeEnd || cursor->current > cursor->end)
    return -1;
  if (cursor->current == cursor->end) return 3;
  const uint32_t start = cursor->current;
  BYTE raw[kPageBlockHeaderSize];
  if (cursor->end - start < kPageBlockHeaderSize || !ReadAll(file, start, raw, sizeof raw)) return -1;
  ByteSpan h(raw, sizeof raw);
  PageBlockHeader read{};
  h.U16(0, read.kind);
  h.U16(2, read.length);
  h.U32(4, read.distance);
  // The block's range must hold its header and fixed data and stay in the side.
  const uint64_t rangeEnd = read.distance ? uint64_t{start} + read.distance : cursor->end;
  if (rangeEnd > cursor->end || rangeEnd < uint64_t{start} + kPageBlockHeaderSize + read.length) return -1;
  cursor->current = start + kPageBlockHeaderSize;
  cursor->rangeEnd = static_cast<int64_t>(rangeEnd);
  if (header) *header = read;
  return 0;
}

int pst_ReadData(PageStore* cursor, SpoolTempFile* file, uint16_t n, void* buffer) {
  if (cursor->state != kStoreReading || cursor->current > cursor->rangeEnd) return -1;
  const uint32_t left = static_cast<uint32_t>(cursor->rangeEnd - cursor->current);
  const uint32_t take = n < left ? n : left;
  if (take == 0) return 0;
  if (!buffer || !ReadAll(file, cursor->current, buffer, take)) return -1;
  cursor->current += take;
  return static_cast<int>(take);
}

int pst_ReadFixed(PageStore* cursor, SpoolTempFile* file, uint16_t n, void* buffer) {
  if (cursor->state != kStoreReading || cursor->current + int64_t{n} > cursor->rangeEnd) return -1;
  if (n == 0) return 0;
  if (!buffer || !ReadAll(file, cursor->current, buffer, n)) return -1;
  cursor->current += n;
  return 0;
}

int pst_EndRead(PageStore* cursor) {
  if (cursor->state != kStoreReading) return -1;
  cursor->state = kStoreIdle;
  return 0;
}
