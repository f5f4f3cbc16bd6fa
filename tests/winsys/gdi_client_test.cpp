// The GDI client over a printer graphics driver: the DDI calls each GDI call
// becomes, in order, what is given back at DeleteDC, the job in the spooler,
// refusals, ResetDC, escapes and the job DEVMODE hook. The driver is a small
// fake that records its calls (tests/winsys/gdi_driver).
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <climits>
#include <string>
#include <cstring>

#include "winsys/gdi_driver/fake_printer.h"

namespace {

TEST_F(GdiClient, ADocumentBecomesDdiCallsAndDeleteDcGivesEverythingBack) {
  script->caps.ulTechnology = DT_RASPRINTER;
  script->caps.ulLogPixelsX = 600;
  script->caps.szlPhysSize = {4960, 7016};
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ((Strings{"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface"}), Calls());
  EXPECT_NE(nullptr, script->lastPrinter);
  EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc, TECHNOLOGY));
  EXPECT_EQ(600, GetDeviceCaps(dc, LOGPIXELSX));
  EXPECT_EQ(7016, GetDeviceCaps(dc, PHYSICALHEIGHT));

  DOCINFOW doc = {sizeof doc, TEXT("Report"), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(static_cast<DWORD>(job), script->lastJobId);
  EXPECT_EQ(1, StartPage(dc));
  EXPECT_EQ(1, EndPage(dc));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_EQ((Strings{"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEndDoc 0"}), Calls());
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_EQ(u"Report", record.document);
  EXPECT_FALSE(record.spooling);
  EXPECT_EQ(1u, record.pages);
  EXPECT_FALSE(record.aborted);

  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ((Strings{"DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}), Calls());
  ExpectAllReturned();
}

TEST_F(GdiClient, TheDriverIsEnabledOnceForAllItsDcsAndDisabledWithTheLast) {
  HDC first = Create();
  HDC second = Create();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(1, std::count(script->calls.begin(), script->calls.end(), "DrvEnableDriver"));
  EXPECT_EQ(1u, sim::LoadedGraphicsDrivers());
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_EQ(0, std::count(script->calls.begin(), script->calls.end(), "DrvDisableDriver"));
  EXPECT_TRUE(DeleteDC(second));
  EXPECT_EQ(1, std::count(script->calls.begin(), script->calls.end(), "DrvDisableDriver"));
  ExpectAllReturned();
}

TEST_F(GdiClient, AbortDocAndAStartDocTheDriverRefusesDropTheJob) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Dropped"), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(1, AbortDoc(dc));
  EXPECT_EQ(SP_ERROR, EndDoc(dc));  // no document any more
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_TRUE(record.aborted);

  Calls();
  script->failStartDoc = true;
  EXPECT_EQ(SP_ERROR, StartDocW(dc, &doc));
  EXPECT_EQ((Strings{"DrvStartDoc", "DrvEndDoc 1"}), Calls());
  const auto jobs = sim::Jobs(kPrinter);
  ASSERT_EQ(2u, jobs.size());
  EXPECT_TRUE(jobs[1].aborted);
  EXPECT_EQ(SP_ERROR, StartPage(dc));  // pages need a document

  // A document still open at DeleteDC is aborted.
  script->failStartDoc = false;
  ASSERT_GT(StartDocW(dc, &doc), 0);
  Calls();
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ((Strings{"DrvEndDoc 1", "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"}), Calls());
  EXPECT_TRUE(sim::Jobs(kPrinter).back().aborted);
  ExpectAllReturned();
}

TEST_F(GdiClient, RefusedDcsKeepNothing) {
  struct Case {
    const char* what;
    bool FakeDriverScript::*flag;
    Strings calls;
  };
  const Case cases[] = {
      {"driver refuses to enable", &FakeDriverScript::failEnableDriver, {"DrvEnableDriver"}},
      {"kernel-mode driver", &FakeDriverScript::kernelMode, {}},
      {"PDEV refused", &FakeDriverScript::failEnablePdev, {"DrvEnableDriver", "DrvEnablePDEV", "DrvDisableDriver"}},
      {"no surface",
       &FakeDriverScript::failEnableSurface,
       {"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface", "DrvDisablePDEV",
        "DrvDisableDriver"}},
  };
  for (const Case& c : cases) {
    *script = FakeDriverScript();
    script->*c.flag = true;
    EXPECT_EQ(nullptr, Create()) << c.what;
    EXPECT_EQ(c.calls, Calls()) << c.what;
    ExpectAllReturned();
  }
  EXPECT_EQ(nullptr, CreateDCW(nullptr, TEXT("No Such Printer"), nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME), GetLastError());
}

TEST_F(GdiClient, WhatTheDriverKeepsOfAPdevIsReported) {
  script->leakPalette = true;
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ((Strings{"PDEV of Fake Printer: 1 palette"}), sim::GdiLeakReports());
  // A refused PDEV is accounted for too.
  script->failEnablePdev = true;
  EXPECT_EQ(nullptr, Create());
  EXPECT_EQ(2u, sim::GdiLeakReports().size());
  EXPECT_EQ(2u, sim::LiveGdiObjects());  // the two palettes stay to the end of the world
  sim::AllowLeaks("GDI object", 2);
}

TEST_F(GdiClient, ResetDcMovesToANewPdevOnlyWhenTheDriverAgrees) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Reset"), nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  Calls();
  EXPECT_EQ(dc, ResetDCW(dc, nullptr));
  EXPECT_EQ((Strings{"DrvEnablePDEV", "DrvCompletePDEV", "DrvResetPDEV", "DrvDisableSurface", "DrvDisablePDEV",
                     "DrvEnableSurface"}),
            Calls());
  // Refused: the new PDEV goes, the old one stays and the document goes on.
  script->failResetPdev = true;
  EXPECT_EQ(nullptr, ResetDCW(dc, nullptr));
  EXPECT_EQ((Strings{"DrvEnablePDEV", "DrvCompletePDEV", "DrvResetPDEV", "DrvDisablePDEV"}), Calls());
  EXPECT_EQ(1, StartPage(dc));
  EXPECT_EQ(nullptr, ResetDCW(dc, nullptr));  // not while a page is open
  EXPECT_EQ(1, EndPage(dc));
  EXPECT_EQ(1, EndDoc(dc));
  EXPECT_TRUE(DeleteDC(dc));
  ExpectAllReturned();
}

TEST_F(GdiClient, EscapesGoToTheDriverWithTheirSizes) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  Calls();
  char out[8] = {};
  EXPECT_EQ(0x5001 + 3, ExtEscape(dc, 0x5001, 3, "abc", sizeof out, out));
  EXPECT_STREQ("abc", out);
  EXPECT_EQ(4209 + 2, Escape(dc, 4209, 2, "xy", out));  // Escape declares no room for an answer
  EXPECT_EQ(0, ExtEscape(dc, 0x5001, -1, "abc", 8, out));
  EXPECT_EQ((Strings{"DrvEscape 20481 3 8", "DrvEscape 4209 2 0"}), Calls());
  // The old document escapes are the document calls.
  EXPECT_GT(Escape(dc, STARTDOC, 4, "Old", nullptr), 0);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_EQ((Strings{"DrvStartDoc", "DrvSendPage", "DrvStartPage", "DrvEndDoc 0"}), Calls());
  EXPECT_EQ(u"Old", sim::Jobs(kPrinter).back().document);
  EXPECT_GT(Escape(dc, STARTDOC, 8, nullptr, nullptr), 0);  // no name given
  EXPECT_EQ(u"", sim::Jobs(kPrinter).back().document);
  EXPECT_GT(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DeleteDC(dc));
}

// A configuration file that cannot be loaded (the fake printer names one
// that is not there) answers no document events: the application's DEVMODE
// goes to the driver as given.
TEST_F(GdiClient, WithoutDocumentEventsTheApplicationsDevmodeGoesAsGiven) {
  DEVMODEW app = {};
  app.dmSize = sizeof app;
  app.dmCopies = 3;
  HDC dc = Create(&app);
  ASSERT_NE(nullptr, dc);
  ASSERT_EQ(sizeof app, script->lastDevmode.size());
  EXPECT_EQ(0, std::memcmp(&app, script->lastDevmode.data(), sizeof app));
  DeleteDC(dc);
  EXPECT_TRUE(sim::DocumentEventCalls().empty());
}

TEST_F(GdiClient, DcHandlesAreGdiHandles) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(dc)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(event)));
  CloseHandle(event);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));  // a deleted DC's handle is dead
  EXPECT_EQ(0, GetDeviceCaps(dc, TECHNOLOGY));
  EXPECT_FALSE(RestoreDC(dc, 1));
  EXPECT_EQ(0, SaveDC(dc));
  HDC window = GetDC(nullptr);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(window)));
  EXPECT_EQ(1, ReleaseDC(nullptr, window));
  EXPECT_EQ(0, ReleaseDC(nullptr, window));
}

// Shapes reach the driver as one path each, in device units, with the pen's
// colour and width and the brush's colour; the objects die with the call.
TEST_F(GdiClient, ShapesBecomePathsWithTheSelectedPenAndBrush) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  Calls();
  HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(nullptr, red);
  ASSERT_NE(nullptr, blue);
  EXPECT_NE(nullptr, SelectObject(dc, red));
  EXPECT_NE(nullptr, SelectObject(dc, blue));
  POINT was{-1, -1};
  EXPECT_TRUE(MoveToEx(dc, 10, 20, &was));
  EXPECT_EQ(0, was.x);
  EXPECT_TRUE(LineTo(dc, 30, 40));
  EXPECT_TRUE(LineTo(dc, 35, 45));  // from where the last line ended
  const POINT pts[3] = {{1, 2}, {3, 4}, {5, 6}};
  EXPECT_TRUE(Polyline(dc, pts, 3));
  EXPECT_TRUE(Rectangle(dc, 50, 60, 10, 20));  // corners either way round; right and bottom excluded
  EXPECT_EQ(ALTERNATE, SetPolyFillMode(dc, WINDING));
  HPEN none = CreatePen(PS_NULL, 0, 0);
  EXPECT_EQ(red, SelectObject(dc, none));
  EXPECT_TRUE(Polygon(dc, pts, 3));
  EXPECT_TRUE(Rectangle(dc, 5, 5, 5, 9));  // empty: nothing reaches the driver
  // Colours reach the driver in its palette's form: PAL_BGR, red in the high byte.
  EXPECT_EQ((Strings{"DrvStrokePath pen FF0000 3 (10,20)(30,40)", "DrvStrokePath pen FF0000 3 (30,40)(35,45)",
                     "DrvStrokePath pen FF0000 3 (1,2)(3,4)(5,6)",
                     "DrvStrokeAndFillPath pen FF0000 3 brush 0000FF (10,20)(49,20)(49,59)(10,59) close",
                     "DrvFillPath brush 0000FF winding (1,2)(3,4)(5,6) close"}),
            Calls());
  PATHDATA pd{};
  EXPECT_FALSE(PATHOBJ_bEnum(script->lastPath, &pd));  // the call's path is gone
  EXPECT_EQ(0u, pd.count);
  EXPECT_EQ(nullptr, BRUSHOBJ_pvAllocRbrush(script->lastBrush, 16));
  EXPECT_TRUE(DeleteDC(dc));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(blue), static_cast<HGDIOBJ>(none)})
    EXPECT_TRUE(DeleteObject(o));
  ExpectAllReturned();
}

// The DC keeps its own copy of what is selected: SaveDC/RestoreDC bring the
// pen and the current position back, and deleting a selected pen leaves
// the DC drawing with it.
TEST_F(GdiClient, PensAreStateOfTheDcAndOutliveTheirHandles) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HPEN wide = CreatePen(PS_SOLID, 7, RGB(1, 2, 3));
  SelectObject(dc, green);
  const int level = SaveDC(dc);
  SelectObject(dc, wide);
  // Deleted while selected, it lives on until the DC lets go of it.
  EXPECT_TRUE(DeleteObject(wide));
  EXPECT_TRUE(DeleteObject(wide));
  EXPECT_EQ(static_cast<DWORD>(OBJ_PEN), GetObjectType(wide));
  Calls();
  EXPECT_TRUE(LineTo(dc, 1, 1));
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(0u, GetObjectType(wide));
  EXPECT_TRUE(LineTo(dc, 2, 2));
  EXPECT_EQ((Strings{"DrvStrokePath pen 010203 7 (0,0)(1,1)", "DrvStrokePath pen 00FF00 cosmetic (0,0)(2,2)"}),
            Calls());
  EXPECT_EQ(0, CreatePen(42, 1, 0));
  EXPECT_EQ(nullptr, SelectObject(dc, reinterpret_cast<HGDIOBJ>(dc)));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(green));
  ExpectAllReturned();
}

// A coordinate beyond what 28.4 fixed point holds, a count too small to
// draw, or a driver's refusal fails the call and leaves the current
// position where it was.
TEST_F(GdiClient, DrawingThatCannotBeRepresentedFailsCleanly) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  const int kMax = 0x7FFFFFF;  // the largest coordinate whose fixed-point form fits
  struct Case {
    int x, y;
    bool ok;
  } cases[] = {{kMax, 0, true}, {kMax + 1, 0, false}, {0, -kMax, true}, {0, -kMax - 1, false},
               {INT_MIN, INT_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    MoveToEx(dc, 0, 0, nullptr);
    SetLastError(0);
    EXPECT_EQ(c.ok, LineTo(dc, c.x, c.y) != FALSE);
    POINT at{};
    MoveToEx(dc, 0, 0, &at);
    EXPECT_EQ(c.ok ? c.x : 0, at.x);
    EXPECT_EQ(c.ok ? c.y : 0, at.y);
    if (!c.ok) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
    }
  }
  EXPECT_FALSE(Rectangle(dc, INT_MIN, 0, INT_MAX, 10));
  const POINT pts[2] = {{0, 0}, {1, 1}};
  for (int count : {-1, 0, 1}) {
    SetLastError(0);
    EXPECT_FALSE(Polyline(dc, pts, count));
    EXPECT_FALSE(Polygon(dc, pts, count));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  EXPECT_TRUE(Polyline(dc, pts, 2));
  EXPECT_TRUE(Polygon(dc, pts, 2));
  script->failDrawing = true;
  EXPECT_FALSE(LineTo(dc, 9, 9));
  POINT at{};
  MoveToEx(dc, 0, 0, &at);
  EXPECT_EQ(0, at.x);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(LineTo(dc, 1, 1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  ExpectAllReturned();
}

// IntersectClipRect narrows what the driver may touch: the clip reaches it
// as a rectangle CLIPOBJ cut to the surface (100 x 200), is saved and
// restored with the DC, and a clip with nothing left draws nothing.
TEST_F(GdiClient, IntersectClipRectReachesTheDriverAsARectangleClip) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  Calls();
  EXPECT_EQ(SIMPLEREGION, IntersectClipRect(dc, 10, 20, 300, 50));
  EXPECT_TRUE(LineTo(dc, 1, 1));
  const int level = SaveDC(dc);
  EXPECT_EQ(SIMPLEREGION, IntersectClipRect(dc, 60, 100, 5, 0));  // corners either way round
  EXPECT_TRUE(LineTo(dc, 2, 2));
  EXPECT_EQ(NULLREGION, IntersectClipRect(dc, 60, 0, 80, 100));  // touches the right edge only
  EXPECT_TRUE(LineTo(dc, 3, 3));
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_TRUE(LineTo(dc, 4, 4));
  EXPECT_EQ(SIMPLEREGION, IntersectClipRect(dc, 100, 0, 300, 300));  // beside the surface
  EXPECT_TRUE(LineTo(dc, 5, 5));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (0,0)(1,1) clip 10,20,100,50",
                     "DrvStrokePath pen 000000 cosmetic (1,1)(2,2) clip 10,20,60,50",
                     "DrvStrokePath pen 000000 cosmetic (1,1)(4,4) clip 10,20,100,50"}),
            Calls());
  EXPECT_EQ(ERROR, IntersectClipRect(nullptr, 0, 0, 1, 1));
  EXPECT_TRUE(DeleteDC(dc));
  ExpectAllReturned();
}

// Logical points reach the driver mapped to device units: origins in every
// mode, extents only in MM_ANISOTROPIC, rounded to the nearest unit (halves
// away from zero); a mapping whose answer does not fit fails.
TEST_F(GdiClient, MappingModesMoveAndScaleWhatReachesTheDriver) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  const POINT pts[4] = {{2, 1}, {-2, 3}, {1, 0}, {0, 0}};
  Calls();
  EXPECT_TRUE(SetViewportOrgEx(dc, 10, 20, nullptr));
  EXPECT_TRUE(SetWindowOrgEx(dc, 1, 2, nullptr));
  EXPECT_TRUE(SetWindowExtEx(dc, 3, -2, nullptr));  // MM_TEXT: accepted, ignored
  EXPECT_TRUE(Polyline(dc, pts, 4));
  const int level = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  EXPECT_TRUE(SetWindowExtEx(dc, 3, -2, nullptr));
  SIZE was{};
  EXPECT_TRUE(SetViewportExtEx(dc, 1, 4, &was));
  EXPECT_EQ(1, was.cx);
  EXPECT_TRUE(Polyline(dc, pts, 4));
  EXPECT_TRUE(Rectangle(dc, 0, 0, 6, -1));  // device 0,0 .. 2,2: the far edges excluded after mapping
  SetLastError(0);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_TRUE(Polyline(dc, pts, 2));
  EXPECT_EQ((Strings{"DrvStrokePath pen 000000 cosmetic (11,19)(7,21)(10,18)(9,18)",
                     "DrvStrokePath pen 000000 cosmetic (1,-2)(-1,-6)(0,0)(0,0)",
                     "DrvStrokeAndFillPath pen 000000 cosmetic brush FFFFFF (0,0)(1,0)(1,1)(0,1) close",
                     "DrvStrokePath pen 000000 cosmetic (11,19)(7,21)"}),
            Calls());
  // Answers past an int, or past what fixed point holds, fail.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, INT_MAX, 1, nullptr);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetLastError(0);
  EXPECT_FALSE(Polyline(dc, pts, 2));  // 2 * INT_MAX
  EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
  SetViewportExtEx(dc, 1, 1, nullptr);
  SetViewportOrgEx(dc, INT_MAX, 0, nullptr);
  EXPECT_FALSE(LineTo(dc, 1, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW), GetLastError());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(DeleteDC(dc));
  ExpectAllReturned();
}

}  // namespace
