// DIB rows GDI reads without a driver: 16-bit rows with and without masks
// (the masks after a plain header or inside a longer one) set into a
// 32-bit DIB section, whose pixels are then read back.
#include "check.h"

namespace conf_gdi_dibs {

namespace {

// A header of `size` bytes (40 or the fourth version's 108) with room for
// masks or colours after it.
struct DibHeader {
  BYTE bytes[108 + 256 * 4] = {};
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes); }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes); }
};

DibHeader Header(DWORD size, LONG width, LONG height, WORD bpp, DWORD compression) {
  DibHeader d;
  BITMAPINFOHEADER* h = d.header();
  h->biSize = size;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = bpp;
  h->biCompression = compression;
  return d;
}

}  // namespace

CONF_TEST(GdiDibs, SixteenBitRowsBecomeTrueColour) {
  DibHeader target = Header(40, 3, -1, 32, BI_RGB);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, target.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  CHECK(section != nullptr && bits != nullptr);
  if (!section || !bits) return;
  const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
  struct Case {
    const char* name;
    DWORD size, compression;
    const DWORD* masks;
    WORD pixels[4];  // 3 pixels and the row's padding
    DWORD expected[3];
  } cases[] = {
      {"5-5-5", 40, BI_RGB, nullptr, {0x7C00, 0x03FF, 0x8000, 0}, {0xFF0000, 0x00FFFF, 0}},
      {"5-6-5 after the header", 40, BI_BITFIELDS, masks565, {0xF800, 0x07FF, 0x8000, 0}, {0xFF0000, 0x00FFFF, 0x840000}},
      {"5-6-5 inside the header", 108, BI_BITFIELDS, masks565, {0x001F, 0xFFE0, 0x0000, 0}, {0x0000FF, 0xFFFF00, 0}},
  };
  for (const Case& c : cases) {
    DibHeader d = Header(c.size, 3, 1, 16, c.compression);
    if (c.masks) memcpy(d.bytes + 40, c.masks, 3 * sizeof(DWORD));
    memset(bits, 0x55, 12);
    CHECK_EQ(SetDIBits(nullptr, section, 0, 1, c.pixels, d.info(), DIB_RGB_COLORS), 1);
    const DWORD* got = static_cast<const DWORD*>(bits);
    for (int i = 0; i < 3; ++i) {
      if (got[i] != c.expected[i]) printf("  %s: pixel %d is %06lX\n", c.name, i, static_cast<unsigned long>(got[i]));
      CHECK_EQ(got[i], c.expected[i]);
    }
  }
  CHECK(DeleteObject(section));
}

// CreateDIBitmap's CBM_INIT takes the rows with the DIB that describes them:
// without either the call fails; without CBM_INIT neither is needed, and a
// header of no width makes the 1 x 1 bitmap before anything is checked.
CONF_TEST(GdiDibs, CreateDibitmapInitialisesOnlyFromRowsAndTheirDib) {
  HDC screen = GetDC(nullptr);
  DibHeader d = Header(40, 4, 4, 8, BI_RGB);
  BYTE rows[16] = {};
  struct Case {
    const char* name;
    DWORD init;
    const void* bits;
    const BITMAPINFO* info;
    bool made;
  } cases[] = {
      {"rows and their DIB", CBM_INIT, rows, d.info(), true},
      {"rows without a DIB", CBM_INIT, rows, nullptr, false},
      {"a DIB without rows", CBM_INIT, nullptr, d.info(), false},
      {"neither", CBM_INIT, nullptr, nullptr, false},
      {"no CBM_INIT", 0, nullptr, nullptr, true},
      {"other flags", 3, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    HBITMAP made = CreateDIBitmap(screen, d.header(), c.init, c.bits, c.info, DIB_RGB_COLORS);
    if ((made != nullptr) != c.made) printf("  %s: %s\n", c.name, made ? "made" : "refused");
    CHECK_EQ(made != nullptr, c.made);
    if (made) CHECK(DeleteObject(made));
  }
  DibHeader empty = Header(40, 0, 4, 8, BI_RGB);
  HBITMAP one = CreateDIBitmap(screen, empty.header(), CBM_INIT, nullptr, nullptr, DIB_RGB_COLORS);
  CHECK(one != nullptr);
  BITMAP bm = {};
  CHECK_EQ(GetObjectW(one, sizeof bm, &bm), static_cast<int>(sizeof bm));
  CHECK_EQ(bm.bmWidth, 1);
  CHECK_EQ(bm.bmHeight, 1);
  if (one) CHECK(DeleteObject(one));
  ReleaseDC(nullptr, screen);
}

}  // namespace conf_gdi_dibs
