// The bitmaps of the resource file as their DIBs hold them, so a test can tell
// which picture a control shows by comparing its pixels with the resource's.
#pragma once

#include <windows.h>

#include <functional>

namespace resource_bitmaps {

// A bitmap resource's header, colour table and pixels (rows bottom-up).
struct Dib {
  const BITMAPINFOHEADER* header = nullptr;
  const RGBQUAD* table = nullptr;
  const BYTE* bits = nullptr;

  int Width() const { return header ? header->biWidth : 0; }
  int Height() const { return header ? header->biHeight : 0; }
  // The palette index of an 8-bit pixel.
  int Index(int x, int y) const {
    const int stride = (Width() * header->biBitCount + 31) / 32 * 4;
    return bits[(Height() - 1 - y) * stride + x];
  }
  COLORREF Entry(int index) const { return RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue); }
  COLORREF Pixel(int x, int y) const {
    if (header->biBitCount == 8) return Entry(Index(x, y));
    const int stride = (Width() * 3 + 3) / 4 * 4;
    const BYTE* p = bits + (Height() - 1 - y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
  // The first 8-bit pixel, row by row, of a palette index; (-1, -1) for none.
  POINT FindIndex(int index) const {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (Index(x, y) == index) return POINT{x, y};
    return POINT{-1, -1};
  }
  // The first pixel, row by row, that `want` accepts; (-1, -1) for none.
  POINT Find(const std::function<bool(COLORREF)>& want) const {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (want(Pixel(x, y))) return POINT{x, y};
    return POINT{-1, -1};
  }
};

inline Dib Load(HMODULE module, int id) {
  Dib d;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));  // RT_BITMAP
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return d;
  d.header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
  const DWORD colours =
      d.header->biClrUsed ? d.header->biClrUsed : (d.header->biBitCount <= 8 ? 1u << d.header->biBitCount : 0u);
  d.table = reinterpret_cast<const RGBQUAD*>(bytes + d.header->biSize);
  d.bits = bytes + d.header->biSize + colours * 4;
  return d;
}

// A pixel of a bitmap of the resource file at `path`, loaded as data for the look.
inline COLORREF FilePixel(LPCWSTR path, int id, int x, int y) {
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  const Dib d = module ? Load(module, id) : Dib{};
  const COLORREF c = d.header ? d.Pixel(x, y) : CLR_INVALID;
  if (module) FreeLibrary(module);
  return c;
}

// A pixel of an icon's colour image.
inline COLORREF IconPixel(HICON icon, int x, int y) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return CLR_INVALID;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmColor);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return c;
}

inline HICON LoadResourceIcon(HMODULE module, int id) {
  return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
}

constexpr COLORREF kKey = RGB(255, 0, 255);

}  // namespace resource_bitmaps
