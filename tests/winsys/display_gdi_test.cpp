// The display side of the GDI client: DrawTextW's measuring, the screen's
// settings behind device caps and metrics, device-dependent bitmaps from DIBs,
// palettes and icons.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsys/sim.h>

#include "common/dib_canvas.h"

#include <cstring>
#include <vector>

namespace sim = winsys::sim;

namespace {

struct ScreenDc {
  HDC dc = GetDC(nullptr);
  ~ScreenDc() { ReleaseDC(nullptr, dc); }
};

RECT Calc(HDC dc, const WCHAR* text, UINT format, int width = 1000) {
  RECT r = {10, 20, 10 + width, 20};
  DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
  return r;
}

TEST(DisplayText, CalcRectMeasuresLinesAndPrefixes) {
  ScreenDc s;
  const RECT a = Calc(s.dc, TEXT("a"), DT_SINGLELINE);
  const int aw = a.right - a.left, line = a.bottom - a.top;
  ASSERT_GT(aw, 0);
  ASSERT_GT(line, 0);
  EXPECT_EQ(a.left, 10);
  EXPECT_EQ(a.top, 20);
  const RECT aaa = Calc(s.dc, TEXT("aaa"), DT_SINGLELINE);
  EXPECT_EQ(aaa.right - aaa.left, 3 * aw);
  struct Case {
    const WCHAR* text;
    UINT format;
    int widthInA;  // the width of the widest line, in widths of "a"
    int lines;
  } cases[] = {
      {TEXT("&a&a"), DT_SINGLELINE, 2, 1},      // prefixes show no character
      {TEXT("a&&"), DT_SINGLELINE, -1, 1},      // "&&" shows one "&": checked against "a&" below
      {TEXT("aa\r\na"), 0, 2, 2},               // CR LF breaks a line
      {TEXT("a\naaa\ra"), 0, 3, 3},             // so do LF and CR alone
      {TEXT("aa\r\naaa"), DT_SINGLELINE, -1, 1},  // not on a single line
      {TEXT("aaa\n"), 0, 3, 1},                 // a final break opens no line
  };
  for (const auto& c : cases) {
    const RECT r = Calc(s.dc, c.text, c.format);
    EXPECT_EQ(r.bottom - r.top, c.lines * line) << static_cast<const void*>(c.text);
    if (c.widthInA >= 0) {
      EXPECT_EQ(r.right - r.left, c.widthInA * aw);
    }
  }
  const RECT amp = Calc(s.dc, TEXT("a&&"), DT_SINGLELINE), amp2 = Calc(s.dc, TEXT("a&"), DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(amp.right, amp2.right);
  const RECT raw = Calc(s.dc, TEXT("&a&a"), DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(raw.right - raw.left, 2 * aw);
}

TEST(DisplayText, WordBreakUsesTheRectangleWidth) {
  ScreenDc s;
  const int aw = Calc(s.dc, TEXT("aaaa"), DT_SINGLELINE).right - 10;
  const int line = Calc(s.dc, TEXT("a"), DT_SINGLELINE).bottom - 20;
  // Two words fit one line only when the width holds both and the space.
  const int space = Calc(s.dc, TEXT("aaaa "), DT_SINGLELINE).right - 10 - aw;
  ASSERT_GT(space, 0);
  RECT r = Calc(s.dc, TEXT("aaaa aaaa"), DT_WORDBREAK, aw + aw / 2);
  EXPECT_EQ(r.bottom - r.top, 2 * line);
  EXPECT_EQ(r.right - r.left, aw + space);  // the widest line, with the space it broke at
  r = Calc(s.dc, TEXT("aaaa aaaa"), DT_WORDBREAK, 3 * aw);
  EXPECT_EQ(r.bottom - r.top, line);
  // A word wider than the rectangle widens it.
  r = Calc(s.dc, TEXT("aaaa aaaaaaaa a"), DT_WORDBREAK, aw + 1);
  EXPECT_EQ(r.right - r.left, 2 * aw + space);
  EXPECT_EQ(r.bottom - r.top, 3 * line);
  // Without DT_WORDBREAK nothing wraps.
  r = Calc(s.dc, TEXT("aaaa aaaa"), 0, aw);
  EXPECT_EQ(r.bottom - r.top, line);
}

TEST(DisplayText, AnswersAndRefusals) {
  ScreenDc s;
  RECT r = {0, 0, 100, 100};
  const int line = DrawTextW(s.dc, TEXT("x"), -1, &r, DT_SINGLELINE);
  EXPECT_GT(line, 0);
  EXPECT_EQ(r.right, 100);  // drawing leaves the rectangle alone
  EXPECT_EQ(DrawTextW(s.dc, TEXT("x"), -1, &r, DT_SINGLELINE | DT_VCENTER), (100 - line) / 2 + line);
  EXPECT_EQ(DrawTextW(s.dc, TEXT("x"), -1, &r, DT_SINGLELINE | DT_BOTTOM), 100);
  EXPECT_EQ(DrawTextW(s.dc, TEXT("xy"), 1, &r, DT_CALCRECT | DT_SINGLELINE), line);
  const int oneChar = r.right;
  r = {0, 0, 100, 100};
  DrawTextW(s.dc, TEXT("xy"), 2, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(r.right, oneChar);
  SetLastError(0);
  EXPECT_EQ(DrawTextW(reinterpret_cast<HDC>(0x1234), TEXT("x"), -1, &r, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DrawTextW(s.dc, TEXT("x"), -1, nullptr, 0), 0);
#if !defined(__i386__)
  // Real metrics: a narrow letter is narrower than a wide one.
  EXPECT_LT(Calc(s.dc, TEXT("iiii"), DT_SINGLELINE).right, Calc(s.dc, TEXT("WWWW"), DT_SINGLELINE).right);
#endif
}

// DrawTextW on a memory DC: DT_END_ELLIPSIS cuts a line only when it does not
// fit, keeps as many characters as fit before "...", never keeps half of a
// surrogate pair, and a rectangle narrower than "..." shows what of it fits.
// Each case is compared by its pixels with the plain text it should show.
struct TextCanvas : DibCanvas {
  static constexpr int kWidth = 200, kHeight = 30;
  HGDIOBJ oldFont = nullptr;
  HFONT font = nullptr;
  TextCanvas() : DibCanvas(kWidth, kHeight) {
    LOGFONTW lf{};
    lf.lfHeight = -14;
    lstrcpyW(lf.lfFaceName, TEXT("DejaVu Sans"));
    font = CreateFontIndirectW(&lf);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  int Width(const WCHAR* text) {
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.right;
  }
  // The pixels of the text drawn in {5, 2, 5 + width, 28}.
  std::vector<DWORD> Draw(const WCHAR* text, int width, UINT format) {
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    RECT r = {5, 2, 5 + width, 28};
    DrawTextW(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
    return std::vector<DWORD>(bits, bits + kWidth * kHeight);
  }
};

#if !defined(__i386__)  // the i386 tree draws no glyphs (no FreeType there)
TEST(DisplayText, AnEllipsisCutsOnlyWhatDoesNotFit) {
  TextCanvas c;
  ASSERT_NE(c.bits, nullptr);
  const WCHAR* text = TEXT("abcdefgh");
  const int whole = c.Width(text);
  const std::vector<DWORD> plain = c.Draw(text, whole, 0);
  EXPECT_NE(plain, c.Draw(TEXT(""), whole, 0)) << "the text has pixels";
  EXPECT_EQ(c.Draw(text, whole, DT_END_ELLIPSIS), plain) << "a line that fits exactly stays whole";
  const int cut = c.Width(TEXT("abc..."));
  EXPECT_EQ(c.Draw(text, cut, DT_END_ELLIPSIS), c.Draw(TEXT("abc..."), cut, 0));
  EXPECT_EQ(c.Draw(text, cut + 1, DT_END_ELLIPSIS), c.Draw(TEXT("abc..."), cut + 1, 0));
  EXPECT_EQ(c.Draw(text, 3, DT_END_ELLIPSIS), c.Draw(TEXT("..."), 3, 0)) << "narrower than the ellipsis";
  // A pair is dropped whole (the first and the last high surrogates).
  for (const WCHAR* pair : {TEXT("ab\xD800\xDC00" "cd"), TEXT("ab\xDBFF\xDFFF" "cd")}) {
    const WCHAR half[] = {'a', 'b', pair[2], '.', '.', '.', 0};
    const int width = c.Width(half);
    ASSERT_GT(width, c.Width(TEXT("ab...")));
    EXPECT_EQ(c.Draw(pair, width, DT_END_ELLIPSIS), c.Draw(TEXT("ab..."), width, 0)) << int(pair[2]);
  }
  // The DC's own text alignment neither moves the lines nor is lost.
  SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
  EXPECT_EQ(c.Draw(text, whole, 0), plain);
  EXPECT_EQ(GetTextAlign(c.dc), static_cast<UINT>(TA_RIGHT | TA_BOTTOM));
}
#endif

TEST(Display, SettingsReachCapsMetricsAndText) {
  ScreenDc s;
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  const RECT small = Calc(s.dc, TEXT("Word"), DT_SINGLELINE);
  ASSERT_TRUE(sim::SetDisplay({1920, 1080, 144, 8}));
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 144);
  EXPECT_EQ(GetDeviceCaps(s.dc, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(s.dc, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 48);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 24);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  const RECT large = Calc(s.dc, TEXT("Word"), DT_SINGLELINE);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
  EXPECT_GT(large.right - large.left, small.right - small.left);
  for (const sim::Display bad : {sim::Display{1024, 768, 96, 4}, sim::Display{1024, 768, 47, 32},
                                 sim::Display{1024, 768, 481, 32}, sim::Display{0, 768, 96, 32},
                                 sim::Display{1024, 16385, 96, 32}})
    EXPECT_FALSE(sim::SetDisplay(bad));
  for (const sim::Display edge : {sim::Display{1, 1, 48, 16}, sim::Display{16384, 16384, 480, 24}})
    EXPECT_TRUE(sim::SetDisplay(edge));
  ASSERT_TRUE(sim::SetDisplay({1920, 1080, 144, 8}));
  EXPECT_EQ(sim::GetDisplay().dpi, 144);
}

TEST(Display, SystemColours) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(31), 0u);
  EXPECT_EQ(GetSysColor(-1), 0u);
  sim::SetSysColor(COLOR_BTNFACE, RGB(1, 2, 3));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
}

TEST(Display, MulDivRoundsAndRefuses) {
  struct Case {
    int a, b, c, want;
  } cases[] = {{96, 144, 96, 144}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {-5, -1, -2, -3},
               {7, 1, 0, -1},     {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}, {0x7FFFFFFF, 2, 1, -1}, {1, 1, 3, 0}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
}

// A small DIB: a header, a colour table and rows.
struct Dib {
  std::vector<unsigned char> info;
  std::vector<unsigned char> bits;
  const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  const BITMAPINFOHEADER* header() const { return &bmi()->bmiHeader; }
};

Dib MakeDib(int width, int height, int bpp, std::vector<RGBQUAD> colors, std::vector<unsigned char> bits) {
  Dib d;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biClrUsed = static_cast<DWORD>(colors.size());
  d.info.resize(sizeof h + 4 * colors.size());
  std::memcpy(d.info.data(), &h, sizeof h);
  if (!colors.empty()) std::memcpy(d.info.data() + sizeof h, colors.data(), 4 * colors.size());
  d.bits = std::move(bits);
  return d;
}

std::vector<unsigned char> Bits(HBITMAP bm) {
  std::vector<unsigned char> out(static_cast<size_t>(GetBitmapBits(bm, 0, nullptr)));
  EXPECT_EQ(GetBitmapBits(bm, static_cast<LONG>(out.size()), out.data()), static_cast<LONG>(out.size()));
  return out;
}

TEST(DisplayBitmaps, DibsBecomeBitmapsOfTheDcsDepth) {
  ScreenDc s;
  // 2 x 2, 24 bits, bottom-up: the first row in memory is the bottom one.
  const Dib dib = MakeDib(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green (+ padding)
                                         255, 0, 0, 255, 255, 255, 0, 0});  // top: blue, white
  HBITMAP bm = CreateDIBitmap(s.dc, dib.header(), CBM_INIT, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(bm, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidthBytes, 8);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}));
  // A short buffer gets what fits.
  unsigned char four[4] = {};
  EXPECT_EQ(GetBitmapBits(bm, 4, four), 4);
  EXPECT_EQ(GetBitmapBits(bm, 0, four), 0);
  // SetDIBits of one scan line (line 1 of a bottom-up DIB is the top row).
  const Dib mono = MakeDib(2, 2, 1, {{0, 0, 0, 0}, {0, 255, 0, 0}}, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  EXPECT_EQ(SetDIBits(s.dc, bm, 1, 5, mono.bits.data() + 4, mono.bmi(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0}));
  EXPECT_EQ(SetDIBits(s.dc, bm, 2, 1, mono.bits.data(), mono.bmi(), DIB_RGB_COLORS), 0);  // past the last line
  EXPECT_EQ(SetDIBits(s.dc, bm, 3, 1, mono.bits.data(), mono.bmi(), DIB_RGB_COLORS), 0);
  DeleteObject(bm);

  // At 16 bits the rows are 5-5-5 words; a top-down 4-bit DIB reads its table.
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 16}));
  Dib four16 = MakeDib(3, -1, 4, {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}}, {0x12, 0x00, 0, 0});
  bm = CreateDIBitmap(s.dc, four16.header(), CBM_INIT, four16.bits.data(), four16.bmi(), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{0xFF, 0x7F, 0x00, 0x7C, 0x00, 0x00}));
  DeleteObject(bm);

  // A 5-5-5 DIB reads its own way.
  Dib dib16 = MakeDib(1, 1, 16, {}, {0x1F, 0x7C, 0, 0});  // 0x7C1F: red and blue
  bm = CreateDIBitmap(s.dc, dib16.header(), CBM_INIT, dib16.bits.data(), dib16.bmi(), DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{0x1F, 0x7C}));
  DeleteObject(bm);

  // A memory DC makes monochrome bitmaps until one of another depth is selected.
  HDC holder = CreateCompatibleDC(s.dc);
  HBITMAP deep = CreateCompatibleBitmap(s.dc, 4, 4);
  ASSERT_NE(SelectObject(holder, deep), nullptr);
  HBITMAP same = CreateCompatibleBitmap(holder, 2, 2);
  ASSERT_EQ(GetObjectW(same, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 16);
  DeleteObject(same);
  DeleteDC(holder);
  DeleteObject(deep);
  HDC mem = CreateCompatibleDC(s.dc);
  bm = CreateDIBitmap(mem, dib.header(), CBM_INIT, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{0x40, 0, 0, 0}));  // only the white pixel (top right) is set
  DeleteObject(bm);
  bm = CreateCompatibleBitmap(mem, 0, 5);  // an empty size gives 1 x 1 monochrome
  ASSERT_EQ(GetObjectW(bm, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth * 100 + info.bmHeight * 10 + info.bmBitsPixel, 111);
  DeleteObject(bm);
  DeleteDC(mem);
}

TEST(DisplayBitmaps, RefusesBadDibsAndHandles) {
  ScreenDc s;
  const Dib good = MakeDib(1, 1, 24, {}, {1, 2, 3, 0});
  struct Case {
    int width, height, bpp;
  } bad[] = {{1, 1, 3}, {1, 0, 24}, {0, 1, 24}, {-1, 1, 24}, {1, 1, 0}};
  HBITMAP bm = CreateCompatibleBitmap(s.dc, 1, 1);
  for (const auto& c : bad) {
    Dib d = MakeDib(c.width, c.height, c.bpp, {}, {1, 2, 3, 0});
    EXPECT_EQ(SetDIBits(s.dc, bm, 0, 1, d.bits.data(), d.bmi(), DIB_RGB_COLORS), 0) << c.width << c.height << c.bpp;
  }
  EXPECT_EQ(SetDIBits(s.dc, bm, 0, 1, good.bits.data(), good.bmi(), 7), 0);
  EXPECT_EQ(SetDIBits(s.dc, bm, 0, 1, good.bits.data(), nullptr, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBits(s.dc, bm, 0, 1, good.bits.data(), good.bmi(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(CreateDIBitmap(reinterpret_cast<HDC>(0x10), good.header(), 0, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, -1, 1), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, 16385, 16385), nullptr);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_EQ(GetBitmapBits(bm, 4, nullptr), 0);
}

TEST(DisplayPalettes, SelectRealizeAndPaletteIndexedDibs) {
  ScreenDc s;
  std::vector<unsigned char> buf(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {0, 0, 0, 0};
  lp->palPalEntry[1] = {10, 20, 30, 0};
  lp->palPalEntry[2] = {255, 255, 255, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  PALETTEENTRY got[3] = {};
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
  EXPECT_EQ(got[0].peGreen, 20);
  EXPECT_EQ(GetPaletteEntries(pal, 3, 1, got), 0u);
  WORD count = 0;
  EXPECT_EQ(GetObjectW(pal, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);

  HPALETTE old = SelectPalette(s.dc, pal, FALSE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(s.dc), 0u);  // a 32-bit screen maps nothing
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 8}));
  EXPECT_EQ(RealizePalette(s.dc), 3u);
  ASSERT_TRUE(sim::SetDisplay({1024, 768, 96, 32}));
  // DIB_PAL_COLORS: the table holds indexes into the selected palette.
  Dib d = MakeDib(1, 1, 8, {}, {0, 0, 0, 0});
  d.info.resize(sizeof(BITMAPINFOHEADER) + 2);
  d.info[sizeof(BITMAPINFOHEADER)] = 1;
  reinterpret_cast<BITMAPINFOHEADER*>(d.info.data())->biClrUsed = 1;
  HBITMAP bm = CreateDIBitmap(s.dc, d.header(), CBM_INIT, d.bits.data(), d.bmi(), DIB_PAL_COLORS);
  EXPECT_EQ(Bits(bm), (std::vector<unsigned char>{30, 20, 10, 0}));
  EXPECT_EQ(SelectPalette(s.dc, old, FALSE), pal);
  EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_PAL));
  DeleteObject(bm);
  DeleteObject(pal);

  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
  lp->palVersion = 0x300;
  lp->palNumEntries = 0;
  EXPECT_EQ(CreatePalette(lp), nullptr);
  EXPECT_EQ(SelectPalette(s.dc, reinterpret_cast<HPALETTE>(0x10), FALSE), nullptr);
}

TEST(DisplayIcons, InfoHandsOutCopiesOfTheMasks) {
  const BYTE andBits[2 * 4] = {0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
  const BYTE xorBits[2 * 4] = {0, 0, 0, 0, 0xF0, 0, 0xF0, 0};
  HICON mono = CreateIcon(nullptr, 8, 4, 1, 1, andBits, xorBits);
  ASSERT_NE(mono, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(mono, &info));
  EXPECT_TRUE(info.fIcon);
  EXPECT_EQ(info.hbmColor, nullptr);
  BITMAP bm{};
  GetObjectW(info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmHeight, 8);  // AND above XOR
  EXPECT_EQ(Bits(info.hbmMask), (std::vector<unsigned char>{0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0, 0xF0, 0}));
  EXPECT_TRUE(DeleteObject(info.hbmMask));
  ICONINFO again{};
  ASSERT_TRUE(GetIconInfo(mono, &again));  // the icon's own mask is untouched
  EXPECT_TRUE(DeleteObject(again.hbmMask));
  EXPECT_FALSE(DeleteObject(mono));  // an icon is no GDI object
  EXPECT_TRUE(DestroyIcon(mono));
  EXPECT_FALSE(DestroyIcon(mono));

  const BYTE colour[4 * 4 * 4] = {};
  HICON icon = CreateIcon(nullptr, 4, 4, 1, 32, andBits, colour);
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(GetIconInfo(icon, &info));
  ASSERT_NE(info.hbmColor, nullptr);
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  EXPECT_EQ(CreateIcon(nullptr, 0, 4, 1, 1, andBits, xorBits), nullptr);
  HICON thin = CreateIcon(nullptr, 8, 1, 1, 1, andBits, xorBits);  // one row is an icon too
  EXPECT_NE(thin, nullptr);
  DestroyIcon(thin);
  EXPECT_EQ(CreateIcon(nullptr, 4, 4, 1, 7, andBits, xorBits), nullptr);
  EXPECT_EQ(CreateIcon(nullptr, 4, 4, 1, 1, nullptr, xorBits), nullptr);
}

}  // namespace
