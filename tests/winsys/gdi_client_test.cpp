// The GDI client over a printer graphics driver: the DDI calls each GDI call
// becomes, in order, what is given back at DeleteDC, the job in the spooler,
// refusals, ResetDC, escapes and the job DEVMODE hook. The driver is a small
// fake that records its calls (tests/winsys/gdi_driver).
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cstring>

#include "winsys/gdi_driver/fakedrv.h"

namespace sim = winsys::sim;

namespace {

const WCHAR* kPrinter = TEXT("Fake Printer");

class GdiClient : public testing::Test {
 protected:
  void SetUp() override {
    sim::DriverSpec driver;
    driver.name = u"Fake Driver";
    driver.driverFile = {FAKEDRV_HOST, u"fakedrv.dll"};
    driver.dataFile = {"", u"fake.ddd"};
    driver.configFile = {"", u"fakeui.dll"};
    ASSERT_TRUE(sim::InstallDriver(driver));
    sim::PrinterSpec printer;
    printer.name = kPrinter;
    printer.driver = u"Fake Driver";
    ASSERT_TRUE(sim::InstallPrinter(printer));
    module = LoadLibraryW((sim::DriverFolder() + u"fakedrv.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto get = reinterpret_cast<PFN_fakedrv_Script>(reinterpret_cast<void*>(GetProcAddress(module, "fakedrv_Script")));
    ASSERT_NE(nullptr, get);
    script = get();
    *script = FakeDriverScript();
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  HDC Create(const DEVMODEW* devmode = nullptr) { return CreateDCW(nullptr, kPrinter, nullptr, devmode); }
  // The driver's calls since the last look.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    calls.swap(script->calls);
    return calls;
  }
  // Nothing of the DC is left: GDI objects, the driver, the printer handle.
  void ExpectAllReturned() {
    EXPECT_EQ(0u, sim::LiveGdiObjects());
    EXPECT_EQ(0u, sim::LoadedGraphicsDrivers());
    EXPECT_EQ(0u, sim::OpenPrinterHandles());
    EXPECT_TRUE(sim::GdiLeakReports().empty());
  }
  HMODULE module = nullptr;
  FakeDriverScript* script = nullptr;
};

using Strings = std::vector<std::string>;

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

TEST_F(GdiClient, TheJobDevmodeComesFromTheHookWhenOneIsSet) {
  DEVMODEW app = {};
  app.dmSize = sizeof app;
  app.dmCopies = 3;
  HDC dc = Create(&app);
  ASSERT_NE(nullptr, dc);
  ASSERT_EQ(sizeof app, script->lastDevmode.size());  // without a hook, the application's DEVMODE
  EXPECT_EQ(0, std::memcmp(&app, script->lastDevmode.data(), sizeof app));
  DeleteDC(dc);

  // 220 bytes of DEVMODEW and 80 of a private part.
  std::vector<BYTE> job(300, 7);
  const WORD size = 220, extra = 80;
  std::memcpy(&job[offsetof(DEVMODEW, dmSize)], &size, 2);
  std::memcpy(&job[offsetof(DEVMODEW, dmDriverExtra)], &extra, 2);
  const DEVMODEW* seen = nullptr;
  std::u16string seenName;
  sim::SetJobDevmodeSource([&](HANDLE printer, const std::u16string& name, const DEVMODEW* application) {
    seen = application;
    seenName = name;
    EXPECT_NE(nullptr, printer);
    return job;
  });
  dc = Create(&app);
  ASSERT_NE(nullptr, dc);
  EXPECT_EQ(&app, seen);
  EXPECT_EQ(u"Fake Printer", seenName);
  EXPECT_EQ(job, script->lastDevmode);
  DeleteDC(dc);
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

}  // namespace
