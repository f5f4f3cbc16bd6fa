// What the application escapes rest on: the table of features with the job
// versions that allow them, and an application image block (a JPEG or PNG
// the printer decodes itself) drawn as one image record.
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <vector>

#include "render/device/draw_output.h"
#include "render/device/graphics_state.h"
#include "render/device/pdev.h"
#include "render/job/app_escapes.h"
#include "render/job/draw_stream.h"
#include "render/job/job_flow.h"

namespace {

constexpr uint32_t kVersionLow = 0x03000000;
constexpr uint32_t kVersionHigh = 0x03010000;

constexpr AppFeature kFeatures[] = {
    {0x1101, 4209, kVersionLow, 0x0F, 0xFF00, 0xFF00},
    {0x1102, 4210, kVersionLow, 0, 0, 0},
    {0x1103, 4211, 0x03010000, 0x1F, 0, 0},
    {0x1104, 4212, kVersionLow, 0x31F, 0x8B, 0},
    {0x1105, 4213, kVersionLow, 0, 0, 0},
    {0x1106, 4215, kVersionLow, 0, 0, 0},
    {0x1107, 4215, kVersionLow, 0, 0, 0},
};

constexpr uint32_t kMaxDataBlock = 65280;
constexpr uint32_t kCompressionJpeg = 4;
constexpr uint32_t kCompressionPng = 5;

}  // namespace

int app_CheckFeature(Pdev* pdev, uint16_t code, AppFeature* entry) {
  if (!pdev) return -1;
  if (code == 0x1102 && job_Setting(pdev, 1333) != 0) return -1;
  const AppEscapeState& state = pdev->appEscape;
  for (const AppFeature& f : kFeatures) {
    if (f.code != code) continue;
    if (state.jobVersion < kVersionLow || state.jobVersion > kVersionHigh || state.jobVersion < f.lowestVersion)
      return -1;
    if (code == 0x1103 &&
        (pdev->modelConfigFlag != 0 || state.colourDevice == 0 || (job_Setting(pdev, 5202) & 0xFF) == 1))
      return -1;
    if (entry) {
      *entry = f;
      if (code == 0x1104 && state.duplexDetails == 0) entry->bits &= ~0xCu;
    }
    return 0;
  }
  return -1;
}

int app_FlushImages(Pdev* pdev) { return img_FlushPending(pdev, true) == 0 ? 1 : -1; }

namespace {

// The clip of a new image: the block's own, else the side's printable area.
bool SetImageClip(Pdev* pdev, const AppImageBlock& block) {
  RECTL rect;
  if (block.hasClip) {
    rect = {block.clip[0], block.clip[1], block.clip[2], block.clip[3]};
  } else {
    if (!bmp_SetClip(pdev, nullptr, nullptr)) return false;
    const PageGeometry& g = pdev->geometry;
    const bool turned = g.sideLandscape != 0;
    const float w = static_cast<float>(turned ? g.side.printableLength : g.side.printableWidth);
    const float h = static_cast<float>(turned ? g.side.printableWidth : g.side.printableLength);
    const float rx = g.resolutionX, ry = g.resolutionY;
    rect = {0, 0, static_cast<LONG>(w * rx / 254.0f) + 1, static_cast<LONG>(h * ry / 254.0f) + 1};
  }
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = rect;
  return bmp_SetClip(pdev, &clip, nullptr) != FALSE;
}

// The image record of the block's image; -1 when its bit count has no kind.
int EmitImageRecord(GraphicsState* gs, const AppImageBlock& block) {
  ZkImageArgs image{};
  image.left = block.x;
  image.top = block.y;
  float sx = 1, sy = 1;
  if (block.size[0] != 0 && block.size[1] != 0) {
    sx = static_cast<float>(block.width) / block.size[0];
    sy = static_cast<float>(block.height) / block.size[1];
  }
  const float w = block.width, h = block.height;
  const float identity[6] = {sx, 0, 0, sy, 0, 0};
  const float quarter[6] = {0, -sy, sx, 0, 0, h};
  const float half[6] = {-sx, 0, 0, -sy, w, h};
  const float threeQuarters[6] = {0, sy, -sx, 0, w, 0};
  const float* m = block.rotation == 90 ? quarter : block.rotation == 180 ? half
                                                 : block.rotation == 270 ? threeQuarters
                                                                         : identity;
  std::memcpy(image.matrix, m, sizeof image.matrix);
  image.width = static_cast<uint16_t>(block.width);
  image.height = static_cast<uint16_t>(block.height);
  image.maskFlag = kDrawImageNoMask;
  image.sourceFlag = kDrawImageHasSource;
  image.bitsPerComponent = 8;
  // The record announces the whole image; later blocks bring the rest of it.
  image.dataBytes = block.totalBytes;
  std::vector<uint8_t> palette;
  if (block.compression == kCompressionJpeg) {
    image.imageKind = 5;
    image.compression = 4;
  } else {
    image.compression = 8;
    if (block.bitCount == 24) {
      image.imageKind = 4;
    } else if (block.bitCount == 8) {
      image.imageKind = 11;
      image.paletteKind = 8;
      const uint32_t n = block.colorsUsed >= 1 && block.colorsUsed <= 255 ? block.colorsUsed : 256;
      if (n > block.quadCount) return -1;  // the palette does not lie inside the block
      palette.resize(3 * n);
      for (uint32_t i = 0; i < n; ++i) std::memcpy(&palette[3 * i], block.quads + 4 * i, 3);
      image.paletteEntries = static_cast<uint16_t>(n);
      image.paletteBytes = static_cast<uint16_t>(3 * n);
      image.palette = palette.data();
    } else {
      return -1;
    }
  }
  return gst_DrawImage(gs, image) == 0 ? 0 : -1;
}

}  // namespace

int app_DrawImageBlock(Pdev* pdev, const AppImageBlock& block) {
  if (!pdev || !pdev->graphics) return -1;
  if (block.reserved[0] != 0 || block.reserved[1] != 0 || block.bitmapWidth != block.width ||
      block.bitmapHeight != block.height ||
      (block.rotation != 0 && block.rotation != 90 && block.rotation != 180 && block.rotation != 270))
    return 251;
  if (block.compression != kCompressionJpeg && block.compression != kCompressionPng) return -1;
  // A count the data block cannot carry would leave the image short: refused.
  if (block.dataBytes > kMaxDataBlock) return -1;
  GraphicsState* gs = pdev->graphics;
  if (block.offset == 0) {
    if (!SetImageClip(pdev, block)) return -1;
    if (gst_SetRopMode(gs, 2, static_cast<int32_t>((block.rop >> 16) & 0xFF)) != 0) return -1;
    if (EmitImageRecord(gs, block) != 0) return -1;
  }
  return gst_ImageData(gs, block.data, block.dataBytes) == 0 ? 0 : -1;
}
