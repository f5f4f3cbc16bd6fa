// The blocks of a document-property exchange file: the NDEV001 block, the
// TMBINFO block and optionally a VSND001 fax list, each with its header.
// Every size in the file comes from outside: sums are taken in 64 bits and
// checked against what the file holds. The block tags are read and written
// here for the whole library.
#include "core/byte_access.h"
#include "core/settings_blocks.h"
#include "dataaccess/dma_internal.h"

bool dma_TagIs(ByteSpan span, uint64_t at, const char (&tag)[8]) {
  for (size_t i = 0; i < 8; ++i) {
    uint16_t c = 0;
    if (!span.U16(static_cast<size_t>(at) + 2 * i, c) || c != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

void dma_PutFaxTag(BYTE* block) {
  static const char kTag[] = "VSND001";
  for (int i = 0; i < 8; ++i) {
    block[2 * i] = static_cast<BYTE>(kTag[i]);
    block[2 * i + 1] = 0;
  }
}

int dma_SplitDocProp(const BYTE* data, size_t size, DocPropLengths* out) {
  if (!out || (!data && size)) return DMA_E_FILE_FORMAT;
  DocPropLengths found;
  const ByteSpan file(data, size);
  const uint64_t total = size;
  uint64_t at = 0;
  if (total >= kNdevHeaderSize) {
    uint32_t version = 0, dataSize = 0;
    if (!dma_TagIs(file, 0, "NDEV001") || !file.U32(16, version) || !file.U32(20, dataSize) ||
        version != kBlockSettingsVersion)
      return DMA_E_FILE_FORMAT;
    const uint64_t length = static_cast<uint64_t>(dataSize) + kNdevHeaderSize;
    if (length > total) return DMA_E_FILE_FORMAT;
    found.ndev = length;
    at = length;
  }
  if (total - at >= kTmbHeaderSize) {
    uint32_t dataSize = 0;
    if (!dma_TagIs(file, at, "TMBINFO") || !file.U32(static_cast<size_t>(at) + 16, dataSize)) return DMA_E_FILE_FORMAT;
    const uint64_t length = static_cast<uint64_t>(dataSize) + kTmbHeaderSize;
    if (length > total - at) return DMA_E_FILE_FORMAT;
    found.tmb = length;
    at += length;
  }
  if (total - at >= kFaxHeaderSize) {
    uint16_t count = 0;
    if (!dma_TagIs(file, at, "VSND001") || !file.U16(static_cast<size_t>(at) + 16, count)) return DMA_E_FILE_FORMAT;
    const uint64_t length = kFaxHeaderSize + static_cast<uint64_t>(kFaxDestinationSize) * count;
    if (length > total - at) return DMA_E_FILE_FORMAT;
    found.fax = length;
  }
  *out = found;
  return DMA_OK;
}
