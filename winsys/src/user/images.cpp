// LoadImageW for icons and bitmaps of a module's resources, LoadBitmapW, and CopyIcon.
// An icon asked for at a size its directory does not hold is stretched to
// that size, as Windows does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "user_internal.h"

namespace winsys::user {
namespace {

// Rows of a bitmap as GetBitmapBits hands them out: padded to 16 bits.
size_t RowBytes(int width, int bits) { return static_cast<size_t>((width * bits + 15) / 16 * 2); }

// The bits of a bitmap and its shape; empty when it cannot be read.
struct Bits {
  int width = 0, height = 0, bitsPixel = 0;
  std::vector<BYTE> data;
};
Bits ReadBits(HBITMAP bitmap) {
  Bits b;
  BITMAP bm{};
  if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) != sizeof bm) return b;
  b.width = bm.bmWidth;
  b.height = bm.bmHeight;
  b.bitsPixel = bm.bmBitsPixel;
  b.data.resize(RowBytes(b.width, b.bitsPixel) * static_cast<size_t>(b.height));
  if (GetBitmapBits(bitmap, static_cast<LONG>(b.data.size()), b.data.data()) <= 0) b.data.clear();
  return b;
}

// Nearest-neighbour scaling of packed rows (1 bit or whole bytes per pixel).
std::vector<BYTE> Scale(const Bits& from, int width, int height) {
  const size_t srcRow = RowBytes(from.width, from.bitsPixel), dstRow = RowBytes(width, from.bitsPixel);
  std::vector<BYTE> out(dstRow * static_cast<size_t>(height), 0);
  const int bytes = from.bitsPixel / 8;
  for (int y = 0; y < height; ++y) {
    const int sy = y * from.height / height;
    const BYTE* src = from.data.data() + srcRow * static_cast<size_t>(sy);
    BYTE* dst = out.data() + dstRow * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      const int sx = x * from.width / width;
      if (from.bitsPixel == 1) {
        if (src[sx / 8] & (0x80 >> (sx % 8))) dst[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        for (int k = 0; k < bytes; ++k) dst[x * bytes + k] = src[sx * bytes + k];
      }
    }
  }
  return out;
}

// The icon drawn again at width by height; null when its bits cannot be read.
HICON Stretch(HINSTANCE module, HICON icon, int width, int height) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return nullptr;
  Bits mask = ReadBits(info.hbmMask), colour = ReadBits(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (mask.data.empty() || (info.hbmColor && colour.data.empty())) return nullptr;
  if (!info.hbmColor) {
    // A monochrome icon keeps both masks in one bitmap twice as high.
    const size_t half = RowBytes(mask.width, 1) * static_cast<size_t>(mask.height / 2);
    Bits andBits = mask, xorBits = mask;
    andBits.height = xorBits.height = mask.height / 2;
    andBits.data.assign(mask.data.begin(), mask.data.begin() + static_cast<std::ptrdiff_t>(half));
    xorBits.data.assign(mask.data.begin() + static_cast<std::ptrdiff_t>(half), mask.data.end());
    return CreateIcon(module, width, height, 1, 1, Scale(andBits, width, height).data(),
                      Scale(xorBits, width, height).data());
  }
  if (colour.bitsPixel % 8 != 0) return nullptr;
  return CreateIcon(module, width, height, 1, static_cast<BYTE>(colour.bitsPixel), Scale(mask, width, height).data(),
                    Scale(colour, width, height).data());
}

// The size of an icon's image.
bool IconSize(HICON icon, int* width, int* height) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  BITMAP bm{};
  const bool ok = GetObjectW(info.hbmMask, sizeof bm, &bm) == sizeof bm;
  if (ok) *width = bm.bmWidth, *height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return ok;
}

HANDLE LoadIconImage(HINSTANCE module, LPCWSTR name, int cx, int cy, UINT flags) {
  if (flags & LR_DEFAULTSIZE) {
    if (cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if (cy == 0) cy = GetSystemMetrics(SM_CYICON);
  }
  if ((flags & LR_SHARED) && cx == GetSystemMetrics(SM_CXICON) && cy == GetSystemMetrics(SM_CYICON))
    return LoadIconW(module, name);
  if (!module) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HICON icon = LoadResourceIcon(module, name, cx, cy);
  int width = 0, height = 0;
  if (!icon || !IconSize(icon, &width, &height)) return icon;
  const int wantWidth = cx ? cx : width, wantHeight = cy ? cy : height;
  if (wantWidth == width && wantHeight == height) return icon;
  HICON stretched = Stretch(module, icon, wantWidth, wantHeight);
  DestroyIcon(icon);
  return stretched;
}

}  // namespace
}  // namespace winsys::user

extern "C" {

// A bitmap resource (RT_BITMAP: a packed DIB) as a device-dependent bitmap
// of the screen's depth. A DIB whose colour table or rows run past the
// resource is refused (ERROR_INVALID_DATA).
HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  HRSRC found = FindResourceW(hInstance, lpBitmapName, RT_BITMAP);
  if (!found) return nullptr;
  const DWORD size = SizeofResource(hInstance, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, found)));
  BITMAPINFOHEADER h{};
  if (!bytes || size < sizeof h) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::memcpy(&h, bytes, sizeof h);
  const uint64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  const uint64_t stride = (static_cast<uint64_t>(h.biWidth < 0 ? 0 : h.biWidth) * h.biBitCount + 31) / 32 * 4;
  uint64_t table = 0;
  if (h.biBitCount <= 8 && h.biBitCount > 0)
    table = 4 * uint64_t{h.biClrUsed && h.biClrUsed < (1u << h.biBitCount) ? h.biClrUsed : 1u << h.biBitCount};
  else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof h)
    table = 12;
  if (h.biSize < sizeof h || h.biSize > size || table > size - h.biSize || stride * rows > size - h.biSize - table) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The header and colours copied out, so they are read aligned.
  std::vector<uint32_t> info((h.biSize + table + 3) / 4);
  std::memcpy(info.data(), bytes, h.biSize + table);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &h, CBM_INIT, bytes + h.biSize + table,
                                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (fuLoad & LR_LOADFROMFILE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Cursors are not loaded this way by the package; bitmaps only at their own size.
  if (type == IMAGE_ICON) return winsys::user::LoadIconImage(hInst, name, cx, cy, fuLoad);
  if (type == IMAGE_BITMAP && cx == 0 && cy == 0) return LoadBitmapW(hInst, name);
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HICON WINAPI CopyIcon(HICON hIcon) {
  int width = 0, height = 0;
  if (!winsys::user::IconSize(hIcon, &width, &height)) return nullptr;
  return winsys::user::Stretch(nullptr, hIcon, width, height);
}

}  // extern "C"
