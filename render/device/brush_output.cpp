// The brush applier: a GDI brush becomes the stroke or fill colour, a hatch,
// a mask pattern or a raster pattern of the drawing library.
#include <windows.h>
#include <winddi.h>

#include <cstring>
#include <vector>

#include "core/settings_model.h"
#include "render/device/draw_output.h"
#include "render/device/pdev.h"

namespace {

constexpr ULONG kNotSolid = 0xFFFFFFFF;
// The stamp colour of the stamp colour mode.
constexpr uint16_t kStampColorSetting = 301;
// Hatch styles 0 to 5 are the HS_ hatches; higher styles are pattern brushes.
constexpr uint32_t kLastHatch = 5;
// Pattern sizes the pattern records carry.
constexpr int32_t kMaxPatternSide = 32767;

// The low three bytes of a colour-table entry, in memory order.
void EntryBytes(ULONG entry, uint8_t out[3]) {
  out[0] = static_cast<uint8_t>(entry);
  out[1] = static_cast<uint8_t>(entry >> 8);
  out[2] = static_cast<uint8_t>(entry >> 16);
}

const ULONG* Palette(const RealizedBrush* rb) {
  return reinterpret_cast<const ULONG*>(reinterpret_cast<const uint8_t*>(rb) + rb->palettePosition);
}

// A colour through the graphics pipeline: its space and bytes; false on failure.
bool Pipeline(Pdev* pdev, const uint8_t in[3], uint8_t* space, uint8_t out[3]) {
  const int rc = out_ConvertColors(pdev, in, out, 1, 1, kColorGraphics);
  if (rc != kColorRgb && rc != kColorGrey) return false;
  *space = rc == kColorGrey ? kDrawSpaceGrey : kDrawSpaceRgb;
  return true;
}

// The background of a hatch or 1-bit pattern: transparent (unconverted)
// when the background raster operation leaves the destination alone,
// otherwise opaque through the pipeline.
bool SetBackground(Pdev* pdev, GraphicsState* gs, int use, ULONG entry, const uint32_t* rop4) {
  uint8_t bytes[3];
  EntryBytes(entry, bytes);
  if (rop4 && bmp_R2FromRop3(static_cast<uint8_t>(*rop4 >> 8)) == 11)
    return gst_SetBackgroundColor(gs, static_cast<uint8_t>(use), kDrawSpaceRgb, 2, bytes) == 0;
  uint8_t space = 0, converted[3] = {};
  return Pipeline(pdev, bytes, &space, converted) &&
         gst_SetBackgroundColor(gs, static_cast<uint8_t>(use), space, 1, converted) == 0;
}

BOOL Hatch(Pdev* pdev, GraphicsState* gs, int use, const POINTL& origin, const RealizedBrush* rb,
           const uint32_t* rop4) {
  if (rb->paletteCount < 2) return FALSE;  // background and hatch colour
  const ULONG* table = Palette(rb);
  if (!SetBackground(pdev, gs, use, table[0], rop4)) return FALSE;
  uint8_t bytes[3], space = 0, colour[3] = {};
  EntryBytes(table[1], bytes);
  if (!Pipeline(pdev, bytes, &space, colour)) return FALSE;
  const uint8_t code = static_cast<uint8_t>(rb->hatch <= kLastHatch ? rb->hatch + 2 : 1);
  return gst_SetHatchPattern(gs, origin.x, origin.y, static_cast<uint8_t>(use), space, code, colour) == 0;
}

bool SideFits(int32_t side) { return side >= 0 && side <= kMaxPatternSide; }

// The pattern rows in visual top-to-bottom order.
const uint8_t* Row(const RealizedBrush* rb, uint32_t rowBytes, int32_t y) {
  const int32_t visual = (rb->flags & BMF_TOPDOWN) ? y : rb->height - 1 - y;
  return reinterpret_cast<const uint8_t*>(rb) + sizeof(RealizedBrush) + size_t(rowBytes) * visual;
}

BOOL MaskPattern(Pdev* pdev, GraphicsState* gs, int use, const POINTL& origin, const RealizedBrush* rb,
                 const uint32_t* rop4) {
  if (!SideFits(rb->width) || !SideFits(rb->height) || rb->paletteCount < 2) return FALSE;
  uint32_t rowBytes = 0;
  if (!drw_PatternRowBytes(BMF_1BPP, rb->width, &rowBytes)) return FALSE;
  const ULONG* table = Palette(rb);
  if (!SetBackground(pdev, gs, use, table[1], rop4)) return FALSE;
  uint8_t bytes[3], space = 0, colour[3] = {};
  EntryBytes(table[0], bytes);
  if (!Pipeline(pdev, bytes, &space, colour)) return FALSE;
  const uint32_t packed = (static_cast<uint32_t>(rb->width) + 7) / 8;
  std::vector<uint8_t> bits(size_t(packed) * rb->height);
  for (int32_t y = 0; y < rb->height; ++y) std::memcpy(&bits[size_t(packed) * y], Row(rb, rowBytes, y), packed);
  return gst_SetMaskPattern(gs, origin.x, origin.y, static_cast<uint8_t>(use), space, colour,
                            static_cast<uint32_t>(rb->width), static_cast<uint32_t>(rb->height),
                            bits.empty() ? nullptr : bits.data()) == 0;
}

BOOL RasterPattern(Pdev* pdev, GraphicsState* gs, int use, const POINTL& origin, const RealizedBrush* rb) {
  uint32_t bpp = 0;
  switch (rb->format) {
    case BMF_4BPP: bpp = 4; break;
    case BMF_8BPP: bpp = 8; break;
    case BMF_24BPP: bpp = 24; break;
    default: return FALSE;
  }
  if (!SideFits(rb->width) || !SideFits(rb->height)) return FALSE;
  uint32_t rowBytes = 0;
  if (!drw_PatternRowBytes(rb->format, rb->width, &rowBytes)) return FALSE;
  const uint32_t w = static_cast<uint32_t>(rb->width), h = static_cast<uint32_t>(rb->height);
  // The buffer the pattern goes out in: the stored rows widened to 3 bytes a pixel.
  const uint64_t length = uint64_t{rowBytes} * h * (24 / bpp);
  if (length > UINT32_MAX) return FALSE;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  const ULONG* table = Palette(rb);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = Row(rb, rowBytes, static_cast<int32_t>(y));
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* out = &rgb[(size_t(y) * w + x) * 3];
      if (bpp == 24) {
        std::memcpy(out, row + 3 * x, 3);
        continue;
      }
      const uint32_t index = bpp == 8 ? row[x] : (x & 1) ? row[x / 2] & 0xF : row[x / 2] >> 4;
      // An index past the colour table reads no further than the table: black.
      EntryBytes(index < rb->paletteCount ? table[index] : 0, out);
    }
  }
  std::vector<uint8_t> buffer(length ? size_t(length) : 1, 0);
  const int rc = rgb.empty() ? kColorRgb : out_ConvertColors(pdev, rgb.data(), buffer.data(), w, h, kColorGraphics);
  if (rc != kColorRgb && rc != kColorGrey) return FALSE;
  const bool grey = rc == kColorGrey;
  const uint32_t sent = static_cast<uint32_t>(grey ? length / 3 : length);
  return gst_SetRasterPattern(gs, origin.x, origin.y, static_cast<uint8_t>(use),
                              grey ? kDrawSpaceGrey : kDrawSpaceRgb, 8, static_cast<int16_t>(w),
                              static_cast<int16_t>(h), 1, sent, buffer.data()) == 0;
}

BOOL Solid(Pdev* pdev, GraphicsState* gs, int use, ULONG color) {
  if (out_DecorationDrawing(pdev) && out_StampColorMode(pdev)) {
    const uint32_t v = static_cast<uint32_t>(
        ddm_GetValueTyped(&pdev->settings, pdev->device, kStampColorSetting, DDMTYPE_DWORD) & 0xFFFFFF);
    const uint8_t bytes[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    if (out_Classify(pdev, bytes, 1, 1, nullptr, 0, 4, 24) != 0) return FALSE;
    return gst_SetGreyMask(gs, kUseStamp, v) == 0 ? TRUE : FALSE;
  }
  uint8_t bytes[3];
  EntryBytes(color, bytes);
  return out_SetGraphicsColor(pdev, use, bytes) == 0 ? TRUE : FALSE;
}

}  // namespace

namespace {

BOOL ApplyBrush(Pdev* pdev, int use, const POINTL* origin, BRUSHOBJ* brush, const uint32_t* rop4) {
  GraphicsState* gs = out_Graphics(pdev);
  if (!brush || !gs) return FALSE;
  const RealizedBrush* rb = nullptr;
  if (brush->iSolidColor == kNotSolid) {
    rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!rb) return FALSE;
  }
  if (rop4 && gst_SetRopMode(gs, 1, bmp_R2FromRop3(static_cast<uint8_t>(*rop4))) != 0) return FALSE;
  const POINTL at = origin ? *origin : POINTL{0, 0};
  if (!rb) return Solid(pdev, gs, use, brush->iSolidColor);
  if (rb->hatch <= kLastHatch) return Hatch(pdev, gs, use, at, rb, rop4);
  if (rb->format == BMF_1BPP) return MaskPattern(pdev, gs, use, at, rb, rop4);
  return RasterPattern(pdev, gs, use, at, rb);
}

}  // namespace

BOOL bmp_ApplyBrush(Pdev* pdev, int use, const POINTL* origin, BRUSHOBJ* brush, const uint32_t* rop4) {
  // Containers below can run out of memory: the failure is the call's FALSE.
  try {
    return ApplyBrush(pdev, use, origin, brush, rop4);
  } catch (...) {
    return FALSE;
  }
}
