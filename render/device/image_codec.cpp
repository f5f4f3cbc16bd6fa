// The compression stage of image blocks: the choice of the type, the row
// coder over a whole block (in memory, or through the spool file when a second
// buffer of the block's size cannot be had) and the outside coder hook.
#include "render/device/image_codec.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "render/device/renderer_support.h"
#include "render/device/row_coder.h"

namespace {

constexpr uint32_t kRopSrcCopy = 0xCC;
constexpr int kRopKindRop3 = 2;
// The spool path's work buffer: two rows of input, and never less than this,
// so that a run that ends after many rows still fits.
constexpr uint64_t kMinWorkBytes = 4096;

bool Is(const ImgStageRequest* r, uint8_t kind, uint8_t bits) { return *r->kind == kind && r->bits == bits; }

bool RowsPossible(const ImgStageRequest* r) {
  return Is(r, kImgDirect, 24) || Is(r, kImgGrey, 8) || Is(r, kImgIndexed, 8) || Is(r, kImgGreyIndexed, 8);
}

bool OneBit(const ImgStageRequest* r) { return Is(r, kImgIndexed, 1) || Is(r, kImgGreyIndexed, 1); }

bool JpegPossible(const ImgStageRequest* r) {
  return (Is(r, kImgDirect, 24) || Is(r, kImgGrey, 8) || Is(r, kImgGreyIndexed, 8)) && r->ropKind == kRopKindRop3 &&
         r->ropValue == kRopSrcCopy;
}

int StageAnswer(int coded) {
  if (coded == kImgCoded) return kImgStageCoded;
  return (coded & kImgFatal) ? kImgStageFatal : kImgStageUncompressed;
}

void Invert(uint8_t* data, uint32_t n) { img_InvertBytes(data, n, n, 1); }

// The coded rows through the spool file, with a work buffer of two rows.
int CodeRowsThroughSpool(RowCoder* coder, SpoolTempFile* spool, uint32_t stride, uint16_t height,
                         uint8_t* compression, uint32_t* dataLength, uint8_t* data) {
  const uint64_t workBytes = std::min<uint64_t>(std::max<uint64_t>(uint64_t{stride} * 2, kMinWorkBytes), INT32_MAX);
  auto* work = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, workBytes));
  if (!work) {
    img_RowCoderFinish(coder, nullptr, 0);
    return kImgNoMemory;
  }
  auto fail = [&](int code) {
    if (coder) img_RowCoderFinish(coder, nullptr, 0);
    GlobalFree(work);
    return code;
  };
  if (spl_IsOpen(spool) != 1 && spl_Create(spool) != 0) return fail(kImgSpoolFailed);
  if (spl_Seek(spool, 0) != 0) return fail(kImgSpoolFailed);
  uint64_t written = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const int32_t n = img_RowCoderRow(coder, data + uint64_t{y} * stride, work, static_cast<int32_t>(workBytes));
    if (n < 0) return fail(kImgNotSmaller);
    if (n > 0 && spl_Write(spool, work, static_cast<uint32_t>(n)) != n) return fail(kImgSpoolFailed);
    written += static_cast<uint32_t>(n);
    if (written >= *dataLength) return fail(kImgNotSmaller);
  }
  const int32_t last = img_RowCoderFinish(coder, work, static_cast<int32_t>(workBytes));
  coder = nullptr;
  if (last < 0 || written + static_cast<uint32_t>(last) >= *dataLength) return fail(kImgNotSmaller);
  // From here on the rows are overwritten: a failed read loses the block.
  if (written > 0 && (spl_Seek(spool, 0) != 0 || spl_Read(spool, data, static_cast<uint32_t>(written)) != int64_t(written)))
    return fail(kImgSpoolReadFailed);
  std::memcpy(data + written, work, static_cast<size_t>(last));
  *dataLength = static_cast<uint32_t>(written + static_cast<uint32_t>(last));
  *compression = kImgCompressRows;
  GlobalFree(work);
  return kImgCoded;
}

}  // namespace

int img_ChooseCompression(const ImgStageRequest* r) {
  if (!r || !r->kind || !r->dataLength) return kImgCompressNone;
  const uint8_t want = r->requested;
  if (r->hasSource != 1 || *r->dataLength < kImgMinCodedBytes) return kImgCompressNone;
  switch (want) {
    case kImgCompressRows:
      if (RowsPossible(r)) return kImgCompressRows;
      return OneBit(r) ? kImgCompressBandA : kImgCompressNone;
    case kImgCompressJpeg:
      if (JpegPossible(r)) return kImgCompressJpeg;
      if (RowsPossible(r)) return kImgCompressRows;
      return OneBit(r) ? kImgCompressBandA : kImgCompressNone;
    case kImgCompressBandA:
      return OneBit(r) ? kImgCompressBandA : kImgCompressNone;
    case kImgCompressBandB:
      return OneBit(r) ? kImgCompressBandB : kImgCompressNone;
    default:
      return kImgCompressNone;
  }
}

int img_CompressBlock(ImgStageRequest* r, uint8_t* data) {
  if (!r || !data || !r->kind || !r->compression || !r->dataLength) return kImgStageUncompressed;
  switch (img_ChooseCompression(r)) {
    case kImgCompressRows:
      return StageAnswer(img_CodeRows(r->spool, *r->kind, r->width, r->height, r->compression, r->dataLength, data));
    case kImgCompressJpeg: {
      if (*r->kind == kImgGreyIndexed) {
        // JPEG codes grey levels, not palette indices.
        if (!r->palette || r->paletteCount == 0 || r->paletteBytes == 0) return kImgStageUncompressed;
        const uint32_t entries = std::min<uint32_t>(r->paletteCount, r->paletteBytes);
        for (uint32_t i = 0; i < *r->dataLength; ++i)
          data[i] = data[i] < entries ? r->palette[data[i]] : 0xFF;  // an index past the palette is black
        *r->kind = kImgGrey;
      }
      // Grey in the drawing stream has 0 for white; JPEG has 0 for black.
      const bool grey = *r->kind == kImgGrey;
      if (grey) Invert(data, *r->dataLength);
      const int coded = img_CodeJpeg(r->spool, r->kind, r->width, r->height, r->compression, r->dataLength, data);
      if (coded == kImgCoded || (coded & kImgFatal)) return StageAnswer(coded);
      if (grey) Invert(data, *r->dataLength);
      return kImgStageUncompressed;
    }
    case kImgCompressBandA:
    case kImgCompressBandB:
      return StageAnswer(img_CodeExternal(img_ChooseCompression(r), r->external, r->width, r->height, r->compression,
                                          r->dataLength, data));
    default:
      return kImgStageUncompressed;
  }
}

int img_CodeRows(SpoolTempFile* spool, uint8_t kind, uint16_t width, uint16_t height, uint8_t* compression,
                 uint32_t* dataLength, uint8_t* data) {
  if (!spool || !compression || !dataLength || !data) return kImgBadArgument;
  const bool direct = kind == kImgDirect;
  const uint32_t stride = uint32_t{width} * (direct ? 3u : 1u);
  // Every row read lies inside the block.
  if (uint64_t{stride} * height > *dataLength) return kImgBadArgument;
  RowCoder* coder = img_RowCoderCreate(width, height, direct ? 24 : 8);
  if (!coder) return kImgNoCoder;
  auto* coded = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, *dataLength));
  if (!coded) return CodeRowsThroughSpool(coder, spool, stride, height, compression, dataLength, data);
  const int32_t room = static_cast<int32_t>(std::min<uint32_t>(*dataLength, INT32_MAX));
  int32_t used = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const int32_t n = img_RowCoderRow(coder, data + uint64_t{y} * stride, coded + used, room - used);
    if (n < 0) {
      img_RowCoderFinish(coder, nullptr, 0);
      GlobalFree(coded);
      return kImgNotSmaller;
    }
    used += n;
  }
  const int32_t last = img_RowCoderFinish(coder, coded + used, room - used);
  if (last < 0 || uint32_t(used + last) >= *dataLength) {
    GlobalFree(coded);
    return kImgNotSmaller;
  }
  used += last;
  std::memcpy(data, coded, static_cast<size_t>(used));
  *dataLength = static_cast<uint32_t>(used);
  *compression = kImgCompressRows;
  GlobalFree(coded);
  return kImgCoded;
}

int img_CodeExternal(int type, const ImgExternalCoder* coder, uint16_t width, uint16_t height, uint8_t* compression,
                     uint32_t* dataLength, uint8_t* data) {
  if ((type != kImgCompressBandA && type != kImgCompressBandB) || !compression || !dataLength || !data)
    return kImgBadArgument;
  // Without a coder every operation fails.
  const ImgExternalCoder none{};
  const ImgExternalCoder& c = coder ? *coder : none;
  auto call = [&](auto op, auto... args) { return op ? op(c.user, args...) : 1; };
  if (call(c.begin, type == kImgCompressBandA ? 1 : 2, width, height, (uint32_t{width} + 7) / 8) != 0) return kImgNoCoder;
  uint32_t codedBytes = 0;
  if (call(c.code, static_cast<const uint8_t*>(data), height, &codedBytes) != 0 || codedBytes > *dataLength) {
    call(c.end);
    return kImgNoCoder;
  }
  // The coded bytes land in a buffer of their own first, so a coder that
  // fails half-way leaves the block as it was.
  auto* coded = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED, std::max<uint32_t>(codedBytes, 1)));
  if (!coded || call(c.fetch, coded) != 0) {
    if (coded) GlobalFree(coded);
    call(c.end);
    return kImgNoCoder;
  }
  call(c.end);
  std::memcpy(data, coded, codedBytes);
  GlobalFree(coded);
  *dataLength = codedBytes;
  *compression = static_cast<uint8_t>(type);
  return kImgCoded;
}
