// The colour entries of the drawing cores' service table.
#include "render/device/colour_output.h"

#include <cstring>
#include <new>
#include <vector>

#include "render/device/colour_pipeline.h"
#include "render/device/draw_output.h"
#include "render/device/image_classify.h"
#include "render/device/pdev.h"

namespace {

// The tag of the image bands the colour library groups.
constexpr uint16_t kBandGroupTag = 3;

ColorState* State(Pdev* pdev) { return pdev ? pdev->colour : nullptr; }

}  // namespace

int clr_OutConvertColors(Pdev* pdev, const uint8_t* in, uint8_t* out, uint32_t pixelsPerRow, uint32_t rows, int cls,
                         bool classified) {
  ColorState* s = State(pdev);
  if (!s) {
    if (!in || !out) return CLR_FAILED;
    if (pixelsPerRow > 0xFFFF || rows > 0xFFFF) return CLR_TOO_LARGE;
    std::memmove(out, in, size_t{pixelsPerRow} * rows * 3);
    return CLR_RGB;
  }
  // A word that is not there, or not written for these pixels, is not taken.
  const bool useWord = classified && pdev->colorClass;
  return clr_ConvertColors(s, useWord ? *pdev->colorClass : kClassNotExamined, pdev, &pdev->settings, in, out,
                           pixelsPerRow, rows, cls, useWord ? 1 : 0);
}

int clr_OutPrepareImage(Pdev* pdev, ImageBlockCache* cache, int bits, uint32_t width, uint32_t height, int ropKind,
                        int32_t ropValue, bool* holdBack) {
  ColorState* s = State(pdev);
  if (holdBack) *holdBack = false;
  if (!s) return 0;
  ImageGroupMemory group{};
  if (cache) group = {cache->groupTag, cache->groupBits, cache->groupWidth, cache->groupHeight};
  const int rc = clr_PrepareImage(s, cache ? &group : nullptr, &pdev->settings, pdev, width, height,
                                  static_cast<uint32_t>(bits), ropKind, ropValue, kBandGroupTag);
  if (cache) {
    cache->groupTag = group.tag;
    cache->groupBits = group.bitsPerPixel;
    cache->groupWidth = group.width;
    cache->groupHeight = group.height;
  }
  if (holdBack) *holdBack = (s->imageWord & CLR_IMG_HOLD) != 0;
  return rc;
}

int clr_OutConvertImage(Pdev* pdev, uint8_t* data, uint32_t width, uint32_t height, uint8_t* palette, uint32_t count,
                        int kind, int bits, bool forceGrey) {
  ColorState* s = State(pdev);
  if (!s) return CLR_RGB;
  return clr_ConvertImage(s, data, data, width, height, palette, palette, count, kind, static_cast<uint32_t>(bits),
                          forceGrey ? 1 : 0);
}

int clr_OutProcessPending(Pdev* pdev, ImageBlockCache* cache, bool useLibrary) {
  ColorState* s = State(pdev);
  if (!s || !cache || !cache->first) return 0;
  std::vector<ClrPendingImage> images;
  std::vector<HGLOBAL> locked;
  int rc = 0;
  try {
    for (ImageBlock* b = cache->first; b && rc == 0; b = b->next) {
      uint8_t* pixels = b->data ? static_cast<uint8_t*>(GlobalLock(b->data)) : nullptr;
      if (!pixels) {
        rc = CLR_FAILED;
        break;
      }
      locked.push_back(b->data);
      const ZkImageArgs& head = b->descriptor.head;
      images.push_back({pixels, head.dataBytes, head.width, head.height});
    }
  } catch (const std::bad_alloc&) {
    rc = CLR_NO_MEMORY;
  }
  if (rc == 0) rc = clr_ProcessPending(s, images.data(), images.size(), useLibrary ? 1 : 0);
  for (HGLOBAL h : locked) GlobalUnlock(h);
  return rc;
}
