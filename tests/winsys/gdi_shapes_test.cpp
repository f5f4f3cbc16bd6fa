// Curves, styled pens, clip regions and path brackets through the GDI
// client: what reaches the fake driver's path entry points, and the region
// arithmetic the client does itself.
#include <climits>

#include "winsys/gdi_driver/fake_printer.h"
#include "winsys/sim_gdi_draw.h"

namespace {

class GdiShapes : public GdiPrinterDc {
 protected:
  void SetUp() override {
    GdiPrinterDc::SetUp();
    Open();
  }
};

// Ellipse(0, 0, 9, 5) covers device pixels 0..8 x 0..4: in 28.4 the box is
// 0..128 x 0..64, centre (64, 32), radii 64 and 32; a quarter arc's control
// points lie 0.5523 of a radius from its ends (35 and 18 rounded). Shown in
// whole pixels (x / 16), counter-clockwise from the rightmost point.
TEST_F(GdiShapes, EllipsesAndBeziersAreCurvesInThePath) {
  EXPECT_TRUE(Ellipse(dc, 9, 5, 0, 0));  // corners either way round
  const POINT curve[7] = {{0, 0}, {1, 5}, {2, 5}, {3, 0}, {4, -5}, {5, -5}, {6, 0}};
  EXPECT_TRUE(PolyBezier(dc, curve, 7));
  EXPECT_TRUE(Ellipse(dc, 3, 3, 3, 9));  // empty
  for (DWORD count : {0u, 1u, 3u, 5u}) {
    SetLastError(0);
    EXPECT_FALSE(PolyBezier(dc, curve, count));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  EXPECT_EQ((Strings{"DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF "
                     "curve(8,2)(8,0)(6,0)(4,0)(1,0)(0,0)(0,2)(0,3)(1,4)(4,4)(6,4)(8,3)(8,2) close ellipse",
                     "DrvStrokePath pen 000000 cosmetic curve(0,0)(1,5)(2,5)(3,0)(4,-5)(5,-5)(6,0)"}),
            Calls());
}

// Arcs, chords and pies: Bezier curves, one a quarter turn or less,
// counter-clockwise from the first radial to the second. The box 0..161
// covers pixels 0..160: in 28.4 a circle of centre (1280, 1280) and radius
// 1280, whose quarter arcs have their control points 707 (0.5523 of the
// radius) from their ends; shown in whole pixels (x / 16, cut toward zero).
// The flat box 0..161 x 0..81 has the radii 1280 and 640: the radial to its
// corner (160, 0) meets the ellipse at 45 degrees of its own measure, at
// (136.6, 11.7); the radial to (0, 0) at 135 degrees.
TEST_F(GdiShapes, ArcsChordsAndPiesAreBezierArcs) {
  struct Case {
    const char* what;
    BOOL (*call)(HDC, int, int, int, int, int, int, int, int);
    int box[4], radials[4];
    const char* drawn;
  } cases[] = {
      {"a quarter pie from three o'clock to twelve", Pie, {0, 0, 161, 161}, {200, 80, 80, -10},
       "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF curve(160,80)(160,35)(124,0)(80,0)(80,80) close"},
      {"a chord of three quarters, from twelve round to three", Chord, {161, 161, 0, 0}, {80, 0, 160, 80},
       "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF "
       "curve(80,0)(35,0)(0,35)(0,80)(0,124)(35,160)(80,160)(124,160)(160,124)(160,80) close"},
      {"an eighth of a turn: one curve", Arc, {0, 0, 161, 161}, {200, 80, 200, -40},
       "DrvStrokePath pen 000000 cosmetic curve(160,80)(160,58)(151,38)(136,23)"},
      {"an arc whose radials coincide: the whole ellipse, open", Arc, {0, 0, 161, 161}, {170, 80, 300, 80},
       "DrvStrokePath pen 000000 cosmetic "
       "curve(160,80)(160,35)(124,0)(80,0)(35,0)(0,35)(0,80)(0,124)(35,160)(80,160)(124,160)(160,124)(160,80)"},
      {"a pie of a flat ellipse, between its upper corners", Pie, {0, 0, 161, 81}, {160, 0, 0, 0},
       "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF curve(136,11)(105,-3)(54,-3)(23,11)(80,40) close"},
      // A box one pixel high or wide has no radius across: its radials are
      // measured along it alone, here a half turn each way.
      {"an arc of a box one pixel high", Arc, {0, 0, 161, 1}, {200, 0, 0, 0},
       "DrvStrokePath pen 000000 cosmetic curve(160,0)(160,0)(124,0)(80,0)(35,0)(0,0)(0,0)"},
      {"an arc of a box one pixel wide", Arc, {0, 0, 1, 161}, {0, -10, 0, 200},
       "DrvStrokePath pen 000000 cosmetic curve(0,0)(0,0)(0,35)(0,80)(0,124)(0,160)(0,160)"},
      // Radial points at the edge of what 28.4 holds.
      {"radials at the 28.4 limits", Chord, {0, 0, 161, 161}, {0x7FFFFFF, -0x7FFFFFF, -0x7FFFFFF, 0x7FFFFFF},
       "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF "
       "curve(136,23)(105,-7)(54,-7)(23,23)(-7,54)(-7,105)(23,136) close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.call(dc, c.box[0], c.box[1], c.box[2], c.box[3], c.radials[0], c.radials[1], c.radials[2],
                       c.radials[3]));
    EXPECT_EQ(Strings{c.drawn}, Calls());
  }

  // An empty box draws nothing; none of them uses or moves the current
  // position; a point beyond 28.4 and a handle that is no DC fail.
  MoveToEx(dc, 7, 9, nullptr);
  EXPECT_TRUE(Pie(dc, 5, 5, 5, 50, 0, 0, 1, 1));
  EXPECT_TRUE(Arc(dc, 5, 5, 50, 5, 0, 0, 1, 1));
  EXPECT_TRUE(Calls().empty());
  for (const POINT& beyond : {POINT{0x8000000, 0}, POINT{-0x8000000, 0}, POINT{0, 0x8000000}, POINT{0, -0x8000000}}) {
    SetLastError(0);
    EXPECT_FALSE(Chord(dc, 0, 0, 10, 10, 0, 0, beyond.x, beyond.y));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
  }
  SetLastError(0);
  EXPECT_FALSE(Arc(reinterpret_cast<HDC>(0x1234), 0, 0, 10, 10, 0, 0, 1, 1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  POINT at{};
  MoveToEx(dc, 0, 0, &at);
  EXPECT_EQ(7, at.x);
  EXPECT_EQ(9, at.y);

  // In a path bracket an arc stays an open figure and a pie a closed one.
  EXPECT_TRUE(BeginPath(dc));
  EXPECT_TRUE(Arc(dc, 0, 0, 161, 161, 200, 80, 80, -10));
  EXPECT_TRUE(Pie(dc, 0, 0, 161, 161, 200, 80, 80, -10));
  EXPECT_TRUE(EndPath(dc));
  EXPECT_TRUE(StrokePath(dc));
  EXPECT_EQ(Strings{"DrvStrokePath pen 000000 cosmetic curve(160,80)(160,35)(124,0)(80,0) | "
                    "curve(160,80)(160,35)(124,0)(80,0)(80,80) close"},
            Calls());
}

// Dashed and dotted pens carry their dashes in LINEATTRS: pixels for a
// cosmetic pen, multiples of the width for a geometric one; a user style is
// taken as given. ExtCreatePen refuses what GDI refuses.
// Stock pens and brushes draw like made ones: the hollow brush fills
// nothing, the grey one fills grey; the null pen strokes nothing.
TEST_F(GdiShapes, StockPensAndBrushesDraw) {
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), SelectObject(dc, GetStockObject(HOLLOW_BRUSH)));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  EXPECT_EQ(GetStockObject(BLACK_PEN), SelectObject(dc, GetStockObject(NULL_PEN)));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 3, 3));  // nothing visible: no call
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (0,0)(2,0)(2,2)(0,2) close",
                     "DrvFillPath brush 808080 (0,0)(2,0)(2,2)(0,2) close"}),
            Calls());
  EXPECT_EQ(nullptr, GetStockObject(9));  // no stock object there
  // The origin queries want a DC and a place for the answer.
  POINT at{};
  EXPECT_FALSE(GetWindowOrgEx(dc, nullptr));
  EXPECT_FALSE(GetViewportOrgEx(dc, nullptr));
  EXPECT_FALSE(GetWindowOrgEx(reinterpret_cast<HDC>(0x1234), &at));
  EXPECT_FALSE(GetViewportOrgEx(reinterpret_cast<HDC>(0x1234), &at));
}

TEST_F(GdiShapes, StyledPensCarryTheirDashes) {
  const LOGBRUSH solid{BS_SOLID, RGB(0, 0, 0x80), 0};
  const DWORD user[2] = {5, 3};
  struct Case {
    HPEN pen;
    const char* line;
  } cases[] = {
      {CreatePen(PS_DASH, 1, 0), "pen 000000 cosmetic style 6,2"},
      {CreatePen(PS_DOT, 0, 0), "pen 000000 cosmetic style 1,1"},
      {CreatePen(PS_DASHDOT, 1, 0), "pen 000000 cosmetic style 3,2,1,2"},
      {CreatePen(PS_DASHDOTDOT, 1, 0), "pen 000000 cosmetic style 3,1,1,1,1,1"},
      {CreatePen(PS_DASH, 3, 0), "pen 000000 3 style 18,6"},
      {ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &solid, 2, user),
       "pen 000080 4 cap 2 join 2 style 5,3"},
      {ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, user), "pen 000080 cosmetic style 5,3"},
      {ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 0, &solid, 0, nullptr), "pen 000080 1"},  // at least a pixel wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NE(nullptr, c.pen);
    SelectObject(dc, c.pen);
    EXPECT_TRUE(LineTo(dc, 1, 0));
    EXPECT_EQ(Strings{std::string("DrvStrokePath ") + c.line + " (0,0)(1,0)"}, Calls());
    MoveToEx(dc, 0, 0, nullptr);
  }
  SelectObject(dc, cases[0].pen);  // the DC keeps its own copy once deleted
  for (const Case& c : cases) EXPECT_TRUE(DeleteObject(c.pen));

  const DWORD seventeen[17] = {1};
  const DWORD zeros[2] = {0, 0};
  const LOGBRUSH hatched{BS_HATCHED, 0, HS_CROSS};
  struct Bad {
    const char* name;
    DWORD style, width;
    const LOGBRUSH* brush;
    DWORD count;
    const DWORD* dashes;
  } bad[] = {
      {"wide cosmetic", PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr},
      {"no brush", PS_GEOMETRIC | PS_SOLID, 2, nullptr, 0, nullptr},
      {"hatched brush", PS_GEOMETRIC | PS_SOLID, 2, &hatched, 0, nullptr},
      {"user style without dashes", PS_GEOMETRIC | PS_USERSTYLE, 2, &solid, 0, nullptr},
      {"seventeen dashes", PS_GEOMETRIC | PS_USERSTYLE, 2, &solid, 17, seventeen},
      {"dashes of nothing", PS_GEOMETRIC | PS_USERSTYLE, 2, &solid, 2, zeros},
      {"dashes for a dashed style", PS_GEOMETRIC | PS_DASH, 2, &solid, 2, user},
      {"a dash array for a dashed style", PS_GEOMETRIC | PS_DASH, 2, &solid, 0, user},
      {"width past an int", PS_GEOMETRIC | PS_SOLID, 0x80000000u, &solid, 0, nullptr},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    SetLastError(0);
    EXPECT_EQ(nullptr, ExtCreatePen(b.style, b.width, b.brush, b.count, b.dashes));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  EXPECT_EQ(nullptr, CreatePen(PS_USERSTYLE, 1, 0));
}

// Two overlapping squares, 10..50 and 30..70 (right and bottom outside),
// combined every way; boxes and kinds worked out by hand.
TEST_F(GdiShapes, RegionsCombineIntoBandsOfRectangles) {
  HRGN a = CreateRectRgn(50, 50, 10, 10);  // corners either way round
  HRGN b = CreateRectRgn(30, 30, 70, 70);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode, kind;
    RECT box;
    bool at35, at60, at20;  // points (35,35), (60,60), (20,20)
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {30, 30, 50, 50}, true, false, false},
      {RGN_OR, COMPLEXREGION, {10, 10, 70, 70}, true, true, true},
      {RGN_XOR, COMPLEXREGION, {10, 10, 70, 70}, false, true, true},
      {RGN_DIFF, COMPLEXREGION, {10, 10, 50, 50}, false, false, true},
      {RGN_COPY, SIMPLEREGION, {10, 10, 50, 50}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(c.kind, CombineRgn(out, a, b, c.mode));
    RECT box{};
    EXPECT_EQ(c.kind, GetRgnBox(out, &box));
    EXPECT_EQ(c.box.left, box.left);
    EXPECT_EQ(c.box.top, box.top);
    EXPECT_EQ(c.box.right, box.right);
    EXPECT_EQ(c.box.bottom, box.bottom);
    EXPECT_EQ(c.at35, PtInRegion(out, 35, 35) != FALSE);
    EXPECT_EQ(c.at60, PtInRegion(out, 60, 60) != FALSE);
    EXPECT_EQ(c.at20, PtInRegion(out, 20, 20) != FALSE);
    RECT corner{};
    GetRgnBox(out, &corner);
    EXPECT_TRUE(PtInRegion(out, corner.left, corner.top));  // the top-left corner is inside,
    EXPECT_FALSE(PtInRegion(out, corner.right, corner.top));  // the right edge outside
  }
  HRGN distant = CreateRectRgn(100, 100, 110, 110);
  EXPECT_EQ(NULLREGION, CombineRgn(out, a, distant, RGN_AND));
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(NULLREGION, GetRgnBox(out, &box));
  EXPECT_EQ(0, box.right);
  EXPECT_EQ(ERROR, CombineRgn(out, a, b, 0));
  EXPECT_EQ(ERROR, CombineRgn(out, a, b, RGN_COPY + 1));
  EXPECT_EQ(ERROR, CombineRgn(out, a, nullptr, RGN_OR));
  EXPECT_EQ(SIMPLEREGION, CombineRgn(out, a, nullptr, RGN_COPY));
  for (HRGN r : {a, b, out, distant}) EXPECT_TRUE(DeleteObject(r));
  EXPECT_FALSE(DeleteObject(a));
}

// A clip region reaches the driver as a rectangle clip or, with more than
// one rectangle, a complex clip whose path has one closed rectangle per
// clip rectangle; removing it leaves a trivial clip.
TEST_F(GdiShapes, ClipRegionsBecomeRectangleOrComplexClips) {
  HRGN a = CreateRectRgn(10, 10, 50, 50);
  HRGN b = CreateRectRgn(30, 30, 70, 70);
  ASSERT_EQ(COMPLEXREGION, CombineRgn(a, a, b, RGN_OR));
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(COMPLEXREGION), SelectObject(dc, a));  // SelectObject answers the kind
  EXPECT_EQ(COMPLEXREGION, SelectClipRgn(dc, a));
  EXPECT_TRUE(DeleteObject(a));  // the DC keeps its own copy
  EXPECT_TRUE(LineTo(dc, 1, 1));
  RECT box{};
  EXPECT_EQ(COMPLEXREGION, GetClipBox(dc, &box));
  EXPECT_EQ(10, box.left);
  EXPECT_EQ(70, box.bottom);
  EXPECT_EQ(SIMPLEREGION, ExtSelectClipRgn(dc, b, RGN_AND));  // the union cut to 30..70
  EXPECT_TRUE(LineTo(dc, 2, 2));
  EXPECT_EQ(SIMPLEREGION, SelectClipRgn(dc, nullptr));
  EXPECT_TRUE(LineTo(dc, 3, 3));
  EXPECT_EQ(ERROR, ExtSelectClipRgn(dc, nullptr, RGN_AND));
  EXPECT_EQ(ERROR, SelectClipRgn(dc, reinterpret_cast<HRGN>(dc)));
  EXPECT_EQ(SIMPLEREGION, GetClipBox(dc, &box));
  EXPECT_EQ(100, box.right);  // the whole surface
  EXPECT_EQ(200, box.bottom);
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (0,0)(1,1) clip 10,10,50,30 10,30,70,50 30,50,70,70 path 3",
                     "DrvStrokePath pen 000000 cosmetic (1,1)(2,2) clip 30,30,70,70",
                     "DrvStrokePath pen 000000 cosmetic (2,2)(3,3)"}),
            Calls());
  EXPECT_EQ(0u, sim::LiveClipPaths());
  EXPECT_TRUE(DeleteObject(b));
}

// Between BeginPath and EndPath drawing builds figures; StrokeAndFillPath
// draws them all at once and drops the path; filling closes open figures.
TEST_F(GdiShapes, PathBracketsCollectFiguresAndDrawThemOnce) {
  EXPECT_FALSE(StrokePath(dc));  // no path yet
  EXPECT_EQ(static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE), GetLastError());
  EXPECT_TRUE(BeginPath(dc));
  MoveToEx(dc, 1, 1, nullptr);
  EXPECT_TRUE(LineTo(dc, 5, 1));
  EXPECT_TRUE(LineTo(dc, 5, 5));
  EXPECT_TRUE(CloseFigure(dc));
  EXPECT_FALSE(CloseFigure(dc));  // nothing open to close
  EXPECT_TRUE(Rectangle(dc, 10, 10, 13, 12));
  const POINT curve[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  EXPECT_TRUE(PolyBezier(dc, curve, 4));
  MoveToEx(dc, 20, 20, nullptr);
  EXPECT_TRUE(LineTo(dc, 21, 20));
  EXPECT_FALSE(StrokePath(dc));  // the bracket is still open
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(EndPath(dc));
  EXPECT_FALSE(EndPath(dc));
  EXPECT_TRUE(StrokeAndFillPath(dc));
  EXPECT_FALSE(StrokePath(dc));  // the path went with the drawing
  EXPECT_TRUE(BeginPath(dc));
  EXPECT_TRUE(LineTo(dc, 30, 20));
  EXPECT_TRUE(LineTo(dc, 30, 30));
  MoveToEx(dc, 40, 40, nullptr);  // a move starts the next figure
  EXPECT_TRUE(LineTo(dc, 41, 41));
  EXPECT_TRUE(EndPath(dc));
  EXPECT_TRUE(FillPath(dc));
  EXPECT_TRUE(BeginPath(dc));
  EXPECT_TRUE(LineTo(dc, 1, 1));
  EXPECT_TRUE(AbortPath(dc));
  EXPECT_FALSE(EndPath(dc));
  EXPECT_EQ((Strings{"DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF (1,1)(5,1)(5,5) close | "
                     "(10,10)(12,10)(12,11)(10,11) close | curve(0,0)(1,2)(3,2)(4,0) close | (20,20)(21,20) close",
                     "DrvFillPath brush FFFFFF (21,20)(30,20)(30,30) close | (40,40)(41,41) close"}),
            Calls());
}

// SaveDC keeps the path bracket with the state: an open bracket and its
// figures come back open (later figures gone), a closed path comes back
// drawable after it was drawn and dropped, and a restore past a bracket
// opened later ends that bracket.
TEST_F(GdiShapes, SaveDcKeepsThePathBracket) {
  EXPECT_TRUE(BeginPath(dc));
  MoveToEx(dc, 1, 1, nullptr);
  EXPECT_TRUE(LineTo(dc, 4, 1));
  EXPECT_EQ(1, SaveDC(dc));
  EXPECT_TRUE(LineTo(dc, 4, 4));
  MoveToEx(dc, 9, 9, nullptr);
  EXPECT_TRUE(LineTo(dc, 9, 12));
  EXPECT_TRUE(AbortPath(dc));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_TRUE(CloseFigure(dc));  // the saved figure is open again
  EXPECT_TRUE(EndPath(dc));
  EXPECT_EQ(1, SaveDC(dc));
  EXPECT_TRUE(StrokePath(dc));
  EXPECT_FALSE(StrokePath(dc));
  EXPECT_EQ(2, SaveDC(dc));  // no path in this save
  EXPECT_TRUE(BeginPath(dc));
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_FALSE(EndPath(dc));  // the later bracket went with the restore
  EXPECT_TRUE(FillPath(dc));
  EXPECT_TRUE(BeginPath(dc));
  EXPECT_TRUE(LineTo(dc, 2, 2));
  EXPECT_EQ(1, SaveDC(dc));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_TRUE(EndPath(dc));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (1,1)(4,1) close",
                     "DrvFillPath brush FFFFFF (1,1)(4,1) close"}),
            Calls());
}

}  // namespace
