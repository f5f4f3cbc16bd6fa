// CreateBrushIndirect: each style makes a brush of its kind; a hollow brush
// (BS_NULL) is a brush that can be selected and deleted like any other.
#include "check.h"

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
