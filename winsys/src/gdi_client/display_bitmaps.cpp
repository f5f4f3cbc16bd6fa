// Device-dependent bitmaps, logical palettes and icons of the display side.
// A device-dependent bitmap is the client's one bitmap object (the kind DIB
// sections are, so it selects into memory DCs and blits like them): top-down
// rows of the DC's depth, 1 bit (black and white), 8 bits (a 3-3-2 colour
// cube), 16 bits (5-5-5), 24 or 32 bits. Colours coming in take the nearest
// one the bitmap holds; GetBitmapBits hands the rows out padded to 16 bits.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "dc.h"
#include "display.h"
#include "raster.h"
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct PaletteObject : GdiObject {
  std::vector<PALETTEENTRY> entries;
};
struct IconObject : GdiObject {
  ICONINFO info{};  // the icon's own mask and colour bitmaps
  void OwnedHandles(std::vector<uintptr_t>* out) const override {
    if (info.hbmMask) out->push_back(reinterpret_cast<uintptr_t>(info.hbmMask));
    if (info.hbmColor) out->push_back(reinterpret_cast<uintptr_t>(info.hbmColor));
  }
  ~IconObject() override {
    if (info.hbmMask) RemoveObject(reinterpret_cast<uintptr_t>(info.hbmMask), ObjectType::Bitmap);
    if (info.hbmColor) RemoveObject(reinterpret_cast<uintptr_t>(info.hbmColor), ObjectType::Bitmap);
  }
};

// Ceiling on one bitmap's pixels (a 16384 x 16384 screen's worth).
constexpr long long kMaxPixels = 16384LL * 16384LL;

// The palette each DC has selected; a DC without one uses the default palette.
const HPALETTE kDefaultPalette = reinterpret_cast<HPALETTE>(
    (static_cast<uintptr_t>(ObjectType::LogicalPalette) << 24) | 0xFFFFFD);
std::mutex g_selectedLock;
std::map<HDC, HPALETTE> g_selected;
internal::ResetHook g_resetDisplayBitmaps([] {
  std::lock_guard<std::mutex> g(g_selectedLock);
  g_selected.clear();
});

int RowBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

BYTE* Row(BitmapObject& bm, int y) {
  const size_t row = static_cast<size_t>(bm.topDown ? y : bm.height - 1 - y);
  return bm.bits.data() + row * bm.stride;
}

void PutColor(BitmapObject& bm, int x, int y, uint32_t rgb) { WriteRaw(bm, x, y, RgbToRaw(bm, rgb)); }

std::shared_ptr<BitmapObject> NewBitmap(int width, int height, int bpp) { return NewDeviceBitmap(width, height, bpp); }

HBITMAP AddBitmap(std::shared_ptr<BitmapObject> bm) {
  return reinterpret_cast<HBITMAP>(AddObject(std::move(bm), ObjectType::Bitmap));
}

// The depth of a bitmap compatible with the DC: the screen's, a memory DC's
// selected bitmap's (1 x 1 monochrome until one is selected), 24 bits for a
// printer. 0 for a bad DC.
int CompatibleDepth(HDC hdc) {
  if (!hdc) return DisplayDeviceCaps(BITSPIXEL);
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  if (dc->kind == DcKind::Memory) {
    const int depth = dc->state.bitmap ? dc->state.bitmap->bitCount : 1;
    return depth == 4 ? 8 : depth;  // no 4-bit device bitmaps here
  }
  if (dc->printer) return 24;
  return DisplayDeviceCaps(BITSPIXEL);
}

std::vector<PALETTEENTRY> SelectedPalette(HDC hdc) {
  HPALETTE h;
  {
    std::lock_guard<std::mutex> g(g_selectedLock);
    auto it = g_selected.find(hdc);
    h = it == g_selected.end() ? kDefaultPalette : it->second;
  }
  if (auto pal = FindAs<PaletteObject>(h, ObjectType::LogicalPalette)) return pal->entries;
  return {};
}

}  // namespace

bool ReadDibFormat(HDC hdc, const BITMAPINFO* bmi, UINT usage, DibFormat* f) {
  BITMAPINFOHEADER h;
  if (!bmi || !ReadDibHeader(bmi, &h)) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression == BI_BITFIELDS) {
    // The three masks follow a plain header or lie inside a longer one
    // (from its second version on, 52 bytes); a header that cuts them is refused.
    constexpr DWORD kMasksEnd = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD);
    if ((bpp != 16 && bpp != 32) || (h.biSize > sizeof(BITMAPINFOHEADER) && h.biSize < kMasksEnd)) return false;
  } else if (h.biCompression != BI_RGB) {
    return false;  // compressed DIBs are not read here
  }
  f->width = h.biWidth;
  f->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f->topDown = h.biHeight < 0;
  f->bpp = bpp;
  if (static_cast<long long>(f->width) * f->height > kMaxPixels) return false;
  f->stride = ((static_cast<size_t>(f->width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
  // The colour table follows the header (biSize bytes in).
  const auto* table = reinterpret_cast<const unsigned char*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    // The masks follow a plain header and stand at the same place inside
    // the longer ones.
    const auto* masks = reinterpret_cast<const unsigned char*>(bmi) + sizeof(BITMAPINFOHEADER);
    for (int i = 0; i < 3; ++i) std::memcpy(&f->masks[i], masks + 4 * i, 4);
  } else if (bpp == 16) {
    f->masks[0] = 0x7C00, f->masks[1] = 0x03E0, f->masks[2] = 0x001F;
  } else if (bpp == 32) {
    f->masks[0] = 0xFF0000, f->masks[1] = 0xFF00, f->masks[2] = 0xFF;
  }
  if (bpp <= 8) {
    const DWORD most = 1u << bpp;
    const DWORD count = h.biClrUsed == 0 || h.biClrUsed > most ? most : h.biClrUsed;
    f->colors.assign(most, 0);
    const std::vector<PALETTEENTRY> palette = usage == DIB_PAL_COLORS ? SelectedPalette(hdc) : std::vector<PALETTEENTRY>{};
    for (DWORD i = 0; i < count; ++i) {
      if (usage == DIB_PAL_COLORS) {
        uint16_t index;
        std::memcpy(&index, table + 2 * i, 2);
        if (index < palette.size()) {
          const PALETTEENTRY& e = palette[index];
          f->colors[i] = (static_cast<uint32_t>(e.peRed) << 16) | (e.peGreen << 8) | e.peBlue;
        }
      } else {
        RGBQUAD q;
        std::memcpy(&q, table + 4 * i, 4);
        f->colors[i] = (static_cast<uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      }
    }
  }
  return true;
}

// A channel of `mask` widened to 8 bits by repeating its bits (5 bits of
// 16 give 132, all ones give 255); a wider channel keeps its top 8 bits.
uint32_t MaskedChannel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int width = 0;
  while (width < 32 - shift && ((mask >> shift) >> width)) ++width;
  const uint32_t v = (value & mask) >> shift;
  uint64_t wide = v;
  int have = width;
  while (have < 8) {
    wide = (wide << width) | v;
    have += width;
  }
  return static_cast<uint32_t>(wide >> (have - 8)) & 0xFF;
}

uint32_t DibPixel(const DibFormat& f, const unsigned char* row, int x) {
  switch (f.bpp) {
    case 1: return f.colors[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4: return f.colors[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
    case 8: return f.colors[row[x]];
    case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    case 16:
    case 32: {
      uint32_t v = 0;
      std::memcpy(&v, row + (f.bpp / 8) * x, static_cast<size_t>(f.bpp / 8));
      return (MaskedChannel(v, f.masks[0]) << 16) | (MaskedChannel(v, f.masks[1]) << 8) | MaskedChannel(v, f.masks[2]);
    }
  }
  return 0;
}

namespace {

// Copies scan lines start..start+lines-1 of the DIB (scan line 0 is its
// bottom row unless it is top-down) into the bitmap; answers the lines copied.
int CopyDibLines(HDC hdc, BitmapObject& bm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
                 UINT usage) {
  DibFormat f;
  if (!bits || !ReadDibFormat(hdc, bmi, usage, &f)) return 0;
  if (start >= static_cast<UINT>(f.height)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(f.height) - start);
  const auto* p = static_cast<const unsigned char*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    const int line = static_cast<int>(start + i);
    const int y = f.topDown ? line : f.height - 1 - line;  // row from the top of the DIB
    if (y < 0 || y >= bm.height) continue;
    const unsigned char* row = p + static_cast<size_t>(i) * f.stride;
    for (int x = 0; x < std::min(static_cast<int>(bm.width), f.width); ++x) PutColor(bm, x, y, DibPixel(f, row, x));
  }
  return static_cast<int>(lines);
}

}  // namespace

namespace {
// The default bitmap of memory DCs: stock-like, outside the handle table.
const HGDIOBJ kDefaultBitmap = reinterpret_cast<HGDIOBJ>(
    kStockHandleBit | (static_cast<uintptr_t>(ObjectType::Bitmap) << 24) | 0x3FC01);
}  // namespace

HGDIOBJ DefaultBitmap() { return kDefaultBitmap; }

BOOL CALLBACK CollectTopWindow(HWND h, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(h);
  return TRUE;
}

void ReleaseBitmap(Dc& dc) {
  std::shared_ptr<BitmapObject> old = std::move(dc.state.bitmap);
  HGDIOBJ oldHandle = dc.state.bitmapHandle;
  dc.state.bitmap.reset();
  dc.state.bitmapHandle = nullptr;
  if (!old) return;
  old->selectedInto = nullptr;
  if (old->deletePending) RemoveObject(reinterpret_cast<uintptr_t>(oldHandle), ObjectType::Bitmap);
}

bool SelectBitmap(Dc& dc, HDC hdc, HGDIOBJ h, HGDIOBJ* previous) {
  std::shared_ptr<BitmapObject> bitmap;
  if (h != kDefaultBitmap) {
    bitmap = FindAs<BitmapObject>(h, ObjectType::Bitmap);
    if (!bitmap) return false;
  }
  // Only a memory DC holds a bitmap, and a bitmap is in one DC at a time. A
  // CreateBitmap bitmap of colour goes only into a DC of its own format:
  // the screen's (an 8-bit one is refused on a true-colour screen).
  const bool foreignFormat = bitmap && bitmap->planar && bitmap->bitCount != 1 &&
                             bitmap->bitCount != DisplayDeviceCaps(BITSPIXEL);
  if (dc.kind != DcKind::Memory || (bitmap && bitmap->selectedInto && bitmap->selectedInto != hdc) ||
      (bitmap && bitmap->deletePending) || foreignFormat) {
    SetLastError(ERROR_INVALID_PARAMETER);
    *previous = nullptr;
    return true;
  }
  *previous = dc.state.bitmapHandle ? dc.state.bitmapHandle : kDefaultBitmap;
  if (h == *previous) return true;
  ReleaseBitmap(dc);
  if (bitmap) {
    bitmap->selectedInto = hdc;
    dc.state.bitmap = bitmap;
    dc.state.bitmapHandle = h;
  }
  return true;
}

bool DeleteBitmap(HGDIOBJ h) {
  if (h == kDefaultBitmap) return true;
  auto bitmap = FindAs<BitmapObject>(h, ObjectType::Bitmap);
  if (!bitmap) return false;
  if (bitmap->selectedInto) {
    bitmap->deletePending = true;  // gone when its DC lets go of it
    return true;
  }
  return RemoveObject(reinterpret_cast<uintptr_t>(h), ObjectType::Bitmap);
}

bool IconBitmaps(HICON icon, std::shared_ptr<const BitmapObject>* mask, std::shared_ptr<const BitmapObject>* color) {
  auto i = FindAs<IconObject>(icon, ObjectType::Icon);
  if (!i) return false;
  *mask = FindAs<BitmapObject>(i->info.hbmMask, ObjectType::Bitmap);
  *color = i->info.hbmColor ? FindAs<BitmapObject>(i->info.hbmColor, ObjectType::Bitmap) : nullptr;
  return *mask != nullptr;
}

bool DeleteDisplayObject(uintptr_t handle) {
  if (RemoveObject(handle, ObjectType::LogicalPalette)) {
    std::lock_guard<std::mutex> g(g_selectedLock);
    for (auto it = g_selected.begin(); it != g_selected.end();)
      it = reinterpret_cast<uintptr_t>(it->second) == handle ? g_selected.erase(it) : std::next(it);
    return true;
  }
  return false;
}

}  // namespace winsys::gdi

using namespace winsys::gdi;

extern "C" {

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || static_cast<long long>(nWidth) * nHeight > kMaxPixels ||
      (nBitCount != 1 && nBitCount != 8 && nBitCount != 16 && nBitCount != 24 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (nWidth == 0 || nHeight == 0) nWidth = nHeight = 1, nBitCount = 1, lpBits = nullptr;
  auto bm = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
  bm->planar = true;
  if (lpBits) {
    // Rows padded to 16 bits come in; the bitmap's rows are padded to 32.
    const auto* p = static_cast<const unsigned char*>(lpBits);
    const size_t rowBytes = static_cast<size_t>(RowBytes(nWidth, bm->bitCount));
    for (int y = 0; y < nHeight; ++y) std::memcpy(Row(*bm, y), p + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  return AddBitmap(bm);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  const int depth = hdc ? CompatibleDepth(hdc) : 0;
  if (!depth) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (cx < 0 || cy < 0 || static_cast<long long>(cx) * cy > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  return AddBitmap(NewBitmap(cx, cy, depth));
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
  const int depth = CompatibleDepth(hdc);
  if (!depth) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!pbmih || pbmih->biSize < sizeof(BITMAPINFOHEADER) || pbmih->biWidth < 0 || pbmih->biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int width = pbmih->biWidth, height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  if (static_cast<long long>(width) * height > kMaxPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // Rows to start from come with their DIB, or the call is refused.
  if ((flInit & CBM_INIT) && (!pjBits || !pbmi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bm = NewBitmap(width, height, depth);
  if (flInit & CBM_INIT) {
    if (!CopyDibLines(hdc, *bm, 0, static_cast<UINT>(height), pjBits, pbmi, iUsage)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  return AddBitmap(bm);
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
  auto bm = FindAs<BitmapObject>(hbm, ObjectType::Bitmap);
  if (!bm || (hdc && !FindDc(hdc))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyDibLines(hdc, *bm, start, cLines, lpBits, lpbmi, ColorUse);
}

LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  auto bm = FindAs<BitmapObject>(hbit, ObjectType::Bitmap);
  if (!bm) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const LONG rowBytes = RowBytes(bm->width, bm->bitCount);
  const LONG total = rowBytes * bm->height;
  if (!lpvBits) return total;
  if (cb <= 0) return 0;
  const LONG want = std::min(cb, total);
  auto* out = static_cast<unsigned char*>(lpvBits);
  for (LONG done = 0, y = 0; done < want; ++y) {
    const LONG n = std::min(rowBytes, want - done);
    std::memcpy(out + done, Row(*bm, static_cast<int>(y)), static_cast<size_t>(n));
    done += n;
  }
  return want;
}

// The bitmap's rows as a DIB of the depth the header asks for (1, 4, 8,
// 16 (5-5-5), 24 or 32 bits, BI_RGB): scan lines start..start+cLines-1,
// scan line 0 the bottom row (of a top-down DIB too, as Wine counts them). Up to 8 bits
// the colour table is filled: the bitmap's own palette when it has that
// depth, else black and white, the 16 VGA colours or the 8-bit device
// palette, each pixel taking the nearest entry. Without bits the header is
// completed (biBitCount 0: the bitmap's own format).
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  auto bm = FindAs<BitmapObject>(hbm, ObjectType::Bitmap);
  if (!bm || !FindDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The colour table is written behind the header: a header longer than any
  // version of it is refused, as the readers of DIBs refuse it.
  if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || lpbmi->bmiHeader.biSize > kMaxDibHeaderSize ||
      (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biBitCount == 0) {
    if (lpvBits) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    h.biWidth = bm->width;
    h.biHeight = bm->height;
    h.biPlanes = 1;
    h.biBitCount = bm->bitCount;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(bm->width) * bm->bitCount + 31) / 32) * 4 * bm->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  const WORD bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB ||
      h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BitmapObject out;
  out.width = h.biWidth;
  out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (static_cast<long long>(out.width) * out.height > kMaxPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  out.bitCount = bpp;
  out.topDown = h.biHeight < 0;
  out.stride = ((static_cast<size_t>(out.width) * bpp + 31) / 32) * 4;
  if (bpp <= 8) {
    if (bm->bitCount == bpp) {
      out.palette = bm->palette;
    } else if (bpp == 1) {
      out.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else if (bpp == 4) {
      static const uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                        0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
      for (uint32_t c : kVga)
        out.palette.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
    } else {
      for (int i = 0; i < 256; ++i) out.palette.push_back(CubeColor(i));
    }
    out.palette.resize(size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
    auto* table = reinterpret_cast<BYTE*>(lpbmi) + h.biSize;
    for (size_t i = 0; i < out.palette.size(); ++i) {
      if (usage == DIB_PAL_COLORS) {
        const WORD index = static_cast<WORD>(i);
        std::memcpy(table + 2 * i, &index, 2);
      } else {
        std::memcpy(table + 4 * i, &out.palette[i], 4);
      }
    }
  }
  h.biSizeImage = static_cast<DWORD>(out.stride * static_cast<size_t>(out.height));
  if (!lpvBits) return 1;
  if (start >= static_cast<UINT>(out.height)) return 0;
  const UINT lines = std::min<UINT>(cLines, static_cast<UINT>(out.height) - start);
  // Scan lines count from the bottom row whichever way the DIB runs: the
  // lines asked for are the DIB's rows top .. top + lines - 1 counted from
  // its top, and only they are made (a header may ask for a DIB far larger
  // than the lines wanted). As a DIB of its own, in the DIB's row order,
  // the band's memory is the buffer's.
  const int top = out.height - static_cast<int>(start + lines);
  out.height = static_cast<LONG>(lines);
  out.bits.assign(out.stride * static_cast<size_t>(lines), 0);
  const bool raw = out.bitCount == bm->bitCount && (bpp > 8 || SamePalette(out.palette, bm->palette));
  for (int y = top; y < std::min<int>(top + static_cast<int>(lines), bm->height); ++y)
    for (int x = 0; x < std::min<int>(out.width, bm->width); ++x) {
      const uint32_t v = ReadRaw(*bm, x, y);
      WriteRaw(out, x, y - top, raw ? v : RgbToRaw(out, RawToRgb(*bm, v)));
    }
  std::memcpy(lpvBits, out.bits.data(), out.bits.size());
  return static_cast<int>(lines);
}

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
  std::shared_ptr<BitmapObject> bm = FindAs<BitmapObject>(h, ObjectType::Bitmap);
  if (h == DefaultBitmap()) bm = NewDeviceBitmap(1, 1, 1);
  if (bm) {
    if (!pv) return sizeof(BITMAP);
    if (c < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info{};
    info.bmWidth = bm->width;
    info.bmHeight = bm->height;
    info.bmWidthBytes = RowBytes(bm->width, bm->bitCount);
    info.bmPlanes = 1;
    info.bmBitsPixel = bm->bitCount;
    std::memcpy(pv, &info, sizeof info);
    return sizeof(BITMAP);
  }
  std::shared_ptr<BrushObject> brush = FindAs<BrushObject>(h, ObjectType::Brush);
  if (!brush) brush = StockBrush(h);
  if (brush) {
    // A buffer shorter than a LOGBRUSH gets its first bytes. A DIB pattern
    // brush tells itself BS_DIBPATTERN, and a pattern brush names its bitmap.
    if (!pv) return sizeof(LOGBRUSH);
    if (c <= 0) return 0;
    const BrushAttrs& a = brush->attrs;
    LOGBRUSH info{};
    info.lbStyle = a.style == BS_DIBPATTERNPT ? BS_DIBPATTERN : a.style;
    info.lbColor = a.style == BS_SOLID || a.style == BS_HATCHED ? a.color : 0;
    info.lbHatch = a.style == BS_HATCHED ? static_cast<ULONG_PTR>(a.hatch) : a.style == BS_PATTERN ? a.patternSource : 0;
    const int n = std::min(c, static_cast<int>(sizeof info));
    std::memcpy(pv, &info, static_cast<size_t>(n));
    return n;
  }
  if (auto pal = FindAs<PaletteObject>(h, ObjectType::LogicalPalette)) {
    if (!pv) return sizeof(WORD);
    if (c < static_cast<int>(sizeof(WORD))) return 0;
    const WORD n = static_cast<WORD>(pal->entries.size());
    std::memcpy(pv, &n, sizeof n);
    return sizeof(WORD);
  }
  const int font = FontObjectInfo(h, c, pv);
  if (font >= 0) return font;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  if (auto dc = FindDc(static_cast<HDC>(h))) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  if (FindObject(v, ObjectType::Pen) || StockPen(h)) return OBJ_PEN;
  if (FindObject(v, ObjectType::Brush) || StockBrush(h)) return OBJ_BRUSH;
  if (FindObject(v, ObjectType::Bitmap) || h == DefaultBitmap()) return OBJ_BITMAP;
  if (FontObjectInfo(h, 0, nullptr) > 0) return OBJ_FONT;
  if (FindObject(v, ObjectType::LogicalPalette) || h == kDefaultPalette) return OBJ_PAL;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal) {
  if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pal = std::make_shared<PaletteObject>();
  pal->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return reinterpret_cast<HPALETTE>(AddObject(pal, ObjectType::LogicalPalette));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  if (!FindDc(hdc) || (hPal != kDefaultPalette && !FindObject(reinterpret_cast<uintptr_t>(hPal), ObjectType::LogicalPalette))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(g_selectedLock);
  auto it = g_selected.find(hdc);
  HPALETTE previous = it == g_selected.end() ? kDefaultPalette : it->second;
  if (hPal == kDefaultPalette) g_selected.erase(hdc);
  else g_selected[hdc] = hPal;
  return previous;
}

// On a palette device (8 bits) the selected palette's entries are mapped,
// at most the 236 the system leaves free; other devices map none. A window
// that maps entries changes the system palette: every top-level window
// hears WM_PALETTECHANGED with that window as wParam.
UINT WINAPI RealizePalette(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GDI_ERROR;
  }
  if (!(DisplayDeviceCaps(RASTERCAPS) & RC_PALETTE)) return 0;
  const UINT mapped = static_cast<UINT>(std::min<size_t>(SelectedPalette(hdc).size(), 236));
  if (mapped && dc->kind == DcKind::Window && dc->window) {
    std::vector<HWND> tops;
    EnumWindows(&CollectTopWindow, reinterpret_cast<LPARAM>(&tops));
    for (HWND top : tops) SendNotifyMessageW(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dc->window), 0);
  }
  return mapped;
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries) {
  auto pal = FindAs<PaletteObject>(hpal, ObjectType::LogicalPalette);
  if (!pal) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const UINT n = static_cast<UINT>(pal->entries.size());
  if (!pPalEntries) return n;
  if (iStart >= n) return 0;
  const UINT count = std::min(cEntries, n - iStart);
  std::copy_n(pal->entries.begin() + iStart, count, pPalEntries);
  return count;
}

// An icon from AND and XOR bits (rows padded to 16 bits). A monochrome icon
// keeps both masks in one bitmap twice as high and has no colour bitmap, as
// GetIconInfo shows.
HICON WINAPI CreateIcon(HINSTANCE, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel, const BYTE* lpbANDbits,
                        const BYTE* lpbXORbits) {
  if (nWidth <= 0 || nHeight <= 0 || nWidth > 256 || nHeight > 256 || !lpbANDbits || !lpbXORbits || cPlanes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->info.fIcon = TRUE;
  icon->info.xHotspot = static_cast<DWORD>(nWidth / 2);
  icon->info.yHotspot = static_cast<DWORD>(nHeight / 2);
  if (cBitsPixel == 1) {
    const size_t half = static_cast<size_t>(RowBytes(nWidth, 1)) * static_cast<size_t>(nHeight);
    std::vector<BYTE> both(lpbANDbits, lpbANDbits + half);
    both.insert(both.end(), lpbXORbits, lpbXORbits + half);
    icon->info.hbmMask = CreateBitmap(nWidth, nHeight * 2, 1, 1, both.data());
  } else {
    icon->info.hbmMask = CreateBitmap(nWidth, nHeight, 1, 1, lpbANDbits);
    icon->info.hbmColor = CreateBitmap(nWidth, nHeight, 1, cBitsPixel, lpbXORbits);
    if (!icon->info.hbmColor) return nullptr;  // the mask goes with the icon record
  }
  return reinterpret_cast<HICON>(AddObject(icon, ObjectType::Icon));
}

namespace {
HBITMAP CopyBitmap(HBITMAP source) {
  auto bm = FindAs<BitmapObject>(source, ObjectType::Bitmap);
  if (!bm) return nullptr;
  auto copy = std::make_shared<BitmapObject>(*bm);
  copy->planar = false;  // an icon's bitmaps come back in the screen's terms
  copy->selectedInto = nullptr;
  copy->deletePending = false;
  return AddBitmap(copy);
}
}  // namespace

// The caller owns the bitmaps it receives (copies of the icon's own).
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  auto icon = FindAs<IconObject>(hIcon, ObjectType::Icon);
  if (!icon || !piconinfo) {
    SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  *piconinfo = icon->info;
  piconinfo->hbmMask = CopyBitmap(icon->info.hbmMask);
  piconinfo->hbmColor = icon->info.hbmColor ? CopyBitmap(icon->info.hbmColor) : nullptr;
  return TRUE;
}

// An icon of copies of the caller's bitmaps (the caller keeps its own): a
// mask and a colour bitmap of one size, or a monochrome mask twice as high
// without a colour bitmap. An icon's hot spot is its centre.
HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
  auto mask = piconinfo ? FindAs<BitmapObject>(piconinfo->hbmMask, ObjectType::Bitmap) : nullptr;
  if (!mask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->info = *piconinfo;
  const int height = piconinfo->hbmColor ? mask->height : mask->height / 2;
  if (piconinfo->fIcon) {
    icon->info.xHotspot = static_cast<DWORD>(mask->width / 2);
    icon->info.yHotspot = static_cast<DWORD>(height / 2);
  }
  icon->info.hbmMask = CopyBitmap(piconinfo->hbmMask);
  icon->info.hbmColor = piconinfo->hbmColor ? CopyBitmap(piconinfo->hbmColor) : nullptr;
  if (!icon->info.hbmMask || (piconinfo->hbmColor && !icon->info.hbmColor)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<HICON>(AddObject(icon, ObjectType::Icon));
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
  // A shared icon (LoadIconW) stays for the others who loaded it.
  if (winsys::internal::IsSharedIcon(hIcon) && FindObject(reinterpret_cast<uintptr_t>(hIcon), ObjectType::Icon))
    return TRUE;
  if (RemoveObject(reinterpret_cast<uintptr_t>(hIcon), ObjectType::Icon)) return TRUE;
  SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return FALSE;
}

}  // extern "C"
