// The GDI client's blits: DIB sections, PatBlt, BitBlt and StretchDIBits on
// a printer DC become DrvBitBlt / DrvStretchBlt / DrvStretchBltROP calls
// with the source as an engine bitmap, its colours translated to the device
// (XLATEOBJ), the DC's clip (CLIPOBJ) and brush (BRUSHOBJ), and the ROP4 as
// GDI sends it (the ROP3 in both bytes). Every size and coordinate is
// checked before it is used: what cannot be represented fails the call.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "../internal.h"
#include "dc.h"
#include "display.h"
#include "raster.h"

namespace winsys::gdi {

// The largest DIB the client takes: 1 GiB of pixels.
constexpr uint64_t kMaxDibBytes = uint64_t{1} << 30;

bool ReadDibHeader(const BITMAPINFO* info, BITMAPINFOHEADER* out) {
  DWORD size;
  std::memcpy(&size, info, sizeof size);
  if (size < sizeof(BITMAPINFOHEADER) || size > kMaxDibHeaderSize) return false;
  std::memcpy(out, &info->bmiHeader, sizeof *out);
  return true;
}

bool ReadDib(const BITMAPINFO* info, UINT usage, BitmapObject* out, uint64_t rowsRoom) {
  BITMAPINFOHEADER h;
  if (!info || usage != DIB_RGB_COLORS || !ReadDibHeader(info, &h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const WORD bpp = h.biBitCount;
  const bool depthKnown = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
  if (h.biPlanes != 1 || !depthKnown || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == INT_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(h.biWidth)} * bpp + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
  if (stride * rows > kMaxDibBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (stride * rows > rowsRoom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  out->width = h.biWidth;
  out->height = static_cast<LONG>(rows);
  out->bitCount = bpp;
  out->topDown = h.biHeight < 0;
  out->stride = static_cast<size_t>(stride);
  out->palette.clear();
  if (bpp <= 8) {
    // Every index has an entry: a short table leaves the rest black, a
    // longer one than the depth can index is cut.
    const uint32_t entries = 1u << bpp;
    const uint32_t given = h.biClrUsed == 0 || h.biClrUsed > entries ? entries : h.biClrUsed;
    const auto* colors = reinterpret_cast<const BYTE*>(info) + h.biSize;
    out->palette.assign(entries, RGBQUAD{0, 0, 0, 0});
    std::memcpy(out->palette.data(), colors, given * sizeof(RGBQUAD));
  }
  out->bits.assign(static_cast<size_t>(stride * rows), 0);
  return true;
}

bool ReadDibWithRows(HDC hdc, const BITMAPINFO* info, UINT usage, const void* bits, BitmapObject* out) {
  BITMAPINFOHEADER h;
  if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) || !ReadDibHeader(info, &h)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool masked = h.biBitCount == 16 || h.biCompression == BI_BITFIELDS;
  if (usage == DIB_RGB_COLORS && !masked) {
    if (!ReadDib(info, usage, out)) return false;
    if (bits) std::memcpy(out->bits.data(), bits, out->bits.size());
    return true;
  }
  // Palette indexes and masked rows go through the display side's reader,
  // so both sides see one DIB the same way.
  DibFormat f;
  if (!ReadDibFormat(hdc, info, usage, &f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const WORD bpp = masked ? 32 : static_cast<WORD>(f.bpp);
  const uint64_t stride = masked ? uint64_t{static_cast<uint32_t>(f.width)} * 4 : f.stride;
  if (stride * static_cast<uint64_t>(f.height) > kMaxDibBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  out->width = f.width;
  out->height = f.height;
  out->bitCount = bpp;
  out->topDown = f.topDown;
  out->stride = static_cast<size_t>(stride);
  out->palette.clear();
  for (uint32_t c : f.colors)
    out->palette.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
  out->bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(f.height), 0);
  if (!bits) return true;
  if (!masked) {
    std::memcpy(out->bits.data(), bits, out->bits.size());
    return true;
  }
  // 16-bit and bit-field rows become 32-bit BI_RGB rows (blue first).
  const auto* in = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < f.height; ++y) {
    const unsigned char* row = in + static_cast<size_t>(y) * f.stride;
    BYTE* to = out->bits.data() + static_cast<size_t>(y) * out->stride;
    for (int x = 0; x < f.width; ++x) {
      const uint32_t c = DibPixel(f, row, x);
      to[4 * x] = static_cast<BYTE>(c);
      to[4 * x + 1] = static_cast<BYTE>(c >> 8);
      to[4 * x + 2] = static_cast<BYTE>(c >> 16);
    }
  }
  return true;
}

namespace {

std::shared_ptr<Dc> PrinterDrawingDc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!dc->printer) {
    SetLastError(ERROR_NOT_SUPPORTED);  // only printer DCs draw in this layer
    return nullptr;
  }
  return dc;
}

// A display, window or memory DC: drawn by the raster side.
std::shared_ptr<Dc> RasterDc(HDC hdc) {
  std::shared_ptr<Dc> dc = FindDc(hdc);
  return dc && !dc->printer && dc->kind != DcKind::Printer ? dc : nullptr;
}

BOOL RasterFail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

bool UsesSource(DWORD rop) {
  const BYTE rop3 = static_cast<BYTE>(rop >> 16);
  return ((rop3 >> 2) ^ rop3) & 0x33;
}

DWORD Rop4(DWORD rop) {
  const DWORD rop3 = (rop >> 16) & 0xFF;
  return (rop3 << 8) | rop3;
}

// The device rectangle of a logical one given by a corner and extents
// (negative extents run the other way and invert the rectangle); false when
// a corner does not fit.
bool DeviceExtent(const DcState& s, int x, int y, int w, int h, RECTL* out) {
  const int64_t x2 = int64_t{x} + w, y2 = int64_t{y} + h;
  if (x2 > INT_MAX || x2 < INT_MIN || y2 > INT_MAX || y2 < INT_MIN) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return false;
  }
  const POINT corners[2] = {{x, y}, {static_cast<LONG>(x2), static_cast<LONG>(y2)}};
  std::vector<POINT> device;
  if (!DevicePoints(s, corners, 2, &device)) return false;
  *out = RECTL{device[0].x, device[0].y, device[1].x, device[1].y};
  return true;
}

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

bool Inside(const RECTL& r, const BitmapObject& b) {
  return r.left >= 0 && r.top >= 0 && r.right <= b.width && r.bottom <= b.height;
}

// Draws the source rectangle of a DIB, stretched to the destination; both
// are given as corner and extents (RECT: left, top, width, height; negative
// extents mirror). Answers the source rows drawn, 0 when nothing is, -1 on
// failure.
int DrawDib(Dc& dc, const BitmapObject& dib, const RECT& d, const RECT& sr, DWORD rop) {
  BlitDraw draw;
  if (!DeviceExtent(dc.state, d.left, d.top, d.right, d.bottom, &draw.dest)) return -1;
  // A negative source extent mirrors: the destination is inverted instead.
  int64_t sx = sr.left, sy = sr.top, sw = sr.right, sh = sr.bottom;
  if (sw < 0) {
    sx += sw;
    sw = -sw;
    std::swap(draw.dest.left, draw.dest.right);
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
    std::swap(draw.dest.top, draw.dest.bottom);
  }
  const int64_t top = dib.topDown ? sy : int64_t{dib.height} - sy - sh;
  if (sx < 0 || top < 0 || sx + sw > dib.width || top + sh > dib.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (sw == 0 || sh == 0 || draw.dest.left == draw.dest.right || draw.dest.top == draw.dest.bottom) return 0;
  draw.src = RECTL{static_cast<LONG>(sx), static_cast<LONG>(top), static_cast<LONG>(sx + sw),
                   static_cast<LONG>(top + sh)};
  draw.source = UsesSource(rop) ? &dib : nullptr;
  if (!draw.source) draw.dest = Ordered(draw.dest);
  draw.rop4 = Rop4(rop);
  return PrinterBlit(dc, draw) ? static_cast<int>(sh) : -1;
}

}  // namespace

// The source rectangle is in the memory DC's bitmap, its rows counted from
// the top; a source extent of the other sign than the destination's mirrors
// (the destination is turned instead). A source reaching outside the bitmap
// is refused, as BitBlt refuses it.
BOOL PrinterStretchBlt(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, int ws, int hs, DWORD rop) {
  std::shared_ptr<Dc> dc = PrinterDrawingDc(hdc);
  if (!dc) return FALSE;
  if (!UsesSource(rop)) return PatBlt(hdc, x, y, w, h, rop);
  std::shared_ptr<Dc> src = FindDc(hdcSrc);
  if (!src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!src->state.bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BlitDraw draw;
  RECTL from;
  if (!DeviceExtent(dc->state, x, y, w, h, &draw.dest) || !DeviceExtent(src->state, xs, ys, ws, hs, &from)) return FALSE;
  if (from.right < from.left) {
    std::swap(from.left, from.right);
    std::swap(draw.dest.left, draw.dest.right);
  }
  if (from.bottom < from.top) {
    std::swap(from.top, from.bottom);
    std::swap(draw.dest.top, draw.dest.bottom);
  }
  if (!Inside(from, *src->state.bitmap)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (from.left == from.right || from.top == from.bottom || draw.dest.left == draw.dest.right ||
      draw.dest.top == draw.dest.bottom)
    return TRUE;
  draw.src = from;
  draw.source = src->state.bitmap.get();
  draw.rop4 = Rop4(rop);
  return PrinterBlit(*dc, draw);
}

}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
  if (ppvBits) *ppvBits = nullptr;
  if (hSection || offset) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto bmp = std::make_shared<BitmapObject>();
  if (!ReadDib(pbmi, usage, bmp.get())) return nullptr;
  if (ppvBits) *ppvBits = bmp->bits.data();
  return reinterpret_cast<HBITMAP>(AddObject(bmp, ObjectType::Bitmap));
}

// A raster operation of the brush and the destination over a rectangle
// (negative extents are taken the other way round).
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (auto raster = RasterDc(hdc)) return UsesSource(rop) ? RasterFail() : RasterStretch(*raster, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
  std::shared_ptr<Dc> dc = PrinterDrawingDc(hdc);
  if (!dc) return FALSE;
  if (UsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BlitDraw draw;
  if (!DeviceExtent(dc->state, x, y, w, h, &draw.dest)) return FALSE;
  draw.dest = Ordered(draw.dest);
  if (draw.dest.left == draw.dest.right || draw.dest.top == draw.dest.bottom) return TRUE;
  draw.rop4 = Rop4(rop);
  return PrinterBlit(*dc, draw);
}

// The source is a memory DC's bitmap; a ROP that reads no source is a PatBlt.
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (!UsesSource(rop)) return PatBlt(hdc, x, y, cx, cy, rop);
  if (auto raster = RasterDc(hdc)) {
    auto source = FindDc(hdcSrc);
    if (!source) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return RasterStretch(*raster, x, y, cx, cy, source.get(), x1, y1, cx, cy, rop);
  }
  std::shared_ptr<Dc> dc = PrinterDrawingDc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<Dc> src = FindDc(hdcSrc);
  if (!src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!src->state.bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);  // nothing to read the source from
    return FALSE;
  }
  BlitDraw draw;
  if (!DeviceExtent(dc->state, x, y, cx, cy, &draw.dest)) return FALSE;
  draw.dest = Ordered(draw.dest);
  const LONG w = draw.dest.right - draw.dest.left, h = draw.dest.bottom - draw.dest.top;
  if (w == 0 || h == 0) return TRUE;
  RECTL at;
  if (!DeviceExtent(src->state, x1, y1, 0, 0, &at)) return FALSE;
  const int64_t right = int64_t{at.left} + w, bottom = int64_t{at.top} + h;
  draw.src = RECTL{at.left, at.top, static_cast<LONG>(std::min<int64_t>(right, INT_MAX)),
                   static_cast<LONG>(std::min<int64_t>(bottom, INT_MAX))};
  if (!Inside(draw.src, *src->state.bitmap)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  draw.source = src->state.bitmap.get();
  draw.rop4 = Rop4(rop);
  return PrinterBlit(*dc, draw);
}

// Two raster operations chosen pixel by pixel by a monochrome bitmap: the
// foreground one (the low three bytes of `rop`) where the mask's bit is 1,
// the background one (the high byte) where it is 0. Without a mask it is a
// BitBlt of the foreground operation. Printer DCs only: a raster DC answers
// ERROR_NOT_SUPPORTED. The mask must be 1 bit a pixel and hold the
// rectangle from the mask point; the source (when either operation reads
// one) as BitBlt's.
BOOL WINAPI MaskBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, HBITMAP hbmMask, int xMask,
                    int yMask, DWORD rop) {
  const DWORD fore = rop & 0x00FFFFFF, back = (rop >> 8) & 0x00FF0000;
  if (!hbmMask) return BitBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, fore);
  std::shared_ptr<Dc> dc = PrinterDrawingDc(hdc);
  if (!dc) return FALSE;
  auto mask = FindAs<BitmapObject>(hbmMask, ObjectType::Bitmap);
  if (!mask) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BlitDraw draw;
  if (!DeviceExtent(dc->state, x, y, cx, cy, &draw.dest)) return FALSE;
  draw.dest = Ordered(draw.dest);
  const LONG w = draw.dest.right - draw.dest.left, h = draw.dest.bottom - draw.dest.top;
  const RECTL maskRect{xMask, yMask, static_cast<LONG>(std::min<int64_t>(int64_t{xMask} + w, INT_MAX)),
                       static_cast<LONG>(std::min<int64_t>(int64_t{yMask} + h, INT_MAX))};
  if (mask->bitCount != 1 || !Inside(maskRect, *mask)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w == 0 || h == 0) return TRUE;
  if (UsesSource(fore) || UsesSource(back)) {
    std::shared_ptr<Dc> src = FindDc(hdcSrc);
    if (!src) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    RECTL at;
    if (!src->state.bitmap || !DeviceExtent(src->state, x1, y1, 0, 0, &at)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    draw.src = RECTL{at.left, at.top, static_cast<LONG>(std::min<int64_t>(int64_t{at.left} + w, INT_MAX)),
                     static_cast<LONG>(std::min<int64_t>(int64_t{at.top} + h, INT_MAX))};
    if (!Inside(draw.src, *src->state.bitmap)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    draw.source = src->state.bitmap.get();
  }
  draw.mask = mask.get();
  draw.maskPoint = POINTL{xMask, yMask};
  draw.rop4 = (Rop4(back) & 0xFF00) | (Rop4(fore) & 0x00FF);
  return PrinterBlit(*dc, draw);
}

// The source rectangle counts rows from the DIB's first row in memory: the
// bottom one of a bottom-up DIB. It must lie inside the DIB. Answers the
// number of source rows drawn, 0 on failure.
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
  std::shared_ptr<Dc> raster = RasterDc(hdc);
  std::shared_ptr<Dc> dc = raster ? raster : PrinterDrawingDc(hdc);
  if (!dc) return 0;
  if (!lpBits && UsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BitmapObject dib;
  if (!ReadDibWithRows(hdc, lpbmi, iUsage, lpBits, &dib)) return 0;
  if (raster)
    return RasterStretchDib(*raster, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc, SrcWidth, SrcHeight, dib, rop);
  return std::max(0, DrawDib(*dc, dib, RECT{xDest, yDest, DestWidth, DestHeight}, RECT{xSrc, ySrc, SrcWidth, SrcHeight},
                             rop));
}

// An unstretched copy of part of a DIB whose rows may come in bands: the
// rows given are scan lines StartScan .. StartScan + cLines - 1 (scan line 0
// is the first row in memory, the bottom one of a bottom-up DIB, and ySrc
// counts from it too). Only the part of the source rectangle inside the band
// is drawn, at its place in the destination. Answers the scan lines given,
// 0 on failure.
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  std::shared_ptr<Dc> dc = PrinterDrawingDc(hdc);
  if (!dc) return 0;
  if (!lpvBits || !lpbmi || w > INT_MAX || h > INT_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER head;
  if (!ReadDibHeader(lpbmi, &head)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int64_t rows = head.biHeight < 0 ? -int64_t{head.biHeight} : head.biHeight;
  if (rows == 0 || StartScan >= rows) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int64_t lines = std::min<int64_t>(cLines, rows - StartScan);
  if (lines == 0) return 0;
  // The band as a DIB of its own: the header and its colour table or masks
  // copied, with the band's height.
  alignas(BITMAPINFOHEADER) BYTE band[kMaxDibHeaderSize + 256 * sizeof(RGBQUAD)] = {};
  size_t tableBytes = 0;
  if (head.biBitCount <= 8) {
    const size_t entries = head.biClrUsed == 0 || head.biClrUsed > (1u << head.biBitCount) ? 1u << head.biBitCount
                                                                                           : head.biClrUsed;
    tableBytes = entries * (ColorUse == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
  } else if (head.biCompression == BI_BITFIELDS && head.biSize == sizeof head) {
    tableBytes = 3 * sizeof(DWORD);
  }
  std::memcpy(band, lpbmi, head.biSize + tableBytes);
  head.biHeight = static_cast<LONG>(head.biHeight < 0 ? -lines : lines);
  std::memcpy(band, &head, sizeof head);
  BitmapObject dib;
  if (!ReadDibWithRows(hdc, reinterpret_cast<const BITMAPINFO*>(band), ColorUse, lpvBits, &dib)) return 0;
  // The source rows inside the band, and where they land.
  const int64_t first = std::max<int64_t>(ySrc, StartScan), last = std::min<int64_t>(int64_t{ySrc} + h, StartScan + lines);
  if (first >= last || w == 0) return static_cast<int>(lines);
  const int64_t destTop = dib.topDown ? int64_t{yDest} + (first - ySrc) : int64_t{yDest} + (int64_t{ySrc} + h - last);
  if (destTop > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  const int n = static_cast<int>(last - first), band0 = static_cast<int>(first - StartScan);
  const RECT dest{xDest, static_cast<LONG>(destTop), static_cast<LONG>(w), n};
  return DrawDib(*dc, dib, dest, RECT{xSrc, band0, static_cast<LONG>(w), n}, SRCCOPY) < 0 ? 0 : static_cast<int>(lines);
}

}  // extern "C"
