// An application's printer DC on the sample printer, through the GDI client:
// CreateDCW with the job DEVMODE (and a wrong one), a document, a failed
// StartDoc, AbortDoc, ResetDCW moving the PDEV, and every resource given
// back at DeleteDC.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "gdi_driver_fixture.h"

namespace {

namespace sim = winsys::sim;

class PrinterDc : public SamplePrinterDriver {
 protected:
  void SetUp() override {
    SamplePrinterDriver::SetUp();
    baseline.dataAccess = Loads(TEXT("tolvdm.dll"));
    baseline.renderer = Loads(TEXT("tolvgr.dll"));
  }
  // A DC with the job DEVMODE as the user interface builds it, at 600 dpi.
  HDC Create(const DEVMODEW* devmode = nullptr) { return CreateJobDc(devmode); }
  void ExpectEverythingBack() {
    EXPECT_EQ(0u, sim::LiveGdiObjects());
    EXPECT_TRUE(sim::GdiLeakReports().empty());
    EXPECT_EQ(0u, sim::LoadedGraphicsDrivers());
    EXPECT_EQ(baseline.dataAccess, Loads(TEXT("tolvdm.dll")));
    EXPECT_EQ(baseline.renderer, Loads(TEXT("tolvgr.dll")));
    EXPECT_EQ(0, Loads(TEXT("tolvres.dll")));
    EXPECT_EQ(1u, sim::OpenPrinterHandles());  // the fixture's own
  }
  static bool Called(const std::string& call) {
    const auto calls = sim::DriverCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  struct {
    int dataAccess = 0, renderer = 0;
  } baseline;
};

TEST_F(PrinterDc, ADocumentOnTheSamplePrinterGivesEverythingBackAtDeleteDc) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc, TECHNOLOGY));
  EXPECT_EQ(600, GetDeviceCaps(dc, LOGPIXELSX));
  EXPECT_GT(GetDeviceCaps(dc, HORZRES), 4000);
  DOCINFOW doc = {sizeof doc, TEXT("Quarterly report"), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  for (int page = 0; page < 2; ++page) {
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
  }
  EXPECT_GT(EndDoc(dc), 0);
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_EQ(2u, record.pages);
  EXPECT_FALSE(record.aborted);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ((std::vector<std::string>{"DrvQueryDriverInfo -> ok", "DrvEnableDriver -> ok", "DrvEnablePDEV -> ok",
                                      "DrvCompletePDEV -> ok", "DrvEnableSurface -> ok", "DrvStartDoc -> ok",
                                      "DrvStartPage -> ok", "DrvSendPage -> ok", "DrvStartPage -> ok",
                                      "DrvSendPage -> ok", "DrvEndDoc -> ok", "DrvDisableSurface -> ok",
                                      "DrvDisablePDEV -> ok", "DrvDisableDriver -> ok"}),
            sim::DriverCalls());
  ExpectEverythingBack();
}

TEST_F(PrinterDc, AWrongDevmodeIsRefused) {
  // Without document events the application's DEVMODE goes to the driver as
  // given: 220 zero bytes, and a DEVMODE proper, are both refused; so is one
  // that declares fewer bytes than its own header, in a block of just the
  // header (the driver must not read past the copy made of what it declares).
  const std::vector<BYTE> zeros(220, 0);
  DEVMODEW application = {};
  application.dmSize = sizeof application;
  auto shortHeader = std::make_unique<BYTE[]>(offsetof(DEVMODEW, dmFields) + sizeof(DWORD));
  std::fill_n(shortHeader.get(), offsetof(DEVMODEW, dmFields) + sizeof(DWORD), BYTE{0});
  reinterpret_cast<DEVMODEW*>(shortHeader.get())->dmSize = 40;
  for (const DEVMODEW* devmode : {reinterpret_cast<const DEVMODEW*>(zeros.data()), static_cast<const DEVMODEW*>(&application),
                                  reinterpret_cast<const DEVMODEW*>(shortHeader.get())}) {
    EXPECT_EQ(nullptr, CreateDCW(nullptr, printer.name.c_str(), nullptr, devmode));
    EXPECT_TRUE(Called("DrvEnablePDEV -> failed"));
    EXPECT_TRUE(Called("DrvDisableDriver -> ok"));
    ExpectEverythingBack();
  }
  EXPECT_TRUE(sim::DocumentEventCalls().empty());
}

TEST_F(PrinterDc, AFailedStartDocAndAnAbortedDocument) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Refused"), nullptr, nullptr, 0};
  ASSERT_TRUE(sim::FailCall("StartDocPrinterW", ERROR_ACCESS_DENIED));
  EXPECT_EQ(SP_ERROR, StartDocW(dc, &doc));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(Called("DrvStartDoc -> ok"));
  EXPECT_EQ(SP_ERROR, StartPage(dc));

  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_TRUE(Called("DrvEndDoc(ED_ABORTDOC) -> ok"));
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_TRUE(record.aborted);
  EXPECT_TRUE(DeleteDC(dc));
  ExpectEverythingBack();
}

TEST_F(PrinterDc, ResetDcMovesTheDocumentToANewPdev) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Reset"), nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  const int portraitWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
  DEVMODEW landscape = {};
  landscape.dmSize = sizeof landscape;
  landscape.dmFields = DM_ORIENTATION;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(dc, ResetJobDc(dc, &landscape));
  EXPECT_TRUE(Called("DrvResetPDEV -> ok"));
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), portraitWidth);  // the new PDEV's paper is turned
  // The job goes on in the new PDEV: the next page and the end are the same job's.
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  sim::JobRecord record;
  ASSERT_TRUE(sim::FindJob(static_cast<DWORD>(job), &record));
  EXPECT_EQ(2u, record.pages);
  EXPECT_EQ(1u, sim::Jobs(printer.name).size());
  EXPECT_TRUE(DeleteDC(dc));
  ExpectEverythingBack();
}

// An application's shapes reach the renderer's path entry points through
// the client, with real engine objects, and the renderer takes them.
TEST_F(PrinterDc, ShapesOnAPageReachTheRenderersPathEntryPoints) {
  HDC dc = Create();
  ASSERT_NE(nullptr, dc);
  DOCINFOW doc = {sizeof doc, TEXT("Shapes"), nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  HPEN pen = CreatePen(PS_SOLID, 5, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  IntersectClipRect(dc, 100, 100, 2000, 2000);
  MoveToEx(dc, 150, 150, nullptr);
  EXPECT_TRUE(LineTo(dc, 1500, 900));
  EXPECT_TRUE(Rectangle(dc, 300, 300, 1200, 1000));
  const POINT tri[3] = {{400, 400}, {900, 450}, {600, 950}};
  SelectObject(dc, CreatePen(PS_NULL, 0, 0));
  EXPECT_TRUE(Polygon(dc, tri, 3));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(Called("DrvStrokePath -> ok"));
  EXPECT_TRUE(Called("DrvStrokeAndFillPath -> ok"));
  EXPECT_TRUE(Called("DrvFillPath -> ok"));
  HGDIOBJ nullPen = SelectObject(dc, pen);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(nullPen));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  ExpectEverythingBack();
}

}  // namespace
