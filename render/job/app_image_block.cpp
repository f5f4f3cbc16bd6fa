// The application image block of escape 4210 (see app_escapes.h): every part
// its positions name is checked against the block before it is read.
#include <windows.h>

#include <cstdint>

#include "core/byte_access.h"
#include "render/job/app_escapes.h"

namespace {

// The escape block's head, the image description and the bitmap header.
constexpr uint32_t kHeadSize = 40;
constexpr uint32_t kDescriptionSize = 32;
constexpr uint32_t kBitmapHeaderSize = 40;
constexpr uint32_t kClipSize = 8;

// The part [position, position + size) of a block of `bound` bytes; a
// position of 0 names nothing.
bool Item(uint32_t position, uint32_t size, uint32_t bound) {
  return position != 0 && position < bound && size <= bound - position;
}

}  // namespace

int app_ReadImageBlock(const uint8_t* bytes, uint32_t length, AppImageBlock* out) {
  if (!bytes || !out) return -1;
  *out = AppImageBlock{};
  const ByteSpan block(bytes, length);
  uint32_t declared = 0;
  if (!block.U32(0, declared) || !block.Has(0, kHeadSize)) return -1;
  // A block that gives its size is bounded by it as well as by the escape.
  const uint32_t bound = declared != 0 && declared < length ? declared : length;
  if (bound < kHeadSize) return -1;
  uint32_t description = 0, clip = 0;
  block.U32(8, description);
  block.U32(12, out->totalBytes);
  block.U32(16, out->offset);
  block.U32(20, out->dataBytes);
  block.U16(24, out->blockId);
  block.U16(26, out->rotation);
  block.U32(36, clip);
  if (!Item(description, kDescriptionSize, bound)) return -1;
  const ByteSpan d = block.Sub(description, kDescriptionSize);
  uint32_t dataAt = 0, headerAt = 0;
  d.I16(4, out->x);
  d.I16(6, out->y);
  d.I16(8, out->size[0]);
  d.I16(10, out->size[1]);
  d.I16(12, out->reserved[0]);
  d.I16(14, out->reserved[1]);
  d.I16(16, out->width);
  d.I16(18, out->height);
  d.U32(20, dataAt);
  d.U32(24, headerAt);
  d.U32(28, out->rop);
  if (!Item(headerAt, kBitmapHeaderSize, bound)) return -1;
  const ByteSpan h = block.Sub(headerAt, kBitmapHeaderSize);
  h.I32(4, out->bitmapWidth);
  h.I32(8, out->bitmapHeight);
  h.U16(14, out->bitCount);
  h.U32(16, out->compression);
  h.U32(32, out->colorsUsed);
  const uint32_t quadsAt = headerAt + kBitmapHeaderSize;
  out->quadCount = quadsAt < bound ? (bound - quadsAt) / 4 : 0;
  out->quads = out->quadCount ? bytes + quadsAt : nullptr;
  if (out->dataBytes != 0) {
    if (!Item(dataAt, out->dataBytes, bound)) return -1;
    out->data = bytes + dataAt;
  }
  if (clip != 0) {
    if (!Item(clip, kClipSize, bound)) return -1;
    const ByteSpan c = block.Sub(clip, kClipSize);
    for (int i = 0; i < 4; ++i) c.I16(2 * i, out->clip[i]);
    out->hasClip = true;
  }
  return 0;
}
