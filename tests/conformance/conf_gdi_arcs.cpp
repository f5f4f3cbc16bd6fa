// Arc, Chord and Pie: in a path bracket they add their figures without
// using or moving the current position; an empty box adds nothing and is no
// failure; a handle that is no DC fails.
#include "check.h"

namespace conf_gdi_arcs {

CONF_TEST(Gdi, ArcsChordsAndPiesInAPathBracket) {
  HDC dc = CreateCompatibleDC(nullptr);
  CHECK(dc != nullptr);
  CHECK(BeginPath(dc));
  CHECK(MoveToEx(dc, 7, 9, nullptr));
  CHECK(Arc(dc, 0, 0, 40, 30, 50, 15, 20, -5));
  CHECK(Chord(dc, 40, 30, 0, 0, 20, -5, 50, 15));   // corners either way round
  CHECK(Pie(dc, 0, 0, 40, 30, 50, 15, 50, 15));     // the radials coincide: the whole ellipse
  CHECK(Pie(dc, 5, 5, 5, 50, 0, 0, 1, 1));          // an empty box
  CHECK(Arc(dc, 5, 5, 50, 5, 0, 0, 1, 1));
  POINT at = {0, 0};
  CHECK(MoveToEx(dc, 0, 0, &at));
  CHECK_EQ(at.x, 7L);
  CHECK_EQ(at.y, 9L);
  CHECK(EndPath(dc));
  CHECK(AbortPath(dc));
  CHECK(DeleteDC(dc));
  CHECK(Arc(dc, 0, 0, 40, 30, 50, 15, 20, -5) == FALSE);
  CHECK(Chord(dc, 0, 0, 40, 30, 50, 15, 20, -5) == FALSE);
  CHECK(Pie(dc, 0, 0, 40, 30, 50, 15, 20, -5) == FALSE);
}

}  // namespace conf_gdi_arcs
