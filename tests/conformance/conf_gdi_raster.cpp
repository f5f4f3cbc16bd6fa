// Raster drawing on memory DCs: raster operations on pixel values, the
// magenta-keyed mask sequence, monochrome conversions in blits, brushes
// (solid, pattern, system colour), rectangles, frames, text, stretching,
// right-to-left layout, icon masks, and the rules of bitmaps selected into
// memory DCs.
#include "check.h"

namespace conf_gdi_raster {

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

// A 16 x 16 icon whose left half is transparent (AND mask set, colour
// black) and whose right half is red.
HICON HalfRedIcon() {
  const int w = 16, h = 16;
  WORD andBits[h] = {};
  DWORD xorBits[w * h] = {};
  for (int y = 0; y < h; ++y) {
    andBits[y] = 0x00FF;  // bytes 0xFF 0x00: the left half
    for (int x = 8; x < w; ++x) xorBits[y * w + x] = 0x00FF0000;
  }
  return CreateIcon(nullptr, w, h, 1, 32, reinterpret_cast<const BYTE*>(andBits), reinterpret_cast<const BYTE*>(xorBits));
}

bool ScreenIsTrueColour() {
  HDC screen = GetDC(nullptr);
  const int bpp = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bpp == 32;
}

// Arial of 24 pixels, a size every smoothing of Windows smooths.
HFONT Arial24(BYTE quality) {
  LOGFONTW lf = {};
  lf.lfHeight = -24;
  lf.lfQuality = quality;
  lstrcpyW(lf.lfFaceName, TEXT("Arial"));
  return CreateFontIndirectW(&lf);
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
  // A null brush does not stop a ROP that reads no pattern.
  HGDIOBJ oldBrush = SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
  SetPixel(src.dc, 0, 0, RGB(7, 8, 9));
  CHECK(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
  CHECK_EQ(GetPixel(dst.dc, 0, 0), RGB(7, 8, 9));
  SelectObject(dst.dc, oldBrush);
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
  // A 1-bit DIB pattern keeps its own colours.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    DWORD rows[8];
  } dib = {{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {0, 255, 0, 0}}, {}};
  for (DWORD& row : dib.rows) row = 0x80;  // the first pixel of each row 1 (green), the rest 0 (red)
  HBRUSH dibBrush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
  CHECK(dibBrush != nullptr);
  CHECK(FillRect(c.dc, &r, dibBrush));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(0, 255, 0));
  CHECK_EQ(GetPixel(c.dc, 1, 0), RGB(255, 0, 0));
  DeleteObject(dibBrush);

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

// Rectangle with and without a pen. FrameRect: one pixel of the brush
// inside the rectangle.
CONF_TEST(GdiRaster, RectanglesAndFrames) {
  Canvas c(5, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), redColour = RGB(255, 0, 0);
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    int pen;
    Pixel pixels[5];
  } cases[] = {
      // The outline on the edge pixels, the brush inside; the right and bottom edges outside.
      {BLACK_PEN, {{0, 0, black}, {3, 3, black}, {1, 2, redColour}, {4, 4, white}, {2, 1, redColour}}},
      // Without a pen the brush leaves the right column and the bottom row.
      {NULL_PEN, {{0, 0, redColour}, {2, 2, redColour}, {3, 2, white}, {2, 3, white}, {4, 4, white}}},
  };
  for (const Case& k : cases) {
    c.Fill(white, 5, 5);
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(k.pen));
    CHECK(Rectangle(c.dc, 0, 0, 4, 4));
    for (const Pixel& p : k.pixels) CHECK_EQ(GetPixel(c.dc, p.x, p.y), p.colour);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
  }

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

// Text is smoothed where font smoothing applies (it is on, as Windows
// installs it): its edges are grey levels between the text's colour and the
// background. A font of NONANTIALIASED_QUALITY, and any text on a bitmap of
// 256 colours or fewer, is one-bit: every pixel the text's colour or the
// background's.
CONF_TEST(GdiRaster, TextIsSmoothedWhereFontSmoothingApplies) {
  const int w = 160, h = 40;
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } greys = {};
  greys.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) greys.colors[i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
  void* bits = nullptr;
  HBITMAP targets[3] = {nullptr, CreateBitmap(w, h, 1, 1, nullptr),
                        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&greys), DIB_RGB_COLORS, &bits,
                                         nullptr, 0)};
  HDC screen = GetDC(nullptr);
  targets[0] = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const BYTE qualities[] = {DEFAULT_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY, NONANTIALIASED_QUALITY};
  for (HBITMAP target : targets) {
    CHECK(target != nullptr);
    BITMAP info = {};
    GetObjectW(target, sizeof info, &info);
    HGDIOBJ oldBitmap = SelectObject(dc, target);
    for (BYTE quality : qualities) {
      HFONT font = Arial24(quality);
      HGDIOBJ oldFont = SelectObject(dc, font);
      RECT all = {0, 0, w, h};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
      CHECK(TextOutW(dc, 4, 4, TEXT("Standard"), 8));
      int ink = 0, between = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const COLORREF c = GetPixel(dc, x, y);
          ink += c == RGB(0, 0, 0);
          between += c != RGB(0, 0, 0) && c != RGB(255, 255, 255);
        }
      const bool smoothed = quality != NONANTIALIASED_QUALITY && info.bmBitsPixel > 8;
      if ((between > 0) != smoothed)
        printf("  %d-bit bitmap, quality %d: %d pixels between text and background\n", info.bmBitsPixel, quality,
               between);
      CHECK(ink > 0);
      CHECK_EQ(between > 0, smoothed);
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
    SelectObject(dc, oldBitmap);
  }

  // The grey levels are the text's colour blended into each pixel under it:
  // black text over green keeps red and blue at 0, over blue red and green.
  HGDIOBJ oldBitmap = SelectObject(dc, targets[0]);
  BITMAP info = {};
  GetObjectW(targets[0], sizeof info, &info);
  if (info.bmBitsPixel == 32) {
    HFONT font = Arial24(ANTIALIASED_QUALITY);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0)), blue = CreateSolidBrush(RGB(0, 0, 200));
    RECT left = {0, 0, w / 2, h}, right = {w / 2, 0, w, h};
    FillRect(dc, &left, green);
    FillRect(dc, &right, blue);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    CHECK(TextOutW(dc, 4, 4, TEXT("WWWWWWWW"), 8));
    int blended[2] = {0, 0}, strays = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        const bool onGreen = x < w / 2;
        const int level = onGreen ? GetGValue(c) : GetBValue(c);
        const int others = GetRValue(c) + (onGreen ? GetBValue(c) : GetGValue(c));
        strays += others != 0 || level > 200;
        blended[onGreen ? 0 : 1] += level > 0 && level < 200;
      }
    CHECK_EQ(strays, 0);
    CHECK(blended[0] > 0);
    CHECK(blended[1] > 0);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteObject(green);
    DeleteObject(blue);
  }
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  for (HBITMAP target : targets) DeleteObject(target);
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
  // A source or a destination without width or height draws nothing.
  CHECK(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 0, 1, SRCCOPY));
  StretchBlt(dst.dc, 0, 0, 4, 0, src.dc, 1, 0, 1, 1, SRCCOPY);
  StretchBlt(dst.dc, 0, 0, 0, 2, src.dc, 1, 0, 1, 1, SRCCOPY);
  CHECK_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 255));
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
  HICON icon = HalfRedIcon();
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

// Pens, brushes and fonts deleted while selected stay alive until the DC
// lets go of them, as bitmaps do.
CONF_TEST(GdiRaster, SelectedDrawingObjectsOutliveDeleteObject) {
  LOGFONTW lf = {};
  lf.lfHeight = -12;
  HGDIOBJ objects[3] = {CreatePen(PS_SOLID, 1, RGB(1, 2, 3)), CreateSolidBrush(RGB(4, 5, 6)), CreateFontIndirectW(&lf)};
  const DWORD types[3] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT};
  for (int i = 0; i < 3; ++i) {
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HGDIOBJ old1 = SelectObject(first, objects[i]);
    HGDIOBJ old2 = SelectObject(second, objects[i]);  // drawing objects go into several DCs at once
    CHECK(old1 != nullptr && old2 != nullptr);
    CHECK(DeleteObject(objects[i]));
    CHECK_EQ(GetObjectType(objects[i]), types[i]);
    // Until then it is an object like any other: deleted again, selected again.
    CHECK(DeleteObject(objects[i]));
    HDC third = CreateCompatibleDC(nullptr);
    CHECK(SelectObject(third, objects[i]) != nullptr);
    DeleteDC(third);
    SelectObject(first, old1);
    CHECK_EQ(GetObjectType(objects[i]), types[i]);  // still in the second DC
    DeleteDC(second);
    CHECK_EQ(GetObjectType(objects[i]), 0u);
    DeleteDC(first);
  }
  // A state the DC saved does not keep one alive.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  const int level = SaveDC(dc);
  SelectObject(dc, old);
  CHECK(DeleteObject(pen));
  CHECK_EQ(GetObjectType(pen), 0u);
  CHECK(RestoreDC(dc, level));
  SelectObject(dc, old);
  DeleteDC(dc);
}

// With a flicker-free brush DrawIconEx fills the icon's whole rectangle with
// it first: the icon's transparent half shows the brush, not the DC.
CONF_TEST(GdiRaster, AFlickerFreeBrushUnderAnIcon) {
  HICON icon = HalfRedIcon();
  Canvas c(20, 20);
  c.Fill(RGB(0, 0, 255), 20, 20);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  CHECK(DrawIconEx(c.dc, 2, 2, icon, 16, 16, 0, green, DI_NORMAL));
  CHECK_EQ(GetPixel(c.dc, 4, 5), RGB(0, 255, 0));
  CHECK_EQ(GetPixel(c.dc, 14, 5), RGB(255, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 1, 1), RGB(0, 0, 255));
  CHECK_EQ(GetPixel(c.dc, 19, 19), RGB(0, 0, 255));
  DeleteObject(green);
  DestroyIcon(icon);
}

// Arc, Chord and Pie draw on a memory DC: the quarter of the ellipse from
// the radial through the right edge's middle, counter-clockwise, to the one
// through the top's middle. An arc is stroked only; a chord fills the part
// between its line and the arc, a pie the whole quarter.
CONF_TEST(GdiRaster, ArcsChordsAndPiesOnAMemoryDc) {
  const int w = 60, h = 40;
  Canvas c(w, h);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(c.dc, red), oldPen = SelectObject(c.dc, black);
  const COLORREF white = RGB(255, 255, 255), ink = RGB(255, 0, 0);
  struct Case {
    int kind;  // 0 Arc, 1 Chord, 2 Pie
    COLORREF segment, quarter;  // (50, 9) between the chord and the arc; (35, 15) below the chord
  } cases[] = {{0, white, white}, {1, ink, white}, {2, ink, ink}};
  for (const Case& k : cases) {
    c.Fill(white, w, h);
    const BOOL ok = k.kind == 0   ? Arc(c.dc, 0, 0, w, h, w, h / 2, w / 2, 0)
                    : k.kind == 1 ? Chord(c.dc, 0, 0, w, h, w, h / 2, w / 2, 0)
                                  : Pie(c.dc, 0, 0, w, h, w, h / 2, w / 2, 0);
    CHECK(ok);
    CHECK_EQ(GetPixel(c.dc, 50, 9), k.segment);
    CHECK_EQ(GetPixel(c.dc, 35, 15), k.quarter);
    CHECK_EQ(GetPixel(c.dc, 15, 30), white);  // the quarter opposite
    CHECK_EQ(GetPixel(c.dc, 1, 1), white);    // outside the ellipse
    bool stroked = false;  // the arc passes near (50, 6)
    for (int y = 4; y <= 8; ++y)
      for (int x = 48; x <= 52; ++x) stroked = stroked || GetPixel(c.dc, x, y) == RGB(0, 0, 0);
    CHECK(stroked);
  }
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, oldPen);
  DeleteObject(red);
  DeleteObject(black);
}

// Ellipse and Polygon draw into a memory DC's pixels: the brush inside, the
// pen on the outline; a wide pen strokes an arc as wide as it is.
CONF_TEST(GdiRaster, EllipsesPolygonsAndWidePens) {
  const int w = 60, h = 40;
  Canvas c(w, h);
  const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), black = RGB(0, 0, 0);
  HBRUSH fill = CreateSolidBrush(red);
  HPEN thin = CreatePen(PS_SOLID, 1, black);
  HGDIOBJ oldBrush = SelectObject(c.dc, fill), oldPen = SelectObject(c.dc, thin);
  c.Fill(white, w, h);
  CHECK(Ellipse(c.dc, 0, 0, w, h));
  CHECK_EQ(GetPixel(c.dc, 30, 20), red);
  CHECK_EQ(GetPixel(c.dc, 1, 1), white);
  CHECK_EQ(GetPixel(c.dc, 58, 38), white);
  CHECK_EQ(GetPixel(c.dc, 30, 0), black);
  CHECK_EQ(GetPixel(c.dc, 0, 20), black);
  CHECK(Ellipse(c.dc, 10, 10, 10, 30));  // an empty box draws nothing
  CHECK_EQ(GetPixel(c.dc, 10, 20), red);

  c.Fill(white, w, h);
  const POINT triangle[3] = {{5, 5}, {55, 5}, {5, 35}};
  CHECK(Polygon(c.dc, triangle, 3));
  CHECK_EQ(GetPixel(c.dc, 15, 12), red);
  CHECK_EQ(GetPixel(c.dc, 50, 30), white);
  CHECK_EQ(GetPixel(c.dc, 30, 5), black);
  CHECK_EQ(GetPixel(c.dc, 5, 20), black);
  SetLastError(0);
  CHECK(!Polygon(c.dc, triangle, 1));

  c.Fill(white, w, h);
  HPEN wide = CreatePen(PS_SOLID, 5, black);
  SelectObject(c.dc, wide);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  CHECK(Arc(c.dc, 5, 5, 55, 35, 55, 20, 55, 20));  // the whole ellipse
  // the top of the outline runs through (30, 5): the pen covers two pixels
  // either side of it
  CHECK_EQ(GetPixel(c.dc, 30, 3), black);
  CHECK_EQ(GetPixel(c.dc, 30, 7), black);
  CHECK_EQ(GetPixel(c.dc, 30, 10), white);
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, oldPen);
  DeleteObject(fill);
  DeleteObject(thin);
  DeleteObject(wide);
}

// An icon drawn on a right-to-left DC is mirrored like a blit unless
// DI_NOMIRROR asks for it as it is.
CONF_TEST(GdiRaster, IconsOnARightToLeftDc) {
  const int w = 16, h = 16;
  HICON icon = HalfRedIcon();
  Canvas c(w, h);
  struct Case {
    UINT flags;
    COLORREF left, right;  // device pixels 2 and 12 after drawing
  } cases[] = {{DI_NORMAL, RGB(255, 0, 0), RGB(0, 0, 255)}, {DI_NORMAL | DI_NOMIRROR, RGB(0, 0, 255), RGB(255, 0, 0)}};
  for (const Case& k : cases) {
    c.Fill(RGB(0, 0, 255), w, h);
    SetLayout(c.dc, LAYOUT_RTL);
    CHECK(DrawIconEx(c.dc, 0, 0, icon, w, h, 0, nullptr, k.flags));
    SetLayout(c.dc, 0);
    const char* id = (k.flags & DI_NOMIRROR) ? "gdi.draw_icon_nomirror" : nullptr;
    CHECK_EQ_AS(id, GetPixel(c.dc, 2, 5), k.left);
    CHECK_EQ_AS(id, GetPixel(c.dc, 12, 5), k.right);
  }
  DestroyIcon(icon);
}

// What lies outside a DC's surface or its clip is neither read nor drawn;
// the pixel answers and refusals of the drawing calls.
CONF_TEST(GdiRaster, EdgesClipsAndAnswers) {
  Canvas c(4, 4);
  c.Fill(RGB(255, 255, 255), 4, 4);
  CHECK_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
  CHECK_EQ(GetPixel(c.dc, 0, -1), CLR_INVALID);
  CHECK_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
  CHECK_EQ(SetPixel(c.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  CHECK_EQ_AS("gdi.pixel_outside_clip", SetPixel(c.dc, 9, 9, RGB(1, 2, 3)), CLR_INVALID);
  HRGN clip = CreateRectRgn(1, 0, 3, 4);
  SelectClipRgn(c.dc, clip);
  DeleteObject(clip);
  CHECK(PatBlt(c.dc, 0, 0, 4, 4, BLACKNESS));
  CHECK_EQ_AS("gdi.pixel_outside_clip", GetPixel(c.dc, 0, 0), CLR_INVALID);  // outside the clip
  SelectClipRgn(c.dc, nullptr);
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));
  CHECK_EQ(GetPixel(c.dc, 1, 0), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 2, 3), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 3, 0), RGB(255, 255, 255));
  // The mapping mode's origin moves what is drawn.
  c.Fill(RGB(255, 255, 255), 4, 4);
  SetViewportOrgEx(c.dc, 2, 1, nullptr);
  CHECK(PatBlt(c.dc, 0, 0, 1, 1, BLACKNESS));
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  CHECK_EQ(GetPixel(c.dc, 2, 1), RGB(0, 0, 0));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));

  CHECK_EQ(SetStretchBltMode(c.dc, COLORONCOLOR), BLACKONWHITE);
  CHECK_EQ(SetStretchBltMode(c.dc, BLACKONWHITE), COLORONCOLOR);
  CHECK_EQ(SetStretchBltMode(c.dc, COLORONCOLOR), BLACKONWHITE);
  CHECK_EQ(GetStretchBltMode(c.dc), COLORONCOLOR);
  CHECK_EQ(SetStretchBltMode(c.dc, 0), 0);
  CHECK_EQ(GetStretchBltMode(c.dc), COLORONCOLOR);
  SetLastError(0);
  CHECK(!BitBlt(c.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(0x1234), 0, 0, SRCCOPY));
  SetLastError(0);
  CHECK_EQ(GetLayout(reinterpret_cast<HDC>(0x1234)), GDI_ERROR);
  CHECK_LASTERROR(ERROR_INVALID_HANDLE);
  CHECK(GetSysColorBrush(COLOR_BTNFACE) == GetSysColorBrush(COLOR_BTNFACE));
}

// Hatched brushes draw their lines in the brush colour over the background
// colour; a focus rectangle inverts every other pixel of its edge, and a
// second one takes it away.
CONF_TEST(GdiRaster, Hatches) {
  Canvas c(8, 8);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetBkMode(c.dc, OPAQUE);
  RECT all = {0, 0, 8, 8};
  // Where each style's lines run in the 8 x 8 cell: row 3, column 4, the diagonals.
  struct Case {
    int style;
    bool (*ink)(int x, int y);
  } cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 3; }},
      {HS_VERTICAL, [](int x, int) { return x == 4; }},
      {HS_FDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_BDIAGONAL, [](int x, int y) { return x == 7 - y; }},
      {HS_CROSS, [](int x, int y) { return x == 4 || y == 3; }},
      {HS_DIAGCROSS, [](int x, int y) { return x == y || x == 7 - y; }},
  };
  for (const Case& k : cases) {
    HBRUSH hatch = CreateHatchBrush(k.style, RGB(255, 0, 0));
    CHECK(FillRect(c.dc, &all, hatch));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) CHECK_EQ(GetPixel(c.dc, x, y), k.ink(x, y) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    DeleteObject(hatch);
  }

  c.Fill(RGB(255, 255, 255), 8, 8);
  RECT focus = {1, 1, 7, 6};
  CHECK(DrawFocusRect(c.dc, &focus));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool edge = ((x == 1 || x == 6) && y >= 1 && y <= 5) || ((y == 1 || y == 5) && x >= 1 && x <= 6);
      const bool inverted = edge && (x + y) % 2 == 1;
      CHECK_EQ(GetPixel(c.dc, x, y), inverted ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
  CHECK(DrawFocusRect(c.dc, &focus));
  // Rectangles without width or height frame nothing.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT flat[2] = {{0, 2, 8, 2}, {2, 0, 2, 8}};
  for (const RECT& f : flat) {
    FrameRect(c.dc, &f, black);
    DrawFocusRect(c.dc, &f);
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) CHECK_EQ(GetPixel(c.dc, x, y), RGB(255, 255, 255));
}

// Text alignment places the string's box; an opaque background fills it in
// the background colour; ETO_OPAQUE fills its rectangle, ETO_CLIPPED keeps
// the text inside it.
CONF_TEST(GdiRaster, TextAlignmentAndBackgrounds) {
  Canvas c(80, 40);
  SIZE size = {};
  CHECK(GetTextExtentPoint32W(c.dc, TEXT("W"), 1, &size));
  struct Case {
    UINT align;
    int left, top;  // where the box should start, for a reference point at (40, 20)
  } cases[] = {{TA_LEFT | TA_TOP, 40, 20},
               {TA_RIGHT | TA_TOP, 40 - size.cx, 20},
               {TA_CENTER | TA_BOTTOM, 40 - size.cx / 2, 20 - size.cy}};
  for (const Case& k : cases) {
    c.Fill(RGB(255, 255, 255), 80, 40);
    SetTextAlign(c.dc, k.align);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 255, 0));
    CHECK(TextOutW(c.dc, 40, 20, TEXT("W"), 1));
    // The background box covers exactly the extent at its place.
    CHECK_EQ(GetPixel(c.dc, k.left, k.top), RGB(0, 255, 0));
    CHECK_EQ(GetPixel(c.dc, k.left + size.cx - 1, k.top + size.cy - 1) == RGB(255, 255, 255), false);
    CHECK_EQ(GetPixel(c.dc, k.left - 1, k.top), RGB(255, 255, 255));
    CHECK_EQ(GetPixel(c.dc, k.left, k.top - 1), RGB(255, 255, 255));
    CHECK_EQ(GetPixel(c.dc, k.left + size.cx, k.top), RGB(255, 255, 255));
  }
  // TA_UPDATECP: the text starts at the current position and moves it on by its width.
  SetTextAlign(c.dc, TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(c.dc, 7, 3, nullptr);
  CHECK(TextOutW(c.dc, 0, 0, TEXT("WW"), 2));
  POINT at = {};
  MoveToEx(c.dc, 0, 0, &at);
  SIZE two = {};
  GetTextExtentPoint32W(c.dc, TEXT("WW"), 2, &two);
  CHECK_EQ(at.x, 7 + two.cx);
  CHECK_EQ(at.y, 3);
  SetTextAlign(c.dc, TA_LEFT | TA_TOP);
  c.Fill(RGB(255, 255, 255), 80, 40);
  SetBkMode(c.dc, TRANSPARENT);
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT box = {0, 0, 3, 3};
  CHECK(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, TEXT("WWW"), 3, nullptr));
  CHECK(ExtTextOutW(c.dc, 10, 10, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  CHECK_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 255));
  CHECK_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 255));
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 3; x < 80; ++x) inked += GetPixel(c.dc, x, y) != RGB(255, 255, 255);
  CHECK_EQ(inked, 0);  // clipped to the rectangle
}

// RestoreDC selects the saved bitmap again: the one selected since is let
// go of (another DC may take it), the restored one is held.
CONF_TEST(GdiRaster, RestoreDcReselectsTheBitmap) {
  HBITMAP a = CreateBitmap(2, 2, 1, 1, nullptr), b = CreateBitmap(2, 2, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr), other = CreateCompatibleDC(nullptr);
  HGDIOBJ initial = SelectObject(dc, a);
  const int level = SaveDC(dc);
  CHECK(SelectObject(dc, b) == a);
  CHECK(RestoreDC(dc, level));
  CHECK(GetCurrentObject(dc, OBJ_BITMAP) == a);
  CHECK(SelectObject(other, a) == nullptr);
  HGDIOBJ otherInitial = SelectObject(other, b);
  CHECK(otherInitial != nullptr);
  SelectObject(other, otherInitial);
  SelectObject(dc, initial);
  DeleteDC(other);
  DeleteDC(dc);
  CHECK(DeleteObject(a));
  CHECK(DeleteObject(b));
  CHECK_EQ(GetObjectType(a), 0u);
  CHECK_EQ(GetObjectType(b), 0u);
}

}  // namespace conf_gdi_raster
