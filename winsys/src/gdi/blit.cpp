// The engine's own blits (EngBitBlt, EngStretchBltROP): what a driver hands
// back for raster operations it does not do itself. The result is worked out
// pixel by pixel from the ROP3 truth table; on an engine bitmap it is written
// in place; a device surface cannot be read, so its destination counts as
// white and the result goes back to the driver through DrvCopyBits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../gdi_client/gdi_objects.h"
#include "../internal.h"
#include "engine_state.h"
#include "winsys/sim_gdi_draw.h"

namespace winsys::gdi {
namespace {

// Whether a ROP3 reads the source.
bool UsesSource(BYTE rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }

// One raster operation on 24-bit colours: bit by bit, the ROP3 bit indexed
// by pattern, source and destination (P S D, P the most significant).
ULONG ApplyRop3(BYTE rop3, ULONG p, ULONG s, ULONG d) {
  ULONG out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const unsigned index = (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
    out |= ((static_cast<ULONG>(rop3) >> index) & 1u) << bit;
  }
  return out;
}

const BYTE* Row(const SURFOBJ* so, LONG y) {
  return static_cast<const BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta;
}

// The raw pixel value at (x, y): an index for 1, 4 and 8 bits, the pixel's
// bytes as a little-endian number otherwise.
ULONG ReadPixel(const SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = Row(so, y);
  switch (so->iBitmapFormat) {
    case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case BMF_4BPP: return x % 2 ? row[x / 2] & 0x0Fu : row[x / 2] >> 4;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    case BMF_32BPP:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<ULONG>(row[4 * x + 2]) << 16) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
  }
  return 0;
}

void WritePixel(SURFOBJ* so, LONG x, LONG y, ULONG v) {
  BYTE* row = const_cast<BYTE*>(Row(so, y));
  const int bytes = so->iBitmapFormat == BMF_32BPP ? 4 : 3;
  for (int i = 0; i < 3; ++i) row[bytes * x + i] = static_cast<BYTE>(v >> (8 * i));
}

struct Blit {
  SURFOBJ* target;
  SURFOBJ* source;
  SURFOBJ* mask;
  CLIPOBJ* clip;
  XLATEOBJ* xlate;
  RECTL dest;  // may be inverted (mirrored)
  RECTL src;
  POINTL maskPoint;
  BRUSHOBJ* brush;
  DWORD rop4;
};

// The clip's rectangles, each cut to `bounds`.
std::vector<RECTL> ClipRects(CLIPOBJ* clip, const RECTL& bounds) {
  std::vector<RECTL> rects;
  if (!clip || clip->iDComplexity == DC_TRIVIAL) {
    rects.push_back(bounds);
  } else {
    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    struct {
      ULONG c;
      RECTL arcl[8];
    } batch;
    BOOL more;
    do {
      more = CLIPOBJ_bEnum(clip, sizeof batch, &batch.c);
      for (ULONG i = 0; i < batch.c; ++i) rects.push_back(batch.arcl[i]);
    } while (more);
  }
  std::vector<RECTL> out;
  for (const RECTL& r : rects) {
    const RECTL c{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
                  std::min(r.bottom, bounds.bottom)};
    if (c.left < c.right && c.top < c.bottom) out.push_back(c);
  }
  return out;
}

bool Inside(const RECTL& r, const SIZEL& size) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= size.cx &&
         r.bottom <= size.cy;
}

BOOL Refused(const char* function, const std::string& args, DWORD error) {
  LogEngineCall(function, args + " -> refused", true);
  SetLastError(error);
  return FALSE;
}

BOOL EngineBlit(const char* function, Blit b) {
  char buf[48];
  snprintf(buf, sizeof buf, "(rop4 %#06x)", static_cast<unsigned>(b.rop4 & 0xFFFF));
  const std::string args = buf;
  if (EngineFault(function, args)) return FALSE;
  const BYTE fore = static_cast<BYTE>(b.rop4), back = static_cast<BYTE>(b.rop4 >> 8);
  const bool needSource = UsesSource(fore) || UsesSource(back);
  const bool deviceTarget = IsDeviceSurface(b.target);
  if (!b.target || (!deviceTarget && !IsEngineBitmap(b.target))) return Refused(function, args, ERROR_INVALID_PARAMETER);
  if (!deviceTarget && b.target->iBitmapFormat != BMF_24BPP && b.target->iBitmapFormat != BMF_32BPP)
    return Refused(function, args, ERROR_NOT_SUPPORTED);
  // Only the engine's bitmaps can be read: a source must be one, inside its bounds.
  if (needSource && (!b.source || !IsEngineBitmap(b.source) || !Inside(b.src, b.source->sizlBitmap)))
    return Refused(function, args, ERROR_INVALID_PARAMETER);
  if (b.mask && (!IsEngineBitmap(b.mask) || b.mask->iBitmapFormat != BMF_1BPP))
    return Refused(function, args, ERROR_INVALID_PARAMETER);
  const bool mirrorX = b.dest.left > b.dest.right, mirrorY = b.dest.top > b.dest.bottom;
  const RECTL dest{std::min(b.dest.left, b.dest.right), std::min(b.dest.top, b.dest.bottom),
                   std::max(b.dest.left, b.dest.right), std::max(b.dest.top, b.dest.bottom)};
  const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
  const int64_t sw = int64_t{b.src.right} - b.src.left, sh = int64_t{b.src.bottom} - b.src.top;
  if (dw == 0 || dh == 0) {
    LogEngineCall(function, args + " -> ok (empty)", false);
    return TRUE;
  }
  if (needSource && (sw == 0 || sh == 0)) return Refused(function, args, ERROR_INVALID_PARAMETER);
  const ULONG pattern = b.brush && b.brush->iSolidColor != 0xFFFFFFFF ? b.brush->iSolidColor : 0;

  // Only what lies on the target is worked out. A device surface: the
  // result is made on a white bitmap of that part and handed to the driver.
  const RECTL bounds{std::max(dest.left, LONG{0}), std::max(dest.top, LONG{0}),
                     std::min(dest.right, b.target->sizlBitmap.cx), std::min(dest.bottom, b.target->sizlBitmap.cy)};
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) {
    LogEngineCall(function, args + " -> ok (off the surface)", false);
    return TRUE;
  }
  SURFOBJ* canvas = b.target;
  LONG ox = 0, oy = 0;
  if (deviceTarget) {
    const SIZEL size{bounds.right - bounds.left, bounds.bottom - bounds.top};
    std::vector<BYTE> white(static_cast<size_t>((int64_t{size.cx} * 3 + 3) / 4 * 4 * size.cy), 0xFF);
    canvas = sim::CreateBitmapObj(size, BMF_24BPP, true, white.data());
    if (!canvas) return Refused(function, args, ERROR_NOT_ENOUGH_MEMORY);
    ox = bounds.left;
    oy = bounds.top;
  }
  for (const RECTL& r : ClipRects(b.clip, bounds)) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      const int64_t fy = mirrorY ? dest.bottom - 1 - y : y - dest.top;  // row within the destination
      const LONG sy = needSource ? static_cast<LONG>(b.src.top + fy * sh / dh) : 0;
      for (LONG x = r.left; x < r.right; ++x) {
        const int64_t fx = mirrorX ? dest.right - 1 - x : x - dest.left;
        ULONG s = 0;
        if (needSource) s = XLATEOBJ_iXlate(b.xlate, ReadPixel(b.source, static_cast<LONG>(b.src.left + fx * sw / dw), sy));
        BYTE rop = fore;
        if (b.mask) {
          const LONG mx = b.maskPoint.x + static_cast<LONG>(fx), my = b.maskPoint.y + static_cast<LONG>(fy);
          const bool inMask = mx >= 0 && my >= 0 && mx < b.mask->sizlBitmap.cx && my < b.mask->sizlBitmap.cy;
          if (!inMask || !ReadPixel(b.mask, mx, my)) rop = back;
        }
        const ULONG d = ReadPixel(canvas, x - ox, y - oy) & 0xFFFFFF;
        WritePixel(canvas, x - ox, y - oy, ApplyRop3(rop, pattern, s, d));
      }
    }
  }
  BOOL ok = TRUE;
  if (deviceTarget) {
    const ClientLink* client = Client();
    RECTL copyDest = bounds;
    POINTL origin{0, 0};
    ok = client && client->copyBits ? client->copyBits(b.target, canvas, b.clip, nullptr, &copyDest, &origin) : FALSE;
    sim::DeleteBitmapObj(canvas);
  }
  LogEngineCall(function, args + (ok ? " -> ok" : " -> failed"), !ok);
  return ok;
}

}  // namespace
}  // namespace winsys::gdi

extern "C" {

WINSYS_API BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL*,
                                   ROP4 rop4) {
  if (!prclTrg) {
    winsys::gdi::LogEngineCall("EngBitBlt", "no rectangle -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The source rectangle is the target's size at the source point.
  const POINTL at = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const int64_t w = int64_t{prclTrg->right} - prclTrg->left, h = int64_t{prclTrg->bottom} - prclTrg->top;
  const int64_t right = at.x + (w < 0 ? -w : w), bottom = at.y + (h < 0 ? -h : h);
  const RECTL src{at.x, at.y, static_cast<LONG>(std::min<int64_t>(right, INT32_MAX)),
                  static_cast<LONG>(std::min<int64_t>(bottom, INT32_MAX))};
  return winsys::gdi::EngineBlit("EngBitBlt", {psoTrg, psoSrc, psoMask, pco, pxlo, *prclTrg, src,
                                               pptlMask ? *pptlMask : POINTL{0, 0}, pbo, rop4});
}

WINSYS_API BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc,
                                          POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, DWORD rop4) {
  if (!prclDest || !prclSrc) {
    winsys::gdi::LogEngineCall("EngStretchBltROP", "no rectangle -> refused", true);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return winsys::gdi::EngineBlit("EngStretchBltROP", {psoDest, psoSrc, psoMask, pco, pxlo, *prclDest, *prclSrc,
                                                      pptlMask ? *pptlMask : POINTL{0, 0}, pbo, rop4});
}

}  // extern "C"
