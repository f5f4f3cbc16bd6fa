// The path core: pen attributes, the ellipse and rectangle shortcuts,
// general paths and their long runs, as the drawing library receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/output_fixture.h"

namespace {

using outputtest::OutputTest;
using outputtest::Px;
using winsys::sim::PathRecord;

constexpr FLONG kClosed = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
constexpr ULONG kCopyPen = 0x0D0D;

std::vector<POINTFIX> Box(LONG l, LONG t, LONG r, LONG b) { return {Px(l, t), Px(r, t), Px(r, b), Px(l, b)}; }

class PathOutputTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    black = winsys::sim::CreateBrushObj(0x000000);
    identity = winsys::sim::CreateXformObj(XFORML{1, 0, 0, 1, 0, 0});
  }
  void TearDown() override {
    for (PATHOBJ* p : paths) winsys::sim::DeletePathObj(p);
    for (CLIPOBJ* c : clips) winsys::sim::DeleteClipObj(c);
    winsys::sim::DeleteXformObj(identity);
    winsys::sim::DeleteBrushObj(black);
    OutputTest::TearDown();
  }
  PATHOBJ* Path(FLONG fl, const std::vector<PathRecord>& records) {
    paths.push_back(winsys::sim::CreatePathObj(fl, records));
    return paths.back();
  }
  CLIPOBJ* Clip(BYTE complexity, const RECTL& bounds) {
    clips.push_back(winsys::sim::CreateClipObj(complexity, bounds, {bounds}));
    return clips.back();
  }
  // A fresh page: nothing cached, the device clip unknown, an empty log.
  void NewPage() {
    gst_Invalidate(pdev.graphics);
    bmp_ResetClipState(&pdev);
    Take();
  }
  BOOL Stroke(PATHOBJ* path, LINEATTRS* line, XFORMOBJ* xform = nullptr) {
    return bmp_DrawPathCore(&device, path, nullptr, xform, black, nullptr, nullptr, line, kCopyPen, 0, kPathStroke);
  }
  BOOL Fill(PATHOBJ* path, CLIPOBJ* clip = nullptr, FLONG options = FP_ALTERNATEMODE) {
    return bmp_DrawPathCore(&device, path, clip, nullptr, nullptr, black, nullptr, nullptr, kCopyPen, options,
                            kPathFill);
  }
  BRUSHOBJ* black = nullptr;
  XFORMOBJ* identity = nullptr;
  std::vector<PATHOBJ*> paths;
  std::vector<CLIPOBJ*> clips;
};

// The calls that set the pen.
std::vector<std::string> PenCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> pen;
  for (const std::string& c : calls)
    if (c.rfind("ZK_SetLine", 0) == 0 || c.rfind("ZK_SetMiterLimit", 0) == 0) pen.push_back(c);
  return pen;
}

TEST_F(PathOutputTest, PenStyles) {
  FLOAT_LONG threeOne[2], floats[2], many[256] = {};
  threeOne[0].l = 3, threeOne[1].l = 1;
  floats[0].e = 2.5f, floats[1].e = 1.5f;
  struct Case {
    const char* name;
    int32_t dpi;
    FLONG fl;
    ULONG join, cap;
    float miter;
    FLOAT_LONG width;
    ULONG cstyle;
    FLOAT_LONG* pstyle;
    FLOAT_LONG state;
    std::vector<std::string> calls;  // empty: the stroke is refused
  };
  auto l = [](LONG v) { FLOAT_LONG f; f.l = v; return f; };
  auto e = [](float v) { FLOAT_LONG f; f.e = v; return f; };
  const Case cases[] = {
      {"cosmetic solid", 600, 0, 0, 0, 0, l(1), 0, nullptr, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(1,0,0,null)"}},
      {"cosmetic alternate at any resolution", 300, LA_ALTERNATE, 0, 0, 0, l(1), 0, nullptr, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(6,0,2,{1 1})"}},
      {"cosmetic style in units of a 25th of the resolution", 600, LA_STYLED, 0, 0, 0, l(1), 2, threeOne, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(6,0,2,{72 24})"}},
      {"same style at 300 dpi", 300, LA_STYLED, 0, 0, 0, l(1), 2, threeOne, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(6,0,2,{36 12})"}},
      {"no Y resolution: the X resolution (150) stands in", 0, LA_STYLED, 0, 0, 0, l(1), 2, threeOne, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(6,0,2,{18 6})"}},
      {"a start gap puts the last entry first and adds it to the offset", 600, LA_STYLED | LA_STARTGAP, 0, 0, 0,
       l(1), 2, threeOne, l(5), {"ZK_SetLineWidth(1)", "ZK_SetLineType(6,29,2,{24 72})"}},
      {"geometric: bevel, square, miter below 1 taken as 1", 600, LA_GEOMETRIC, JOIN_BEVEL, ENDCAP_SQUARE, 0.5f,
       e(2.5f), 0, nullptr, e(0),
       {"ZK_SetLineJoin(3)", "ZK_SetLineCap(3)", "ZK_SetMiterLimit(1)", "ZK_SetLineWidth(2.5)",
        "ZK_SetLineType(1,0,0,null)"}},
      {"geometric: miter, butt, float dashes as they are", 600, LA_GEOMETRIC, JOIN_MITER, ENDCAP_BUTT, 10.0f, e(4),
       2, floats, e(0.5f),
       {"ZK_SetLineJoin(1)", "ZK_SetLineCap(1)", "ZK_SetMiterLimit(10)", "ZK_SetLineWidth(4)",
        "ZK_SetLineType(6,0.5,2,{2.5 1.5})"}},
      {"geometric: round join and cap", 600, LA_GEOMETRIC, JOIN_ROUND, ENDCAP_ROUND, 3.0f, e(1), 0, nullptr, e(0),
       {"ZK_SetLineJoin(2)", "ZK_SetLineCap(2)", "ZK_SetMiterLimit(3)", "ZK_SetLineWidth(1)",
        "ZK_SetLineType(1,0,0,null)"}},
      {"a dash count without entries is solid", 600, LA_STYLED, 0, 0, 0, l(1), 2, nullptr, l(0),
       {"ZK_SetLineWidth(1)", "ZK_SetLineType(1,0,0,null)"}},
      {"255 dashes is the most a line type carries", 600, LA_STYLED, 0, 0, 0, l(1), 256, many, l(0), {}},
  };
  PATHOBJ* polyline = Path(0, {{PD_BEGINSUBPATH | PD_ENDSUBPATH, {Px(0, 0), Px(10, 0), Px(10, 10)}}});
  LINEATTRS longest{LA_STYLED, 0, 0, l(1), 0, 255, many, l(0)};
  EXPECT_TRUE(Stroke(polyline, &longest, identity)) << "255 dashes fit";
  outputtest::Settings()[20] = 150;
  for (const Case& c : cases) {
    NewPage();
    outputtest::Settings()[21] = c.dpi;
    LINEATTRS line{c.fl, c.join, c.cap, c.width, c.miter, c.cstyle, c.pstyle, c.state};
    const BOOL ok = Stroke(polyline, &line, identity);
    EXPECT_EQ(!c.calls.empty(), ok != FALSE) << c.name;
    if (ok) {
      EXPECT_EQ(c.calls, PenCalls(Take())) << c.name;
    }
  }
}

TEST_F(PathOutputTest, ShapesAndWhatTheyBecome) {
  LINEATTRS cosmetic{};
  cosmetic.elWidth.l = 1;
  struct Case {
    const char* name;
    int mode;
    FLONG fl;
    std::vector<PathRecord> records;
    RECTL clip;  // DC_RECT when not empty
    std::vector<std::string> calls;
  };
  const std::vector<std::string> fillHead = {"ZK_InitClip()", "ZK_SetRopMode(1,13)", "ZK_SetSolidColor(2,4,[000000])",
                                             "ZK_SetFillMode(1)"};
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {"a filled rectangle is one rectangle call", kPathFill, 0, {{kClosed, Box(10, 20, 110, 70)}}, {},
       with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(10,20,110,70,1)"})},
      {"a rectangle cut by a rectangle clip leaves no device clip", kPathFill, 0, {{kClosed, Box(10, 20, 110, 70)}},
       {0, 0, 50, 50}, with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(10,20,50,50,1)"})},
      {"a rectangle entirely outside the clip draws nothing", kPathFill, 0, {{kClosed, Box(10, 20, 110, 70)}},
       {200, 200, 300, 300}, fillHead},
      {"a rectangle only touching the clip draws nothing", kPathFill, 0, {{kClosed, Box(10, 20, 110, 70)}},
       {0, 0, 10, 100}, fillHead},
      {"two rectangles are a general path", kPathFill, 0,
       {{kClosed, Box(10, 20, 110, 70)}, {kClosed, Box(0, 0, 5, 5)}}, {},
       with(fillHead, {"ZK_InitPath()", "ZK_MovePoint(10,20)", "ZK_AddLinePath(3,{110 20 110 70 10 70})",
                       "ZK_ClosePath()", "ZK_MovePoint(0,0)", "ZK_AddLinePath(3,{5 0 5 5 0 5})", "ZK_ClosePath()",
                       "ZK_SetDrawMode(2)", "ZK_DrawPath()"})},
      {"an ellipse from the path's bounds", kPathFill, PO_ELLIPSE | PO_BEZIERS,
       {{kClosed | PD_BEZIERS, {Px(100, 25), Px(100, 50), Px(0, 50), Px(0, 25), Px(0, 0), Px(100, 0), Px(100, 25)}}},
       {}, with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawEllipseArc(50,25,50,25,0,360)"})},
      {"a flat ellipse is drawn as its bounds", kPathFill, PO_ELLIPSE, {{kClosed, {Px(0, 5), Px(100, 5)}}}, {},
       with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(0,5,100,5,1)"})},
      {"a path across a clip's edge keeps the device clip", kPathFill, 0,
       {{kClosed, {Px(20, 0), Px(30, 0), Px(30, 10)}}}, {25, 0, 100, 100},
       {"ZK_InitClip()", "ZK_SetRectangleClip(1,25,0,100,100)", "ZK_SetRopMode(1,13)",
        "ZK_SetSolidColor(2,4,[000000])", "ZK_SetFillMode(1)", "ZK_InitPath()", "ZK_MovePoint(20,0)",
        "ZK_AddLinePath(2,{30 0 30 10})", "ZK_ClosePath()", "ZK_SetDrawMode(2)", "ZK_DrawPath()"}},
      {"a rectangle of no size is one unit wide and high", kPathFill, 0, {{kClosed, Box(5, 5, 5, 5)}}, {},
       with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(5,5,5.0625,5.0625,1)"})},
      {"a rectangle of no width keeps its length", kPathFill, 0, {{kClosed, Box(5, 5, 5, 9)}}, {},
       with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(5,5,5,9,1)"})},
      {"an ellipse one pixel across is still an ellipse", kPathFill, PO_ELLIPSE,
       {{kClosed, {Px(0, 0), Px(1, 0), Px(1, 1), Px(0, 1)}}}, {},
       with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawEllipseArc(0.5,0.5,0.5,0.5,0,360)"})},
      {"a path inside a rectangle clip needs no device clip", kPathFill, 0,
       {{kClosed, {Px(20, 0), Px(30, 0), Px(30, 10)}}}, {0, 0, 31, 100},
       {"ZK_InitClip()", "ZK_SetRopMode(1,13)", "ZK_SetSolidColor(2,4,[000000])", "ZK_SetFillMode(1)",
        "ZK_InitPath()", "ZK_MovePoint(20,0)", "ZK_AddLinePath(2,{30 0 30 10})", "ZK_ClosePath()",
        "ZK_SetDrawMode(2)", "ZK_DrawPath()"}},
      {"an upright flat ellipse is drawn as its bounds", kPathFill, PO_ELLIPSE, {{kClosed, {Px(5, 0), Px(5, 100)}}},
       {}, with(fillHead, {"ZK_SetDrawMode(2)", "ZK_DrawRectangle(5,0,5,100,1)"})},
      {"a stroked rectangle, cosmetic pen", kPathStroke, 0, {{kClosed, Box(1, 2, 3, 4)}}, {},
       {"ZK_InitClip()", "ZK_SetLineWidth(1)", "ZK_SetLineType(1,0,0,null)", "ZK_SetRopMode(1,13)",
        "ZK_SetSolidColor(1,4,[000000])", "ZK_SetDrawMode(1)", "ZK_DrawRectangle(1,2,3,4,1)"}},
  };
  for (const Case& c : cases) {
    NewPage();
    PATHOBJ* path = Path(c.fl, c.records);
    CLIPOBJ* clip = c.clip.right ? Clip(DC_RECT, c.clip) : nullptr;
    const BOOL ok = c.mode == kPathFill ? Fill(path, clip) : Stroke(path, &cosmetic);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(c.calls, Take()) << c.name;
  }
}

TEST_F(PathOutputTest, LongRunsAreSplitToFitTheirRecords) {
  std::vector<POINTFIX> points(70000);
  for (size_t i = 0; i < points.size(); ++i) points[i] = Px(static_cast<LONG>(i % 1000), static_cast<LONG>(i / 1000));
  PATHOBJ* path = Path(0, {{PD_BEGINSUBPATH | PD_ENDSUBPATH, points}});
  std::vector<POINTFIX> curve(1 + 3 * 65536, Px(1, 1));
  PATHOBJ* bezier = Path(PO_BEZIERS, {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS, curve}});
  LINEATTRS cosmetic{};
  NewPage();
  ASSERT_TRUE(Stroke(path, &cosmetic));
  ASSERT_TRUE(Stroke(bezier, &cosmetic));
  std::vector<std::string> runs;
  for (const std::string& c : Take())
    if (c.rfind("ZK_Add", 0) == 0) runs.push_back(c.substr(0, c.find(',')));
  // 69999 line points after the first: 65535 + 4464; 65536 segments: 21845 + 43691.
  EXPECT_EQ((std::vector<std::string>{"ZK_AddLinePath(65535", "ZK_AddLinePath(4464", "ZK_AddBezierPath(21845",
                                      "ZK_AddBezierPath(43691"}),
            runs);
}

TEST_F(PathOutputTest, RefusalsAndTheirErrors) {
  LINEATTRS cosmetic{};
  PATHOBJ* rect = Path(0, {{kClosed, Box(0, 0, 10, 10)}});
  PATHOBJ* badCurve = Path(PO_BEZIERS, {{PD_BEGINSUBPATH | PD_BEZIERS, {Px(0, 0), Px(1, 1), Px(2, 2)}}});
  NewPage();
  EXPECT_FALSE(Fill(rect, nullptr, 3)) << "neither fill rule";
  SetLastError(0);
  EXPECT_FALSE(Stroke(badCurve, &cosmetic)) << "Bezier points not in threes";
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(bmp_DrawPathCore(&device, rect, nullptr, nullptr, nullptr, nullptr, nullptr, &cosmetic, kCopyPen, 0,
                                kPathStroke))
      << "no stroke brush";
  drawdouble::Calls().failName = "ZK_SetDrawMode";
  PATHOBJ* ellipse = Path(PO_ELLIPSE, {{kClosed, {Px(0, 0), Px(8, 4)}}});
  EXPECT_FALSE(Fill(ellipse)) << "the draw mode of an ellipse could not be set";
  drawdouble::Calls().failName = "ZK_MovePoint";
  EXPECT_FALSE(Stroke(Path(0, {{PD_BEGINSUBPATH, {Px(0, 0), Px(3, 4)}}}), &cosmetic)) << "the library failed a move";
  drawdouble::Calls().failName = "ZK_AddLinePath";
  EXPECT_FALSE(Stroke(Path(0, {{PD_BEGINSUBPATH, {Px(0, 0), Px(3, 4)}}}), &cosmetic)) << "the library failed a run";
  drawdouble::Calls().failName.clear();
  pdev.state |= PS_DOC_FAILED;
  EXPECT_FALSE(Fill(rect)) << "the document failed";
  pdev.state &= ~PS_DOC_FAILED;
  OutputServices services{};
  services.ensurePageContent = [](Pdev*) { return -1; };
  out_SetServices(&services);
  EXPECT_FALSE(Fill(rect)) << "the page content could not be opened";
}

TEST_F(PathOutputTest, AGeometricPenUnderATransformStrokesInItsOwnMatrix) {
  XFORMOBJ* scale = winsys::sim::CreateXformObj(XFORML{2, 0.0f, 0.0f, 3, 7, 8});
  PATHOBJ* polyline = Path(0, {{PD_BEGINSUBPATH | PD_ENDSUBPATH, {Px(0, 0), Px(10, 0)}}});
  LINEATTRS line{};
  line.fl = LA_GEOMETRIC;
  line.elWidth.e = 1.0f;
  NewPage();
  const float page[6] = {1, 0, 0, 1, 0, 0};
  gst_SetAxis(pdev.graphics, page);
  Take();
  ASSERT_TRUE(Stroke(polyline, &line, scale));
  const std::vector<std::string> calls = Take();
  ASSERT_GE(calls.size(), 4u);
  // Only the scale of a pure scale counts; the page's matrix comes back after the path.
  EXPECT_EQ((std::vector<std::string>{"ZK_SetAxis(2,0,0,3,0,0)", "ZK_SetDrawMode(1)", "ZK_DrawPath()",
                                      "ZK_SetAxis(1,0,0,1,0,0)"}),
            std::vector<std::string>(calls.end() - 4, calls.end()));
  drawdouble::Calls().failName = "ZK_SetAxis";
  EXPECT_FALSE(Stroke(polyline, &line, scale)) << "the pen's matrix could not be set";
  drawdouble::Calls().failName.clear();
  XFORMOBJ unknown{};  // not the engine's: it cannot say what it is
  EXPECT_FALSE(Stroke(polyline, &line, &unknown));
  winsys::sim::DeleteXformObj(scale);
}

TEST_F(PathOutputTest, ARectangleFoldedOntoItselfIsStrokedWithRoundJoins) {
  LINEATTRS line{};
  line.fl = LA_GEOMETRIC;
  line.iJoin = JOIN_BEVEL;
  line.elWidth.e = 2.0f;
  PATHOBJ* folded = Path(0, {{kClosed, Box(5, 5, 5, 5)}});
  PATHOBJ* box = Path(0, {{kClosed, Box(1, 1, 9, 9)}});
  NewPage();
  ASSERT_TRUE(Stroke(folded, &line, identity));
  std::vector<std::string> pen = PenCalls(Take());
  ASSERT_FALSE(pen.empty());
  EXPECT_EQ("ZK_SetLineJoin(2)", pen.front());
  NewPage();
  ASSERT_TRUE(Stroke(box, &line, identity));
  pen = PenCalls(Take());
  ASSERT_FALSE(pen.empty());
  EXPECT_EQ("ZK_SetLineJoin(3)", pen.front()) << "any other rectangle keeps its pen's join";
}

}  // namespace
