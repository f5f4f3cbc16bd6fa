// Blits through the GDI client: StretchDIBits, PatBlt and BitBlt reach the
// fake driver as DrvBitBlt / DrvStretchBlt / DrvStretchBltROP with the
// source as an engine bitmap and its colours translated to the device
// (PAL_BGR: red in the high byte); what the driver leaves to the engine
// comes back to it as DrvCopyBits; DIBs and sizes GDI cannot take fail
// without a driver call.
#include <sys/resource.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "winsys/gdi_driver/fake_printer.h"

namespace gdi_blit_test {

namespace {

// A DIB of up to 256 colours with its pixel rows.
struct Dib {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  std::vector<BYTE> bits;
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};

Dib MakeDib(LONG width, LONG height, WORD bpp) {
  Dib d;
  d.header.biSize = sizeof(BITMAPINFOHEADER);
  d.header.biWidth = width;
  d.header.biHeight = height;
  d.header.biPlanes = 1;
  d.header.biBitCount = bpp;
  d.header.biCompression = BI_RGB;
  const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  d.bits.assign(stride * static_cast<size_t>(height < 0 ? -height : height), 0);
  return d;
}

using GdiBlit = GdiPrinterDc;

// Which entry point GDI picks, and what it hands over: a 1:1 copy is a
// DrvBitBlt, a stretched copy a DrvStretchBlt, a stretch with another ROP a
// DrvStretchBltROP; a bottom-up DIB's source rows count from its bottom.
TEST_F(GdiBlit, StretchDibitsPicksTheEntryPointGdiWould) {
  Open(HOOK_STRETCHBLT | HOOK_STRETCHBLTROP);
  Dib indexed = MakeDib(4, 3, 8);
  indexed.header.biClrUsed = 2;
  indexed.colors[0] = RGBQUAD{0xFF, 0, 0, 0};  // blue
  indexed.colors[1] = RGBQUAD{0, 0, 0xFF, 0};  // red
  Dib rgb = MakeDib(4, -3, 24);
  struct Case {
    const Dib* dib;
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop;
    std::string call;
  } cases[] = {
      {&indexed, 10, 20, 2, 1, 1, 0, 2, 1, SRCCOPY,
       "DrvBitBlt rop CCCC 10,20,12,21 from 1,2 source 4x3 fmt 3 palette 0000FF,FF0000,000000,000000"},
      {&rgb, 0, 0, 8, 6, 0, 0, 4, 3, SRCCOPY,
       "DrvStretchBlt 0,0,8,6 from 0,0,4,3 mode 1 source 4x3 fmt 5 top-down xlate 0000FF"},
      {&rgb, 0, 0, 8, 6, 0, 1, 4, 2, SRCAND,
       "DrvStretchBltROP rop 8888 0,0,8,6 from 0,1,4,3 source 4x3 fmt 5 top-down xlate 0000FF"},
      {&rgb, 5, 5, -4, 3, 0, 0, 4, 3, SRCCOPY,  // a negative width mirrors
       "DrvStretchBlt 5,5,1,8 from 0,0,4,3 mode 1 source 4x3 fmt 5 top-down xlate 0000FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.sh, StretchDIBits(dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.dib->bits.data(), c.dib->info(),
                                  DIB_RGB_COLORS, c.rop));
    EXPECT_EQ(Strings{c.call}, Calls());
  }
}

// A DIB GDI does not take, a source outside the DIB, or a destination past
// an int fails with no driver call.
TEST_F(GdiBlit, StretchDibitsRefusesWhatItCannotRepresent) {
  Open();
  struct Case {
    const char* name;
    void (*change)(Dib&);
    int x, w, sx;
    UINT usage;
    DWORD error;
  } cases[] = {
      {"bit fields of 24 bits", [](Dib& d) { d.header.biCompression = BI_BITFIELDS; }, 0, 4, 0, DIB_RGB_COLORS,
       ERROR_INVALID_PARAMETER},
      {"16-bit run lengths",
       [](Dib& d) {
         d.header.biBitCount = 16;
         d.header.biCompression = BI_RLE8;
       },
       0, 4, 0, DIB_PAL_COLORS, ERROR_INVALID_PARAMETER},
      {"no width", [](Dib& d) { d.header.biWidth = 0; }, 0, 4, 0, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"height INT_MIN", [](Dib& d) { d.header.biHeight = INT_MIN; }, 0, 4, 0, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"short header", [](Dib& d) { d.header.biSize = 39; }, 0, 4, 0, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"header past the longest", [](Dib& d) { d.header.biSize = 125; }, 0, 4, 0, DIB_RGB_COLORS,
       ERROR_INVALID_PARAMETER},
      {"header past the longest, indexes", [](Dib& d) { d.header.biSize = 125; }, 0, 4, 0, DIB_PAL_COLORS,
       ERROR_INVALID_PARAMETER},
      {"palette's own indexes", [](Dib&) {}, 0, 4, 0, 2 /* DIB_PAL_INDICES */, ERROR_INVALID_PARAMETER},
      {"over 1 GiB", [](Dib& d) { d.header.biWidth = 0x4000001; d.header.biHeight = 16; }, 0, 4, 0, DIB_RGB_COLORS,
       ERROR_NOT_ENOUGH_MEMORY},
      {"source past the right", [](Dib&) {}, 0, 4, 1, DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"destination past an int", [](Dib&) {}, INT_MAX - 3, 4, 0, DIB_RGB_COLORS, ERROR_ARITHMETIC_OVERFLOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = MakeDib(4, 2, 24);
    std::vector<BYTE> bits = d.bits;
    c.change(d);
    SetLastError(0);
    EXPECT_EQ(0, StretchDIBits(dc, c.x, 0, c.w, 2, c.sx, 0, 4, 2, bits.data(), d.info(), c.usage, SRCCOPY));
    EXPECT_EQ(c.error, GetLastError());
  }
  Dib d = MakeDib(4, 2, 24);
  EXPECT_EQ(2, StretchDIBits(dc, INT_MAX - 4, 0, 4, 2, 0, 0, 4, 2, d.bits.data(), d.info(), DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ(1u, Calls().size());
  EXPECT_EQ(0, StretchDIBits(dc, 0, 0, 4, 2, 0, 0, 4, 2, nullptr, d.info(), DIB_RGB_COLORS, SRCCOPY));
  EXPECT_TRUE(Calls().empty());
}

// A colour table of DIB_PAL_COLORS holds 16-bit indexes into the DC's
// selected palette: the driver gets their colours (an index past the
// palette is black), and true-colour rows ignore the table.
TEST_F(GdiBlit, PaletteIndexTablesTakeTheSelectedPalettesColours) {
  Open();
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } logical{{0x300, 3, {{0xFF, 0, 0, 0}}}, {{0, 0xFF, 0, 0}, {0, 0, 0xFF, 0}}};  // red, green, blue
  HPALETTE pal = CreatePalette(&logical.head);
  ASSERT_NE(nullptr, pal);
  HPALETTE previous = SelectPalette(dc, pal, FALSE);
  Dib indexed = MakeDib(2, 1, 8);
  indexed.header.biClrUsed = 3;
  const WORD indexes[3] = {2, 0, 7};
  std::memcpy(indexed.colors, indexes, sizeof indexes);
  EXPECT_EQ(1, StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, indexed.bits.data(), indexed.info(), DIB_PAL_COLORS, SRCCOPY));
  Dib rgb = MakeDib(1, 1, 24);
  EXPECT_EQ(1, StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, rgb.bits.data(), rgb.info(), DIB_PAL_COLORS, SRCCOPY));
  EXPECT_EQ((Strings{"DrvBitBlt rop CCCC 0,0,2,1 from 0,0 source 2x1 fmt 3 palette 0000FF,FF0000,000000,000000",
                     "DrvBitBlt rop CCCC 0,0,1,1 from 0,0 source 1x1 fmt 5 xlate 0000FF"}),
            Calls());
  SelectPalette(dc, previous, FALSE);
  EXPECT_TRUE(DeleteObject(pal));
}

// 16-bit rows (5-5-5 without masks, 5-6-5 or 5-5-5 with them) and 32-bit
// rows with masks reach the driver as 32-bit rows: the engine's copy shows
// each pixel's colour (blue, green, red), rows padded to 4 bytes, the top
// row first.
TEST_F(GdiBlit, MaskedRowsReachTheDriverAsTrueColour) {
  Open(HOOK_COPYBITS);
  script->leaveToEngine = true;
  struct Case {
    const char* name;
    WORD bpp;
    DWORD compression;
    DWORD masks[3];
    uint32_t pixels[6];  // 3 x 2, the bottom row first (as in memory)
    std::vector<BYTE> copied;
  } cases[] = {
      {"5-5-5",
       16,
       BI_RGB,
       {},
       {0x7C00, 0x8000, 0x0010, 0x03E0, 0x001F, 0x7FFF},
       {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00}},
      {"5-6-5",
       16,
       BI_BITFIELDS,
       {0xF800, 0x07E0, 0x001F},
       {0x8000, 0x0020, 0x001F, 0xF800, 0x07E0, 0xFFFF},
       {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x84, 0x00, 0x04, 0x00, 0xFF, 0x00, 0x00}},
      {"5-5-5 masks",
       16,
       BI_BITFIELDS,
       {0x7C00, 0x03E0, 0x001F},
       {0x8000, 0x7C00, 0x0001, 0x03E0, 0, 0},
       {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x08, 0x00, 0x00}},
      {"32-bit masks",
       32,
       BI_BITFIELDS,
       {0x0000FF, 0x00FF00, 0xFF0000},
       {0x112233, 0, 0xFF000000, 0x0000FF, 0x00FF00, 0xFF0000},
       {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x11, 0x22, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = MakeDib(3, 2, c.bpp);
    d.header.biCompression = c.compression;
    std::memcpy(d.colors, c.masks, sizeof c.masks);  // the masks follow the header
    const size_t stride = d.bits.size() / 2, size = c.bpp / 8;
    for (size_t i = 0; i < 6; ++i) std::memcpy(&d.bits[i / 3 * stride + i % 3 * size], &c.pixels[i], size);
    EXPECT_EQ(2, StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 3, 2, d.bits.data(), d.info(), DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(c.copied, script->copiedBits);
    EXPECT_EQ((Strings{"DrvBitBlt rop CCCC 0,0,3,2 from 0,0 source 3x2 fmt 6 xlate 0000FF",
                       "DrvCopyBits 0,0,3,2 from 0,0 source 3x2 fmt 5 top-down"}),
              Calls());
  }
}

// SetDIBitsToDevice copies without stretching, and the rows may come in
// bands: scan line 0 is the first row in memory (the bottom of a bottom-up
// DIB) and ySrc counts from it; only the source rows inside the band are
// drawn, at their place. The band's rows are all it reads (a count past the
// DIB's end is cut), and its masks come with it.
TEST_F(GdiBlit, SetDibitsToDeviceDrawsTheBandsPartOfTheSource) {
  Open(HOOK_COPYBITS);
  struct Case {
    LONG height;  // of the whole 4-wide 8-bit DIB
    int y, ySrc;
    DWORD h;
    UINT start, lines;
    int answer;
    std::string call;  // empty: nothing drawn
  } cases[] = {
      {3, 20, 0, 2, 0, 3, 3, "DrvBitBlt rop CCCC 10,20,12,22 from 1,1 source 4x3 fmt 3 palette 0000FF,FF0000"},
      {4, 0, 0, 4, 2, 2, 2, "DrvBitBlt rop CCCC 10,0,12,2 from 1,0 source 4x2 fmt 3 palette 0000FF,FF0000"},  // the top band
      {4, 0, 0, 4, 0, 2, 2, "DrvBitBlt rop CCCC 10,2,12,4 from 1,0 source 4x2 fmt 3 palette 0000FF,FF0000"},  // the bottom band
      {4, 0, 0, 4, 1, 9, 3, "DrvBitBlt rop CCCC 10,0,12,3 from 1,0 source 4x3 fmt 3 palette 0000FF,FF0000"},  // cut at the DIB's end
      {-4, 5, 1, 2, 2, 2, 2, "DrvBitBlt rop CCCC 10,6,12,7 from 1,0 source 4x2 fmt 3 top-down palette 0000FF,FF0000"},
      {4, 0, 0, 2, 2, 2, 2, ""},  // the band holds none of the source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Dib d = MakeDib(4, c.height, 8);
    d.colors[0] = RGBQUAD{0xFF, 0, 0, 0};  // the whole table comes with every band
    d.colors[1] = RGBQUAD{0, 0, 0xFF, 0};
    const size_t rows = std::min<size_t>(c.lines, static_cast<size_t>(std::abs(c.height)) - c.start);
    std::vector<BYTE> band(rows * 4);  // exactly the band's rows
    EXPECT_EQ(c.answer, SetDIBitsToDevice(dc, 10, c.y, 2, c.h, 1, c.ySrc, c.start, c.lines, band.data(), d.info(),
                                          DIB_RGB_COLORS));
    const Strings calls = Calls();
    ASSERT_EQ(c.call.empty() ? 0u : 1u, calls.size());
    if (!c.call.empty()) {
      EXPECT_EQ(c.call, calls[0].substr(0, c.call.size()));
    }
  }
  Dib d = MakeDib(4, 2, 8);
  std::vector<BYTE> bits = d.bits;
  SetLastError(0);
  EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, 0, 4, 2, 0, 0, 2, 1, bits.data(), d.info(), DIB_RGB_COLORS));
  EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, 0, 4, 2, 0, 0, 0, 2, nullptr, d.info(), DIB_RGB_COLORS));
  EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, 0, 0x80000000u, 2, 0, 0, 0, 2, bits.data(), d.info(), DIB_RGB_COLORS));
  d.header.biSize = 125;
  EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, 0, 4, 2, 0, 0, 0, 2, bits.data(), d.info(), DIB_RGB_COLORS));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  d.header.biSize = sizeof(BITMAPINFOHEADER);
  // The bottom band of a copy starting at INT_MAX lands past an int.
  EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, INT_MAX, 4, 2, 0, 0, 0, 1, bits.data(), d.info(), DIB_RGB_COLORS));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
  EXPECT_TRUE(Calls().empty());

  // A band's colour table is as long as biClrUsed says, every entry whole.
  Dib three = MakeDib(4, 1, 8);
  three.header.biClrUsed = 3;
  three.colors[0] = RGBQUAD{0xFF, 0, 0, 0};
  three.colors[1] = RGBQUAD{0, 0, 0xFF, 0};
  three.colors[2] = RGBQUAD{0, 0xFF, 0, 0};
  EXPECT_EQ(1, SetDIBitsToDevice(dc, 0, 0, 4, 1, 0, 0, 0, 1, three.bits.data(), three.info(), DIB_RGB_COLORS));
  const Strings threeCalls = Calls();
  ASSERT_EQ(1u, threeCalls.size());
  EXPECT_NE(std::string::npos, threeCalls[0].find("palette 0000FF,FF0000,00FF00")) << threeCalls[0];

  script->leaveToEngine = true;
  Dib masked = MakeDib(1, 2, 16);
  masked.header.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(masked.colors, masks, sizeof masks);
  const DWORD red = 0xF800;  // the top row, alone in its band
  EXPECT_EQ(1, SetDIBitsToDevice(dc, 0, 0, 1, 2, 0, 0, 1, 1, &red, masked.info(), DIB_RGB_COLORS));
  EXPECT_EQ((std::vector<BYTE>{0x00, 0x00, 0xFF}), script->copiedBits);
}

// PatBlt is a DrvBitBlt of the brush (the ROP3 in both bytes of the ROP4);
// BitBlt reads a memory DC's DIB section; a ROP that reads no source
// needs none.
TEST_F(GdiBlit, PatBltAndBitBltCarryTheBrushAndTheSource) {
  Open();
  HBRUSH green = CreateSolidBrush(RGB(0, 0xFF, 0x10));
  SelectObject(dc, green);
  EXPECT_TRUE(PatBlt(dc, 30, 40, -10, -20, PATCOPY));  // extents the other way round
  EXPECT_FALSE(PatBlt(dc, 0, 0, 5, 5, SRCCOPY));  // reads a source
  HDC memory = CreateCompatibleDC(dc);
  Dib d = MakeDib(8, 8, 32);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, d.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, section);
  ASSERT_NE(nullptr, bits);
  EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, memory, 0, 0, SRCCOPY));  // no bitmap selected yet
  SelectObject(memory, section);
  EXPECT_TRUE(BitBlt(dc, 1, 2, 4, 4, memory, 3, 4, MERGECOPY));
  EXPECT_FALSE(BitBlt(dc, 1, 2, 4, 4, memory, 5, 0, SRCCOPY));  // past the bitmap's right edge
  EXPECT_TRUE(BitBlt(dc, 1, 2, 4, 4, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ((Strings{"DrvBitBlt rop F0F0 20,20,30,40 brush 00FF10",
                     "DrvBitBlt rop C0C0 1,2,5,6 from 3,4 source 8x8 fmt 6 xlate 0000FF brush 00FF10",
                     "DrvBitBlt rop 0000 1,2,5,6"}),
            Calls());
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(section));
  EXPECT_TRUE(DeleteObject(green));
}

// StretchBlt onto a printer DC reads a memory DC's bitmap, its rows from the
// top, as StretchDIBits reads a top-down DIB: a stretch is a DrvStretchBlt
// (with another ROP a DrvStretchBltROP), a 1:1 copy a DrvBitBlt; a negative
// source extent mirrors; a source outside the bitmap fails with no call; a
// ROP that reads no source is a PatBlt.
TEST_F(GdiBlit, StretchBltFromAMemoryDcPicksTheEntryPointGdiWould) {
  Open(HOOK_STRETCHBLT | HOOK_STRETCHBLTROP);
  HDC memory = CreateCompatibleDC(dc);
  Dib d = MakeDib(4, -3, 24);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, d.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, section);
  EXPECT_FALSE(StretchBlt(dc, 0, 0, 8, 6, memory, 0, 0, 4, 3, SRCCOPY));  // no bitmap selected yet
  SelectObject(memory, section);
  const struct {
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop;
    const char* call;  // null: refused
  } cases[] = {
      {0, 0, 8, 6, 0, 0, 4, 3, SRCCOPY, "DrvStretchBlt 0,0,8,6 from 0,0,4,3 mode 1 source 4x3 fmt 5 top-down xlate 0000FF"},
      {0, 0, 8, 6, 0, 1, 4, 2, SRCAND,
       "DrvStretchBltROP rop 8888 0,0,8,6 from 0,1,4,3 source 4x3 fmt 5 top-down xlate 0000FF"},
      {5, 5, 4, 3, 4, 0, -4, 3, SRCCOPY,  // a negative source width mirrors
       "DrvStretchBlt 9,5,5,8 from 0,0,4,3 mode 1 source 4x3 fmt 5 top-down xlate 0000FF"},
      {1, 2, 2, 1, 1, 1, 2, 1, SRCCOPY, "DrvBitBlt rop CCCC 1,2,3,3 from 1,1 source 4x3 fmt 5 top-down xlate 0000FF"},
      {0, 0, 8, 6, 1, 0, 4, 3, SRCCOPY, nullptr},  // past the bitmap's right edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call ? c.call : "refused");
    EXPECT_EQ(c.call != nullptr, StretchBlt(dc, c.x, c.y, c.w, c.h, memory, c.sx, c.sy, c.sw, c.sh, c.rop) != FALSE);
    EXPECT_EQ(c.call ? Strings{c.call} : Strings{}, Calls());
  }
  // A ROP that reads no source is a PatBlt, with or without a source DC.
  EXPECT_TRUE(StretchBlt(dc, 1, 2, 4, 4, memory, 0, 0, 2, 2, BLACKNESS));
  EXPECT_TRUE(StretchBlt(dc, 1, 2, 4, 4, nullptr, 0, 0, 0, 0, BLACKNESS));
  EXPECT_EQ((Strings{"DrvBitBlt rop 0000 1,2,5,6", "DrvBitBlt rop 0000 1,2,5,6"}), Calls());
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(section));
}

// MaskBlt chooses the raster operation pixel by pixel: the driver gets a
// DrvBitBlt with the mask and both operations in the ROP4 (the background
// one in the high byte), and a driver that leaves it to the engine gets the
// result back as a DrvCopyBits, the source where the mask is set and black
// elsewhere. A mask too small for the rectangle, or of colour, is refused;
// without a mask it is a BitBlt of the foreground operation.
TEST_F(GdiBlit, MaskBltHandsTheDriverTheMaskAndBothOperations) {
  Open(HOOK_COPYBITS);
  script->leaveToEngine = true;
  HDC memory = CreateCompatibleDC(dc);
  Dib d = MakeDib(4, -2, 24);
  for (size_t i = 0; i < d.bits.size(); ++i) d.bits[i] = static_cast<BYTE>(0x11 * (i / 3 + 1));  // grey pixels
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, d.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(nullptr, section);
  std::memcpy(bits, d.bits.data(), d.bits.size());
  SelectObject(memory, section);
  const BYTE rows[] = {0xA0, 0, 0x50, 0};  // 1010 over 0101, rows of 16 bits
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, rows);
  HBITMAP colour = CreateBitmap(4, 2, 1, 32, nullptr);
  EXPECT_TRUE(MaskBlt(dc, 10, 10, 4, 2, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS)));
  const std::vector<BYTE> masked = {0x11, 0x11, 0x11, 0, 0, 0, 0x33, 0x33, 0x33, 0, 0, 0,
                                    0, 0, 0, 0x66, 0x66, 0x66, 0, 0, 0, 0x88, 0x88, 0x88};
  EXPECT_EQ(masked, script->copiedBits);
  EXPECT_FALSE(MaskBlt(dc, 10, 10, 4, 2, memory, 0, 0, mask, 1, 0, MAKEROP4(SRCCOPY, BLACKNESS)));
  EXPECT_FALSE(MaskBlt(dc, 10, 10, 4, 2, memory, 0, 0, colour, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS)));
  EXPECT_TRUE(MaskBlt(dc, 10, 10, 4, 2, memory, 0, 0, nullptr, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS)));
  EXPECT_TRUE(MaskBlt(dc, 10, 10, 0, 2, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS)));  // nothing to draw
  // One pixel whose mask bit is set, white where it would be clear.
  EXPECT_TRUE(MaskBlt(dc, 20, 10, 1, 1, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, WHITENESS)));
  EXPECT_EQ((std::vector<BYTE>{0x11, 0x11, 0x11}), script->copiedBits);
  EXPECT_EQ((Strings{"DrvBitBlt rop 00CC 10,10,14,12 from 0,0 source 4x2 fmt 5 top-down xlate 0000FF",
                     "DrvCopyBits 10,10,14,12 from 0,0 source 4x2 fmt 5 top-down",
                     "DrvBitBlt rop CCCC 10,10,14,12 from 0,0 source 4x2 fmt 5 top-down xlate 0000FF",
                     "DrvCopyBits 10,10,14,12 from 0,0 source 4x2 fmt 5 top-down",
                     "DrvBitBlt rop FFCC 20,10,21,11 from 0,0 source 4x2 fmt 5 top-down xlate 0000FF",
                     "DrvCopyBits 20,10,21,11 from 0,0 source 1x1 fmt 5 top-down"}),
            Calls());
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(section));
  EXPECT_TRUE(DeleteObject(mask));
  EXPECT_TRUE(DeleteObject(colour));
}

// A driver that leaves a blit to the engine gets the result back as a
// DrvCopyBits of a 24-bit bitmap: the engine works the ROP out against a
// white destination (the device cannot be read), inside the clip.
TEST_F(GdiBlit, TheEnginesBlitComesBackAsCopyBits) {
  Open(HOOK_COPYBITS);
  script->leaveToEngine = true;
  Dib d = MakeDib(2, 2, 1);  // bottom-up: the first row in memory is the bottom one
  d.colors[0] = RGBQUAD{0, 0, 0, 0};
  d.colors[1] = RGBQUAD{0x30, 0x20, 0x10, 0};
  d.bits[0] = 0x40;  // bottom row: black, colour
  d.bits[4] = 0x80;  // top row: colour, black
  EXPECT_EQ(2, StretchDIBits(dc, 10, 10, 2, 2, 0, 0, 2, 2, d.bits.data(), d.info(), DIB_RGB_COLORS, SRCINVERT));
  // device colours: 0x102030 stored low byte first
  const std::vector<BYTE> inverted = {0xCF, 0xDF, 0xEF, 0xFF, 0xFF, 0xFF,   // top: white ^ colour, white ^ black
                                      0xFF, 0xFF, 0xFF, 0xCF, 0xDF, 0xEF};  // bottom
  EXPECT_EQ(inverted, script->copiedBits);
  IntersectClipRect(dc, 0, 0, 11, 100);  // only the left column is drawn
  EXPECT_TRUE(PatBlt(dc, 10, 10, 2, 1, DSTINVERT));
  const std::vector<BYTE> left = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(left, script->copiedBits);
  SelectClipRgn(dc, nullptr);
  EXPECT_TRUE(PatBlt(dc, -50, -50, 100000, 100000, BLACKNESS));  // worked out on the surface's part only
  EXPECT_EQ(100u * 200u * 3u, script->copiedBits.size());
  EXPECT_EQ((Strings{"DrvBitBlt rop 6666 10,10,12,12 from 0,0 source 2x2 fmt 1 palette 000000,102030",
                     "DrvCopyBits 10,10,12,12 from 0,0 source 2x2 fmt 5 top-down",
                     "DrvBitBlt rop 5555 10,10,12,11 clip 0,0,11,100",
                     "DrvCopyBits 10,10,12,11 from 0,0 source 2x1 fmt 5 top-down clip 0,0,11,100",
                     "DrvBitBlt rop 0000 -50,-50,99950,99950", "DrvCopyBits 0,0,100,200 from 0,0 source 100x200 fmt 5 top-down"}),
            Calls());
  const auto calls = sim::EngineCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ("EngBitBlt", calls.back().function);
}

}  // namespace

namespace {

// Hatched and pattern brushes are realized by the driver when it first asks
// for the realization (once a brush), with the hatch surface or the
// pattern's bitmap and the colour translation; a refusal leaves the brush
// unrealized.
TEST_F(GdiBlit, PatternBrushesAreRealizedByTheDriverOnFirstUse) {
  Open();
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0xFF, 0, 0));
  ASSERT_NE(nullptr, hatch);
  SelectObject(dc, hatch);
  EXPECT_TRUE(Rectangle(dc, 0, 0, 2, 2));
  Dib d = MakeDib(3, 2, 4);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP section = CreateDIBSection(memory, d.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  HBRUSH pattern = CreatePatternBrush(section);
  ASSERT_NE(nullptr, pattern);
  SelectObject(dc, pattern);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, PATINVERT));
  // a packed DIB: header, two colours, one row of 32 bits
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    BYTE row[4];
  } packed = {{sizeof(BITMAPINFOHEADER), 8, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {}, {0xAA}};
  HBRUSH dibPattern = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
  ASSERT_NE(nullptr, dibPattern);
  SelectObject(dc, dibPattern);
  script->realizeBrushes = false;
  EXPECT_TRUE(Rectangle(dc, 0, 0, 2, 2));
  EXPECT_EQ((Strings{"DrvRealizeBrush 4 8x8 fmt 1",
                     "DrvStrokeAndFillPath pen 000000 cosmetic brush hatch 4 FF0000/FFFFFF (0,0)(1,0)(1,1)(0,1) close",
                     "DrvRealizeBrush 6 3x2 fmt 2", "DrvBitBlt rop 5A5A 0,0,4,4 brush pattern 3x2",
                     "DrvRealizeBrush 6 8x1 fmt 1",
                     "DrvStrokeAndFillPath pen 000000 cosmetic brush unrealized (0,0)(1,0)(1,1)(0,1) close"}),
            Calls());
  EXPECT_EQ(nullptr, CreateHatchBrush(12, 0));
  EXPECT_EQ(nullptr, CreateHatchBrush(-1, 0));
  EXPECT_EQ(nullptr, CreatePatternBrush(reinterpret_cast<HBITMAP>(hatch)));
  packed.header.biBitCount = 16;
  EXPECT_EQ(nullptr, CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS));
  EXPECT_TRUE(DeleteDC(memory));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(pattern), static_cast<HGDIOBJ>(dibPattern),
                    static_cast<HGDIOBJ>(section)})
    EXPECT_TRUE(DeleteObject(o));
}

// On a device with an indexed palette, colours reach the driver as the
// index of the nearest entry: solid colours, a DIB's table and true-colour
// pixels alike (the fake shows pure blue translated: nearest black).
TEST_F(GdiBlit, AnIndexedDeviceGetsPaletteIndexes) {
  script->indexedPalette = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};  // black, white, red, green
  Open();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xF0, 0x10, 0x10));
  SelectObject(dc, pen);
  EXPECT_TRUE(LineTo(dc, 1, 1));
  Dib indexed = MakeDib(1, 1, 1);
  indexed.colors[0] = RGBQUAD{0, 0xE0, 0, 0};  // green
  indexed.colors[1] = RGBQUAD{0xF0, 0xF0, 0xF0, 0};
  EXPECT_EQ(1, StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, indexed.bits.data(), indexed.info(), DIB_RGB_COLORS, SRCCOPY));
  Dib rgb = MakeDib(1, 1, 24);
  EXPECT_EQ(1, StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, rgb.bits.data(), rgb.info(), DIB_RGB_COLORS, SRCCOPY));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000002 cosmetic (0,0)(1,1)",
                     "DrvBitBlt rop CCCC 0,0,1,1 from 0,0 source 1x1 fmt 1 palette 000003,000001",
                     "DrvBitBlt rop CCCC 0,0,1,1 from 0,0 source 1x1 fmt 5 xlate 000000"}),
            Calls());
  EXPECT_TRUE(DeleteObject(pen));
}

// A DIB's blocks are read only as far as the header declares them: a
// header shorter than a BITMAPINFOHEADER (an application's core header) is
// refused after its size, and a bit-field header that cuts its masks is
// refused; neither reaches the driver. Each block here is exactly the bytes
// the header declares, so a read past it is caught.
TEST_F(GdiBlit, HeadersAreReadNoFurtherThanTheyDeclare) {
  Open();
  // A core header: 12 bytes, 24 bits, one pixel; no colour table.
  std::vector<BYTE> core(12, 0);
  const DWORD coreSize = 12;
  const WORD one = 1, depth = 24;
  std::memcpy(core.data(), &coreSize, 4);
  std::memcpy(core.data() + 4, &one, 2);
  std::memcpy(core.data() + 6, &one, 2);
  std::memcpy(core.data() + 8, &one, 2);
  std::memcpy(core.data() + 10, &depth, 2);
  // A 44-byte header of 16-bit bit fields: its masks would run past it.
  std::vector<BYTE> cut(44, 0);
  const BITMAPINFOHEADER cutHeader{44, 1, 1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  std::memcpy(cut.data(), &cutHeader, sizeof cutHeader);
  std::memcpy(cut.data() + 40, "\x00\xF8\x00\x00", 4);
  const BYTE row[4] = {0x1F, 0x00, 0, 0};
  Dib target = MakeDib(1, 1, 32);
  HBITMAP section = CreateDIBSection(nullptr, target.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(nullptr, section);
  for (const std::vector<BYTE>* block : {&core, &cut}) {
    SCOPED_TRACE(block->size());
    const auto* info = reinterpret_cast<const BITMAPINFO*>(block->data());
    EXPECT_EQ(0, StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, row, info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(0, SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, row, info, DIB_RGB_COLORS));
    EXPECT_EQ(0, SetDIBits(nullptr, section, 0, 1, row, info, DIB_RGB_COLORS));
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, info, DIB_RGB_COLORS, nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, CreateDIBitmap(dc, &target.header, CBM_INIT, row, info, DIB_RGB_COLORS));
    std::vector<BYTE> packed = *block;
    packed.insert(packed.end(), row, row + sizeof row);
    EXPECT_EQ(nullptr, CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS));
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(DeleteObject(section));
}

// GetDIBits writes the colour table behind the header: a header longer than
// any version of it is refused before anything is written.
TEST_F(GdiBlit, GetDibitsRefusesAHeaderPastTheLongest) {
  Open();
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 8, nullptr);
  ASSERT_NE(nullptr, bitmap);
  for (DWORD size : {DWORD{125}, DWORD{0x7FFF0000}}) {
    SCOPED_TRACE(size);
    Dib d = MakeDib(2, 2, 8);
    d.header.biSize = size;
    const Dib before = d;
    BYTE rows[8] = {};
    SetLastError(0);
    EXPECT_EQ(0, GetDIBits(dc, bitmap, 0, 2, rows, const_cast<BITMAPINFO*>(d.info()), DIB_RGB_COLORS));
    EXPECT_EQ(DWORD{ERROR_INVALID_PARAMETER}, GetLastError());
    EXPECT_EQ(0, std::memcmp(&before.header, &d.header, sizeof d.header));
  }
  EXPECT_TRUE(DeleteObject(bitmap));
}

// A BS_DIBPATTERN brush reads its packed DIB from a global block: a block
// shorter than the header, colours and rows it declares is refused.
TEST_F(GdiBlit, DibPatternBlocksMustHoldTheDibTheyDeclare) {
  Open();
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    BYTE rows[2][4];
  } packed = {{sizeof(BITMAPINFOHEADER), 8, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {{0xAA}, {0x55}}};
  for (SIZE_T size : {SIZE_T{4}, sizeof(BITMAPINFOHEADER), sizeof packed - 1, sizeof packed}) {
    SCOPED_TRACE(size);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(nullptr, block);
    std::memcpy(GlobalLock(block), &packed, size);
    GlobalUnlock(block);
    const LOGBRUSH lb{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(block)};
    SetLastError(0);
    HBRUSH brush = CreateBrushIndirect(&lb);
    EXPECT_EQ(size == sizeof packed, brush != nullptr);
    if (brush) {
      EXPECT_TRUE(DeleteObject(brush));
    } else {
      EXPECT_EQ(DWORD{ERROR_INVALID_PARAMETER}, GetLastError());
    }
    GlobalFree(block);
  }
  // A block declaring half a gigabyte of rows is refused before any row is
  // made: the call touches next to no memory.
  packed.header.biWidth = INT_MAX;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof packed);
  ASSERT_NE(nullptr, block);
  std::memcpy(GlobalLock(block), &packed, sizeof packed);
  GlobalUnlock(block);
  const LOGBRUSH lb{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(block)};
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(nullptr, CreateBrushIndirect(&lb));
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_minflt - before.ru_minflt, 4096);  // pages of 4 KB: under 16 MB
  GlobalFree(block);
}

}  // namespace

}  // namespace gdi_blit_test
