// CreateBrushIndirect: each style makes a brush of its kind; a hollow brush
// (BS_NULL) is a brush that can be selected and deleted like any other.
#include "check.h"

namespace conf_gdi_brushes {

CONF_TEST(Gdi, BrushesFromALogbrush) {
  HDC dc = CreateCompatibleDC(nullptr);
  const LOGBRUSH hollow = {BS_NULL, RGB(1, 2, 3), 0};
  const LOGBRUSH solid = {BS_SOLID, RGB(4, 5, 6), 0};
  const LOGBRUSH hatched = {BS_HATCHED, RGB(7, 8, 9), HS_CROSS};
  HBRUSH brushes[3] = {CreateBrushIndirect(&hollow), CreateBrushIndirect(&solid), CreateBrushIndirect(&hatched)};
  for (HBRUSH b : brushes) {
    CHECK(b != nullptr);
    CHECK_EQ(GetObjectType(b), (DWORD)OBJ_BRUSH);
  }
  CHECK(SelectObject(dc, brushes[0]) == GetStockObject(WHITE_BRUSH));
  CHECK(SelectObject(dc, brushes[1]) == (HGDIOBJ)brushes[0]);
  CHECK(SelectObject(dc, GetStockObject(WHITE_BRUSH)) == (HGDIOBJ)brushes[1]);
  for (HBRUSH b : brushes) CHECK(DeleteObject(b));
  CHECK(DeleteDC(dc));
}

// A hollow brush from a LOGBRUSH is the stock NULL_BRUSH itself; GetObjectW
// of a brush, made or stock, answers its LOGBRUSH.
CONF_TEST(Gdi, BrushesDescribeThemselves) {
  const LOGBRUSH hollow = {BS_NULL, RGB(1, 2, 3), 0};
  CHECK(CreateBrushIndirect(&hollow) == (HBRUSH)GetStockObject(NULL_BRUSH));
  HBRUSH solid = CreateSolidBrush(RGB(4, 5, 6)), hatched = CreateHatchBrush(HS_CROSS, RGB(7, 8, 9));
  CHECK(solid != nullptr && hatched != nullptr);
  CHECK_EQ(GetObjectW(solid, 0, nullptr), (int)sizeof(LOGBRUSH));
  struct Case {
    HGDIOBJ brush;
    UINT style;
    COLORREF color;
    ULONG_PTR hatch;
  } cases[] = {{solid, BS_SOLID, RGB(4, 5, 6), 0},
               {hatched, BS_HATCHED, RGB(7, 8, 9), HS_CROSS},
               {GetStockObject(NULL_BRUSH), BS_NULL, 0, 0},
               {GetStockObject(BLACK_BRUSH), BS_SOLID, 0, 0},
               {GetStockObject(GRAY_BRUSH), BS_SOLID, RGB(128, 128, 128), 0}};
  for (const Case& c : cases) {
    LOGBRUSH lb = {0xFF, 0xFFFFFFFF, 0xFF};
    CHECK_EQ(GetObjectW(c.brush, sizeof lb, &lb), (int)sizeof(LOGBRUSH));
    CHECK_EQ(lb.lbStyle, c.style);
    CHECK_EQ(lb.lbColor, c.color);
    CHECK_EQ(lb.lbHatch, c.hatch);
  }
  CHECK(DeleteObject(solid));
  CHECK(DeleteObject(hatched));
}

// What GetObjectW tells of pattern brushes: a pattern brush names its
// bitmap, a DIB pattern brush tells itself BS_DIBPATTERN; a buffer shorter
// than a LOGBRUSH gets its first bytes. Hatch styles up to 11 are taken
// (more than are documented), and a DIB pattern in a global block (BS_DIBPATTERN) makes a
// brush.
CONF_TEST(Gdi, PatternBrushesAndShortBuffers) {
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  CHECK(pattern != nullptr);
  LOGBRUSH lb = {};
  CHECK_EQ(GetObjectW(pattern, sizeof lb, &lb), (int)sizeof(LOGBRUSH));
  CHECK_EQ(lb.lbStyle, (UINT)BS_PATTERN);
  CHECK(lb.lbHatch == (ULONG_PTR)bitmap);

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    DWORD rows[8];
  } dib = {};
  dib.header = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  dib.colors[1] = {255, 255, 255, 0};
  HBRUSH fromDib = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
  CHECK(fromDib != nullptr);
  CHECK_EQ(GetObjectW(fromDib, sizeof lb, &lb), (int)sizeof(LOGBRUSH));
  CHECK_EQ(lb.lbStyle, (UINT)BS_DIBPATTERN);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof dib);
  memcpy(GlobalLock(block), &dib, sizeof dib);
  GlobalUnlock(block);
  const LOGBRUSH packed = {BS_DIBPATTERN, DIB_RGB_COLORS, (ULONG_PTR)block};
  HBRUSH fromBlock = CreateBrushIndirect(&packed);
  CHECK(fromBlock != nullptr);

  HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
  unsigned char eight[sizeof(LOGBRUSH)];
  memset(eight, 0xEE, sizeof eight);
  CHECK_EQ(GetObjectW(solid, 8, eight), 8);
  CHECK_EQ(eight[4], 1);
  CHECK_EQ(eight[8], 0xEE);

  HBRUSH seventh = CreateHatchBrush(6, RGB(1, 2, 3)), twelfth = CreateHatchBrush(11, RGB(1, 2, 3));
  CHECK(seventh != nullptr && twelfth != nullptr);
  CHECK(CreateHatchBrush(12, RGB(1, 2, 3)) == nullptr);
  for (HBRUSH b : {pattern, fromDib, fromBlock, solid, seventh, twelfth}) DeleteObject(b);
  DeleteObject(bitmap);
  GlobalFree(block);
}

}  // namespace conf_gdi_brushes
