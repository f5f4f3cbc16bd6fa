// Raster drawing on memory DCs: raster operations on pixel values, the
// magenta-keyed mask sequence, monochrome conversions in blits, brushes
// (solid, pattern, system colour), rectangles, frames, text, stretching,
// right-to-left layout, icon masks, and the rules of bitmaps selected into
// memory DCs.
#include "check.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC holding a bitmap compatible with the screen.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
  }
  Canvas(int w, int h, int bpp) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bpp), nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Fill(COLORREF c, int w, int h) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r = {0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
};

bool ScreenIsTrueColour() {
  HDC screen = GetDC(nullptr);
  const int bpp = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bpp == 32;
}

}  // namespace

CONF_TEST(GdiRaster, RopsWorkOnPixelValues) {
  if (!ScreenIsTrueColour()) return;  // the values below are 32-bit pixels
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF dest, src, expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, RGB(1, 2, 3), RGB(0x80, 0x0F, 0xF0), RGB(0x80, 0x0F, 0xF0)},
      {"SRCAND", SRCAND, RGB(0xF0, 0x3C, 0xFF), RGB(0x3F, 0xFF, 0x0F), RGB(0x30, 0x3C, 0x0F)},
      {"SRCINVERT", SRCINVERT, RGB(0x00, 0xFF, 0x00), kMagenta, RGB(0xFF, 0xFF, 0xFF)},
      {"SRCPAINT", SRCPAINT, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x10, 0x02), RGB(0xFF, 0x10, 0x03)},
      {"DSTINVERT", DSTINVERT, kMagenta, RGB(9, 9, 9), RGB(0, 0xFF, 0)},
      {"NOTSRCCOPY", NOTSRCCOPY, RGB(1, 2, 3), RGB(0xF0, 0x0F, 0x00), RGB(0x0F, 0xF0, 0xFF)},
      {"BLACKNESS", BLACKNESS, RGB(1, 2, 3), RGB(4, 5, 6), RGB(0, 0, 0)},
  };
  Canvas dst(1, 1), src(1, 1);
  for (const Case& c : cases) {
    SetPixel(dst.dc, 0, 0, c.dest);
    SetPixel(src.dc, 0, 0, c.src);
    CHECK(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
    const COLORREF got = GetPixel(dst.dc, 0, 0);
    if (got != c.expected) printf("  %s gives %06lX\n", c.name, static_cast<unsigned long>(got));
    CHECK_EQ(got, c.expected);
  }
  // A ROP that reads no source takes no source DC.
  SetPixel(dst.dc, 0, 0, RGB(0x0F, 0, 0));
  CHECK(PatBlt(dst.dc, 0, 0, 1, 1, DSTINVERT));
  CHECK_EQ(GetPixel(dst.dc, 0, 0), RGB(0xF0, 0xFF, 0xFF));
  CHECK(!PatBlt(dst.dc, 0, 0, 1, 1, SRCCOPY));
}

// The transparency of magenta-keyed pictures: a mask where the picture is
// magenta, made with DSTINVERT and SRCINVERT, turned black and white through
// an 8-bit DIB, then AND, invert, AND and OR onto the background.
CONF_TEST(GdiRaster, MagentaMaskSequence) {
  const int w = 4;
  const COLORREF picture[w] = {kMagenta, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)};
  const COLORREF background = RGB(0, 0, 255);
  Canvas pic(w, 1), mask(w, 1), dest(w, 1);
  for (int x = 0; x < w; ++x) SetPixel(pic.dc, x, 0, picture[x]);
  mask.Fill(kMagenta, w, 1);
  CHECK(PatBlt(mask.dc, 0, 0, w, 1, DSTINVERT));
  CHECK(BitBlt(mask.dc, 0, 0, w, 1, pic.dc, 0, 0, SRCINVERT));
  CHECK_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
  for (int x = 1; x < w; ++x) CHECK(GetPixel(mask.dc, x, 0) != RGB(255, 255, 255));

  // Through an 8-bit DIB: white and black are in its colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info = {};
  info.h.biSize = sizeof info.h;
  info.h.biWidth = w;
  info.h.biHeight = 1;
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  BYTE rows[4] = {};
  SelectObject(mask.dc, mask.old);  // GetDIBits wants the bitmap out of its DC
  CHECK_EQ(GetDIBits(dest.dc, mask.bitmap, 0, 1, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  int white = -1, black = -1;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = info.colors[i];
    if (white < 0 && q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255) white = i;
    if (black < 0 && q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0) black = i;
  }
  CHECK(white >= 0 && black >= 0);
  if (white < 0 || black < 0) return;
  CHECK_EQ(rows[0], white);
  for (int x = 1; x < w; ++x) CHECK(rows[x] != white);
  for (int x = 0; x < w; ++x)
    if (rows[x] != white) rows[x] = static_cast<BYTE>(black);
  CHECK_EQ(SetDIBits(dest.dc, mask.bitmap, 0, 1, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  SelectObject(mask.dc, mask.bitmap);

  dest.Fill(background, w, 1);
  CHECK(BitBlt(dest.dc, 0, 0, w, 1, mask.dc, 0, 0, SRCAND));
  CHECK(PatBlt(mask.dc, 0, 0, w, 1, DSTINVERT));
  CHECK(BitBlt(pic.dc, 0, 0, w, 1, mask.dc, 0, 0, SRCAND));
  CHECK(BitBlt(dest.dc, 0, 0, w, 1, pic.dc, 0, 0, SRCPAINT));
  CHECK_EQ(GetPixel(dest.dc, 0, 0), background);
  for (int x = 1; x < w; ++x) CHECK_EQ(GetPixel(dest.dc, x, 0), picture[x]);
}

// Monochrome to colour: 0 takes the destination's text colour, 1 its
// background colour; colour to monochrome: the source's background colour
// becomes white, every other colour black.
CONF_TEST(GdiRaster, MonochromeConversions) {
  const WORD bits[1] = {0x40};  // 0 1 0 0 ...
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMono = SelectObject(monoDc, mono);
  Canvas colour(2, 1);
  SetTextColor(colour.dc, RGB(255, 0, 0));
  SetBkColor(colour.dc, RGB(0, 0, 255));
  CHECK(BitBlt(colour.dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY));
  CHECK_EQ(GetPixel(colour.dc, 0, 0), RGB(255, 0, 0));
  CHECK_EQ(GetPixel(colour.dc, 1, 0), RGB(0, 0, 255));

  SetPixel(colour.dc, 0, 0, RGB(0, 255, 0));
  SetPixel(colour.dc, 1, 0, RGB(10, 20, 30));
  SetBkColor(colour.dc, RGB(10, 20, 30));
  CHECK(BitBlt(monoDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY));
  CHECK_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255));
  WORD got = 0;
  CHECK_EQ(GetBitmapBits(mono, sizeof got, &got), 2);
  CHECK_EQ(got & 0xC0, 0x40);
  SelectObject(monoDc, oldMono);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

// Brushes: a monochrome pattern takes the DC's text and background colours;
// a system-colour brush paints the colour GetSysColor answers, as does a
// colour index + 1 given to FillRect; it is never deleted.
CONF_TEST(GdiRaster, Brushes) {
  const WORD pattern[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};  // 1 then 0s
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
  HBRUSH brush = CreatePatternBrush(bits);
  Canvas c(2, 1);
  SetTextColor(c.dc, RGB(0, 128, 0));
  SetBkColor(c.dc, RGB(128, 0, 0));
  RECT r = {0, 0, 2, 1};
  CHECK(FillRect(c.dc, &r, brush));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(128, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 1, 0), RGB(0, 128, 0));
  DeleteObject(brush);
  DeleteObject(bits);

  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  CHECK(face != nullptr);
  CHECK_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  c.Fill(RGB(1, 2, 3), 2, 1);
  CHECK(FillRect(c.dc, &r, face));
  CHECK_EQ(GetPixel(c.dc, 0, 0), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  c.Fill(RGB(1, 2, 3), 2, 1);
  CHECK(FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)));
  CHECK_EQ(GetPixel(c.dc, 1, 0), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  DeleteObject(face);
  CHECK_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  CHECK(FillRect(c.dc, &r, face));
}

// Rectangle: the pen's outline on the edge pixels, the brush inside; right
// and bottom edges outside. FrameRect: one pixel of the brush inside the rectangle.
CONF_TEST(GdiRaster, RectanglesAndFrames) {
  Canvas c(5, 5);
  c.Fill(RGB(255, 255, 255), 5, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(c.dc, red);
  HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(BLACK_PEN));
  CHECK(Rectangle(c.dc, 0, 0, 4, 4));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 3, 3), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 1, 2), RGB(255, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 4, 4), RGB(255, 255, 255));
  SelectObject(c.dc, oldPen);
  SelectObject(c.dc, oldBrush);

  c.Fill(RGB(255, 255, 255), 5, 5);
  RECT r = {1, 1, 4, 4};
  CHECK(FrameRect(c.dc, &r, red));
  CHECK_EQ(GetPixel(c.dc, 1, 1), RGB(255, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 3, 2), RGB(255, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 2, 2), RGB(255, 255, 255));
  CHECK_EQ(GetPixel(c.dc, 4, 4), RGB(255, 255, 255));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));
  DeleteObject(red);
}

// Text lands inside the box its extent gives, in the text colour.
CONF_TEST(GdiRaster, TextInsideItsExtent) {
  Canvas c(60, 40);
  c.Fill(RGB(255, 255, 255), 60, 40);
  SetTextColor(c.dc, RGB(0, 0, 0));
  SetBkMode(c.dc, TRANSPARENT);
  SIZE size = {};
  CHECK(GetTextExtentPoint32W(c.dc, TEXT("HI"), 2, &size));
  CHECK(size.cx > 0 && size.cy > 0);
  CHECK(TextOutW(c.dc, 5, 4, TEXT("HI"), 2));
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      if (GetPixel(c.dc, x, y) != RGB(0, 0, 0)) continue;
      const bool in = x >= 5 && x < 5 + size.cx && y >= 4 && y < 4 + size.cy;
      (in ? inside : outside)++;
    }
  CHECK(inside > 0);
  CHECK_EQ(outside, 0);
}

// StretchBlt doubles each pixel; a negative source width mirrors.
CONF_TEST(GdiRaster, Stretching) {
  Canvas src(2, 1), dst(4, 2);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  CHECK(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
  const COLORREF expected[4] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)};
  for (int x = 0; x < 4; ++x) {
    CHECK_EQ(GetPixel(dst.dc, x, 0), expected[x]);
    CHECK_EQ(GetPixel(dst.dc, x, 1), expected[x]);
  }
  // A negative width counts back from the pixel at xDest, inclusive.
  CHECK(StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
  CHECK_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 255));
  CHECK_EQ(GetPixel(dst.dc, 3, 0), RGB(255, 0, 0));
}

// A blit into a right-to-left memory DC mirrors the picture.
CONF_TEST(GdiRaster, RightToLeftBlits) {
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  Canvas src(4, 1), dst(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, 0, colours[x]);
  CHECK_EQ(SetLayout(dst.dc, LAYOUT_RTL), 0u);
  CHECK_EQ(GetLayout(dst.dc), static_cast<DWORD>(LAYOUT_RTL));
  CHECK(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY));
  CHECK_EQ(SetLayout(dst.dc, 0), static_cast<DWORD>(LAYOUT_RTL));
  for (int x = 0; x < 4; ++x) CHECK_EQ(GetPixel(dst.dc, x, 0), colours[3 - x]);
  // Part of the width: logical 0..1 is the rightmost device pixel.
  SetLayout(dst.dc, LAYOUT_RTL);
  CHECK(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
  SetLayout(dst.dc, 0);
  CHECK_EQ(GetPixel(dst.dc, 3, 0), colours[0]);
}

// An icon's AND mask keeps the background where it is set; the colour
// bitmap is XORed on; DI_MASK or DI_IMAGE alone copies that part.
CONF_TEST(GdiRaster, IconMasks) {
  const int w = 16, h = 16;
  WORD andBits[h] = {};
  DWORD xorBits[w * h] = {};
  for (int y = 0; y < h; ++y) {
    andBits[y] = 0x00FF;  // bytes: 0xFF 0x00 -> the left half transparent
    for (int x = 0; x < w; ++x) xorBits[y * w + x] = x < 8 ? 0 : 0x00FF0000;  // red on the right
  }
  HICON icon = CreateIcon(nullptr, w, h, 1, 32, reinterpret_cast<const BYTE*>(andBits), reinterpret_cast<const BYTE*>(xorBits));
  CHECK(icon != nullptr);
  if (!icon) return;
  const COLORREF blue = RGB(0, 0, 255);
  Canvas c(w, h);
  struct Case {
    UINT flags;
    COLORREF left, right;
  } cases[] = {
      {DI_NORMAL, blue, RGB(255, 0, 0)},
      {DI_MASK, RGB(255, 255, 255), RGB(0, 0, 0)},  // alone, each part is copied
      {DI_IMAGE, RGB(0, 0, 0), RGB(255, 0, 0)},
  };
  for (const Case& k : cases) {
    c.Fill(blue, w, h);
    CHECK(DrawIconEx(c.dc, 0, 0, icon, w, h, 0, nullptr, k.flags));
    CHECK_EQ(GetPixel(c.dc, 2, 5), k.left);
    CHECK_EQ(GetPixel(c.dc, 12, 5), k.right);
  }
  CHECK(DestroyIcon(icon));
}

// A bitmap is selected into one memory DC at a time; the first selection
// answers the DC's 1 x 1 monochrome default bitmap; DeleteObject of a
// selected bitmap leaves it alive until its DC lets go of it.
CONF_TEST(GdiRaster, SelectedBitmapRules) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
  HGDIOBJ initial = SelectObject(first, bitmap);
  CHECK(initial != nullptr && initial != bitmap);
  CHECK_EQ(GetObjectType(initial), static_cast<DWORD>(OBJ_BITMAP));
  BITMAP info = {};
  CHECK_EQ(GetObjectW(initial, sizeof info, &info), static_cast<int>(sizeof info));
  CHECK_EQ(info.bmWidth, 1);
  CHECK_EQ(info.bmHeight, 1);
  CHECK_EQ(info.bmBitsPixel, 1);
  CHECK(GetCurrentObject(first, OBJ_BITMAP) == bitmap);
  CHECK(GetCurrentObject(second, OBJ_BITMAP) == initial);

  CHECK(SelectObject(second, bitmap) == nullptr);
  CHECK(GetCurrentObject(second, OBJ_BITMAP) == initial);

  CHECK(DeleteObject(bitmap));
  CHECK_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  CHECK(SelectObject(first, initial) == bitmap);
  CHECK_EQ(GetObjectType(bitmap), 0u);
  CHECK(DeleteObject(initial));  // the default bitmap stays
  CHECK_EQ(GetObjectType(initial), static_cast<DWORD>(OBJ_BITMAP));
  DeleteDC(first);
  DeleteDC(second);
}
