// The blit core shared by DrvCopyBits, DrvBitBlt, DrvStretchBlt and
// DrvStretchBltROP: it sorts the raster operation, fills rectangles itself,
// leaves what it does not draw to the engine and sends sources as images.
#include <windows.h>
#include <winddi.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "render/device/draw_output.h"
#include "render/device/pdev.h"

namespace {

constexpr uint32_t kRopBlack = 0x0000, kRopWhite = 0xFFFF, kRopDestination = 0xAAAA;
constexpr uint32_t kRopInvert = 0x5555;
constexpr uint32_t kRopPatternMasked = 0xAAF0, kRopSourceOrDest = 0xCCAA;
constexpr uint8_t kR2Not = 6, kR2CopyPen = 13;

bool IsPatternRop(uint32_t rop4) {
  static const uint16_t kPattern[] = {0x0505, 0x0A0A, 0x0F0F, 0x5050, 0x5555, 0x5A5A, 0x5F5F,
                                      0xA0A0, 0xA5A5, 0xAFAF, 0xF0F0, 0xF5F5, 0xFAFA};
  for (uint16_t p : kPattern)
    if (p == rop4) return true;
  return false;
}

// The clip of a rectangle fill; false when it failed. A rectangle clip that
// cuts an unstretched target is applied to the rectangle itself, leaving no
// device clip; *empty says nothing of the target is left.
bool FillClip(Pdev* pdev, const CLIPOBJ* clip, const RECTL& source, RECTL* target, bool* empty) {
  *empty = false;
  const bool sameSize = int64_t{source.right} - source.left == int64_t{target->right} - target->left &&
                        int64_t{source.bottom} - source.top == int64_t{target->bottom} - target->top;
  if (clip && clip->iDComplexity == DC_RECT && sameSize) {
    const RECTL& c = clip->rclBounds;
    const bool inside = target->left >= c.left && target->top >= c.top && target->right <= c.right &&
                        target->bottom <= c.bottom;
    if (!inside) {
      if (!bmp_SetClip(pdev, nullptr, nullptr)) return false;
      target->left = std::max(target->left, c.left);
      target->top = std::max(target->top, c.top);
      target->right = std::min(target->right, c.right);
      target->bottom = std::min(target->bottom, c.bottom);
      *empty = target->left >= target->right || target->top >= target->bottom;
      return true;
    }
  }
  return bmp_SetClip(pdev, clip, target) != FALSE;
}

bool FillRectangle(GraphicsState* gs, const RECTL& r) {
  return gst_SetDrawMode(gs, 2) == 0 && gst_DrawRectangle(gs, r) == 0;
}

}  // namespace

BlitRoute bmp_RouteRop4(uint32_t rop4, bool hasMask, bool hasBrush) {
  rop4 &= 0xFFFF;
  if (rop4 == kRopPatternMasked) return hasMask ? BlitRoute::kEngine : BlitRoute::kPattern;
  if (rop4 == kRopSourceOrDest) return hasMask || !hasBrush ? BlitRoute::kImage : BlitRoute::kNothing;
  if ((rop4 >> 8) != (rop4 & 0xFF)) return BlitRoute::kEngine;
  if (rop4 == kRopBlack || rop4 == kRopWhite) return BlitRoute::kSolidFill;
  if (rop4 == kRopDestination) return BlitRoute::kNothing;
  if (IsPatternRop(rop4)) return BlitRoute::kPattern;
  return BlitRoute::kImage;
}

namespace {

BOOL BlitCore(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
              RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin,
              DWORD rop4, int kind, void* adjustment, ULONG stretchMode) {
  Pdev* pdev = pdev_FromSurface(target);
  if (!pdev || !targetRect || !sourceRect || (pdev->state & PS_DOC_FAILED)) return FALSE;
  // Outside a document there is no output to draw into: the call is dropped.
  GraphicsState* gs = out_Graphics(pdev);
  if (!gs) return TRUE;
  if (out_EnsurePageContent(pdev) == -1) return FALSE;
  RECTL t = out_Normalised(*targetRect);
  const RECTL s = out_Normalised(*sourceRect);
  rop4 &= 0xFFFF;

  const BlitRoute route = bmp_RouteRop4(rop4, mask != nullptr, brush != nullptr);
  // Everything but an image keeps drawing order behind the held-back images.
  if (route != BlitRoute::kImage && img_FlushPending(pdev, true) != 0) return FALSE;
  switch (route) {
    case BlitRoute::kEngine: {
      const OutputServices& engine = out_Services();
      if (kind == kBlitStretchBltRop)
        return engine.engStretchBltRop ? engine.engStretchBltRop(target, source, mask, clip, xlate, adjustment,
                                                                 brushOrigin, targetRect, sourceRect, maskPoint,
                                                                 stretchMode, brush, rop4)
                                       : FALSE;
      return engine.engBitBlt ? engine.engBitBlt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint,
                                                 brush, brushOrigin, rop4)
                              : FALSE;
    }
    case BlitRoute::kNothing:
      return TRUE;
    case BlitRoute::kSolidFill: {
      bool empty = false;
      if (!FillClip(pdev, clip, s, &t, &empty)) return FALSE;
      if (empty) return TRUE;
      const uint8_t level = rop4 == kRopWhite ? 0xFF : 0x00;
      const uint8_t bytes[3] = {level, level, level};
      return out_SetGraphicsColor(pdev, kUseFill, bytes) == 0 && gst_SetFillMode(gs, 1) == 0 &&
                     gst_SetRopMode(gs, 1, kR2CopyPen) == 0 && FillRectangle(gs, t)
                 ? TRUE
                 : FALSE;
    }
    case BlitRoute::kPattern: {
      bool empty = false;
      if (!FillClip(pdev, clip, s, &t, &empty)) return FALSE;
      if (empty) return TRUE;
      const POINTL origin = brushOrigin ? *brushOrigin : POINTL{0, 0};
      const uint32_t rop = rop4;
      const bool set = rop4 == kRopInvert ? gst_SetRopMode(gs, 1, kR2Not) == 0
                                          : bmp_ApplyBrush(pdev, kUseFill, &origin, brush, &rop) != FALSE;
      return set && gst_SetFillMode(gs, 1) == 0 && FillRectangle(gs, t) ? TRUE : FALSE;
    }
    case BlitRoute::kImage:
      break;
  }

  if (!source) return FALSE;
  // The stretching kinds read from the source rectangle's corner, the others from the source point.
  POINTL origin{s.left, s.top};
  if (kind == kBlitCopyBits || kind == kBlitBitBlt) {
    if (!sourcePoint) return FALSE;
    origin = *sourcePoint;
  }
  const bool maskUsed = mask && (rop4 >> 8) != (rop4 & 0xFF);
  ImageRequest request{};
  request.source = source;
  request.xlate = xlate;
  request.mask = maskUsed ? mask : nullptr;
  request.sourceOrigin = origin;
  request.maskOrigin = maskUsed && maskPoint ? *maskPoint : POINTL{0, 0};
  const int64_t width = int64_t{s.right} - s.left, height = int64_t{s.bottom} - s.top;
  if (width > INT32_MAX || height > INT32_MAX) return FALSE;
  request.width = static_cast<LONG>(width);
  request.height = static_cast<LONG>(height);
  request.target = t;
  request.clip = clip;
  request.brush = brush;
  request.brushOrigin = brushOrigin;
  request.rop4 = rop4;
  return img_DrawSource(pdev, request);
}

}  // namespace

BOOL bmp_BlitCore(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* targetRect,
                  RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin,
                  DWORD rop4, int kind, void* adjustment, ULONG stretchMode) {
  // Containers below can run out of memory: the failure is the call's FALSE.
  try {
    return BlitCore(target, source, mask, clip, xlate, targetRect, sourceRect, sourcePoint, maskPoint, brush,
                    brushOrigin, rop4, kind, adjustment, stretchMode);
  } catch (...) {
    return FALSE;
  }
}
