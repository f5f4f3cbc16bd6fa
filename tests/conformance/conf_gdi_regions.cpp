// What GDI works out itself, with no driver: region arithmetic, the
// logical-to-device mapping of MM_ANISOTROPIC, and the clip of a memory DC.
#include "check.h"

namespace conf_gdi_regions {

namespace {

bool BoxIs(HRGN r, int kind, LONG l, LONG t, LONG right, LONG b) {
  RECT box{-1, -1, -1, -1};
  return GetRgnBox(r, &box) == kind && box.left == l && box.top == t && box.right == right && box.bottom == b;
}

bool ClipBoxIs(HDC dc, int kind, LONG l, LONG t, LONG r, LONG b) {
  RECT box{-1, -1, -1, -1};
  return GetClipBox(dc, &box) == kind && box.left == l && box.top == t && box.right == r && box.bottom == b;
}

// A memory DC over a 100 x 100 DIB section.
HDC MemoryDc(HBITMAP* bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 100;
  bmi.bmiHeader.biHeight = 100;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  *bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, *bitmap);
  return dc;
}

}  // namespace

// Two overlapping squares, 10..50 and 30..70 (right and bottom outside).
CONF_TEST(GdiRegions, CombineRgnKindsAndBoxes) {
  HRGN a = CreateRectRgn(50, 50, 10, 10);  // corners either way round
  HRGN b = CreateRectRgn(30, 30, 70, 70);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  CHECK(a != nullptr && b != nullptr && out != nullptr);
  CHECK(BoxIs(a, SIMPLEREGION, 10, 10, 50, 50));
  CHECK(BoxIs(out, NULLREGION, 0, 0, 0, 0));
  CHECK_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
  CHECK(BoxIs(out, SIMPLEREGION, 30, 30, 50, 50));
  CHECK_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  CHECK(BoxIs(out, COMPLEXREGION, 10, 10, 70, 70));
  CHECK(PtInRegion(out, 60, 60));
  CHECK(!PtInRegion(out, 60, 20));
  CHECK(!PtInRegion(out, 70, 69));  // the right edge is outside
  CHECK_EQ(CombineRgn(out, a, b, RGN_XOR), COMPLEXREGION);
  CHECK(!PtInRegion(out, 35, 35));
  CHECK_EQ(CombineRgn(out, a, b, RGN_DIFF), COMPLEXREGION);
  CHECK(BoxIs(out, COMPLEXREGION, 10, 10, 50, 50));
  CHECK(!PtInRegion(out, 40, 40));
  CHECK(PtInRegion(out, 20, 40));
  HRGN c = CreateRectRgn(30, 10, 50, 30);  // fills the notch of a - b back in
  CHECK_EQ(CombineRgn(out, out, c, RGN_OR), COMPLEXREGION);
  HRGN square = CreateRectRgn(10, 10, 30, 50);
  CHECK_EQ(CombineRgn(out, out, square, RGN_DIFF), SIMPLEREGION);
  CHECK(BoxIs(out, SIMPLEREGION, 30, 10, 50, 30));
  CHECK_EQ(CombineRgn(out, a, b, RGN_COPY), SIMPLEREGION);
  HRGN distant = CreateRectRgn(100, 100, 110, 110);
  CHECK_EQ(CombineRgn(out, a, distant, RGN_AND), NULLREGION);
  CHECK(BoxIs(out, NULLREGION, 0, 0, 0, 0));
  HRGN empty = CreateRectRgn(5, 5, 5, 9);
  CHECK(BoxIs(empty, NULLREGION, 0, 0, 0, 0));
  CHECK_EQ(CombineRgn(out, a, empty, RGN_OR), SIMPLEREGION);
  CHECK_EQ(CombineRgn(out, a, b, 0), ERROR);
  for (HRGN r : {a, b, c, out, distant, empty, square}) CHECK(DeleteObject(r));
}

// (p - window origin) * viewport extent / window extent + viewport origin,
// and back; the extents count only in MM_ANISOTROPIC.
CONF_TEST(GdiRegions, AnisotropicMappingBothWays) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(SetWindowOrgEx(dc, 1, 2, nullptr));
  CHECK(SetViewportOrgEx(dc, 10, 20, nullptr));
  CHECK(SetWindowExtEx(dc, 3, -2, nullptr));  // MM_TEXT: no effect
  POINT pts[2] = {{7, 5}, {2, 2}};
  CHECK(LPtoDP(dc, pts, 2));
  CHECK_EQ(pts[0].x, 16L);
  CHECK_EQ(pts[0].y, 23L);
  SetMapMode(dc, MM_ANISOTROPIC);
  CHECK(SetWindowExtEx(dc, 3, -2, nullptr));
  CHECK(SetViewportExtEx(dc, 1, 4, nullptr));
  pts[0] = POINT{7, 5};
  pts[1] = POINT{2, 2};
  CHECK(LPtoDP(dc, pts, 2));
  CHECK_EQ(pts[0].x, 12L);  // 6 / 3 + 10
  CHECK_EQ(pts[0].y, 14L);  // 3 * 4 / -2 + 20
  CHECK_EQ(pts[1].x, 10L);  // a third of a unit rounds to none
  CHECK_EQ(pts[1].y, 20L);
  POINT back[1] = {{12, 14}};
  CHECK(DPtoLP(dc, back, 1));
  CHECK_EQ(back[0].x, 7L);
  CHECK_EQ(back[0].y, 5L);
  CHECK(DeleteDC(dc));
}

// A memory DC draws on its bitmap: the clip box is the bitmap until a clip
// narrows it, in logical units.
CONF_TEST(GdiRegions, ClipBoxOfAMemoryDc) {
  HBITMAP bitmap = nullptr;
  HDC dc = MemoryDc(&bitmap);
  CHECK(bitmap != nullptr);
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 0, 0, 100, 100));
  CHECK_EQ(IntersectClipRect(dc, 10, 20, 300, 50), SIMPLEREGION);
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 10, 20, 100, 50));
  CHECK_EQ(IntersectClipRect(dc, 60, 0, 20, 40), SIMPLEREGION);  // corners either way round
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 20, 20, 60, 40));
  CHECK_EQ(IntersectClipRect(dc, 70, 0, 80, 100), NULLREGION);
  CHECK(ClipBoxIs(dc, NULLREGION, 0, 0, 0, 0));
  HRGN a = CreateRectRgn(10, 10, 50, 50);
  HRGN b = CreateRectRgn(30, 30, 70, 70);
  CombineRgn(a, a, b, RGN_OR);
  CHECK_EQ(SelectClipRgn(dc, a), COMPLEXREGION);
  CHECK(ClipBoxIs(dc, COMPLEXREGION, 10, 10, 70, 70));
  CHECK_EQ(ExtSelectClipRgn(dc, b, RGN_AND), SIMPLEREGION);
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 30, 30, 70, 70));
  CHECK_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 0, 0, 100, 100));
  SetViewportOrgEx(dc, 5, 5, nullptr);  // the clip box comes back in logical units
  CHECK_EQ(IntersectClipRect(dc, 0, 0, 10, 10), SIMPLEREGION);
  CHECK(ClipBoxIs(dc, SIMPLEREGION, 0, 0, 10, 10));
  CHECK(DeleteDC(dc));
  CHECK(DeleteObject(bitmap));
  CHECK(DeleteObject(a));
  CHECK(DeleteObject(b));
}

}  // namespace conf_gdi_regions
