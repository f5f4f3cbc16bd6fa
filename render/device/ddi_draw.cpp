// The drawing entry points: each checks its arguments and hands the call to
// the common blit or path output; DrvRealizeBrush makes the driver's brush.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "core/byte_access.h"
#include "core/trace_log.h"
#include "render/device/ddi_entry.h"
#include "render/device/draw_entry.h"
#include "render/device/pdev.h"

namespace {

BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// The entry line, the body, then the exit line with the body's answer.
template <class Body>
BOOL Traced(const WCHAR* name, const WCHAR* exitLine, Body body) {
  trc_Enter(name);
  const BOOL result = body();
  trc_Leave(exitLine, result);
  return result;
}

BOOL CopyBits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* destRect, POINTL* srcPoint) {
  if (!dest || !src || !destRect) return Refuse();
  // A source that is not a plain bitmap cannot be read back: the area is erased to white.
  if (src->iType != STYPE_BITMAP) return EngEraseSurface(dest, destRect, 0xFFFFFFFF);
  if (dest->iType != STYPE_DEVICE) return Refuse();
  RECTL sourceRect = *destRect;
  return bmp_BlitCore(dest, src, nullptr, clip, xlate, destRect, &sourceRect, srcPoint, nullptr, nullptr, nullptr,
                      0xCCCC, kBlitCopyBits, nullptr, 0);
}

// The two stretching blits: the source rectangle's top-left corner is the source point.
BOOL Stretch(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* adjustment,
             RECTL* destRect, RECTL* srcRect, POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, POINTL* brushOrigin,
             DWORD rop4, int kind) {
  if (!dest || !destRect || !srcRect) return Refuse();
  POINTL srcPoint{srcRect->left, srcRect->top};
  return bmp_BlitCore(dest, src, mask, clip, xlate, destRect, srcRect, &srcPoint, maskPoint, brush, brushOrigin, rop4,
                      kind, adjustment, mode);
}

// Whether a realized pattern keeps its own format (1, 4 and 8 bits) or
// becomes 24-bit rows; bits per pixel of the result.
ULONG PatternBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return 24;
    default: return 0;
  }
}

// Bytes per source pixel of the formats turned into 24-bit rows.
uint32_t SourcePixelBytes(ULONG format) {
  return format == BMF_16BPP ? 2 : format == BMF_24BPP ? 3 : 4;
}

// Whether each of a pattern's `height` rows of `rowBytes` bytes, lDelta
// apart from pvScan0 (upwards for a bottom-up surface), lies inside the
// surface's block of bits (pvBits, cjBits): a surface's size and stride
// come with it and need not agree with its block.
bool RowsInsideBlock(const SURFOBJ* pattern, LONG height, uint64_t rowBytes) {
  if (height == 0) return true;
  if (!pattern->pvBits || !pattern->pvScan0) return false;
  const auto block = reinterpret_cast<uintptr_t>(pattern->pvBits);
  const auto scan0 = reinterpret_cast<uintptr_t>(pattern->pvScan0);
  if (scan0 < block || scan0 - block > pattern->cjBits) return false;
  const int64_t first = static_cast<int64_t>(scan0 - block);
  const int64_t last = first + static_cast<int64_t>(height - 1) * pattern->lDelta;
  const int64_t low = first < last ? first : last, high = first < last ? last : first;
  return low >= 0 && static_cast<uint64_t>(high) + rowBytes <= pattern->cjBits;
}

BOOL RealizeBrush(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch) {
  if (!brush || !target || !pattern || !xlate || !pdev_FromSurface(target)) return Refuse();
  const bool patterned = hatch >= 6;
  const LONG width = pattern->sizlBitmap.cx, height = pattern->sizlBitmap.cy;
  const ULONG format = pattern->iBitmapFormat;
  uint32_t rowBytes = 0;
  uint64_t patternBytes = 0;
  // Bytes of one source row: 1-, 4- and 8-bit rows are copied as they are.
  uint64_t sourceRow = 0;
  if (patterned) {
    if (width < 0 || height < 0) return FALSE;
    if (!drw_PatternRowBytes(format, width, &rowBytes) || rowBytes == 0) return FALSE;
    patternBytes = uint64_t{rowBytes} * static_cast<uint64_t>(height);
    sourceRow = PatternBits(format) == 24 ? uint64_t{static_cast<uint32_t>(width)} * SourcePixelBytes(format)
                                          : (uint64_t{static_cast<uint32_t>(width)} * PatternBits(format) + 7) / 8;
    if (!RowsInsideBlock(pattern, height, sourceRow)) return FALSE;
  }
  // The translation table sizes the record: bounded before it is used.
  uint32_t paletteCount = 0;
  if (xlate->flXlate & XO_TABLE) {
    if (xlate->cEntries > kMaxBrushPalette || (xlate->cEntries && !xlate->pulXlate)) return FALSE;
    paletteCount = xlate->cEntries;
  }
  const uint64_t total = patternBytes + 4ull * paletteCount + sizeof(RealizedBrush);
  if (total > UINT32_MAX) return FALSE;
  auto* rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(brush, static_cast<ULONG>(total)));
  if (!rb) return FALSE;
  std::memset(rb, 0, static_cast<size_t>(total));
  uint8_t* base = reinterpret_cast<uint8_t*>(rb);
  rb->hatch = hatch;
  rb->paletteCount = paletteCount;
  rb->palettePosition = static_cast<uint32_t>(patternBytes + sizeof(RealizedBrush));
  if (paletteCount) std::memcpy(base + rb->palettePosition, xlate->pulXlate, 4u * paletteCount);
  if (patterned) {
    rb->width = width;
    rb->height = height;
    rb->flags = static_cast<uint16_t>(pattern->fjBitmap | BMF_TOPDOWN);
    uint8_t* rows = base + sizeof(RealizedBrush);
    const auto* scan0 = static_cast<const uint8_t*>(pattern->pvScan0);
    if (PatternBits(format) == 24) {
      rb->format = BMF_24BPP;
      for (LONG y = 0; y < height; ++y) {
        const ByteSpan src(scan0 + static_cast<ptrdiff_t>(y) * pattern->lDelta, static_cast<size_t>(sourceRow));
        uint8_t* out = rows + static_cast<size_t>(y) * rowBytes;
        for (LONG x = 0; x < width; ++x) {
          uint32_t v = 0;
          if (format == BMF_24BPP) {
            std::memcpy(out + 3 * x, src.data + 3 * x, 3);
            continue;
          }
          if (format == BMF_16BPP) {
            uint16_t w = 0;
            src.U16(2u * x, w);
            v = w;
          } else {
            src.U32(4u * x, v);
          }
          v = XLATEOBJ_iXlate(xlate, v);
          out[3 * x] = static_cast<uint8_t>(v);
          out[3 * x + 1] = static_cast<uint8_t>(v >> 8);
          out[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        }
      }
    } else {
      rb->format = format;
      // Rows keep their own bits; a pattern without rows copies nothing.
      for (LONG y = 0; y < height; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * rowBytes, scan0 + static_cast<ptrdiff_t>(y) * pattern->lDelta,
                    static_cast<size_t>(sourceRow));
    }
  }
  brush->pvRbrush = rb;
  return TRUE;
}

}  // namespace

bool drw_PatternRowBytes(ULONG format, LONG width, uint32_t* rowBytes) {
  *rowBytes = 0;
  const ULONG bits = PatternBits(format);
  if (!bits) return true;
  if (width < 0) return false;
  const uint64_t row = (uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4;
  if (row > UINT32_MAX) return false;
  *rowBytes = static_cast<uint32_t>(row);
  return true;
}

DDI_EXPORT BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                     POINTL* pptlSrc) {
  return Traced(TEXT("DrvCopyBits"), TEXT("DrvCopyBits RetValue = %d"),
                [&] { return CopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc); });
}

DDI_EXPORT BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL*, RECTL* prclDest, RECTL* prclSrc,
                                       POINTL* pptlMask, ULONG iMode) {
  return Traced(TEXT("DrvStretchBlt"), TEXT("DrvStretchBlt RetValue = %d"), [&] {
    return Stretch(psoDest, psoSrc, psoMask, pco, pxlo, pca, prclDest, prclSrc, pptlMask, iMode, nullptr, nullptr,
                   0xCCCC, kBlitStretchBlt);
  });
}

DDI_EXPORT BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                   POINTL* pptlBrush, ROP4 rop4) {
  return Traced(TEXT("DrvBitBlt"), TEXT("DrvBitBlt RetValue = %d"), [&] {
    if (!psoTrg || !prclTrg) return Refuse();
    RECTL sourceRect = *prclTrg;
    return bmp_BlitCore(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, &sourceRect, pptlSrc, pptlMask, pbo, pptlBrush,
                        rop4, kBlitBitBlt, nullptr, 0);
  });
}

DDI_EXPORT BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  // The halftone origin serves as the brush origin.
  return Traced(TEXT("DrvStretchBltROP"), TEXT("DrvStretchBltROP RetValue = %d"), [&] {
    return Stretch(psoDest, psoSrc, psoMask, pco, pxlo, pca, prclDest, prclSrc, pptlMask, iMode, pbo, pptlHTOrg, rop4,
                   kBlitStretchBltRop);
  });
}

DDI_EXPORT BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                       POINTL* pptlBrushOrg, LINEATTRS* line, MIX mix) {
  return Traced(TEXT("DrvStrokePath"), TEXT("DrvStrokePath RetValue = %d"), [&] {
    if (!pso || !ppo || !line || ((line->fl & LA_GEOMETRIC) && !pxo)) return Refuse();
    return bmp_DrawPathCore(pso, ppo, pco, pxo, pbo, nullptr, pptlBrushOrg, line, mix, 0, kPathStroke);
  });
}

DDI_EXPORT BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                     MIX mix, FLONG flOptions) {
  return Traced(TEXT("DrvFillPath"), TEXT("DrvFillPath RetValue = %d"), [&] {
    if (!pso || !ppo) return Refuse();
    return bmp_DrawPathCore(pso, ppo, pco, nullptr, nullptr, pbo, pptlBrushOrg, nullptr, mix, flOptions, kPathFill);
  });
}

DDI_EXPORT BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                              BRUSHOBJ* pboStroke, LINEATTRS* line, BRUSHOBJ* pboFill,
                                              POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  return Traced(TEXT("DrvStrokeAndFillPath"), TEXT("DrvStrokeAndFillPath RetValue = %d"), [&] {
    if (!pso || !ppo || !line || ((line->fl & LA_GEOMETRIC) && !pxo)) return Refuse();
    return bmp_DrawPathCore(pso, ppo, pco, pxo, pboStroke, pboFill, pptlBrushOrg, line, mixFill, flOptions,
                            kPathStrokeAndFill);
  });
}

DDI_EXPORT BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*,
                                         XLATEOBJ* pxlo, ULONG iHatch) {
  return Traced(TEXT("DrvRealizeBrush"), TEXT("DrvRealizeBrush RetValue = %d"),
                [&] { return RealizeBrush(pbo, psoTarget, psoPattern, pxlo, iHatch); });
}
