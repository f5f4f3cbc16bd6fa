// Bitmap resources and device bitmaps made from DIBs: RT_BITMAP holds the
// packed DIB of the file; LoadBitmapW makes a device bitmap of the screen's
// depth; an 8-bit DIB reaches a device bitmap through a palette selected
// and realised in a memory DC (SetDIBits) or through CreateDIBitmap; the
// rows come back from GetBitmapBits.
#include "check.h"
#include "testdll/confdll_ids.h"

namespace conf_gdi_bitmaps {

namespace {

const COLORREF kRow8[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255)};

int ScreenDepth() {
  HDC screen = GetDC(nullptr);
  const int bpp = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bpp;
}

// The pixels of a bitmap read through a memory DC.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// The 8-bit DIB of the test DLL's bitmap, copied out of the resource.
struct PackedDib {
  BYTE bytes[40 + 4 * 4 + 8] = {};
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes); }
  const BYTE* rows() const { return bytes + 40 + 16; }
};

}  // namespace

CONF_TEST(GdiBitmaps, BitmapResources) {
  ConfTestDll dll;
  CHECK(dll.module != nullptr);
  if (!dll.module) return;
  HRSRC found = FindResourceW(dll.module, MAKEINTRESOURCEW(IDB_CONF8), RT_BITMAP);
  CHECK(found != nullptr);
  if (!found) return;
  CHECK_EQ(SizeofResource(dll.module, found), 78u - 14u);  // the file without its file header
  const BYTE* dib = static_cast<const BYTE*>(LockResource(LoadResource(dll.module, found)));
  CHECK(dib != nullptr);
  BITMAPINFOHEADER h = {};
  memcpy(&h, dib, sizeof h);
  CHECK_EQ(h.biSize, 40u);
  CHECK_EQ(h.biBitCount, 8);
  CHECK_EQ(h.biClrUsed, 4u);
  CHECK(FindResourceW(dll.module, MAKEINTRESOURCEW(IDB_CONF8), RT_ICON) == nullptr);
  CHECK(FindResourceW(dll.module, MAKEINTRESOURCEW(IDB_CONF8 + 100), RT_BITMAP) == nullptr);

  struct Case {
    int id;
    int width;
    COLORREF topLeft, topRight, bottomLeft;
  } cases[] = {
      {IDB_CONF8, 4, kRow8[0], kRow8[3], kRow8[3]},
      {IDB_CONF24, 2, RGB(10, 20, 30), RGB(255, 0, 255), RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = LoadBitmapW(dll.module, MAKEINTRESOURCEW(c.id));
    CHECK(bitmap != nullptr);
    if (!bitmap) continue;
    BITMAP bm = {};
    CHECK_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    CHECK_EQ(bm.bmWidth, c.width);
    CHECK_EQ(bm.bmHeight, 2);
    CHECK_EQ(bm.bmBitsPixel, ScreenDepth());
    if (ScreenDepth() == 32) {
      CHECK_EQ(PixelOf(bitmap, 0, 0), c.topLeft);
      CHECK_EQ(PixelOf(bitmap, c.width - 1, 0), c.topRight);
      CHECK_EQ(PixelOf(bitmap, 0, 1), c.bottomLeft);
    }
    CHECK(DeleteObject(bitmap));
  }
  HANDLE image = LoadImageW(dll.module, MAKEINTRESOURCEW(IDB_CONF24), IMAGE_BITMAP, 0, 0, 0);
  CHECK(image != nullptr);
  CHECK_EQ(GetObjectType(image), static_cast<DWORD>(OBJ_BITMAP));
  DeleteObject(image);
  SetLastError(0);
  CHECK(LoadBitmapW(dll.module, MAKEINTRESOURCEW(IDB_CONF8 + 100)) == nullptr);
  CHECK_LASTERROR(ERROR_RESOURCE_NAME_NOT_FOUND);
}

// An 8-bit DIB made into a device bitmap with its colours as a palette
// selected and realised in a memory DC, and with CreateDIBitmap on the
// screen DC; both show the DIB's colours. GetBitmapBits hands the rows out
// as 32-bit pixels, blue first.
CONF_TEST(GdiBitmaps, DibThroughAPaletteIntoADeviceBitmap) {
  if (ScreenDepth() != 32) return;
  ConfTestDll dll;
  HRSRC found = dll.module ? FindResourceW(dll.module, MAKEINTRESOURCEW(IDB_CONF8), RT_BITMAP) : nullptr;
  CHECK(found != nullptr);
  if (!found) return;
  PackedDib dib;
  memcpy(dib.bytes, LockResource(LoadResource(dll.module, found)), sizeof dib.bytes);

  struct {
    WORD version, count;
    PALETTEENTRY entries[4];
  } logical = {0x300, 4, {}};
  for (int i = 0; i < 4; ++i) {
    const RGBQUAD& q = dib.info()->bmiColors[i];
    logical.entries[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  CHECK(palette != nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HPALETTE oldPalette = SelectPalette(memory, palette, FALSE);
  CHECK(oldPalette != nullptr);
  RealizePalette(memory);
  HBITMAP device = CreateCompatibleBitmap(screen, 4, 2);
  CHECK_EQ(SetDIBits(memory, device, 0, 2, dib.rows(), dib.info(), DIB_RGB_COLORS), 2);
  SelectPalette(memory, oldPalette, FALSE);
  for (int x = 0; x < 4; ++x) {
    CHECK_EQ(PixelOf(device, x, 0), kRow8[x]);
    CHECK_EQ(PixelOf(device, x, 1), kRow8[3 - x]);
  }
  BYTE bits[4 * 4 * 2] = {};
  CHECK_EQ(GetBitmapBits(device, sizeof bits, bits), static_cast<LONG>(sizeof bits));
  CHECK_EQ(bits[0], 0);    // red: blue byte
  CHECK_EQ(bits[2], 255);  // red byte
  CHECK_EQ(bits[8], 255);  // the third pixel is blue
  CHECK_EQ(GetBitmapBits(device, 5, bits), 5);

  HBITMAP made = CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.rows(), dib.info(), DIB_RGB_COLORS);
  CHECK(made != nullptr);
  CHECK_EQ(PixelOf(made, 3, 0), kRow8[3]);
  CHECK_EQ(PixelOf(made, 3, 1), kRow8[0]);
  HBITMAP empty = CreateDIBitmap(screen, &dib.info()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
  CHECK(empty != nullptr);
  BITMAP bm = {};
  GetObjectW(empty, sizeof bm, &bm);
  CHECK_EQ(bm.bmWidth, 4);
  CHECK_EQ(bm.bmBitsPixel, 32);

  DeleteObject(empty);
  DeleteObject(made);
  DeleteObject(device);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(palette);
}

// GetDIBits of a device bitmap: scan line 0 is the bottom row; the lines
// handed out stop at the bitmap's last and lie in the buffer in the DIB's
// own row order; a 1-bit DIB takes black and white as its
// colours; without bits only the header's size is completed.
CONF_TEST(GdiBitmaps, GetDIBitsLinesAndColours) {
  if (ScreenDepth() != 32) return;
  HDC screen = GetDC(nullptr);
  HBITMAP device = CreateCompatibleBitmap(screen, 2, 3);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, device);
  const COLORREF rows[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0)};  // top to bottom
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(dc, x, y, rows[y]);
  SelectObject(dc, old);

  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info = {};
  info.h.biSize = sizeof info.h;
  info.h.biWidth = 2;
  info.h.biHeight = 3;
  info.h.biPlanes = 1;
  info.h.biBitCount = 32;
  DWORD pixels[2 * 4] = {};
  // Bottom-up: scan lines 1 and 2 are the middle and top rows.
  CHECK_EQ(GetDIBits(dc, device, 1, 5, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  CHECK_EQ(pixels[0] & 0xFFFFFF, 0u);
  CHECK_EQ(pixels[2] & 0xFFFFFF, 0xFFFFFFu);
  info.h.biHeight = -3;  // top-down: scan lines still count from the bottom row
  CHECK_EQ(GetDIBits(dc, device, 0, 1, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  CHECK_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // red
  CHECK_EQ(GetDIBits(dc, device, 0, 3, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  CHECK_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);  // all of it: the top row first

  info.h.biHeight = 3;
  info.h.biBitCount = 1;
  info.h.biSizeImage = 0;
  CHECK(GetDIBits(dc, device, 0, 3, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0);
  CHECK_EQ(info.h.biSizeImage, 12u);  // three rows of 4 bytes
  BYTE mono[12] = {};
  CHECK_EQ(GetDIBits(dc, device, 0, 3, mono, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  CHECK_EQ(info.colors[0].rgbRed + info.colors[0].rgbGreen + info.colors[0].rgbBlue, 0);
  CHECK_EQ(info.colors[1].rgbRed + info.colors[1].rgbGreen + info.colors[1].rgbBlue, 3 * 255);
  CHECK_EQ(mono[8] & 0xC0, 0xC0);  // scan line 2, the top row: white
  CHECK_EQ(mono[4] & 0xC0, 0);     // the black row

  // 4 bits: the 16 colours of the default palette, each pixel the nearest.
  const COLORREF vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                            0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  info.h.biBitCount = 4;
  BYTE nibbles[12] = {};
  CHECK_EQ(GetDIBits(dc, device, 0, 3, nibbles, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  for (int i = 0; i < 16; ++i) CHECK_EQ(RGB(info.colors[i].rgbRed, info.colors[i].rgbGreen, info.colors[i].rgbBlue), vga[i]);
  CHECK_EQ(nibbles[0], 0x99);  // the bottom row: red, entry 9
  CHECK_EQ(nibbles[8], 0xFF);  // the top row: white
  // 24 bits: blue, green, red bytes.
  info.h.biBitCount = 24;
  BYTE triples[8 * 3] = {};
  CHECK_EQ(GetDIBits(dc, device, 0, 3, triples, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  CHECK_EQ(triples[0], 0);
  CHECK_EQ(triples[2], 255);   // the bottom row's red
  CHECK_EQ(triples[16], 255);  // the top row, white
  // 16 bits: 5-5-5 pixels.
  info.h.biBitCount = 16;
  WORD words[2 * 3] = {};
  CHECK_EQ(GetDIBits(dc, device, 0, 3, words, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 3);
  CHECK_EQ(words[0], 0x7C00);  // red
  CHECK_EQ(words[4], 0x7FFF);  // white

  // A handle that is no DC or no bitmap, or a DIB without width, gets nothing.
  info.h.biBitCount = 32;
  CHECK_EQ(GetDIBits(reinterpret_cast<HDC>(0x1234), device, 0, 3, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  CHECK_EQ(GetDIBits(dc, reinterpret_cast<HBITMAP>(0x1234), 0, 3, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  info.h.biWidth = 0;
  CHECK_EQ(GetDIBits(dc, device, 0, 3, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);

  DeleteDC(dc);
  DeleteObject(device);
  ReleaseDC(nullptr, screen);
}

// StretchDIBits on a memory DC: the source rectangle counts rows from the
// DIB's bottom row; the picture is stretched to the destination.
CONF_TEST(GdiBitmaps, StretchDIBitsOntoAMemoryDc) {
  if (ScreenDepth() != 32) return;
  struct {
    BITMAPINFOHEADER h;
  } info = {{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  // Rows bottom-up, blue first, padded to 8 bytes: bottom A B, top C D.
  const BYTE rows[16] = {0, 0, 255, 0, 255, 0, 0, 0,   // A red, B green
                         255, 0, 0, 255, 255, 255, 0, 0};  // C blue, D white
  const COLORREF a = RGB(255, 0, 0), b = RGB(0, 255, 0), c = RGB(0, 0, 255), d = RGB(255, 255, 255);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ old = SelectObject(dc, target);
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
  CHECK_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  CHECK_EQ(GetPixel(dc, 0, 0), c);
  CHECK_EQ(GetPixel(dc, 1, 1), b);
  CHECK(StretchDIBits(dc, 0, 0, 1, 1, 1, 0, 1, 1, rows, bmi, DIB_RGB_COLORS, SRCCOPY) != 0);  // the bottom row's second
  CHECK_EQ(GetPixel(dc, 0, 0), b);
  CHECK_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  CHECK_EQ(GetPixel(dc, 1, 1), c);
  CHECK_EQ(GetPixel(dc, 3, 0), d);
  CHECK_EQ(GetPixel(dc, 0, 3), a);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A CreateBitmap bitmap of colour goes only into a memory DC of its own
// format: on a true-colour screen an 8-bit one is refused, a 32-bit or a
// monochrome one taken.
CONF_TEST(GdiBitmaps, CreateBitmapFormatsInAMemoryDc) {
  HDC screen = GetDC(nullptr);
  const int bpp = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  if (bpp != 32) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP eight = CreateBitmap(4, 4, 1, 8, nullptr), full = CreateBitmap(4, 4, 1, 32, nullptr),
          mono = CreateBitmap(4, 4, 1, 1, nullptr);
  CHECK(dc != nullptr && eight != nullptr && full != nullptr && mono != nullptr);
  CHECK(SelectObject(dc, eight) == nullptr);
  HGDIOBJ old = SelectObject(dc, full);
  CHECK(old != nullptr);
  CHECK(SelectObject(dc, mono) == (HGDIOBJ)full);
  CHECK(SelectObject(dc, old) == (HGDIOBJ)mono);
  CHECK(DeleteObject(eight));
  CHECK(DeleteObject(full));
  CHECK(DeleteObject(mono));
  CHECK(DeleteDC(dc));
}

}  // namespace conf_gdi_bitmaps
