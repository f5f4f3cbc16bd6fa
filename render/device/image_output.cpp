// Image output: source rows converted for the drawing library, images and
// black-and-white masks sent as "Cq" and "Cp", and the cache that holds
// images back while a group of bands is gathered for the colour library.
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <vector>

#include "render/device/draw_output.h"
#include "render/device/image_turn.h"
#include "render/device/pdev.h"

namespace {

constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kNotSolid = 0xFFFFFFFF;
constexpr uint32_t kMaxSide = 0xFFFF;        // image sizes are 16-bit fields
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr uint8_t kKindDirect = 4, kKindIndexed = 11, kKindGrey = 3, kKindGreyIndexed = 10;
constexpr uint8_t kPaletteKind = 8;
constexpr uint8_t kRopSourceCopy = 0xCC;
// Images at most this size either way are never turned.
constexpr uint32_t kTurnThreshold = 64;

uint32_t BitsOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

bool BlackOrWhite(ULONG c) {
  c &= 0xFFFFFF;
  return c == 0 || c == kWhite;
}

// A source palette entry; an index past a translation table reads as black
// rather than beyond it.
ULONG PaletteColor(XLATEOBJ* xlo, uint32_t index) {
  if (!xlo) return index & 0xFFFFFF;
  if (xlo->flXlate & XO_TABLE) return index < xlo->cEntries && xlo->pulXlate ? xlo->pulXlate[index] & 0xFFFFFF : 0;
  return XLATEOBJ_iXlate(xlo, index) & 0xFFFFFF;
}

// How 16-, 24- and 32-bit pixels become three bytes.
enum Translation { kCopy, kDrop, kSwap, kPixel };

Translation TranslationOf(XLATEOBJ* xlo, uint32_t bpp) {
  if (!xlo) return kCopy;
  if (bpp == 16) return kPixel;
  const ULONG blue = XLATEOBJ_iXlate(xlo, 0x0000FF), green = XLATEOBJ_iXlate(xlo, 0x00FF00),
              red = XLATEOBJ_iXlate(xlo, 0xFF0000), top = XLATEOBJ_iXlate(xlo, 0xFF000000);
  const bool identity = blue == 0x0000FF && green == 0x00FF00 && red == 0xFF0000;
  if (bpp == 24 && identity && top == 0xFF000000) return kCopy;
  if (bpp == 32 && identity && top == 0) return kDrop;
  if (blue == 0xFF0000 && green == 0x00FF00 && red == 0x0000FF && top == 0) return kSwap;
  return kPixel;
}

// The source region being read: rows in visual order from pvScan0.
struct Region {
  const SURFOBJ* so;
  XLATEOBJ* xlo;
  uint32_t bpp;
  LONG x, y;
  uint32_t w, h;
  Translation translation;

  const uint8_t* Row(uint32_t row) const {
    return static_cast<const uint8_t*>(so->pvScan0) + static_cast<ptrdiff_t>(y + static_cast<LONG>(row)) * so->lDelta;
  }
  // Index of pixel i of a row of 1, 4 or 8 bits.
  uint32_t Index(const uint8_t* row, uint32_t i) const {
    const uint64_t bit = (uint64_t(x) + i) * bpp;
    const uint8_t byte = row[bit / 8];
    if (bpp == 8) return byte;
    if (bpp == 4) return (bit % 8) ? byte & 0xF : byte >> 4;
    return (byte >> (7 - bit % 8)) & 1;
  }
  // One row of 16-, 24- or 32-bit pixels as three bytes each.
  void Direct(uint32_t row, uint8_t* out) const {
    const uint32_t px = bpp / 8;
    const uint8_t* p = Row(row) + size_t(x) * px;
    if (translation == kCopy && px == 3) {
      std::memcpy(out, p, size_t(w) * 3);
      return;
    }
    for (uint32_t i = 0; i < w; ++i, p += px, out += 3) {
      if (translation == kCopy || translation == kDrop) {
        std::memcpy(out, p, 3);
      } else if (translation == kSwap) {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
      } else {
        ULONG v = p[0] | ULONG(p[1]) << 8;
        if (px >= 3) v |= ULONG(p[2]) << 16;
        if (px == 4) v |= ULONG(p[3]) << 24;
        v = XLATEOBJ_iXlate(xlo, v);
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v >> 16);
      }
    }
  }
  // One row of 1, 4 or 8 bits moved to a byte boundary; the bits past the
  // last pixel are cleared.
  void Packed(uint32_t row, uint8_t* out, uint32_t rowBytes) const {
    const uint8_t* src = Row(row);
    const uint64_t first = uint64_t(x) * bpp;
    const uint64_t lastByte = (first + uint64_t(w) * bpp - 1) / 8;
    const uint32_t shift = first % 8;
    const uint64_t start = first / 8;
    for (uint32_t i = 0; i < rowBytes; ++i) {
      uint8_t v = static_cast<uint8_t>(src[start + i] << shift);
      if (shift && start + i + 1 <= lastByte) v |= src[start + i + 1] >> (8 - shift);
      out[i] = v;
    }
    const uint32_t tail = (uint64_t(w) * bpp) % 8;
    if (tail && rowBytes) out[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - tail));
  }
};

// Every pixel of the region black or white (the test of a mask blit).
bool AllBlackOrWhite(const Region& r) {
  if (r.bpp == 1) return BlackOrWhite(PaletteColor(r.xlo, 0)) && BlackOrWhite(PaletteColor(r.xlo, 1));
  if (r.bpp <= 8) {
    for (uint32_t y = 0; y < r.h; ++y)
      for (uint32_t i = 0; i < r.w; ++i)
        if (!BlackOrWhite(PaletteColor(r.xlo, r.Index(r.Row(y), i)))) return false;
    return true;
  }
  std::vector<uint8_t> row(size_t(r.w) * 3);
  for (uint32_t y = 0; y < r.h; ++y) {
    r.Direct(y, row.data());
    for (uint32_t i = 0; i < r.w; ++i) {
      const uint8_t* p = &row[3 * i];
      const bool black = !p[0] && !p[1] && !p[2], white = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
      if (!black && !white) return false;
    }
  }
  return true;
}

// Mask rows of one bit a pixel: a 1-bit source as it is, any other with a
// bit set where the pixel is white.
std::vector<uint8_t> MaskRows(const Region& r) {
  const uint32_t rowBytes = (r.w + 7) / 8;
  std::vector<uint8_t> bits(size_t(rowBytes) * r.h, 0);
  std::vector<uint8_t> direct(r.bpp > 8 ? size_t(r.w) * 3 : 0);
  for (uint32_t y = 0; y < r.h; ++y) {
    uint8_t* out = &bits[size_t(rowBytes) * y];
    if (r.bpp == 1) {
      r.Packed(y, out, rowBytes);
      continue;
    }
    if (r.bpp > 8) r.Direct(y, direct.data());
    for (uint32_t i = 0; i < r.w; ++i) {
      const bool white = r.bpp <= 8 ? PaletteColor(r.xlo, r.Index(r.Row(y), i)) == kWhite
                                    : direct[3 * i] == 0xFF && direct[3 * i + 1] == 0xFF && direct[3 * i + 2] == 0xFF;
      if (white) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
  }
  return bits;
}

// A movable block and its lock, freed unless released.
struct Data {
  HGLOBAL handle = nullptr;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  bool Allocate(uint64_t n) {
    if (n > UINT32_MAX) return false;
    length = static_cast<uint32_t>(n);
    handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n ? n : 1);
    bytes = handle ? static_cast<uint8_t*>(GlobalLock(handle)) : nullptr;
    return bytes != nullptr;
  }
  HGLOBAL Release() {
    if (handle) GlobalUnlock(handle);
    HGLOBAL h = handle;
    handle = nullptr;
    bytes = nullptr;
    return h;
  }
  ~Data() {
    if (handle) {
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
  }
};

// Turns whole-byte pixels by 90 degrees in the page's turning buffer:
// result row x holds source column x read from the bottom row up; the
// origin moves to the target's bottom. Images of other pixel sizes, coded
// ones, and any the buffer cannot take stay as they are.
void Turn(ImgRowBuffer* buffer, ImageDescriptor* image, const RECTL& target, Data* data) {
  ZkImageArgs& head = image->head;
  uint32_t px = 0;
  if (head.imageKind == kKindDirect) px = 3;
  else if (head.bitsPerComponent == 8) px = 1;
  if (!px || head.compression != kDrawImageUncompressed) return;
  const uint32_t w = head.width, h = head.height;
  uint8_t* turned = nullptr;
  if (img_TurnImage(buffer, w, h, w * px, static_cast<int>(px * 8), data->bytes, head.dataBytes, 1, &turned) != 0)
    return;
  // The same bytes in another order: they go back into the image's block.
  std::memcpy(data->bytes, turned, size_t(w) * h * px);
  head.width = static_cast<uint16_t>(h);
  head.height = static_cast<uint16_t>(w);
  head.left = static_cast<float>(target.left);
  head.top = static_cast<float>(target.bottom);
  const float* m = head.matrix;
  const float next[6] = {-m[1], m[0], -m[3], m[2], 0.0f, 0.0f};
  std::memcpy(head.matrix, next, sizeof next);
}

// The turning buffer when this image is to be turned, else null.
ImgRowBuffer* TurnBufferFor(Pdev* pdev, const ImageDescriptor& image) {
  if (image.head.maskFlag == kDrawImageHasMask || image.head.width <= kTurnThreshold ||
      image.head.height <= kTurnThreshold)
    return nullptr;
  return out_TurnBuffer(pdev);
}

int Compress(Pdev* pdev, ImageDescriptor* image, uint8_t* data, int ropKind, int32_t ropValue) {
  auto fn = out_Services().compressBlock;
  return fn ? fn(pdev, pdev->imageSpool, image, data, ropKind, ropValue) : kCompressNone;
}

// "Cq", then the mask rows and the image data as one block each.
bool Emit(GraphicsState* gs, ImageDescriptor* image, const uint8_t* mask, const uint8_t* data) {
  ZkImageArgs head = image->head;
  head.palette = DrawImageKindHasPalette(static_cast<uint8_t>(head.imageKind)) ? image->palette : nullptr;
  if (gst_DrawImage(gs, head) != 0) return false;
  if (head.maskFlag == kDrawImageHasMask && gst_ImageData(gs, mask, head.maskBytes) != 0) return false;
  return gst_ImageData(gs, data, head.dataBytes) == 0;
}

void FreeSnapshot(ImageClipSnapshot* s) {
  if (s->path) GlobalFree(s->path);
  s->path = nullptr;
}

// The clip as a held-back image keeps it: no clip counts as trivial.
int Snapshot(const CLIPOBJ* clip, const RECTL& target, ImageClipSnapshot* s) {
  *s = ImageClipSnapshot{};
  s->target = target;
  if (!clip) {
    s->clip.iDComplexity = DC_TRIVIAL;
    return 0;
  }
  s->clip = *clip;
  if (clip->iDComplexity != DC_COMPLEX) return 0;
  auto get = out_Services().clipPath;
  PATHOBJ* path = get ? get(const_cast<CLIPOBJ*>(clip)) : nullptr;
  if (!path) return -1;
  int rc = -1;
  s->pathSize = pth_SnapshotSize(path, &s->pathRecords);
  if (s->pathSize) {
    s->path = GlobalAlloc(GMEM_FIXED, s->pathSize);
    if (s->path && pth_Snapshot(s->path, path, s->pathSize, s->pathRecords)) rc = 0;
  }
  if (auto del = out_Services().deletePath) del(path);
  if (rc != 0) FreeSnapshot(s);
  return rc;
}

// Holds an image back; the block takes the data. 0, -1 failed, -2 no block.
int HoldBack(ImageBlockCache* cache, const CLIPOBJ* clip, const RECTL& target, const ImageDescriptor& image,
             Data* data) {
  ImageClipSnapshot snapshot;
  if (Snapshot(clip, target, &snapshot) != 0) return -1;
  ImageBlock* block = img_CacheAppend(cache);
  if (!block) {
    FreeSnapshot(&snapshot);
    return -2;
  }
  block->snapshot = snapshot;
  block->descriptor = image;
  block->data = data->Release();
  return 0;
}

// The blocks in order: each under its saved clip, turned and coded as now,
// sent and removed. A fatal coding answer lets the rest go out plainly and
// then fails the flush.
int DrawPending(Pdev* pdev, GraphicsState* gs, ImageBlockCache* cache) {
  bool fatal = false;
  while (ImageBlock* block = cache->first) {
    Data data;
    data.handle = block->data;
    block->data = nullptr;
    data.bytes = data.handle ? static_cast<uint8_t*>(GlobalLock(data.handle)) : nullptr;
    data.length = block->descriptor.head.dataBytes;
    if (!data.bytes || gst_SetRopMode(gs, 2, kRopSourceCopy) != 0) return -1;
    const ImageClipSnapshot& s = block->snapshot;
    const SavedClipPath saved{s.path, s.pathSize, s.pathRecords};
    if (!bmp_ApplyClip(pdev, &s.clip, nullptr, &s.target, s.path ? &saved : nullptr)) return -1;
    ImageDescriptor& image = block->descriptor;
    if (!fatal) {
      if (ImgRowBuffer* buffer = TurnBufferFor(pdev, image)) Turn(buffer, &image, s.target, &data);
      if (Compress(pdev, &image, data.bytes, 2, kRopSourceCopy) == kCompressFatal) fatal = true;
    }
    if (!Emit(gs, &image, nullptr, data.bytes)) return -1;
    img_CacheRemove(cache, block, true);
  }
  return fatal ? -1 : 0;
}

}  // namespace

// ---- cache -------------------------------------------------------------------------------

ImageBlock* img_CacheAppend(ImageBlockCache* cache) {
  if (!cache) return nullptr;
  auto* block = static_cast<ImageBlock*>(GlobalAlloc(GPTR, sizeof(ImageBlock)));
  if (!block) return nullptr;
  block->previous = cache->last;
  if (cache->last) cache->last->next = block;
  else cache->first = block;
  cache->last = block;
  ++cache->count;
  return block;
}

int img_CacheRemove(ImageBlockCache* cache, ImageBlock* block, bool freeData) {
  if (!cache || !block || (block != cache->first && block != cache->last)) return -1;
  if (block->previous) block->previous->next = block->next;
  else cache->first = block->next;
  if (block->next) block->next->previous = block->previous;
  else cache->last = block->previous;
  --cache->count;
  if (freeData) {
    if (block->data) {
      if (block->locked) GlobalUnlock(block->data);
      GlobalFree(block->data);
    }
    FreeSnapshot(&block->snapshot);
  }
  GlobalFree(block);
  return 0;
}

int img_CacheClear(ImageBlockCache* cache) {
  if (!cache) return -1;
  while (cache->first) img_CacheRemove(cache, cache->first, true);
  return 0;
}

int img_CreateSpool(ImageSpool** spool, ImageBlockCache** cache, SettingsBuffer* settings, HMODULE module) {
  if (spool) *spool = nullptr;
  if (cache) *cache = nullptr;
  if (!spool || !cache || !settings) return -1;
  auto* s = static_cast<ImageSpool*>(GlobalAlloc(GPTR, sizeof(ImageSpool)));
  if (!s) return -2;
  if (spl_Init(&s->file, 0, module) != 0) {
    GlobalFree(s);
    return -1;
  }
  s->compression = kDrawImageUncompressed;
  auto* c = static_cast<ImageBlockCache*>(GlobalAlloc(GPTR, sizeof(ImageBlockCache)));
  if (!c) {
    GlobalFree(s);
    return -2;
  }
  *spool = s;
  *cache = c;
  return 0;
}

int img_DestroySpool(ImageSpool** spool, ImageBlockCache** cache) {
  if (spool && *spool) {
    if (spl_IsOpen(&(*spool)->file) == 1) spl_Delete(&(*spool)->file);
    GlobalFree(*spool);
    *spool = nullptr;
  }
  if (cache && *cache) {
    img_CacheClear(*cache);
    GlobalFree(*cache);
    *cache = nullptr;
  }
  return 0;
}

int img_FlushPending(Pdev* pdev, bool useLibrary) {
  ImageBlockCache* cache = pdev ? pdev->imageCache : nullptr;
  if (!cache || !cache->first) return 0;
  GraphicsState* gs = out_Graphics(pdev);
  auto pass = out_Services().processPending;
  int rc = gs ? 0 : -1;
  if (rc == 0 && pass) rc = pass(pdev, cache, useLibrary);
  if (rc == 0) rc = DrawPending(pdev, gs, cache);
  if (rc != 0) {
    img_CacheClear(cache);
    return -1;
  }
  return 0;
}

// ---- the source image blit ---------------------------------------------------------------

bool bmp_ClampSource(const SIZEL& surface, POINTL* origin, LONG* width, LONG* height) {
  int64_t x = origin->x, y = origin->y, w = *width, h = *height;
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x + w > surface.cx) w = surface.cx - x;
  if (y + h > surface.cy) h = surface.cy - y;
  if (w <= 0 || h <= 0) return false;
  *origin = POINTL{static_cast<LONG>(x), static_cast<LONG>(y)};
  *width = static_cast<LONG>(w);
  *height = static_cast<LONG>(h);
  return true;
}

BOOL img_DrawSource(Pdev* pdev, const ImageRequest& q) {
  GraphicsState* gs = out_Graphics(pdev);
  SURFOBJ* so = q.source;
  if (!gs || !so || !so->pvScan0) return FALSE;
  const uint32_t bpp = BitsOf(so->iBitmapFormat);
  if (!bpp || (!q.xlate && so->iBitmapFormat != BMF_24BPP)) return FALSE;
  const uint8_t lo = static_cast<uint8_t>(q.rop4), hi = static_cast<uint8_t>(q.rop4 >> 8);
  const bool useMask = q.mask && hi != lo;
  const int ropKind = useMask ? 3 : 2;
  const int32_t ropValue = useMask ? static_cast<int32_t>(q.rop4 & 0xFFFF) : lo;

  POINTL origin = q.sourceOrigin;
  LONG width = q.width, height = q.height;
  if (!bmp_ClampSource(so->sizlBitmap, &origin, &width, &height)) return FALSE;
  const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  const int64_t tw = int64_t{q.target.right} - q.target.left, th = int64_t{q.target.bottom} - q.target.top;
  if (w > kMaxSide || h > kMaxSide || tw <= 0 || th <= 0) return FALSE;
  POINTL maskOrigin{q.maskOrigin.x < 0 ? 0 : q.maskOrigin.x, q.maskOrigin.y < 0 ? 0 : q.maskOrigin.y};
  if (useMask && (q.mask->iBitmapFormat != BMF_1BPP || !q.mask->pvScan0 ||
                  int64_t(maskOrigin.x) + w > q.mask->sizlBitmap.cx ||
                  int64_t(maskOrigin.y) + h > q.mask->sizlBitmap.cy))
    return FALSE;

  bool holdBack = false;
  if (auto prepare = out_Services().prepareImage)
    if (prepare(pdev, pdev->imageCache, static_cast<int>(bpp), w, h, ropKind, ropValue, &holdBack) != 0) return FALSE;

  const Region region{so, q.xlate, bpp, origin.x, origin.y, w, h, bpp > 8 ? TranslationOf(q.xlate, bpp) : kCopy};
  const bool solidBrush = q.brush && q.brush->iSolidColor != kNotSolid;
  const bool isMask = ropKind == 2 && (lo == 0xB8 || lo == 0xE2) && solidBrush && AllBlackOrWhite(region);

  if (gst_SetRopMode(gs, isMask ? 1 : ropKind, isMask ? 13 : ropValue) != 0) return FALSE;
  if (isMask) {
    const ULONG c = q.brush->iSolidColor;
    const uint8_t bytes[3] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
    if (out_Classify(pdev, bytes, 1, 1, nullptr, 0, kKindDirect, 24) != 0 ||
        out_SetGraphicsColor(pdev, kUseFill, bytes, true) != 0)
      return FALSE;
  } else if (q.brush && !bmp_ApplyBrush(pdev, kUseFill, q.brushOrigin, q.brush, nullptr)) {
    return FALSE;
  }
  if (!holdBack && !bmp_SetClip(pdev, q.clip, &q.target)) return FALSE;
  const float matrix[6] = {float(w) / float(tw), 0.0f, 0.0f, float(h) / float(th), 0.0f, 0.0f};

  if (isMask) {
    std::vector<uint8_t> bits = MaskRows(region);
    ZkImageMaskArgs args{};
    args.x = static_cast<float>(q.target.left);
    args.y = static_cast<float>(q.target.top);
    std::memcpy(args.transform, matrix, sizeof matrix);
    args.width = static_cast<uint16_t>(w);
    args.height = static_cast<uint16_t>(h);
    const bool invertedSource = bpp == 1 && PaletteColor(q.xlate, 0) != 0;
    args.polarity = invertedSource ? (lo != 0xB8) : (lo == 0xB8);
    args.length = static_cast<uint32_t>(bits.size());
    return gst_DrawImageMask(gs, args) == 0 && gst_ImageData(gs, bits.data(), args.length) == 0 ? TRUE : FALSE;
  }

  // The image: direct rows of 3 bytes, or indexed rows with their palette.
  ImageDescriptor image{};
  ZkImageArgs& head = image.head;
  head.left = static_cast<float>(q.target.left);
  head.top = static_cast<float>(q.target.top);
  std::memcpy(head.matrix, matrix, sizeof matrix);
  head.width = static_cast<uint16_t>(w);
  head.height = static_cast<uint16_t>(h);
  head.maskFlag = useMask ? kDrawImageHasMask : kDrawImageNoMask;
  head.maskBytes = useMask ? (w + 7) / 8 * h : 0;
  head.sourceFlag = kDrawImageHasSource;
  head.compression = kDrawImageUncompressed;
  const bool direct = bpp > 8;
  // A 4-bit source is widened to bytes when the job codes its images.
  const bool unpack = bpp == 4 && pdev->imageSpool && pdev->imageSpool->compression != kDrawImageUncompressed;
  const uint32_t outBits = direct ? 24 : unpack ? 8 : bpp;
  const uint32_t rowBytes = static_cast<uint32_t>((uint64_t(w) * outBits + 7) / 8);
  Data data;
  if (!data.Allocate(uint64_t(rowBytes) * h)) return FALSE;
  uint32_t paletteCount = 0;
  bool blackAndWhite = false;
  if (direct) {
    head.imageKind = kKindDirect;
    head.bitsPerComponent = 8;
    for (uint32_t y = 0; y < h; ++y) region.Direct(y, data.bytes + size_t(rowBytes) * y);
  } else {
    head.imageKind = kKindIndexed;
    head.bitsPerComponent = static_cast<uint16_t>(outBits);
    for (uint32_t y = 0; y < h; ++y) {
      uint8_t* out = data.bytes + size_t(rowBytes) * y;
      if (unpack)
        for (uint32_t i = 0; i < w; ++i) out[i] = static_cast<uint8_t>(region.Index(region.Row(y), i));
      else
        region.Packed(y, out, rowBytes);
    }
    // The palette: the translation table, or the translation of every index.
    const bool table = (q.xlate->flXlate & XO_TABLE) != 0;
    paletteCount = table ? q.xlate->cEntries : 1u << bpp;
    if (!paletteCount || paletteCount > kMaxPaletteEntries || (table && !q.xlate->pulXlate)) return FALSE;
    blackAndWhite = true;
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const ULONG c = PaletteColor(q.xlate, i);
      image.palette[3 * i] = static_cast<uint8_t>(c);
      image.palette[3 * i + 1] = static_cast<uint8_t>(c >> 8);
      image.palette[3 * i + 2] = static_cast<uint8_t>(c >> 16);
      blackAndWhite = blackAndWhite && BlackOrWhite(c);
    }
    head.paletteKind = kPaletteKind;
    head.paletteEntries = static_cast<uint16_t>(paletteCount);
    head.paletteBytes = static_cast<uint16_t>(paletteCount * 3);
  }
  head.dataBytes = data.length;
  const bool forceGrey = blackAndWhite && !(ropKind == 2 && ropValue == kRopSourceCopy);
  if (out_Classify(pdev, direct ? data.bytes : nullptr, w, h, direct ? nullptr : image.palette, paletteCount,
                   direct ? kKindDirect : kKindIndexed, static_cast<int>(direct ? 24 : outBits)) != 0)
    return FALSE;

  if (holdBack) {
    const int held = HoldBack(pdev->imageCache, q.clip, q.target, image, &data);
    if (held == 0) return TRUE;
    if (held != -2) return FALSE;
    // No memory to hold it back: what is pending goes out first, then this image.
    if (img_FlushPending(pdev, false) != 0 || !bmp_SetClip(pdev, q.clip, &q.target)) return FALSE;
  }
  if (auto convert = out_Services().convertImage) {
    const int rc = convert(pdev, direct ? data.bytes : nullptr, w, h, direct ? nullptr : image.palette, paletteCount,
                           head.imageKind, static_cast<int>(direct ? 24 : outBits), forceGrey);
    if (rc != kColorRgb && rc != kColorGrey) return FALSE;
    if (rc == kColorGrey && direct) {
      head.imageKind = kKindGrey;
      head.dataBytes /= 3;
    } else if (rc == kColorGrey) {
      head.imageKind = kKindGreyIndexed;
      head.paletteBytes = static_cast<uint16_t>(paletteCount);
    }
  }
  if (ImgRowBuffer* buffer = TurnBufferFor(pdev, image)) Turn(buffer, &image, q.target, &data);
  if (Compress(pdev, &image, data.bytes, ropKind, ropValue) == kCompressFatal) return FALSE;
  std::vector<uint8_t> mask;
  if (useMask) {
    const Region maskRegion{q.mask, nullptr, 1, maskOrigin.x, maskOrigin.y, w, h, kCopy};
    mask = MaskRows(maskRegion);
  }
  return Emit(gs, &image, mask.empty() ? nullptr : mask.data(), data.bytes) ? TRUE : FALSE;
}
