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
#include "winsys/sim.h"

namespace winsys::gdi {

namespace {

struct PaletteObject : GdiObject {
  std::vector<PALETTEENTRY> entries;
};
struct IconObject : GdiObject {
  ICONINFO info{};  // the icon's own mask and colour bitmaps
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
internal::ResetHook g_reset([] {
  std::lock_guard<std::mutex> g(g_selectedLock);
  g_selected.clear();
});

int RowBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

// The colour cube of 8-bit bitmaps: index rrrgggbb.
RGBQUAD CubeColor(int i) {
  return RGBQUAD{static_cast<BYTE>((i & 3) * 255 / 3), static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                 static_cast<BYTE>((i >> 5) * 255 / 7), 0};
}

BYTE* Row(BitmapObject& bm, int y) {
  const size_t row = static_cast<size_t>(bm.topDown ? y : bm.height - 1 - y);
  return bm.bits.data() + row * bm.stride;
}

// The palette entry nearest a colour (the cube's own entry when it is one).
int Nearest(const BitmapObject& bm, uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
  if (bm.palette.size() == 256) {
    const int cube = ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6);
    const RGBQUAD c = CubeColor(cube);
    const RGBQUAD p = bm.palette[static_cast<size_t>(cube)];
    if (c.rgbRed == p.rgbRed && c.rgbGreen == p.rgbGreen && c.rgbBlue == p.rgbBlue) return cube;
  }
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < bm.palette.size(); ++i) {
    const RGBQUAD& p = bm.palette[i];
    const long dr = r - p.rgbRed, dg = g - p.rgbGreen, db = b - p.rgbBlue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
  }
  return best;
}

void SetPixel(BitmapObject& bm, int x, int y, uint32_t rgb) {
  BYTE* row = Row(bm, y);
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (bm.bitCount) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      if (Nearest(bm, rgb)) row[x / 8] |= bit;
      else row[x / 8] &= static_cast<BYTE>(~bit);
      break;
    }
    case 4: {
      const BYTE v = static_cast<BYTE>(Nearest(bm, rgb));
      row[x / 2] = x % 2 ? static_cast<BYTE>((row[x / 2] & 0xF0) | v) : static_cast<BYTE>((row[x / 2] & 0x0F) | (v << 4));
      break;
    }
    case 8: row[x] = static_cast<BYTE>(Nearest(bm, rgb)); break;
    case 16: {
      const uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
      row[2 * x] = static_cast<BYTE>(v & 0xFF);
      row[2 * x + 1] = static_cast<BYTE>(v >> 8);
      break;
    }
    case 24:
      row[3 * x] = static_cast<BYTE>(b), row[3 * x + 1] = static_cast<BYTE>(g), row[3 * x + 2] = static_cast<BYTE>(r);
      break;
    default:
      row[4 * x] = static_cast<BYTE>(b), row[4 * x + 1] = static_cast<BYTE>(g), row[4 * x + 2] = static_cast<BYTE>(r);
      row[4 * x + 3] = 0;
  }
}

std::shared_ptr<BitmapObject> NewBitmap(int width, int height, int bpp) {
  auto bm = std::make_shared<BitmapObject>();
  bm->width = width;
  bm->height = height;
  bm->bitCount = static_cast<WORD>(bpp);
  bm->topDown = true;
  bm->stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
  if (bpp == 1) bm->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bpp == 8)
    for (int i = 0; i < 256; ++i) bm->palette.push_back(CubeColor(i));
  bm->bits.assign(bm->stride * static_cast<size_t>(height), 0);
  return bm;
}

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
  if (!bmi) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kMaxDibHeaderSize || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      h.biPlanes != 1)
    return false;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return false;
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
    for (int x = 0; x < std::min(static_cast<int>(bm.width), f.width); ++x) SetPixel(bm, x, y, DibPixel(f, row, x));
  }
  return static_cast<int>(lines);
}

}  // namespace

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
  auto bm = NewBitmap(width, height, depth);
  if ((flInit & CBM_INIT) && pjBits) {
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

int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
  if (auto bm = FindAs<BitmapObject>(h, ObjectType::Bitmap)) {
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
  if (FindObject(v, ObjectType::Bitmap)) return OBJ_BITMAP;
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
// at most the 236 the system leaves free; other devices map none.
UINT WINAPI RealizePalette(HDC hdc) {
  if (!FindDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GDI_ERROR;
  }
  if (!(DisplayDeviceCaps(RASTERCAPS) & RC_PALETTE)) return 0;
  return static_cast<UINT>(std::min<size_t>(SelectedPalette(hdc).size(), 236));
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

BOOL WINAPI DestroyIcon(HICON hIcon) {
  if (RemoveObject(reinterpret_cast<uintptr_t>(hIcon), ObjectType::Icon)) return TRUE;
  SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return FALSE;
}

}  // extern "C"
